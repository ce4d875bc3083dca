#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
std::string_view ToString(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

// The debug log: every line goes to standard error and into an in-memory ring that tests and the
// driver read. Safe to call from worker threads.
class Log {
 public:
  explicit Log(std::size_t capacity = 2000) : capacity_(capacity) {}

  void Write(LogLevel level, std::string_view text);
  // The last `count` lines, oldest first.
  std::vector<LogLine> Last(std::size_t count) const;
  bool Contains(std::string_view fragment) const;
  void SetEcho(bool echo);  // whether lines also go to stderr
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<LogLine> lines_;
  std::size_t capacity_;
  bool echo_ = true;
};

// Unity-style entry points; they write to the current engine's log (or stderr with no engine).
namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

}  // namespace engine
