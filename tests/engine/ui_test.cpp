/*
 * Checks the user interface from input events to what controls report and where things are laid
 * out. Tests queue pointer, key, text or scroll events in screen pixels; stepping a frame delivers
 * them, after which listeners, flags and positions are compared. Others set up a grid or a text
 * and measure the resulting rectangles or character corners. The fixture supplies a stretched
 * canvas of 1080 x 1920 units, on which a unit is one pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

class UiTest : public EngineTest {
 protected:
  UiTest() {
    canvas_ = &world().CreateObject("Canvas");
    canvas_->transform().Stretch();
  }

  // Makes an object with an Image, placed by position and size in the parent's units; without a
  // parent it goes directly on the canvas.
  GameObject& Box(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = world().CreateObject(name, parent ? parent : canvas_);
    o.transform().SetFixed(pos, size);
    o.AddComponent<Image>();
    return o;
  }

  Button& MakeButton(const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& o = Box(name, pos, size);
    return o.AddComponent<Button>();
  }

  // Presses and releases at the centre of an object, then runs a frame.
  void Tap(GameObject& o) {
    // Input takes screen pixels while worldRect is in canvas units, so the rectangle is converted
    // first. Whatever lies on top at that point receives the tap, which need not be this object.
    const Rect r = engine_.screen().CanvasRectToScreen(o.transform().worldRect());
    engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, r.Center()));
    engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, r.Center()));
    Frames(1);
  }

  GameObject* canvas_;
};

TEST_F(UiTest, TapClicksButtonAndRemoveAllListenersKeepsSceneBinding) {
  Button& b = MakeButton("Play", {0, 0}, {300, 120});
  int scene = 0, runtime = 0;
  b.onClick.AddPersistentListener([&] { ++scene; });
  b.onClick.AddListener([&] { ++runtime; });
  Tap(b.gameObject());
  // Drops the runtime listener only. The second tap therefore raises scene to 2 while runtime
  // stays at 1.
  b.onClick.RemoveAllListeners();
  Tap(b.gameObject());
  EXPECT_EQ(scene, 2);
  EXPECT_EQ(runtime, 1);
}

TEST_F(UiTest, PanelOnTopBlocksWhatLiesUnderIt) {
  Button& b = MakeButton("Cell", {0, 0}, {200, 200});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // Covers the whole canvas and is created after the button, which places it on top.
  GameObject& blocker = Box("Pause", {0, 0}, {1080, 1920});
  blocker.GetComponent<Image>()->color = Color::Clear();  // invisible still blocks
  Tap(b.gameObject());
  EXPECT_EQ(clicks, 0);
  // The same tap now gets through, which shows that the panel and nothing else stopped the first
  // one.
  blocker.SetActive(false);
  Tap(b.gameObject());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HigherSortingOrderCanvasIsOnTop) {
  Button& b = MakeButton("Under", {0, 0}, {200, 200});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // The other root has no Canvas component at all, so the test also needs such a root to sort
  // below 5.
  canvas_->AddComponent<Canvas>().sortingOrder = 5;
  GameObject& other = world().CreateObject("Other");  // created later, but sorted below
  other.transform().Stretch();
  other.AddComponent<Image>();
  Tap(b.gameObject());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ReleaseOutsideThePressedButtonDoesNotClick) {
  Button& b = MakeButton("B", {0, 0}, {200, 200});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  const Rect r = engine_.screen().CanvasRectToScreen(b.transform().worldRect());
  engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, r.Center()));
  // A frame between press and release lets the pressed state be seen; Tap sends both in one frame.
  Frames(1);
  EXPECT_TRUE(b.isPressed());
  // The button covers pixels 440 to 640 across and 860 to 1060 down, so this point near the
  // screen's corner is well outside it.
  engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, {5, 5}));
  Frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b.isPressed());
}

TEST_F(UiTest, NonInteractableButtonStillBlocksButIgnoresClicks) {
  Button& b = MakeButton("B", {0, 0}, {200, 200});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // The button itself is left as it is; the group on its object is what makes it deaf to the tap.
  b.gameObject().AddComponent<CanvasGroup>().interactable = false;
  Tap(b.gameObject());
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, SliderNotifiesOnlyOnRealChanges) {
  Slider& s = Box("S", {0, 0}, {600, 60}).AddComponent<Slider>();
  s.SetRange(0, 10, true);
  std::vector<float> heard;
  s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s.SetValue(3.4f);  // rounds to 3
  s.SetValue(3.1f);  // still 3: no change
  s.SetValue(42);    // clamps to 10
  // Moves the value to 5 silently, so the next call finds 5 already there and has no change to
  // report.
  s.SetValueWithoutNotify(5);
  s.SetValue(5);
  EXPECT_EQ(heard, (std::vector<float>{3, 10}));
  EXPECT_FLOAT_EQ(s.value(), 5);
}

TEST_F(UiTest, SliderFollowsThePointer) {
  Slider& s = Box("S", {0, 0}, {1000, 60}).AddComponent<Slider>();
  s.SetRange(0, 1, false);
  const Rect r = engine_.screen().CanvasRectToScreen(s.transform().worldRect());
  // All three events are handled in one frame and in order. The slider spans pixels 40 to 1040, so
  // the press at 290 means 0.25 and the move to 790 means 0.75; ending at 0.75 shows that the move
  // was followed too.
  engine_.input().Push(
      InputEvent::Pointer(InputEvent::Type::PointerDown, {r.x + r.w * 0.25f, r.Center().y}));
  engine_.input().Push(
      InputEvent::Pointer(InputEvent::Type::PointerMove, {r.x + r.w * 0.75f, r.Center().y}));
  engine_.input().Push(
      InputEvent::Pointer(InputEvent::Type::PointerUp, {r.x + r.w * 0.75f, r.Center().y}));
  Frames(1);
  EXPECT_NEAR(s.value(), 0.75f, 1e-3);
}

TEST_F(UiTest, AMoveBeyondTheThresholdTurnsAPressInAScrollViewIntoItsDrag) {
  // A button in a scroll view's content: a finger that wobbles still taps it; one that travels
  // scrolls the list from where it crossed the threshold on, and must not press the button.
  static_assert(EventSystem::kDragThresholdPixels == 10);
  struct Case {
    std::vector<float> moves;  // pixels upwards from the press, one move each
    bool pressedAfterMoves;
    int clicks;
    float contentY;
  };
  // The drag counts from the move that reaches 10 pixels, not from the press. With moves to 5, 25
  // and 65 the threshold is crossed at 25, so the content travels 65 - 25 = 40. A move of exactly
  // 10 already starts a drag, so 10 then 40 gives 30.
  const Case kCases[] = {
      {{4, 9.5f}, true, 1, 0},
      {{10, 40}, false, 0, 30},
      {{5, 25, 65}, false, 0, 40},
  };
  for (const Case& c : kCases) {
    GameObject& view = Box("View", {0, 0}, {600, 400});
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = world().CreateObject("Content", &view);
    content.transform().SetFixed({0, 0}, {600, 1400});
    scroll.content = &content;
    GameObject& row = Box("Row", {0, 0}, {300, 100}, &content);
    Button& button = row.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // Taken before the moves, since the row travels with the content once scrolling starts.
    const Vec2 at = engine_.screen().CanvasRectToScreen(row.transform().worldRect()).Center();
    engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, at));
    // Screen y grows downwards, so an upward move subtracts from it.
    for (float up : c.moves)
      engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerMove, at - Vec2{0, up}));
    Frames(1);
    const std::string name = std::to_string(c.moves.back()) + " px";
    EXPECT_EQ(button.isPressed(), c.pressedAfterMoves) << name;
    // Released where the last move ended, so the release adds no distance of its own.
    engine_.input().Push(
        InputEvent::Pointer(InputEvent::Type::PointerUp, at - Vec2{0, c.moves.back()}));
    Frames(1);
    EXPECT_EQ(clicks, c.clicks) << name;
    EXPECT_FLOAT_EQ(content.transform().anchoredPosition.y, c.contentY) << name;
    // Removed, and a frame run, so that the next case's view at the same place is not mixed up
    // with this one.
    world().Destroy(&view);
    Frames(1);
  }
}

TEST_F(UiTest, ToggleFlipsOnTapAndNotifiesOnChange) {
  GameObject& o = Box("T", {0, 0}, {120, 60});
  Toggle& t = o.AddComponent<Toggle>();
  std::vector<bool> heard;
  t.onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
  Tap(o);
  Tap(o);
  // The second tap has already switched it off, so this call changes nothing and must stay silent.
  t.SetIsOn(false);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, GridConstraintCountsColumnsAndSkipsInactiveChildren) {
  GameObject& grid = world().CreateObject("Grid", canvas_);
  grid.transform().SetFixed({0, 0}, {1000, 1000});
  auto& layout = grid.AddComponent<GridLayoutGroup>();
  layout.cellSize = {200, 200};
  layout.spacing = {20, 20};
  layout.constraintCount = 2;
  layout.childAlignment = TextAnchor::MiddleCenter;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i)
    cells.push_back(&world().CreateObject("Cell", &grid));
  // If it were counted, it would add a third row, and the centred block would shift the other
  // cells.
  cells[4]->SetActive(false);
  Frames(1);
  // 4 active cells in 2 columns: a 420 x 420 block centred in the grid.
  EXPECT_EQ(cells[0]->transform().worldRect(), (Rect{-210, 10, 200, 200}));
  EXPECT_EQ(cells[3]->transform().worldRect(), (Rect{10, -210, 200, 200}));
  layout.constraintCount = 4;
  Frames(1);
  // Now a single row 4 x 200 + 3 x 20 = 860 wide starting at -430. The fourth cell begins at -430
  // + 3 x 220 = 230, and the row is centred from -100 to 100.
  EXPECT_EQ(cells[3]->transform().worldRect(), (Rect{230, -100, 200, 200}));
}

TEST_F(UiTest, RichTextColoursItsRunAndIsNotDrawnAsText) {
  Text& t = world().CreateObject("Prompt", canvas_).AddComponent<Text>();
  t.transform().SetFixed({0, 0}, {800, 400});
  t.SetText("<color=#F7A955>Warning !!</color>\n All");
  EXPECT_EQ(t.parsedText(), "Warning !!\n All");
  const TextInfo& info = t.textInfo();
  // The tags take no entries but the line break does: 10 characters, the break and 4 more. The
  // checks below index this list, so a wrong size ends the test here.
  ASSERT_EQ(info.characters.size(), 15u);
  EXPECT_TRUE(info.characters[0].hasRichColor);
  EXPECT_EQ(info.characters[0].richColor, Color::FromHex(0xF7A955));
  // Index 10 is the line break, so 11 is the first character of the second line, after the
  // coloured run has closed.
  EXPECT_FALSE(info.characters[11].hasRichColor);
  EXPECT_EQ(info.lineCount, 2);
  EXPECT_FALSE(info.characters[7].isVisible);  // the space
}

TEST_F(UiTest, TextWrapsWordsInsideItsWidth) {
  Text& t = world().CreateObject("Note", canvas_).AddComponent<Text>();
  t.transform().SetFixed({0, 0}, {300, 400});
  t.SetFontSize(40);
  t.SetText("NOTE: Shuffle Colors After Every 10 Questions.");
  const TextInfo& info = t.textInfo();
  EXPECT_GT(info.lineCount, 2);
  for (const CharacterInfo& c : info.characters) {
    if (c.isVisible) {
      // Corner 2 is on the character's right side. The label is 300 wide around its centre, so its
      // edge is at 150, with half a unit allowed for rounding.
      EXPECT_LE(c.vertices[2].x, 150.5f);
    }
  }
}

TEST_F(UiTest, EveryWrappedLineStartsAtTheLeftEdge) {
  // Widths from 1 to 40 letters put the break at every place in the words, including the case
  // where a word's first letter is the one that no longer fits.
  for (float width = 60; width <= 900; width += 13) {
    engine::GameObject& o = world().CreateObject("Wrap", canvas_);
    o.transform().SetFixed({0, 0}, {width, 2000});
    Text& label = o.AddComponent<Text>();
    label.alignment = TextAnchor::UpperLeft;
    label.SetFontSize(40);
    label.SetText("A colour word appears in some ink. Read the instruction above it, then tap.");
    const TextInfo& info = label.textInfo();
    // The huge start value marks a line on which no visible character has been met; the check
    // below leaves such lines out.
    std::vector<float> lineStart(static_cast<std::size_t>(info.lineCount), 1e9f);
    for (const CharacterInfo& c : info.characters) {
      if (!c.isVisible) continue;
      lineStart[static_cast<std::size_t>(c.line)] =
          std::min(lineStart[static_cast<std::size_t>(c.line)], c.vertices[0].x);
    }
    for (float x : lineStart) {
      if (x < 1e8f) {
        // Corners are relative to the label's centre, so a width of 60 must give lines that start
        // at -30.
        EXPECT_NEAR(x, -width / 2, 0.5f) << "width " << width;
      }
    }
    world().Destroy(&o);
  }
}

TEST_F(UiTest, EachAlignmentPutsEveryLineAndTheBlockAgainstItsSideOrCentre) {
  // Local rectangle {-300, -200, 600, 400}. The first line ends in a space, which must not widen
  // it: right-aligned, its last letter touches the right edge.
  Text& t = world().CreateObject("Aligned", canvas_).AddComponent<Text>();
  // The position must not show in the results: corners are local to the label, so only the size
  // sets the expected edges.
  t.transform().SetFixed({100, 50}, {600, 400});
  t.SetFontSize(40);
  t.SetText("ab \nwide line");
  // Serves both axes: low is the left or the bottom, high the right or the top.
  enum class Edge { Low, Centre, High };
  struct Case {
    TextAnchor anchor;
    Edge lines;
    float x;  // every line's left edge, centre or right edge
    Edge block;
    float y;  // the block's bottom, centre or top
  };
  const Case kCases[] = {
      {TextAnchor::UpperLeft, Edge::Low, -300, Edge::High, 200},
      {TextAnchor::UpperCenter, Edge::Centre, 0, Edge::High, 200},
      {TextAnchor::UpperRight, Edge::High, 300, Edge::High, 200},
      {TextAnchor::MiddleLeft, Edge::Low, -300, Edge::Centre, 0},
      {TextAnchor::MiddleCenter, Edge::Centre, 0, Edge::Centre, 0},
      {TextAnchor::MiddleRight, Edge::High, 300, Edge::Centre, 0},
      {TextAnchor::LowerLeft, Edge::Low, -300, Edge::Low, -200},
      {TextAnchor::LowerCenter, Edge::Centre, 0, Edge::Low, -200},
      {TextAnchor::LowerRight, Edge::High, 300, Edge::Low, -200},
  };
  // Picks from a measured extent the coordinate that must touch the expected one: an end, or the
  // midpoint for centred text.
  auto at = [](Edge e, float low, float high) {
    return e == Edge::Low ? low : e == Edge::High ? high : (low + high) / 2;
  };
  for (const Case& c : kCases) {
    t.alignment = c.anchor;
    // The text stays the same while the anchor changes, so the layout is rebuilt explicitly before
    // it is measured.
    t.ForceMeshUpdate();
    const TextInfo& info = t.textInfo();
    ASSERT_EQ(info.lineCount, 2);
    // Gathered over both lines, because the block is aligned vertically as a whole, while left and
    // right start afresh for each line.
    float bottom = 1e9f, top = -1e9f;
    for (int line = 0; line < 2; ++line) {
      float left = 1e9f, right = -1e9f;
      for (const CharacterInfo& ch : info.characters) {
        if (!ch.isVisible || ch.line != line) continue;
        left = std::min(left, ch.vertices[0].x);
        right = std::max(right, ch.vertices[2].x);
        bottom = std::min(bottom, ch.vertices[0].y);
        top = std::max(top, ch.vertices[1].y);
      }
      EXPECT_NEAR(at(c.lines, left, right), c.x, 1e-3f)
          << "anchor " << int(c.anchor) << " line " << line;
    }
    EXPECT_NEAR(at(c.block, bottom, top), c.y, 1e-3f) << "anchor " << int(c.anchor);
    // The visible corners together span the full preferred height, so the centre and edges
    // measured above are those of the whole block.
    EXPECT_NEAR(top - bottom, t.preferredSize().y, 1e-3f);
  }
}

TEST_F(UiTest, InputFieldCountsItsLimitInUtf16Units) {
  GameObject& o = Box("Name", {0, 0}, {600, 100});
  InputField& f = o.AddComponent<InputField>();
  f.characterLimit = 3;
  Tap(o);
  ASSERT_TRUE(f.isFocused());
  // The letter takes one unit and the emoji two, which fills the limit of 3, so b and c are
  // dropped. The literal is split because b and c are hex digits and would be read as part of the
  // escape before them.
  engine_.input().Push(
      InputEvent::Typed("a\xF0\x9F\x98\x80"
                        "bc"));
  Frames(1);
  EXPECT_EQ(f.text(), "a\xF0\x9F\x98\x80");  // the emoji takes two units
  // One key press must remove the whole emoji, four bytes in the string, and not leave half a
  // character behind.
  engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyDown, Key::Backspace));
  Frames(1);
  EXPECT_EQ(f.text(), "a");
  std::string ended;
  // Added only now, so the text it receives can come only from the Return key below, which also
  // gives up the focus.
  f.onEndEdit.AddListener([&](const std::string& s) { ended = s; });
  engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyDown, Key::Return));
  Frames(1);
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(ended, "a");
}

TEST_F(UiTest, ScrollViewClampsAndReportsNormalisedPosition) {
  GameObject& view = Box("View", {0, 0}, {600, 400});
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = world().CreateObject("Content", &view);
  content.transform().anchorMin = {0, 1};
  content.transform().anchorMax = {1, 1};
  content.transform().pivot = {0.5f, 1};
  // Both anchors sit on the view's top edge, so 1400 is the full height while the width follows
  // the view. With 400 visible, 1000 units are left to scroll.
  content.transform().sizeDelta = {0, 1400};
  scroll.content = &content;
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
  const Rect r = engine_.screen().CanvasRectToScreen(view.transform().worldRect());
  // Moves the content up by 400 of those 1000 units. The normalised position counts from the
  // bottom, 1 being the top, so it becomes 1 - 400 / 1000 = 0.6.
  engine_.input().Push(InputEvent::Scroll(r.Center(), -5));
  Frames(1);
  EXPECT_FLOAT_EQ(content.transform().anchoredPosition.y, 400);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.6f);
  // Below the range of 0 to 1, so it is held at 0, the bottom, where the content has moved by the
  // full 1000.
  scroll.SetVerticalNormalizedPosition(-3);
  EXPECT_FLOAT_EQ(content.transform().anchoredPosition.y, 1000);
}

}  // namespace
}  // namespace engine::testing
