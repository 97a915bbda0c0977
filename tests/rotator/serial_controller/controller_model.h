// SPDX-License-Identifier: GPL-3.0-or-later
// The test controller's rotator: two axes that turn at a finite rate over
// the controller's own range (azimuth 0..450, elevation 0..180), and the
// commands that move, stop and read them, answered in whole degrees. No
// operating-system calls: the port and the clock are the caller's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moontrack::rotator::test {

// One axis. A move goes straight along the axis's range toward its target:
// there is no wrap, so an azimuth of 10 sent from 440 turns down through
// 180, never through the stop at 0/450.
struct ControllerAxis {
  double min_deg = 0.0;
  double max_deg = 0.0;
  double rate_deg_s = 1.0;
  double position_deg = 0.0;
  double target_deg = 0.0;
  bool moving = false;

  // Turns toward the target for `seconds`; stops there or at a limit.
  void advance(double seconds);
  // Starts a move to `deg` (inside the range; the caller checks).
  void go_to(double deg);
  void stop() { moving = false; }
  // The reading the controller gives: the position to the nearest degree.
  int reading() const;
};

class ControllerModel {
 public:
  // Given: the slew rates in degrees a second (positive), the position at
  //   the start, and the time of the start in seconds of any steady clock.
  ControllerModel(double az_rate_deg_s, double el_rate_deg_s, double start_az_deg, double start_el_deg,
                  double now_s);

  // Moves both axes on to `now_s` (never back).
  void advance(double now_s);

  // Given: one command as received, without its CR, and the time it came.
  // Returns: the answer with its CR LF, or none for a command that the
  //   controller acts on silently (moves, stops, speed, an empty line).
  // Notes:
  //   1. C2 answers "AZ=aaa  EL=eee", C "AZ=aaa", B "EL=eee", in whole degrees.
  //   2. Waaa eee moves both axes, Maaa the azimuth alone; S stops both, A
  //      the azimuth, E the elevation; R, L, U, D turn right, left, up,
  //      down to the limit; Xn (n 1..4) picks a speed and changes nothing here.
  //   3. An unknown command, or a position outside the range, answers "?>".
  std::optional<std::string> command(std::string_view line, double now_s);

  const ControllerAxis& az() const { return az_; }
  const ControllerAxis& el() const { return el_; }

 private:
  ControllerAxis az_;
  ControllerAxis el_;
  double now_s_;
};

}  // namespace moontrack::rotator::test
