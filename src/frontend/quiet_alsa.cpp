#include "frontend/quiet_alsa.h"

#include <dlfcn.h>

namespace frontend {

namespace {
// ALSA's error handler type; the library is looked up at run time, so no build needs it.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void Ignore(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler Setter(void* library) {
  return library != nullptr
             ? reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
             : nullptr;
}
}  // namespace

QuietAlsa::QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
  if (SetErrorHandler set = Setter(library_)) set(&Ignore);
}

QuietAlsa::~QuietAlsa() {
  if (library_ == nullptr) return;
  if (SetErrorHandler set = Setter(library_)) set(nullptr);
  dlclose(library_);
}

}  // namespace frontend
