// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library opened while the program runs, by its shared object's
// name, and the calls wanted of it looked up into a caller's table of typed
// function pointers. A library that only some runs need (the chart's drawing
// library, the rotator's and rig's control library) is loaded by the run that
// first needs it, so every other run starts without it and the libraries it
// brings.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace moontrack::sys {

// The address of a call as the loader finds it, before it is given its type.
using LibraryCall = void (*)();

// One call wanted of a library: its name and the caller's typed pointer to
// store it in.
struct WantedCall {
  const char* name;
  void* slot;                                  // the caller's function pointer
  void (*store)(void* slot, LibraryCall call);  // stores the call with its type
};

// Given: a call's name and the function pointer of its type that receives it.
// Returns: the wanted call for load_calls.
template <class Function>
WantedCall wanted(const char* name, Function*& slot) {
  return {name, &slot, [](void* at, LibraryCall call) {
            *static_cast<Function**>(at) = reinterpret_cast<Function*>(call);
          }};
}

// Given: a shared object's name ("libcairo.so.2"), and the calls wanted of it.
// Returns: nothing when the library was opened and every call found (each
//   slot then holds its call), else the reason as one line: the dynamic
//   linker's when the library cannot be opened, "<name> has no <call>" for
//   the first call it lacks.
// Notes:
//  1. The library is opened with every symbol bound at once and kept to
//     itself (RTLD_NOW | RTLD_LOCAL), and is never closed: the calls stay
//     valid for the rest of the process.
//  2. Safe from any thread. A caller loads its table once for the process
//     by keeping the result in a function-local static, whose first use
//     runs the load exactly once even when threads race to it.
std::optional<std::string> load_calls(const char* library, std::span<const WantedCall> calls);

}  // namespace moontrack::sys
