/*
 * Keeps recent lines in a deque guarded by one mutex and echoes them to stderr when asked. The
 * Debug functions go through WriteCurrent, which picks the current engine's log or, with no
 * engine, prints in the same format and stores nothing.
 */
#include "engine/log.h"

#include <cstdio>

#include "engine/engine.h"

namespace engine {

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enumerators.
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  if (echo_) {
    // A string_view need not end in a zero byte, so its length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()),
                 ToString(level).data(), static_cast<int>(text.size()), text.data());
  }
  lines_.push_back({level, std::string(text)});
  while (lines_.size() > capacity_)
    lines_.pop_front();
}

std::vector<LogLine> Log::Last(std::size_t count) const {
  std::lock_guard lock(mutex_);
  // Asking for 50 lines when 3 are held returns 3.
  std::size_t n = std::min(count, lines_.size());
  return {lines_.end() - static_cast<std::ptrdiff_t>(n), lines_.end()};
}

bool Log::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

void Log::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

namespace {
void WriteCurrent(LogLevel level, std::string_view text) {
  if (Engine* e = Engine::Current()) {
    e->log().Write(level, text);
  } else {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()),
                 ToString(level).data(), static_cast<int>(text.size()), text.data());
  }
}
}  // namespace

namespace Debug {
void Log(std::string_view text) {
  WriteCurrent(LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
  WriteCurrent(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
  WriteCurrent(LogLevel::Error, text);
}
}  // namespace Debug

}  // namespace engine
