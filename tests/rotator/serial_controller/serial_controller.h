// SPDX-License-Identifier: GPL-3.0-or-later
// A test rotator controller on a pseudo-terminal, for Hamlib's model 603
// (GS-232B-style commands) as a station's serial port would carry them.
//
// What it emulates:
//   - the port: a pseudo-terminal whose slave is set raw before anyone opens
//     it; Hamlib opens the slave's path (or --link) as it would /dev/ttyUSB0.
//     Baud rate, parity and handshake set by the client are taken and ignored.
//   - the commands that Hamlib 4.5's model 603 sends: C2 read (answer
//     "AZ=aaa  EL=eee" CR LF), Waaa eee move, S stop, Xn speed followed by
//     R/L/U/D turns; also C, B, Maaa, A, E. Commands end with CR; LF is
//     ignored; an empty line does nothing. A move or a stop is not answered;
//     an unknown or malformed command answers "?>".
//   - the mechanics: azimuth 0..450 and elevation 0..180, each turning at its
//     own finite rate straight toward the target along that range (a move to
//     10 from 440 goes down through 180, never through the stop at 0/450);
//     readings in whole degrees.
//   - faults: never answering (from the start or after some seconds),
//     answering late, answering with noise, readings fixed at figures that
//     may be no position, and the port going away (after some seconds or at
//     SIGUSR1), as an unplugged USB adapter would.
// What it does not: the speed selected by Xn (the rates are the options'),
// acceleration, overlap indication, calibration (O, F), timed tracking
// (T, N), the 450/360 mode switch, the south-stop mode, echo, and any baud
// rate mismatch. A late answer is measured when the command arrives and sent
// after the delay, as over a slow link; commands act when they arrive.
#pragma once

namespace moontrack::rotator::test {

// The whole program: options, port, loop until a stop signal.
// Returns: the exit status (0 after a stop signal, 1 when the port or a file
//   cannot be made, 2 for a bad option, with one line on standard error).
int run_serial_controller(int argc, char** argv);

}  // namespace moontrack::rotator::test
