/*
 * Builds the font set and the measures that share it, and gives the engine the measures only if a
 * regular face opened; the set is returned either way, so it is not null when fonts are missing.
 */
#include "frontend/game_fonts.h"

#include "engine/engine.h"
#include "frontend/font_metrics.h"

namespace frontend {

std::shared_ptr<FontSet> InstallGameFonts(engine::Engine& engine) {
  auto fonts = std::make_shared<FontSet>(LocateGameFonts());
  auto metrics = std::make_shared<FontMetrics>(fonts);
  if (metrics->ok()) {
    engine.SetTextMetrics(std::move(metrics));
  } else {
    engine.log().Write(engine::LogLevel::Warning,
                       "No DejaVu Sans font found through fontconfig (install "
                       "fonts-dejavu-core): text is laid out approximately and not drawn");
  }
  return fonts;
}

}  // namespace frontend
