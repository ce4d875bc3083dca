#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

// A fresh, private folder that is removed again at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The real game binary in --headless --drive mode, spoken to over pipes.
class DriverSession {
 public:
  explicit DriverSession(const std::filesystem::path& dataDir,
                         std::vector<std::string> extraArgs = {});
  ~DriverSession();
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // Sends one command and returns its answer line ("" once the game has ended).
  std::string Send(const std::string& command);
  // Sends a command that must answer "ok ..."; returns the JSON (null for a bare "ok"). Failing
  // answers are reported as test failures naming the command.
  nlohmann::json Ok(const std::string& command);
  // Closes standard input and waits; returns the exit status (or -1 when it did not exit normally).
  int Wait();
  // Ends the game at once with SIGKILL, as a phone reclaiming memory would, and reaps it.
  void Kill();

 private:
  pid_t pid_ = -1;
  FILE* toGame_ = nullptr;
  FILE* fromGame_ = nullptr;
  int status_ = -2;
};

}  // namespace testsupport
