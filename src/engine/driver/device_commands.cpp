/*
 * Answers the commands about what surrounds the game: preferences, log, opened URLs, clipboard and
 * screen. Driver::Execute has counted the words before a handler runs, so required ones are
 * indexed directly and optional ones are checked here. None of the handlers calls RunFrame, so
 * they report the state that earlier commands left.
 */
#include <cmath>
#include <cstdlib>
#include <variant>

#include "engine/driver/answers.h"
#include "engine/driver/arguments.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {

json PrefValue(const PlayerPrefs::Value& v) {
  // The stored type stays visible in the answer: an int 3 is written as 3, a float 3 as 3.0.
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return *f;
  return std::get<std::string>(v);
}

// Sets KEY as the game would; false when VALUE is not of TYPE.
bool SetPref(PlayerPrefs& prefs, const std::string& key, const std::string& type,
             const std::string& value) {
  double number = 0;
  if (type == "string") {
    prefs.SetString(key, value);
  } else if (type == "int" && driver::ParseNumber(value, number) && number == std::floor(number) &&
             std::abs(number) <= 2147483647.0) {
    // The tests above keep this cast in range: "5.0" is stored as 5, while "5.5" and "2147483648"
    // end in false.
    prefs.SetInt(key, static_cast<int>(number));
  } else if (type == "float" && driver::ParseNumber(value, number)) {
    prefs.SetFloat(key, static_cast<float>(number));
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string Driver::PrefsCommand(const driver::Line&) {
  json out = json::object();
  for (const auto& [key, value] : engine_.prefs().entries())
    out[key] = PrefValue(value);
  return driver::Ok(out);
}

std::string Driver::PrefCommand(const driver::Line& line) {
  const std::string key(line.rest);
  auto v = engine_.prefs().Get(key);
  if (!v) return driver::Error("no preference " + key);
  return driver::Ok(PrefValue(*v));
}

std::string Driver::PrefSetCommand(const driver::Line& line) {
  const std::string& key = line.words[1];
  const std::string& type = line.words[2];
  // VALUE is the rest of the line after TYPE: a string may hold blanks.
  const std::size_t valueAt = line.rest.find(type, key.size()) + type.size() + 1;
  // With rest "name string Ann Lee" the search starts at 4, past the key, and finds TYPE at 5; 5 +
  // 6 + 1 = 12 is where "Ann Lee" begins. The size test is needed because substr throws when its
  // start lies past the end.
  const std::string value(valueAt <= line.rest.size() ? line.rest.substr(valueAt) : "");
  if (!SetPref(engine_.prefs(), key, type, value)) return driver::UsageError(line);
  return driver::Ok();
}

std::string Driver::LogCommand(const driver::Line& line) {
  double n = 50;
  // A negative N must be refused before the cast to an unsigned size; a fraction is cut, so 2.7
  // asks for 2 lines.
  if (line.words.size() >= 2 && (!driver::ParseNumber(line.words[1], n) || n < 0)) {
    return driver::UsageError(line);
  }
  json out = json::array();
  for (const LogLine& l : engine_.log().Last(static_cast<std::size_t>(n)))
    out.push_back({{"level", std::string(ToString(l.level))}, {"text", l.text}});
  return driver::Ok(out);
}

std::string Driver::OpenedCommand(const driver::Line&) {
  return driver::Ok(json(engine_.platform().openedUrls()));
}

std::string Driver::ClipboardCommand(const driver::Line&) {
  return driver::Ok(json(engine_.platform().GetClipboard()));
}

std::string Driver::ScreenshotCommand(const driver::Line& line) {
  // Calling an empty std::function would throw, so a missing hook is answered first.
  if (!hooks_.screenshot) {
    return driver::Error("screenshots need the front end, which is not available");
  }
  const std::string problem = hooks_.screenshot(std::filesystem::path(std::string(line.rest)));
  return problem.empty() ? driver::Ok() : driver::Error(problem);
}

}  // namespace engine
