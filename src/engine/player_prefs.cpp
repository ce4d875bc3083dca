/*
 * Holds preferences in a map and saves them from a background thread. Getters, setters and the
 * dirty flag use the map without a lock, so they belong to one thread; the mutex guards what that
 * thread shares with the writer. Save copies the map into staged_ and wakes WriterLoop, which
 * swaps it with writing_, serialises it and replaces the file. The counters requested_ and
 * written_ let Flush tell when the writer has caught up.
 */
#include "engine/player_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace engine {

namespace {
constexpr int kFormatVersion = 1;
constexpr std::size_t kSlotsReserved = 48;

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto secs =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return std::to_string(secs);
}

// The flags let the same helper open a directory, which has to be opened read-only.
bool FsyncPath(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

PlayerPrefs::PlayerPrefs(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
  if (!file_.empty()) {
    // Loading and sizing finish before the thread starts, so neither needs the lock.
    Load();
    // Room for the game's keys in both buffers, so saves in a game do not grow them.
    staged_.slots.resize(std::max<std::size_t>(kSlotsReserved, values_.size()));
    writing_.slots.resize(staged_.slots.size());
    writer_ = std::thread([this] { WriterLoop(); });
  }
}

PlayerPrefs::~PlayerPrefs() {
  // A memory-only store never started a writer.
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the writer cannot miss it between testing its condition and going to
    // sleep. A save already requested is still written, but changes made after the last Save are
    // not.
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void PlayerPrefs::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    log_.Write(LogLevel::Info, "No preference file yet; starting with empty preferences");
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // Entries collect here first, so a file that turns out bad halfway leaves values_ empty rather
  // than partly filled.
  std::map<std::string, Value> loaded;
  bool ok = static_cast<bool>(in) || in.eof();
  if (ok) {
    // With exceptions turned off, bad JSON yields a discarded value, which then fails the
    // is_object() test.
    const auto doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    ok = doc.is_object() && doc.value("version", 0) == kFormatVersion && doc.contains("entries") &&
         doc["entries"].is_object();
    if (ok) {
      for (const auto& [key, entry] : doc["entries"].items()) {
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
          ok = false;
          break;
        }
        const auto& type = entry["type"];
        const auto& value = entry["value"];
        if (type == "int" && value.is_number_integer()) {
          loaded[key] = value.get<int>();
        } else if (type == "float" && value.is_number()) {
          // Any JSON number is accepted for a float, while an int entry must be a whole number.
          loaded[key] = value.get<float>();
        } else if (type == "string" && value.is_string()) {
          loaded[key] = value.get<std::string>();
        } else {
          // One entry with an unknown or mismatched type rejects the whole file.
          ok = false;
          break;
        }
      }
    }
  }
  if (ok) {
    values_ = std::move(loaded);
    return;
  }
  // Keep the unreadable file for inspection; never let it stop the game.
  std::filesystem::path aside = file_;
  // The time in seconds sets this copy apart from ones kept earlier.
  aside += ".corrupt-" + Timestamp();
  std::filesystem::rename(file_, aside, ec);
  log_.Write(LogLevel::Warning, "The preference file " + file_.filename().string() +
                                    " could not be read; it was kept as " +
                                    aside.filename().string() + " and preferences start empty");
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // The stored type must match exactly, with no conversion: after SetFloat("a", 2), GetInt("a", 7)
  // returns 7.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

// Only a real change makes the store dirty: the game sets many keys to what they already hold.
template <class T>
void PlayerPrefs::Set(const std::string& key, const T& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // A new key counts as a change even when its value equals the default a getter would return.
    values_.emplace(key, value);
  } else if (const T* old = std::get_if<T>(&it->second); old != nullptr && *old == value) {
    return;
  } else {
    // Also reached when the type differs: storing float 1 over int 1 replaces the entry and marks
    // the store dirty.
    it->second = value;
  }
  dirty_ = true;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Set(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) const {
  return values_.count(key) > 0;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  // Deleting a key that is not there leaves the store clean.
  if (values_.erase(key) > 0) dirty_ = true;
}
void PlayerPrefs::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

std::optional<PlayerPrefs::Value> PlayerPrefs::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string PlayerPrefs::Serialize(const Snapshot& snapshot) {
  nlohmann::json entries = nlohmann::json::object();
  // Stops at count, because the slots beyond it may still hold entries from an earlier, larger
  // save.
  for (std::size_t i = 0; i < snapshot.count; ++i) {
    const auto& [key, value] = snapshot.slots[i];
    if (const int* i = std::get_if<int>(&value)) {
      entries[key] = {{"type", "int"}, {"value", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      entries[key] = {{"type", "float"}, {"value", *f}};
    } else {
      entries[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  // A string that is not UTF-8 (the store takes bytes) is saved with U+FFFD in place of the bad
  // bytes: refusing it would throw on the writer thread and lose every other value.
  return nlohmann::json{{"version", kFormatVersion}, {"entries", entries}}.dump(
      2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PlayerPrefs::Save() {
  // Cleared when the save is requested, not when it succeeds; a failed write shows up in
  // failedWrites() instead.
  dirty_ = false;
  if (file_.empty()) return;
  {
    // Copied into the staged snapshot's existing strings: once the store's keys have been saved,
    // this allocates nothing. The writer thread turns it into text.
    std::lock_guard lock(mutex_);
    // Grows but never shrinks. After a swap this may be the other, smaller buffer, so the size is
    // checked on each save.
    if (staged_.slots.size() < values_.size()) staged_.slots.resize(values_.size());
    std::size_t i = 0;
    for (const auto& [key, value] : values_) {
      staged_.slots[i].first.assign(key);
      staged_.slots[i].second = value;
      ++i;
    }
    staged_.count = i;
    pending_ = true;
    // Numbers this request. Saves made while the writer is busy share the next write: if 2 and 3
    // arrive during write 1, one more write covers both.
    ++requested_;
  }
  wake_.notify_one();
}

void PlayerPrefs::SaveNow() {
  Save();
  Flush();
}

void PlayerPrefs::Flush() {
  if (file_.empty()) return;
  std::unique_lock lock(mutex_);
  // A failed write also advances written_, so this wait ends even when the disk refuses the data.
  idle_.wait(lock, [this] { return written_ >= requested_; });
}

int PlayerPrefs::failedWrites() const {
  std::lock_guard lock(mutex_);
  return failedWrites_;
}

void PlayerPrefs::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_; });
    // Tested before stopping_, so a snapshot staged just before shutdown is written before the
    // thread ends.
    if (pending_) {
      // Only the newest snapshot matters; older ones it replaced are covered by it. The two
      // buffers swap, so the next Save fills the one written before.
      std::swap(staged_, writing_);
      pending_ = false;
      // Read under the lock together with the swap, so it names exactly the requests this snapshot
      // contains. A Save during the write raises requested_ further and sets pending_ again.
      const std::uint64_t covers = requested_;
      // The slow part runs unlocked so Save does not wait for the disk. Only this thread touches
      // writing_ meanwhile.
      lock.unlock();
      const bool ok = WriteFile(Serialize(writing_));
      lock.lock();
      if (!ok) ++failedWrites_;
      written_ = covers;
      idle_.notify_all();
      continue;
    }
    if (stopping_) return;
  }
}

bool PlayerPrefs::WriteFile(const std::string& contents) {
  std::error_code ec;
  // An error here is not checked, since opening the temporary file then fails and reports it.
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::filesystem::path temp = file_;
  temp += ".tmp";
  // Truncates any leftover from an interrupted save; a newly created file is readable and writable
  // by its owner alone.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    log_.Write(LogLevel::Error, "Could not save preferences: " + std::string(std::strerror(errno)));
    return false;
  }
  const char* data = contents.data();
  std::size_t left = contents.size();
  bool ok = true;
  while (left > 0) {
    // write may accept only part of the data, so the loop advances by what was taken. An
    // interrupted call is retried.
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the final
  // name on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression so the descriptor is released even after an earlier
  // failure.
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    // Until this succeeds the previous file stays untouched under its name.
    std::filesystem::rename(temp, file_, ec);
    ok = !ec;
  }
  // Syncing the directory makes the rename itself durable. Its result does not affect the return
  // value, as the new file is already in place.
  if (ok) FsyncPath(file_.parent_path(), O_RDONLY | O_DIRECTORY);
  if (!ok) {
    std::filesystem::remove(temp, ec);
    log_.Write(LogLevel::Error, "Could not save preferences to " + file_.filename().string());
  }
  return ok;
}

}  // namespace engine
