#include "malloc_counter.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#ifndef TINTRIX_NO_MALLOC_HOOKS
// glibc's own entry points, reserved names by nature.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}
// NOLINTEND(bugprone-reserved-identifier)
#endif

namespace steady {
namespace {

constexpr int kStackDepth = 12;
constexpr int kStacksKept = 6;
struct Stack {
  std::array<void*, kStackDepth> frames{};
  int depth = 0;
  std::size_t size = 0;
};

// Plain storage, written only by the armed thread inside the hooks.
std::atomic<bool> armed{false};
bool keep = false;
bool byCaller = false;
pthread_t armedThread;
long counted = 0;
long library = 0;
std::array<Stack, kStacksKept> stacks;
int stacksKept = 0;
#ifndef TINTRIX_NO_MALLOC_HOOKS
thread_local bool inHook = false;

constexpr int kClassifyDepth = 24;
constexpr int kRangesKept = 32;

// Executable code of the program itself, or of the C/C++ runtimes, in address ranges taken
// once before arming: the hooks must not call the loader (it may allocate or lock).
struct CodeRange {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool program = false;
};
std::array<CodeRange, kRangesKept> ranges;
int rangeCount = 0;

bool IsRuntime(std::string_view name) {
  for (std::string_view lib : {"/libc.so", "/libstdc++.so", "/libgcc_s.so", "/libm.so", "/ld-linux",
                               "/libpthread.so", "/libdl.so"}) {
    if (name.find(lib) != std::string_view::npos) return true;
  }
  return false;
}

// The C++ runtime's templates the program carries (std::string's members and the like): the
// program exports its symbols, so a library's calls to them land in the program's copies. They
// count as the runtime's, so an allocation a library makes through one is the library's.
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runtimeInProgram;
std::uintptr_t programBase = 0;

bool RuntimeTemplate(std::string_view mangled) {
  for (std::string_view prefix :
       {"_ZNSt", "_ZNKSt", "_ZSt", "_ZNSa", "_ZNKSa", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx"}) {
    if (mangled.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

// Reads the ranges of those templates from the program's symbol table (once, before arming).
void FindRuntimeTemplates() {
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  void* map = fstat(fd, &st) == 0 ? mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                                         MAP_PRIVATE, fd, 0)
                                  : MAP_FAILED;
  close(fd);
  if (map == MAP_FAILED) return;
  const auto* base = static_cast<const unsigned char*>(map);
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(base);
  const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(base + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    const ElfW(Shdr)& table = sections[i];
    if (table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM) continue;
    const auto* names = reinterpret_cast<const char*>(base + sections[table.sh_link].sh_offset);
    const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(base + table.sh_offset);
    for (std::size_t k = 0; k < table.sh_size / sizeof(ElfW(Sym)); ++k) {
      const ElfW(Sym)& sym = symbols[k];
      if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0) continue;
      if (!RuntimeTemplate(names + sym.st_name)) continue;
      const std::uintptr_t begin = programBase + sym.st_value;
      runtimeInProgram.emplace_back(begin, begin + sym.st_size);
    }
  }
  munmap(map, static_cast<std::size_t>(st.st_size));
  std::sort(runtimeInProgram.begin(), runtimeInProgram.end());
}

bool InRuntimeTemplate(std::uintptr_t a) {
  auto it = std::upper_bound(runtimeInProgram.begin(), runtimeInProgram.end(),
                             std::pair{a, ~std::uintptr_t{0}});
  return it != runtimeInProgram.begin() && a < std::prev(it)->second;
}

int AddRanges(dl_phdr_info* info, std::size_t, void*) {
  const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  // The first object is the program; its name is empty.
  const bool program = name.empty() && rangeCount == 0;
  if (program) programBase = info->dlpi_addr;
  if (!program && !IsRuntime(name)) return 0;
  for (int i = 0; i < info->dlpi_phnum && rangeCount < kRangesKept; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) continue;
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    ranges[static_cast<std::size_t>(rangeCount++)] = {begin, begin + ph.p_memsz, program};
  }
  return 0;
}

enum class Code { Program, Runtime, Library };

Code CodeAt(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  for (int i = 0; i < rangeCount; ++i) {
    const CodeRange& r = ranges[static_cast<std::size_t>(i)];
    if (a >= r.begin && a < r.end) {
      return r.program && !InRuntimeTemplate(a) ? Code::Program : Code::Runtime;
    }
  }
  return Code::Library;
}

// Whether the allocation whose stack this is was made by the program: frame 0 is Count, frame 1
// the hook; the first caller outside the runtimes decides. A stack that ends in the runtimes
// counts as ours, so that nothing is let off unseen.
bool OursByStack(void* const* frames, int depth) {
  for (int f = 2; f < depth; ++f) {
    const Code code = CodeAt(frames[f]);
    if (code != Code::Runtime) return code == Code::Program;
  }
  return true;
}

// Not inlined, so that the stack's first two frames are always Count and the hook.
[[gnu::noinline]] void Count(std::size_t size) {
  if (!armed.load(std::memory_order_relaxed) || inHook ||
      !pthread_equal(pthread_self(), armedThread)) {
    return;
  }
  inHook = true;
  std::array<void*, kClassifyDepth> frames;
  int depth = 0;
  if (byCaller) {
    depth = backtrace(frames.data(), kClassifyDepth);
    if (!OursByStack(frames.data(), depth)) {
      ++library;
      inHook = false;
      return;
    }
  }
  ++counted;
  if (keep && stacksKept < kStacksKept) {
    Stack& s = stacks[static_cast<std::size_t>(stacksKept++)];
    if (byCaller) {
      s.depth = std::min(depth, kStackDepth);
      std::copy_n(frames.begin(), s.depth, s.frames.begin());
    } else {
      s.depth = backtrace(s.frames.data(), kStackDepth);
    }
    s.size = size;
  }
  inHook = false;
}
#endif

}  // namespace

#ifdef TINTRIX_NO_MALLOC_HOOKS
bool CountingAvailable() {
  return false;
}
#else
bool CountingAvailable() {
  return true;
}
#endif

MallocCounter::MallocCounter() {
  // The first backtrace loads the unwinder, which allocates: do it before anything is armed.
  void* warm[2];
  backtrace(warm, 2);
  armedThread = pthread_self();
#ifndef TINTRIX_NO_MALLOC_HOOKS
  if (rangeCount == 0) {
    dl_iterate_phdr(AddRanges, nullptr);
    FindRuntimeTemplates();
  }
#endif
}

MallocCounter::~MallocCounter() {
  armed.store(false);
}

void MallocCounter::Arm(bool keepStacks, bool classify) {
  armedThread = pthread_self();
  keep = keepStacks;
  byCaller = classify;
  counted = 0;
  library = 0;
  armed.store(true);
}

long MallocCounter::Disarm() {
  armed.store(false);
  return counted;
}

long MallocCounter::libraryCount() const {
  return library;
}

int MallocCounter::stackCount() const {
  return stacksKept;
}

void MallocCounter::DropStacksFrom(int count) {
  if (count < stacksKept) stacksKept = count;
}

std::string MallocCounter::FirstStacks() const {
  std::string out;
  for (int i = 0; i < stacksKept; ++i) {
    const Stack& s = stacks[static_cast<std::size_t>(i)];
    out += "allocation of " + std::to_string(s.size) + " bytes:\n";
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(s.frames.data(), s.depth),
                                                       &std::free);
    // Frame 0 is Count, frame 1 the hook.
    for (int f = 2; names && f < s.depth; ++f) {
      out += "    ";
      out += names.get()[f];
      out += '\n';
    }
  }
  return out;
}

}  // namespace steady

#ifndef TINTRIX_NO_MALLOC_HOOKS
extern "C" {

void* malloc(std::size_t size) noexcept {
  steady::Count(size);
  return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept {
  steady::Count(n * size);
  return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) noexcept {
  steady::Count(size);
  return __libc_realloc(p, size);
}

void free(void* p) noexcept {
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  steady::Count(size);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  steady::Count(size);
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  steady::Count(size);
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
#endif
