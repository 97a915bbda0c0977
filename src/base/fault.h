// SPDX-License-Identifier: GPL-3.0-or-later
// The one error type of the live program and the layers it drives (the
// rotator, the radio): a refusal of what the operator asked for, or a fault
// of a device, in one line of text, with the device library's own error code
// kept beside the text so that a caller can tell one failure from another
// without reading the words.
//
// The idiom: an operation that gives nothing else returns
// std::optional<Fault>, empty on success, and is read as
//     if (const auto fault = device.open()) return fault;
// An operation that also gives a value returns Result<T> (below).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace moontrack {

// What a failure is, as far as the callers tell them apart: a refusal ends
// the program with status 2 before anything starts; a device fault is
// shown, and a device that was running is reopened.
enum class FaultKind : unsigned char { usage, device };

struct Fault {
  FaultKind kind = FaultKind::usage;
  std::string text;  // one line, without the program's name
  int code = 0;      // the device library's error code; 0 when there is none

  // A refusal of an option or of the options together.
  static Fault usage(std::string text) { return {FaultKind::usage, std::move(text), 0}; }
  // A device's fault, with the library's code when it gave one.
  static Fault device(std::string text, int code = 0) {
    return {FaultKind::device, std::move(text), code};
  }

  friend bool operator==(const Fault&, const Fault&) = default;
};

// A value, or the fault that kept it from being made.
//   Result<AzEl> r = device.get_position();
//   if (!r) return r.fault();
//   use(*r);
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}    // NOLINT: a value converts
  Result(Fault fault) : state_(std::move(fault)) {}  // NOLINT: so does a fault

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  // The fault; only when not ok().
  const Fault& fault() const { return std::get<1>(state_); }

 private:
  std::variant<T, Fault> state_;
};

// Text from outside (an option's value, a line of a file) as a message shows
// it: printable ASCII kept, any other byte as '?', and cut to 60 characters
// with "..." after, so that a message stays one short line.
std::string shown(std::string_view text);

// Text from outside that a message shows whole, such as a path made from the
// environment: printable ASCII kept, any other byte and the backslash as
// \xHH (two upper-case hexadecimal digits), as the table program shows its
// arguments, so that no control byte reaches the terminal and the text can
// still be read back exactly.
std::string escaped(std::string_view text);

}  // namespace moontrack
