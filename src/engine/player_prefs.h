#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

// The key-value preference store: integers, floats and strings with defaults, kept in memory.
// Save() copies the entries into a kept snapshot that a writer thread serialises and uses to
// replace the file atomically (temp file, fsync, rename), so the frame never waits for the disk
// and builds no text. Setting a key to the value it holds changes nothing and marks nothing dirty.
// A missing file starts an empty store; an unreadable one is reported, kept aside, and the store
// starts empty.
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
  // The entries of one save; the slots past `count` keep their strings' storage for later saves.
  struct Snapshot {
    std::vector<std::pair<std::string, Value>> slots;
    std::size_t count = 0;
  };

  template <class T>
  void Set(const std::string& key, const T& value);
  void Load();
  static std::string Serialize(const Snapshot& snapshot);
  void WriterLoop();
  bool WriteFile(const std::string& contents);

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Snapshot staged_;   // filled by Save on the main thread
  Snapshot writing_;  // the writer's, swapped with staged_
  bool pending_ = false;
  std::uint64_t requested_ = 0;
  std::uint64_t written_ = 0;
  int failedWrites_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace engine
