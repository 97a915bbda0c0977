// SPDX-License-Identifier: GPL-3.0-or-later
// The shared-library loader: dlopen and dlsym, the one file that calls them
// for the live program's libraries.
#include "sys/shared_library.h"

#include <dlfcn.h>

namespace moontrack::sys {

std::optional<std::string> load_calls(const char* library, std::span<const WantedCall> calls) {
  // Safe from any thread as it stands: dlopen and dlsym are, and dlerror's
  // text is the calling thread's own.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return std::string(why != nullptr ? why : library);
  }
  for (const WantedCall& call : calls) {
    void* address = dlsym(handle, call.name);
    if (address == nullptr) return std::string(library) + " has no " + call.name;
    // POSIX makes an object pointer from dlsym convertible to the function
    // pointer it names.
    call.store(call.slot, reinterpret_cast<LibraryCall>(address));
  }
  return std::nullopt;
}

}  // namespace moontrack::sys
