/*
 * Starts a program with posix_spawn, sends its output to two files and follows it by polling.
 * WaitForPort searches the error file for the announced port, Signal forwards a signal, and Wait
 * collects the exit status. The running_ flag ties them together: it is set once the spawn
 * succeeds and cleared by whichever call reaps the child, after which the process id is no longer
 * used.
 */
#include "process/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tintrix::server::testing {

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened yields an empty string, so polling may begin before the child has
  // written anything.
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           const std::string& outFile, const std::string& errFile)
    : errFile_(errFile) {
  // A map keeps one entry per name, so an override replaces the inherited value instead of
  // standing beside it.
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment) {
    if (value.empty()) {
      merged.erase(name);
    } else {
      merged[name] = value;
    }
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : merged)
    envText.push_back(name + "=" + value);
  // Pointers are taken only after envText is complete, since growing the vector could move the
  // strings and leave the pointers dangling.
  std::vector<char*> envp;
  for (auto& text : envText)
    envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = arguments;
  std::vector<char*> argv;
  for (auto& text : argText)
    argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // No PATH search takes place, so argv[0] must be a path to the program. The call returns an
  // error number instead of setting errno.
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + arguments[0]);
  running_ = true;
}

ChildProcess::~ChildProcess() {
  if (running_) {
    ::kill(pid_, SIGKILL);
    // Reaps the killed child, which would otherwise stay behind as a zombie.
    Wait(30);
  }
}

int ChildProcess::WaitForPort(int timeoutSeconds) {
  const std::regex listening("listening on [^ ]+:([0-9]+)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    const std::string log = ReadFile(errFile_);
    if (std::regex_search(log, match, listening)) return std::stoi(match[1]);
    int status = 0;
    // A child that has exited will never announce a port, so waiting ends early. This reaps it and
    // drops its status, so a later Wait returns -1.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      running_ = false;
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

void ChildProcess::Signal(int signal) {
  // After reaping, the system may give the id to another process, so no signal is sent then.
  if (running_) ::kill(pid_, signal);
}

int ChildProcess::Wait(int timeoutSeconds) {
  if (!running_) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      running_ = false;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A child killed by SIGKILL, signal 9, gives 137.
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    // Checked after waitpid, so even a timeout of 0 looks at the child once.
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace tintrix::server::testing
