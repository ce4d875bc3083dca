#pragma once

#include <string_view>

#include "tintrix/server/Log.h"

namespace tintrix::server {

// Thin front of the configured sink; safe to call from any thread.
class Logger {
 public:
  explicit Logger(LogSink sink);

  void Debug(std::string_view message) const { Write(LogLevel::Debug, message); }
  void Info(std::string_view message) const { Write(LogLevel::Info, message); }
  void Warning(std::string_view message) const { Write(LogLevel::Warning, message); }
  void Error(std::string_view message) const { Write(LogLevel::Error, message); }
  void Write(LogLevel level, std::string_view message) const;

 private:
  LogSink sink_;
};

}  // namespace tintrix::server
