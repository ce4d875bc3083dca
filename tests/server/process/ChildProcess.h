#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tintrix::server::testing {

// The server program run as a child process, its output going to files.
class ChildProcess {
 public:
  // `environment` entries override (or, with an empty value, remove) inherited variables.
  ChildProcess(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, const std::string& outFile,
               const std::string& errFile);
  ~ChildProcess();  // kills the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The port from the "listening on HOST:PORT" line, or 0 if none came in time.
  int WaitForPort(int timeoutSeconds);
  void Signal(int signal);
  // The exit status, 128 + signal when killed, or -1 if it did not end in time.
  int Wait(int timeoutSeconds);
  bool Running() const { return running_; }

 private:
  std::string errFile_;
  pid_t pid_ = -1;
  bool running_ = false;
};

std::string ReadFile(const std::string& path);

}  // namespace tintrix::server::testing
