#pragma once

#include <functional>
#include <string_view>

namespace tintrix::server {

enum class LogLevel { Debug, Info, Warning, Error };

// Receives every log line of the server. The server never writes to standard output; lines
// never carry a password, a token or a secret.
using LogSink = std::function<void(LogLevel level, std::string_view message)>;

// The default sink: one line per message on standard error.
LogSink StderrLogSink();

std::string_view LogLevelName(LogLevel level);

}  // namespace tintrix::server
