#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace engine {

class Log;

// The key-value preference store: integers, floats and strings with defaults, kept in memory.
// Save() hands a snapshot to a writer thread that replaces the file atomically (temp file, fsync,
// rename), so the frame never waits for the disk. A missing file starts an empty store; an
// unreadable one is reported, kept aside, and the store starts empty.
class PlayerPrefs {
 public:
  using Value = std::variant<int, float, std::string>;

  // An empty path keeps the store in memory only.
  PlayerPrefs(std::filesystem::path file, Log& log);
  ~PlayerPrefs();  // finishes pending writes
  PlayerPrefs(const PlayerPrefs&) = delete;
  PlayerPrefs& operator=(const PlayerPrefs&) = delete;

  // A key stored with another type reads as the default, as on the platform we stand in for.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  std::optional<Value> Get(const std::string& key) const;
  const std::map<std::string, Value>& entries() const { return values_; }

  // Writes the current contents in the background.
  void Save();
  // Writes the current contents and waits for the disk (a clean exit).
  void SaveNow();
  // Waits until every requested write has reached the disk.
  void Flush();
  // Changes since the last Save.
  bool dirty() const { return dirty_; }
  // Writes that failed (the reason is in the log).
  int failedWrites() const;

  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  std::string Serialize() const;
  void WriterLoop();
  bool WriteFile(const std::string& contents);

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<std::string> pendingSnapshot_;
  std::uint64_t requested_ = 0;
  std::uint64_t written_ = 0;
  int failedWrites_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace engine
