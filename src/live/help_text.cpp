// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/help_text.h"

#include "live/live_options.h"

namespace moontrack {

// Assembles the --help text from three parts: a fixed introduction, one entry for each row of the
// option table, and fixed notes with examples. The middle part is laid out from the table's own
// strings, in the table's order, so an option added there appears here without a change. The two
// fixed parts are plain literals that nothing checks against the table.
std::string help_text() {
  std::string t =
      "Usage: moontrack-live [OPTION]...\n"
      "The Moon now, for an Earth-Moon-Earth station: azimuth, elevation, distance,\n"
      "Doppler, echo delay, moonrise and moonset, and with --dx the DX station's view\n"
      "and the mutual window. A screen updated every second on a terminal;\n"
      "comma-separated lines otherwise. With --plan, the coming days' windows with\n"
      "DX stations instead: a table on a terminal, lines otherwise, then the end.\n\n";
  // One entry a line: the option and its value's placeholder, then the help
  // from column 25 (on the next line when they reach it), its continuation
  // lines indented alike.
  for (const OptionEntry<LiveSettings>& o : live_options()) {
    // Two blanks, the dashes and the name make up the left column; the layout below depends on its
    // length.
    std::string left = std::string("  --") + o.name;
    // Options without a value, such as --once, have a null placeholder in the table, which must
    // not reach the string append.
    if (o.takes_value()) left += std::string(" ") + o.value_name;
    // At 24 characters there would be no blank left before the help, so that length already moves
    // it to the next line. "  --min-el DEG" has 14 and is padded; "  --dx [CALL=]LOC|LAT,LON" has
    // 25 and is followed by a line break and 24 blanks.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "\n" + std::string(24, ' ');
    // A copy, because the indentation is inserted into it while the table stays as it is. With 24
    // columns gone, a help line has 56 left of the 80.
    std::string help = o.help;
    // The search resumes just after the line break already handled; starting at the break itself
    // would find it again without end.
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      help.insert(at + 1, std::string(24, ' '));
    }
    t += left + help + "\n";
  }
  // Option names and value forms are typed out here by hand, so renaming an option in the table
  // means changing these examples too.
  t +=
      "\nLongitudes are EAST positive here, as maps give them (the table program\n"
      "moontrack asks for them west positive). The options may also stand in\n"
      "$XDG_CONFIG_HOME/moontrack/live.conf (~/.config/...), one 'name = value'\n"
      "a line; the command line overrides it.\n\n"
      "Examples:\n"
      "  moontrack-live --locator JO62qm --freq 1296.1\n"
      "  moontrack-live --lat 52:30N --lon 13:24E --dx FN20 --min-el 5\n"
      "  moontrack-live --locator IO91 --once --at 2025-03-14T21:30:00Z\n"
      "\nRotators, through Hamlib (with the station options as above):\n"
      "  rotctld, here or elsewhere    --rotator 2,localhost:4533\n"
      "  a GS-232B on a serial port    --rotator 603,/dev/ttyUSB0\n"
      "                                --rotator-conf serial_speed=9600\n"
      "  the dummy rotator, to try     --rotator 1\n"
      "  move in the idle seconds      --move-seconds 50-59 --park 180,0\n"
      "  a 450-degree rotator          --az-range 0,450\n"
      "  a GS-232 behind rotctld       --rotator 2,localhost:4533 --az-range 0,450\n"
      "                                (rotctld does not say which controller it\n"
      "                                drives: give the range the controller turns)\n"
      "  rehearse tonight's pass       --at 2025-03-14T18:00Z --speed 300\n"
      "\nRadios, through Hamlib (with a sked: --sked 10368.1 --doppler cfom):\n"
      "  rigctld, here or elsewhere    --rig 2,localhost:4532\n"
      "  a radio on a serial port      --rig 3073,/dev/ttyUSB0\n"
      "                                --rig-conf serial_speed=19200\n"
      "  the dummy rig, to try         --rig 1\n"
      "  a transverter on a 144 MHz IF --lo 10224 --rig 2,localhost:4532\n"
      "\nPlans (no screen, and no rotator or rig, even where live.conf names one):\n"
      "  a week with two DX stations   --plan 7 --dx DL1ABC=JO62 --dx K1XX=FN20\n"
      "  a month of a station list     --plan 30 --dx-file eme.csv --chart plan.png\n"
      "  trees to the south, DX at 10  --horizon horizon.txt --dx-min-el 10\n"
      "  station file lines            DL1ABC JO62qm   or   K1XX,FN20,...\n"
      "                                VK2ZZZ -33.9,151.2 min-el=10 (its own limit)\n";
  return t;
}

}  // namespace moontrack
