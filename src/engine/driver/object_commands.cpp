/*
 * Shows the object tree and its components as JSON and calls operations on components. Objects are
 * found by path or name, components by type and a position counted from 0 in the order
 * World::ForEachComponent visits them. The reading commands run no frame; CallCommand runs one
 * after a successful operation, so that its effects are in place for the next command.
 */
#include <cmath>

#include "engine/driver/answers.h"
#include "engine/driver/arguments.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/inspect.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {

json TreeOf(const GameObject& o) {
  // Children are built first, depth first. Inactive objects are listed too, and "active" is the
  // object's own switch, whatever its parents' state.
  json children = json::array();
  for (const GameObject* c : o.children())
    children.push_back(TreeOf(*c));
  return {{"name", o.name()}, {"active", o.activeSelf()}, {"children", children}};
}

// Type name → inspectable state; a second component of one type is "Type#2".
json ComponentStates(const GameObject& o) {
  json components = json::object();
  for (const auto& c : o.components()) {
    json state = json::object();
    c->Inspect(state);
    std::string key(c->TypeName());
    // Tries suffixes until one is free: with "Button" and "Button#2" taken, a third button becomes
    // "Button#3". Without this a later component would overwrite an earlier one's state.
    for (int k = 2; components.contains(key); ++k)
      key = std::string(c->TypeName()) + "#" + std::to_string(k);
    components[key] = state;
  }
  return components;
}

Component* NthOfType(World& world, const std::string& type, long n) {
  Component* found = nullptr;
  long seen = 0;
  world.ForEachComponent([&](Component& c) {
    // The order of the tests matters: seen grows only on a type match. For n = 1 the first match
    // compares 0 and is passed over, the second compares 1 and is taken. The visit then runs on,
    // with found keeping later matches out.
    if (found == nullptr && c.IsType(type) && seen++ == n) found = &c;
  });
  // Null when the world has n or fewer matching components.
  return found;
}

}  // namespace

std::string Driver::SceneCommand(const driver::Line&) {
  return driver::Ok({{"index", engine_.scenes().activeSceneIndex()},
                     {"name", engine_.scenes().activeSceneName()}});
}

std::string Driver::TreeCommand(const driver::Line& line) {
  World& world = engine_.world();
  json out = json::array();
  if (line.words.size() >= 2) {
    GameObject* o = world.FindByPath(line.words[1]);
    if (o == nullptr) return driver::Error("no object at " + line.words[1]);
    // A single object is still wrapped in an array, so the answer has the same shape with and
    // without PATH.
    out.push_back(TreeOf(*o));
  } else {
    for (const GameObject* r : world.roots())
      out.push_back(TreeOf(*r));
  }
  return driver::Ok(out);
}

std::string Driver::FindCommand(const driver::Line& line) {
  json out = json::array();
  // No match gives an empty array, not an error.
  for (const GameObject* o : engine_.world().FindAllByName(std::string(line.rest)))
    out.push_back(o->Path());
  return driver::Ok(out);
}

std::string Driver::GetCommand(const driver::Line& line) {
  const std::string path(line.rest);
  GameObject* o = engine_.world().FindByPath(path);
  if (o == nullptr) return driver::Error("no object at " + path);
  const RectTransform& t = o->transform();
  const json components = ComponentStates(*o);
  // The same conversion as in TapCommand, so the centre of this rect is the point a tap on the
  // object uses.
  const Rect screenRect = engine_.screen().CanvasRectToScreen(t.worldRect());
  // "active" is the object's own switch and "activeInHierarchy" also depends on its parents, so
  // the two can differ.
  return driver::Ok({{"name", o->name()},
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

std::string Driver::StateCommand(const driver::Line& line) {
  const std::string& type = line.words[1];
  // Without N the first component is shown; N = 1 means the second.
  double n = 0;
  if (line.words.size() >= 3 && !driver::ParseCount(line.words[2], n)) {
    return driver::Error("N must be a whole number");
  }
  Component* c = NthOfType(engine_.world(), type, static_cast<long>(n));
  if (c == nullptr) {
    return driver::Error("no live component of type " + type + " at index " +
                         std::to_string(static_cast<long>(n)));
  }
  json state = json::object();
  c->Inspect(state);
  // Written after Inspect, so these two replace any fields of the same names that the component
  // reported.
  state["path"] = c->gameObject().Path();
  state["active"] = c->gameObject().activeInHierarchy();
  return driver::Ok(state);
}

std::string Driver::CountCommand(const driver::Line& line) {
  long n = 0;
  // Matches with IsType as NthOfType does, so a count of 3 means that `state` accepts 0 to 2.
  engine_.world().ForEachComponent([&](Component& c) { n += c.IsType(line.words[1]) ? 1 : 0; });
  return driver::Ok(json(n));
}

std::string Driver::CallCommand(const driver::Line& line) {
  const std::string& type = line.words[1];
  const std::string& operation = line.words[2];
  // Only the first component of the type can be called; there is no index as in `state`.
  Component* c = NthOfType(engine_.world(), type, 0);
  if (c == nullptr) return driver::Error("no live component of type " + type);
  // The table is filled anew for this component and has to stay alive while op, which was looked
  // up in it, is used.
  OperationTable ops;
  c->DescribeOperations(ops);
  const OperationTable::Operation* op = ops.Find(operation);
  if (op == nullptr) return driver::Error(type + " has no bindable operation " + operation);
  const std::size_t argsAt = line.rest.find(operation) + operation.size();
  nlohmann::json args;
  if (!driver::ParseJsonValues(line.rest.substr(argsAt), args)) {
    return driver::Error("arguments must be JSON values");
  }
  // An operation reports failure as text and success as an empty string. On failure the command
  // returns before the frame below.
  const std::string problem = (*op)(args);
  if (!problem.empty()) return driver::Error(type + "." + operation + " " + problem);
  RunFrame(step_);
  return driver::Ok();
}

}  // namespace engine
