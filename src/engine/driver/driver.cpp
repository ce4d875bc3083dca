#include "engine/driver/driver.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "engine/inspect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

namespace engine {

using json = nlohmann::ordered_json;
using Args = nlohmann::json;

namespace {

std::string Ok() {
  return "ok";
}

// Floats as the game holds them (single precision), without binary noise: 0.1f prints as 0.1.
void TidyNumbers(json& j) {
  if (j.is_number_float()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", j.get<double>());
    j = std::strtod(buf, nullptr);
  } else if (j.is_structured()) {
    for (auto& v : j)
      TidyNumbers(v);
  }
}

std::string Ok(json j) {
  TidyNumbers(j);
  return "ok " + j.dump();
}

std::string Error(const std::string& message) {
  return "error " + message;
}

// Splits "a b  c" into words; the rest of the line is kept for commands that take free text.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ')
      ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ')
      ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// JSON values separated by blanks; strings may contain blanks.
bool ParseArgs(std::string_view s, Args& out) {
  out = Args::array();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ')
      ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    if (s[i] == '"') {
      ++j;
      while (j < s.size() && s[j] != '"')
        j += s[j] == '\\' ? 2 : 1;
      ++j;
    } else {
      while (j < s.size() && s[j] != ' ')
        ++j;
    }
    if (j > s.size()) return false;
    Args v = Args::parse(s.substr(i, j - i), nullptr, false);
    if (v.is_discarded()) return false;
    out.push_back(std::move(v));
    i = j;
  }
  return true;
}

bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

bool ParseKey(const std::string& name, Key& key) {
  static constexpr std::pair<std::string_view, Key> kNames[] = {{"escape", Key::Escape},
                                                                {"return", Key::Return},
                                                                {"enter", Key::Return},
                                                                {"backspace", Key::Backspace},
                                                                {"tab", Key::Tab},
                                                                {"left", Key::Left},
                                                                {"right", Key::Right},
                                                                {"up", Key::Up},
                                                                {"down", Key::Down},
                                                                {"space", Key::Space},
                                                                {"p", Key::P}};
  for (const auto& [n, k] : kNames) {
    if (name == n) {
      key = k;
      return true;
    }
  }
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '8') {
    key = engine::DigitKey(name[0] - '0');
    return true;
  }
  return false;
}

bool ParsePadButton(const std::string& name, engine::PadButton& button) {
  using engine::PadButton;
  static constexpr std::pair<std::string_view, PadButton> kNames[] = {
      {"a", PadButton::A},           {"b", PadButton::B},
      {"x", PadButton::X},           {"y", PadButton::Y},
      {"start", PadButton::Start},   {"back", PadButton::Back},
      {"up", PadButton::DpadUp},     {"down", PadButton::DpadDown},
      {"left", PadButton::DpadLeft}, {"right", PadButton::DpadRight}};
  for (const auto& [n, b] : kNames) {
    if (name == n) {
      button = b;
      return true;
    }
  }
  return false;
}

json Tree(const GameObject& o) {
  json children = json::array();
  for (const GameObject* c : o.children())
    children.push_back(Tree(*c));
  return {{"name", o.name()}, {"active", o.activeSelf()}, {"children", children}};
}

json PrefValue(const PlayerPrefs::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return *f;
  return std::get<std::string>(v);
}

Component* NthOfType(World& world, const std::string& type, long n) {
  Component* found = nullptr;
  long seen = 0;
  world.ForEachComponent([&](Component& c) {
    if (found == nullptr && c.IsType(type) && seen++ == n) found = &c;
  });
  return found;
}

}  // namespace

Driver::Driver(Engine& engine, Hooks hooks) : engine_(engine), hooks_(std::move(hooks)) {}

void Driver::Frame(double step) {
  if (finished_) return;
  engine_.Step(step);
  if (engine_.quitRequested()) finished_ = true;
}

