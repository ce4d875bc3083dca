#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "driver_session.h"
#include "frontend/sdl_handles.h"

namespace {

using testsupport::DriverSession;
using testsupport::TempDir;

// The driver's screenshot is the real picture of the game's screen, at the size it was given.
TEST(DriverScreenshot, WritesThePictureOfTheCurrentFrame) {
  TempDir dir;
  DriverSession game(dir.path(), {"--size", "540x960"});
  game.Ok("frames 2");
  const auto file = dir.path() / "frame.png";
  ASSERT_EQ(game.Send("screenshot " + file.string()), "ok");
  const auto rect = game.Ok("get SplashCanvas/Progress")["rect"];

  frontend::SurfaceHandle loaded(IMG_Load(file.c_str()));
  ASSERT_TRUE(loaded) << IMG_GetError();
  frontend::SurfaceHandle picture(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  EXPECT_EQ(picture->w, 540);
  EXPECT_EQ(picture->h, 960);
  const int cx = rect[0].get<int>() + rect[2].get<int>() / 2;
  const int cy = rect[1].get<int>() + rect[3].get<int>() / 2;
  const auto* row = reinterpret_cast<const std::uint32_t*>(
      static_cast<const std::uint8_t*>(picture->pixels) + cy * picture->pitch);
  EXPECT_EQ(row[cx] & 0xFFFFFFu, 0x2E3550u);  // the splash's progress track, not yet filled

  // A file that cannot be written is an error answer, and the session goes on.
  EXPECT_EQ(
      game.Send("screenshot " + (dir.path() / "no/such/folder/x.png").string()).rfind("error", 0),
      0u);
  EXPECT_EQ(game.Send("quit"), "ok");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
