// The Axis dialog's number boxes: one number with blanks around it and
// nothing else, or the message to show.
#include "texts/axisbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case picks its reader by kind. When a message is expected only the message is compared,
// since a refused box's value is not checked; otherwise the exact value must come back.
TEST(AxisNumberBox, ReadsOneNumberWithBlanksAndRefusesTheRestWithTheFrameworkMessages) {
  const std::string number = "Enter a number.", integer = "Enter an integer.";
  const std::string increment = "Enter a number between 1e-20 and 1e+20.";
  const struct {
    const char *text;
    char kind;  // 'n' number, 'r' number from 1e-20 to 1e20, 'i' integer from 0 to 2000
    double value;
    std::string message;
  } cases[] = {
      {" 2.5 ", 'n', 2.5, ""},
      {"-1e3", 'n', -1000, ""},
      {"0", 'n', 0, ""},
      {"2.5abc", 'n', 0, number},
      {"", 'n', 0, number},
      {"1,5", 'n', 0, number},
      {"inf", 'n', 0, number},
      {"nan", 'n', 0, number},
      {"1e999", 'n', 0, number},
      {"0", 'r', 0, increment},
      {"-0.2", 'r', 0, increment},
      {"2e20", 'r', 0, increment},
      {"1e20", 'r', 1e20, ""},
      {"1e-20", 'r', 1e-20, ""},
      {"x", 'r', 0, number},
      {" 7 ", 'i', 7, ""},
      {"2000", 'i', 2000, ""},
      {"2001", 'i', 0, "Enter an integer between 0 and 2000."},
      {"-1", 'i', 0, "Enter an integer between 0 and 2000."},
      {"2.5", 'i', 0, integer},
      {"", 'i', 0, integer},
      {"99999999999999999999", 'i', 0, integer},
      {"+5", 'n', 5, ""},
      {"+-5", 'n', 0, number},
      {".5", 'n', 0.5, ""},
      {"0x10", 'n', 0, number},
      {"1e", 'n', 0, number},
      {"\t-4\r\n", 'i', -4, "Enter an integer between 0 and 2000."},
      // Unicode spaces around the number count as blanks; others do not.
      {"\u00A03\u3000", 'n', 3, ""},
      {"\u20094\u2028", 'i', 4, ""},
      {"\u200B5", 'n', 0, number},
  };
  // Among the cases, "\t-4\r\n" parses as −4 and then fails the 0 to 2000 range, so tab, CR and LF
  // count as blanks and the range check follows the parse.
  for (const auto &c : cases) {
    const std::string text = c.text;
    const BoxValue box = c.kind == 'n'   ? ReadNumberBox(text)
                         : c.kind == 'r' ? ReadNumberBox(text, 1e-20, 1e20)
                                         : ReadIntegerBox(text, 0, 2000);
    EXPECT_EQ(box.message, c.message) << c.text;
    if (c.message.empty()) {
      // Exact equality: 1e-20 must come back bit for bit.
      EXPECT_EQ(box.value, c.value) << c.text;
    }
  }
}

TEST(AxisNumberBox, ShowsFifteenSignificantDigits) {
  EXPECT_EQ(FormatAxisNumber(0.2), "0.2");
  // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3, while 1/3 keeps fifteen threes.
  EXPECT_EQ(FormatAxisNumber(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FormatAxisNumber(0.1 + 0.2), "0.3");
  EXPECT_EQ(FormatAxisNumber(1e20), "1e+20");
  EXPECT_EQ(FormatAxisNumber(-1234567.5), "-1234567.5");
}

}  // namespace
