// SPDX-License-Identifier: GPL-3.0-or-later
// What a build's printer setting selects, and what a spooler job is given:
// its title and the text options that lay the copy's pages on the paper.
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "printer/printer_stream.h"
#include "printer/spooler_job.h"

namespace moontrack {
namespace {

TEST(PrinterSetting, names_the_spooler_a_destination_or_a_device) {
  struct Case {
    const char* setting;
    bool spooler;
    std::string destination;
  } cases[] = {
      {"cups", true, ""},
      {"cups:Station_Laser", true, "Station_Laser"},
      {"/dev/usb/lp0", false, ""},
      {"/dev/cups", false, ""},
  };
  for (const Case& c : cases) {
    PrinterStream printer;
    init_printer(printer, c.setting);
    EXPECT_EQ(printer.device_path == nullptr, c.spooler) << c.setting;
    EXPECT_EQ(printer.destination, c.destination) << c.setting;
    EXPECT_FALSE(printer.printer_open) << "nothing is opened before the first character";
    if (!c.spooler) {
      EXPECT_STREQ(printer.device_path, c.setting);
    }
  }
}

TEST(SpoolerJob, title_names_the_program_and_the_station_in_printable_ascii) {
  EXPECT_EQ(spooler_job_title(""), "moontrack");
  EXPECT_EQ(spooler_job_title("W1AW"), "moontrack: W1AW");
  EXPECT_EQ(spooler_job_title("DL\x01" "0\x8E\xFF X"), "moontrack: DL?0?? X");
  EXPECT_EQ(spooler_job_title(std::string(300, 'N')).size(), 255U) << "an IPP name holds 255 octets";
}

// The text conversion fits floor(usable inches x per inch) columns and lines
// between the margins; the copy needs exactly 80 and 66 of them.
TEST(SpoolerJob, text_options_fit_80_columns_and_66_lines_on_the_paper) {
  struct Paper {
    const char* name;
    int width_hmm;
    int length_hmm;
  } papers[] = {
      {"Letter", 21590, 27940},
      {"A4", 21000, 29700},
      {"Legal", 21590, 35560},
      {"unknown: Letter", 0, 0},
  };
  for (const Paper& p : papers) {
    SCOPED_TRACE(p.name);
    std::map<std::string, double> option;
    std::istringstream words(text_job_options(p.width_hmm, p.length_hmm));
    for (std::string word; words >> word;) {
      const auto eq = word.find('=');
      ASSERT_NE(eq, std::string::npos) << word;
      option[word.substr(0, eq)] = std::stod(word.substr(eq + 1));
    }
    const double width = (p.width_hmm > 0 ? p.width_hmm : 21590) / 2540.0 * 72;
    const double length = (p.length_hmm > 0 ? p.length_hmm : 27940) / 2540.0 * 72;
    const double across = (width - option["page-left"] - option["page-right"]) / 72;
    const double down = (length - option["page-top"] - option["page-bottom"]) / 72;
    EXPECT_EQ(std::floor(across * option["cpi"]), 80);
    EXPECT_EQ(std::floor(down * option["lpi"]), 66);
    EXPECT_GE(option["page-left"], 18) << "margins a printer can print to";
    EXPECT_GE(option["page-top"], 18);
  }
}

}  // namespace
}  // namespace moontrack
