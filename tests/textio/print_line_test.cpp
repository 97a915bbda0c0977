// SPDX-License-Identifier: GPL-3.0-or-later
#include "textio/print_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "textio/memory_stream.h"

namespace moontrack {
namespace {

using test_support::LineWrap;
using test_support::MemoryStream;

// Checks the bytes and the column that print_line, print_items and put_text leave on a
// MemoryStream of 80 columns. Items made by txt, num and col pass through one stream in order, so
// where an item lands depends on the column the one before it left. print_line also ends the line,
// while the other two leave it open, which lets a test look at the column or go on from it. Cases
// that no full line touches run under both wrap rules; where a line fills up, the rules differ and
// the test names the one it uses.
const LineWrap both_wraps[] = {LineWrap::lazy, LineWrap::immediate};

const char* wrap_name(LineWrap w) { return w == LineWrap::lazy ? "console-like" : "printer-like"; }

TEST(PrintLine, items_follow_each_other_with_nothing_between_and_end_the_line) {
  struct Case {
    const char* name;
    // An initializer_list does not own its items. They last as long as the local table that is
    // initialised with them, so the table must outlive the loop that prints it.
    std::initializer_list<PrintItem> items;
    const char* bytes;
  };
  // The spaces around numbers are their own: "LATITUDE: " followed by " 33 " gives two before the
  // 33, and the one behind it stands before the "-". The col(5) at column 1 writes four spaces.
  const Case cases[] = {
      {"station position",
       {txt("LATITUDE: "), num(33.0F), txt("-"), num(47.1F), txt(" LONGITUDE: "), num(118.0F),
        txt("-"), num(5.95F)},
       "LATITUDE:  33 - 47.1  LONGITUDE:  118 - 5.95 \r\n"},
      {"day header",
       {col(5), txt("POSITION OF MOON ON "), num(7.0F), txt("/"), num(4.0F), txt("/"),
        num(1982.0F), txt(" "), num(0.0F), txt("-"), num(2400.0F), txt(" UTC FOLLOWS:")},
       "    POSITION OF MOON ON  7 / 4 / 1982   0 - 2400  UTC FOLLOWS:\r\n"},
      {"negative numbers have no space before them", {num(-3.0F), num(-0.25F)}, "-3 -.25 \r\n"},
      {"only an empty text: an empty line", {txt("")}, "\r\n"},
      {"no items: an empty line", {}, "\r\n"},
      {"an empty text between items writes nothing", {txt("A"), txt(""), txt("B")}, "AB\r\n"},
  };
  for (LineWrap wrap : both_wraps) {
    for (const Case& c : cases) {
      MemoryStream out(wrap);
      print_line(out.stream, c.items);
      EXPECT_EQ(out.bytes, c.bytes) << c.name << ", " << wrap_name(wrap);
      // The column must be back at 1 after the line end, or the next line's fit test would start
      // from a wrong place.
      EXPECT_EQ(out.stream.column, 1) << c.name << ", " << wrap_name(wrap);
    }
  }
}

TEST(PrintLine, an_item_that_does_not_fit_the_rest_of_the_line_starts_a_new_one) {
  const std::string banner = "MOON TRACKING DATA COMPUTED FOR ";  // 32: the name starts at 33
  const std::string x75(75, 'x');
  const std::string x76(76, 'x');
  const std::string x80(80, 'x');
  const std::string name48(48, 'N');
  const std::string name49(49, 'N');
  const std::string long100(100, 'L');
  struct Case {
    const char* name;
    std::string lead;    // written first, from column 1
    PrintItem item;
    std::string bytes;   // on the console-like stream
  };
  // An item fits when its last character lands in column 80 or before: 33 + 48 - 1 = 80 fits, 49
  // characters do not. " 123 " has five characters, so it fits from 76 but not from 77. After 80
  // characters the column is 81, and moving the number down must write one line end, not a second
  // for the pending wrap. A text longer than a line also starts on a new one, unless it is at
  // column 1 already.
  const Case cases[] = {
      {"48 characters at column 33 end in column 80", banner, txt(name48),
       banner + name48 + "\r\n"},
      {"49 characters at column 33 go to the next line", banner, txt(name49),
       banner + "\r\n" + name49 + "\r\n"},
      {"a number fits at column 76", x75, num(123.0F), x75 + " 123 \r\n"},
      {"a number does not fit at column 77", x76, num(123.0F), x76 + "\r\n 123 \r\n"},
      {"after a full line a number starts with one line end", x80, num(123.0F),
       x80 + "\r\n 123 \r\n"},
      {"an empty text after a full line adds nothing", x80, txt(""), x80 + "\r\n"},
      {"a text longer than a line is split by the wrap", "", txt(long100),
       std::string(80, 'L') + "\r\n" + std::string(20, 'L') + "\r\n"},
      {"a text longer than a line starts on a new line", "xxxxxxxxx", txt(long100),
       "xxxxxxxxx\r\n" + std::string(80, 'L') + "\r\n" + std::string(20, 'L') + "\r\n"},
  };
  for (const Case& c : cases) {
    MemoryStream out(LineWrap::lazy);
    print_line(out.stream, {txt(c.lead), c.item});
    EXPECT_EQ(out.bytes, c.bytes) << c.name;
  }
}

TEST(PrintLine, a_full_line_ends_once_on_the_console_and_twice_on_the_printer) {
  const std::string x80(80, 'x');
  const std::string x81(81, 'x');
  const std::string banner = "MOON TRACKING DATA COMPUTED FOR ";
  const std::string name48(48, 'N');
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    std::string console;
    std::string printer;
  };
  // After column 80 the printer has already started a new line, so the end from print_line adds an
  // empty one. The console waits at column 81 and gets that single end. With 81 characters both
  // have wrapped before the last x, and the bytes agree.
  const Case cases[] = {
      {"80 characters", x80, "", x80 + "\r\n", x80 + "\r\n\r\n"},
      {"81 characters", x81, "", x80 + "\r\nx\r\n", x80 + "\r\nx\r\n"},
      {"a name ending in column 80", banner, name48, banner + name48 + "\r\n",
       banner + name48 + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    MemoryStream console(LineWrap::lazy);
    MemoryStream printer(LineWrap::immediate);
    print_line(console.stream, {txt(c.first), txt(c.second)});
    print_line(printer.stream, {txt(c.first), txt(c.second)});
    EXPECT_EQ(console.bytes, c.console) << c.name;
    EXPECT_EQ(printer.bytes, c.printer) << c.name;
  }
}

TEST(PrintLine, a_column_advance_writes_spaces_and_a_line_end_when_going_back) {
  struct Case {
    const char* name;
    int from;          // column before the advance
    std::int16_t to;   // the advance's n
    std::string written;
  };
  // Targets above 80 fold back by whole lines: 100 is column 20, and 32767 = 409 * 80 + 47 is
  // column 47. 80 itself stays 80, and anything below 1 counts as 1. A target left of the current
  // column costs a line end first, so going from 25 to 20 writes one and then 19 spaces.
  const Case cases[] = {
      {"to 20 from 1", 1, 20, std::string(19, ' ')},
      {"to 20 from 25", 25, 20, "\r\n" + std::string(19, ' ')},
      {"to the current column", 20, 20, ""},
      {"to 1 from 1", 1, 1, ""},
      {"to 0 from 1", 1, 0, ""},
      {"to a negative column from 1", 1, -5, ""},
      {"to a column at or below 1 from 10", 10, 0, "\r\n"},
      {"to 80 from 1", 1, 80, std::string(79, ' ')},
      {"to 81 wraps to 1", 1, 81, ""},
      {"to 100 wraps to 20", 5, 100, std::string(15, ' ')},
      {"to 32767 wraps to 47", 1, 32767, std::string(46, ' ')},
      {"to -32768 is column 1", 3, -32768, "\r\n"},
  };
  for (LineWrap wrap : both_wraps) {
    for (const Case& c : cases) {
      MemoryStream out(wrap);
      // One character less than `from`, since columns count from 1. The second call then finds the
      // column in the stream, where the first left it.
      const std::string lead(static_cast<std::size_t>(c.from - 1), 'x');
      print_items(out.stream, {txt(lead)});
      print_items(out.stream, {col(c.to)});
      EXPECT_EQ(out.bytes, lead + c.written) << c.name << ", " << wrap_name(wrap);
    }
  }
}

TEST(PrintLine, an_advance_after_a_full_console_line_starts_the_next_line_once) {
  MemoryStream out(LineWrap::lazy);
  const std::string x80(80, 'x');
  // The column is 81 after the x's, so 80 lies behind it. One line end and 79 spaces follow, and
  // the y fills column 80 without a wrap of its own.
  print_line(out.stream, {txt(x80), col(80), txt("y")});
  EXPECT_EQ(out.bytes, x80 + "\r\n" + std::string(79, ' ') + "y\r\n");
}

TEST(PrintLine, items_without_a_line_end_and_raw_text_without_the_fit_test) {
  MemoryStream out(LineWrap::lazy);
  const std::string x75(75, 'x');
  print_items(out.stream, {txt(x75)});
  EXPECT_EQ(out.stream.column, 76);
  // Six characters from column 76 would reach 81. As an item the text would move down whole;
  // put_text writes it where it stands, so five characters fill the line and the last space opens
  // the next, leaving column 2.
  put_text(out.stream, " 1234 ");  // six characters: the console wraps before the last
  EXPECT_EQ(out.bytes, x75 + " 1234\r\n ");
  EXPECT_EQ(out.stream.column, 2);
}

}  // namespace
}  // namespace moontrack
