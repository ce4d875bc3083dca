#include "core/Logger.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tintrix::server {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

LogSink StderrLogSink() {
  // One mutex per sink keeps lines from different threads whole.
  auto mutex = std::make_shared<std::mutex>();
  return [mutex](LogLevel level, std::string_view message) {
    std::string line = "tintrix-server ";
    line += LogLevelName(level);
    line += ": ";
    line += message;
    line += '\n';
    std::lock_guard lock(*mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
  };
}

Logger::Logger(LogSink sink) : sink_(sink ? std::move(sink) : StderrLogSink()) {}

void Logger::Write(LogLevel level, std::string_view message) const {
  try {
    sink_(level, message);
  } catch (...) {
    // A failing sink must not take a request down with it.
  }
}

}  // namespace tintrix::server
