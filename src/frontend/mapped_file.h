#pragma once

#include <cstddef>
#include <filesystem>

namespace frontend {

// A file mapped read-only into memory. Only the pages read are resident, and those are the page
// cache's, shared: a font's tables that FreeType and HarfBuzz never read cost nothing. Empty when
// the file cannot be opened or mapped (or is empty).
class MappedFile {
 public:
  MappedFile() = default;
  explicit MappedFile(const std::filesystem::path& path);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void Unmap();

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace frontend