std::string Driver::Frames(long count, double step) {
  for (long i = 0; i < count && !finished_; ++i)
    Frame(step);
  return Ok(json{{"time", engine_.time().time}, {"frame", engine_.time().frameCount}});
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): to become a table of commands.
std::string Driver::Execute(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
    line.remove_suffix(1);
  const auto words = Words(line);
  if (words.empty()) return Error("empty command");
  const std::string& cmd = words[0];
  const std::size_t restAt = line.find(cmd) + cmd.size();
  std::string_view rest = line.substr(std::min(restAt, line.size()));
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  World& world = engine_.world();

  if (cmd == "tick") {
    double seconds = 0, step = step_;
    if (words.size() < 2 || !ParseNumber(words[1], seconds) || seconds < 0) {
      return Error("usage: tick SECONDS [STEP]");
    }
    if (words.size() >= 3 && (!ParseNumber(words[2], step) || step <= 0)) {
      return Error("STEP must be a positive number of seconds");
    }
    // Whole steps that cover SECONDS; a quotient a hair above a whole number is that number.
    const double q = seconds / step;
    const long count = static_cast<long>(q - std::floor(q) < 1e-6 ? std::floor(q) : std::ceil(q));
    return Frames(count, step);
  }
  if (cmd == "frames") {
    double n = 0;
    if (words.size() < 2 || !ParseNumber(words[1], n) || n < 0 || n != std::floor(n)) {
      return Error("usage: frames N");
    }
    return Frames(static_cast<long>(n), step_);
  }
  if (cmd == "scene") {
    return Ok(json{{"index", engine_.scenes().activeSceneIndex()},
                   {"name", engine_.scenes().activeSceneName()}});
  }
  if (cmd == "tree") {
    json out = json::array();
    if (words.size() >= 2) {
      GameObject* o = world.FindByPath(words[1]);
      if (o == nullptr) return Error("no object at " + words[1]);
      out.push_back(Tree(*o));
    } else {
      for (const GameObject* r : world.roots())
        out.push_back(Tree(*r));
    }
    return Ok(out);
  }
  if (cmd == "find") {
    if (words.size() < 2) return Error("usage: find NAME");
    json out = json::array();
    for (const GameObject* o : world.FindAllByName(std::string(rest)))
      out.push_back(o->Path());
    return Ok(out);
  }
  if (cmd == "get") {
    if (words.size() < 2) return Error("usage: get PATH");
    GameObject* o = world.FindByPath(std::string(rest));
    if (o == nullptr) return Error("no object at " + std::string(rest));
    const RectTransform& t = o->transform();
    json components = json::object();
    for (const auto& c : o->components()) {
      json state = json::object();
      c->Inspect(state);
      std::string key(c->TypeName());
      for (int k = 2; components.contains(key); ++k)
        key = std::string(c->TypeName()) + "#" + std::to_string(k);
      components[key] = state;
    }
    const Rect screenRect = engine_.screen().CanvasRectToScreen(t.worldRect());
    return Ok(json{{"name", o->name()},
                   {"active", o->activeSelf()},
                   {"activeInHierarchy", o->activeInHierarchy()},
                   {"position", ToJson(t.anchoredPosition)},
                   {"localPosition", ToJson(t.localPosition())},
                   {"worldPosition", ToJson(t.position())},
                   {"scale", ToJson(t.localScale)},
                   {"rotation", ToJson(t.localEulerAngles)},
                   {"size", ToJson(t.size())},
                   {"rect", ToJson(screenRect)},
                   {"components", components}});
  }
  if (cmd == "state") {
    if (words.size() < 2) return Error("usage: state TYPE [N]");
    double n = 0;
    if (words.size() >= 3 && (!ParseNumber(words[2], n) || n < 0 || n != std::floor(n))) {
      return Error("N must be a whole number");
    }
    Component* c = NthOfType(world, words[1], static_cast<long>(n));
    if (c == nullptr)
      return Error("no live component of type " + words[1] + " at index " +
                   std::to_string(static_cast<long>(n)));
    json state = json::object();
    c->Inspect(state);
    state["path"] = c->gameObject().Path();
    state["active"] = c->gameObject().activeInHierarchy();
    return Ok(state);
  }
  if (cmd == "count") {
    if (words.size() < 2) return Error("usage: count TYPE");
    long n = 0;
    world.ForEachComponent([&](Component& c) { n += c.IsType(words[1]) ? 1 : 0; });
    return Ok(json(n));
  }
  if (cmd == "call") {
    if (words.size() < 3) return Error("usage: call TYPE OPERATION [ARG...]");
    Component* c = NthOfType(world, words[1], 0);
    if (c == nullptr) return Error("no live component of type " + words[1]);
    OperationTable ops;
    c->DescribeOperations(ops);
    const OperationTable::Operation* op = ops.Find(words[2]);
    if (op == nullptr) return Error(words[1] + " has no bindable operation " + words[2]);
    const std::size_t argsAt = rest.find(words[2]) + words[2].size();
    Args args;
    if (!ParseArgs(rest.substr(argsAt), args)) return Error("arguments must be JSON values");
    const std::string problem = (*op)(args);
    if (!problem.empty()) return Error(words[1] + "." + words[2] + " " + problem);
    Frame(step_);
    return Ok();
  }
  if (cmd == "tap") {
    if (words.size() < 2) return Error("usage: tap PATH");
    GameObject* o = world.FindByPath(std::string(rest));
    if (o == nullptr) return Error("no object at " + std::string(rest));
    if (!o->activeInHierarchy()) return Error(std::string(rest) + " is not active");
    const Vec2 at = engine_.screen().CanvasRectToScreen(o->transform().worldRect()).Center();
    engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, at));
    engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, at));
    Frame(step_);
    return Ok();
  }
  if (cmd == "press" || cmd == "release" || cmd == "move") {
    double x = 0, y = 0;
    if (words.size() < 3 || !ParseNumber(words[1], x) || !ParseNumber(words[2], y)) {
      return Error("usage: " + cmd + " X Y");
    }
    const auto type = cmd == "press"     ? InputEvent::Type::PointerDown
                      : cmd == "release" ? InputEvent::Type::PointerUp
                                         : InputEvent::Type::PointerMove;
    engine_.input().Push(InputEvent::Pointer(type, {static_cast<float>(x), static_cast<float>(y)}));
    return Ok();
  }
  if (cmd == "key") {
    Key key;
    if (words.size() < 2 || !ParseKey(words[1], key)) {
      return Error("usage: key escape|return|enter|backspace|tab|left|right|up|down|space|p|1..8");
    }
    engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyDown, key));
    engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyUp, key));
    Frame(step_);
    return Ok();
  }
  if (cmd == "pad") {
    engine::PadButton button;
    if (words.size() < 2 || !ParsePadButton(words[1], button)) {
      return Error("usage: pad a|b|x|y|start|back|up|down|left|right");
    }
    const Key key = engine::KeyForPadButton(button);
    engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyDown, key));
    engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyUp, key));
    Frame(step_);
    return Ok();
  }
  if (cmd == "focus") {
    if (words.size() < 2 || (words[1] != "lost" && words[1] != "gained")) {
      return Error("usage: focus lost|gained");
    }
    engine_.platform().SetFocused(words[1] == "gained");
    Frame(step_);
    return Ok();
  }
  if (cmd == "text") {
    if (engine_.eventSystem().focusedField() == nullptr) return Error("no text field has focus");
    engine_.input().Push(InputEvent::Typed(std::string(rest)));
    Frame(step_);
    return Ok();
  }
  if (cmd == "prefs") {
    json out = json::object();
    for (const auto& [key, value] : engine_.prefs().entries())
      out[key] = PrefValue(value);
    return Ok(out);
  }
  if (cmd == "pref") {
    if (words.size() < 2) return Error("usage: pref KEY");
    auto v = engine_.prefs().Get(std::string(rest));
    if (!v) return Error("no preference " + std::string(rest));
    return Ok(PrefValue(*v));
  }
  if (cmd == "pref-set") {
    if (words.size() < 4) return Error("usage: pref-set KEY int|float|string VALUE");
    const std::string& key = words[1];
    const std::string& type = words[2];
    const std::size_t valueAt = rest.find(type, key.size()) + type.size() + 1;
    const std::string value(valueAt <= rest.size() ? rest.substr(valueAt) : "");
    double number = 0;
    if (type == "string") {
      engine_.prefs().SetString(key, value);
    } else if (type == "int" && ParseNumber(value, number) && number == std::floor(number) &&
               std::abs(number) <= 2147483647.0) {
      engine_.prefs().SetInt(key, static_cast<int>(number));
    } else if (type == "float" && ParseNumber(value, number)) {
      engine_.prefs().SetFloat(key, static_cast<float>(number));
    } else {
      return Error("usage: pref-set KEY int|float|string VALUE");
    }
    return Ok();
  }
  if (cmd == "log") {
    double n = 50;
    if (words.size() >= 2 && (!ParseNumber(words[1], n) || n < 0)) return Error("usage: log [N]");
    json out = json::array();
    for (const LogLine& l : engine_.log().Last(static_cast<std::size_t>(n))) {
      out.push_back({{"level", std::string(ToString(l.level))}, {"text", l.text}});
    }
    return Ok(out);
  }
  if (cmd == "opened") return Ok(json(engine_.platform().openedUrls()));
  if (cmd == "clipboard") return Ok(json(engine_.platform().GetClipboard()));
  if (cmd == "screenshot") {
    if (words.size() < 2) return Error("usage: screenshot FILE");
    if (!hooks_.screenshot) return Error("screenshots need the front end, which is not available");
    const std::string problem = hooks_.screenshot(std::filesystem::path(std::string(rest)));
    return problem.empty() ? Ok() : Error(problem);
  }
  if (cmd == "quit") {
    finished_ = true;
    return Ok();
  }
  return Error("unknown command " + cmd);
}

void Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!finished_ && std::getline(in, line)) {
    std::string answer;
    try {
      answer = Execute(line);
    } catch (const std::exception& e) {
      answer = Error(std::string("command failed: ") + e.what());
    }
    out << answer << '\n' << std::flush;
  }
}

}  // namespace engine
