// SPDX-License-Identifier: GPL-3.0-or-later
// What the manual page and the README say about redirected input and the
// month range, checked against the program: the line ends they name each end
// an answer, and the month range they give is the one the program keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

// A document's text with its line breaks and runs of blanks made single
// blanks, so that a sentence reads the same wherever its lines break.
std::string document_text(const char* relative_path) {
  std::ifstream file(std::string(MOONTRACK_SOURCE_DIR) + "/" + relative_path);
  std::stringstream raw;
  raw << file.rdbuf();
  std::string text;
  for (const char ch : raw.str()) {
    const bool blank = ch == ' ' || ch == '\n' || ch == '\t';
    if (blank && !text.empty() && text.back() == ' ') continue;
    text.push_back(blank ? ' ' : ch);
  }
  return text;
}

// The manual page's section `title`, up to the next section.
std::string man_section(const std::string& man, const std::string& title) {
  const std::size_t start = man.find(".SH " + title);
  if (start == std::string::npos) return {};
  return man.substr(start, man.find(".SH ", start + 1) - start);
}

std::string with_line_end(std::string_view answers, std::string_view line_end) {
  std::string text;
  for (const char ch : answers) {
    if (ch == '\r') {
      text += line_end;
    } else {
      text.push_back(ch);
    }
  }
  return text;
}

TEST(Documents, every_line_end_they_name_ends_an_answer_in_redirected_input) {
  const std::string man = man_section(document_text("docs/moontrack.1.in"), "REDIRECTED INPUT");
  const std::string readme = document_text("README.md");
  ASSERT_FALSE(man.empty());
  EXPECT_EQ(man.find("ignored"), std::string::npos) << "no input byte is ignored: " << man;

  const std::string answers = "QX9Z\rN\r60\r\r7,17,1982\r1\rN\r";
  const Result want = run_dialogue(answers);
  ASSERT_EQ(want.exit_status, 0);
  const struct {
    const char* man_says;
    const char* readme_says;
    const char* line_end;
  } cases[] = {
      {"An answer ends with a carriage return (byte 13)", "A carriage return,", "\r"},
      {"a line feed (byte 10)", "a line feed", "\n"},
      {"the pair carriage return, line feed,", "the pair carriage return, line feed ends each answer",
       "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(man.find(c.man_says), std::string::npos) << c.man_says;
    EXPECT_NE(readme.find(c.readme_says), std::string::npos) << c.readme_says;
    const Result got = run_dialogue(with_line_end(answers, c.line_end));
    EXPECT_EQ(got.exit_status, 0) << c.man_says;
    EXPECT_EQ(got.out, want.out) << c.man_says;
  }
}

TEST(Documents, the_month_range_they_give_is_the_one_the_program_keeps) {
  // Every "outside LOW to HIGH" of the manual page and the README names the
  // same range.
  std::set<std::pair<int, int>> ranges;
  for (const char* path : {"docs/moontrack.1.in", "README.md"}) {
    const std::string text = document_text(path);
    int found = 0;
    for (std::size_t at = 0; (at = text.find("outside ", at)) != std::string::npos; ++at) {
      int low = 0;
      int high = 0;
      int length = 0;
      if (std::sscanf(text.c_str() + at, "outside %d to %d%n", &low, &high, &length) == 2 &&
          length > 0) {
        ranges.insert({low, high});
        ++found;
      }
    }
    EXPECT_GT(found, 0) << path << " gives no month range";
  }
  ASSERT_EQ(ranges.size(), 1U) << "the documents give different month ranges";
  const double low = ranges.begin()->first;
  const double high = ranges.begin()->second;

  // A two-day request looks the month up at the end of its first day; the
  // month is rounded to a whole number first.
  const struct {
    double month;
    bool kept;
  } cases[] = {
      {low - 0.4, true}, {low, true},  {high, true}, {high + 0.4, true},
      {low - 1, false},  {high + 0.6, false}, {high + 1, false},
  };
  for (const auto& c : cases) {
    std::ostringstream answers;
    answers << "QX9Z\rN\r60\r\r" << c.month << ",17,1982\r2\rN\r";
    const Result r = run_dialogue(answers.str());
    EXPECT_EQ(r.exit_status, 0) << c.month;
    const bool failed = r.out.find("Subscript out of range in line 1760") != std::string::npos;
    EXPECT_EQ(failed, !c.kept) << "month " << c.month;
    if (c.kept) {
      EXPECT_NE(r.out.find("ADDITIONAL DATES? (Y/N)\r\n? N\r\n"), std::string::npos) << c.month;
    }
  }
}

}  // namespace
}  // namespace moontrack::e2e
