/*
 * Runs the game binary as a child process and talks to it in lockstep over two pipes, one line out
 * and one line back. The constructor spawns the child and keeps the parent's pipe ends as stdio
 * streams. Send and Ok carry the conversation; Wait closes the streams and reaps the child, and
 * both Kill and the destructor end there. TempDir gives a test its own folder, named after the
 * running test plus a random number.
 */
#include "driver_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

extern char** environ;

namespace testsupport {

TempDir::TempDir() {
  std::random_device rd;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
  // Parameterised test names contain slashes, which would otherwise become nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = std::filesystem::temp_directory_path() / ("tintrix-" + name + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

DriverSession::DriverSession(const std::filesystem::path& dataDir,
                             std::vector<std::string> extraArgs) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args{TINTRIX_BINARY, "--headless", "--drive", "--data-dir",
                                dataDir.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, TINTRIX_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop the child's ends: with out[1] still open here, Send would never meet end
  // of file after the game exits.
  close(in[0]);
  close(out[1]);
  if (rc != 0) throw std::runtime_error("could not start the game binary");
  toGame_ = fdopen(in[1], "w");
  fromGame_ = fdopen(out[0], "r");
}

DriverSession::~DriverSession() {
  // -2 means Wait has not run yet; it leaves -1 or an exit code.
  if (status_ == -2) Wait();
}

std::string DriverSession::Send(const std::string& command) {
  if (toGame_ == nullptr) return "";
  std::fprintf(toGame_, "%s\n", command.c_str());
  // The stream is buffered, so without the flush the command stays here while the read below
  // blocks.
  std::fflush(toGame_);
  std::string line;
  int c;
  while ((c = std::fgetc(fromGame_)) != EOF && c != '\n')
    line += static_cast<char>(c);
  return line;
}

nlohmann::json DriverSession::Ok(const std::string& command) {
  const std::string answer = Send(command);
  if (answer == "ok") return nullptr;
  if (answer.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << "command '" << command << "' answered '" << answer << "'";
    return nullptr;
  }
  return nlohmann::json::parse(answer.substr(3));
}

void DriverSession::Kill() {
  // kill with a pid of -1 would signal every process it may reach, hence the guard.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  Wait();
}

int DriverSession::Wait() {
  // Closing the input comes first because end of file is the game's cue to leave; waitpid before
  // it could block for good.
  if (toGame_ != nullptr) {
    std::fclose(toGame_);
    toGame_ = nullptr;
  }
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    status_ = -1;
  }
  if (fromGame_ != nullptr) {
    std::fclose(fromGame_);
    fromGame_ = nullptr;
  }
  return status_;
}

}  // namespace testsupport
