// Lines read piece by piece: every line end, UTF-16 decoding and lines too
// long to keep, whatever pieces the source hands out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "texts/textlines.h"

namespace {

struct Line {
  std::string text;
  bool tooLong = false;
  bool operator==(const Line &) const = default;
};

void PrintTo(const Line &line, std::ostream *os) {
  *os << '"' << line.text.substr(0, 40) << (line.tooLong ? "\" (too long)" : "\"");
}

// The lines of text when the source hands out at most piece bytes a time.
std::vector<Line> LinesOf(const std::string &text, std::size_t piece) {
  std::size_t offset = 0;
  TextLines lines([&](char *to, std::size_t size) {
    const std::size_t n = std::min({size, piece, text.size() - offset});
    std::memcpy(to, text.data() + offset, n);
    offset += n;
    return n;
  });
  std::vector<Line> found;
  std::string_view line;
  while (lines.Next(line)) {
    found.push_back({std::string(line), lines.TooLong()});
    EXPECT_EQ(lines.Number(), static_cast<long long>(found.size()));
  }
  return found;
}

TEST(TextLines, EveryLineEndInAnyPieces) {
  const std::string longText(kMaxLineBytes + 5, 'x');
  const struct {
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"", {}},
      {"a", {{"a"}}},
      {"a\nb\n", {{"a"}, {"b"}}},
      {"a\r\nb\r\n", {{"a"}, {"b"}}},
      {"a\rb\r", {{"a"}, {"b"}}},
      {"a\r\rb", {{"a"}, {""}, {"b"}}},
      {"a\n\r\nb\n\n", {{"a"}, {""}, {"b"}, {""}}},
      {"a\rb\nc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"\n", {{""}}},
      {"\r", {{""}}},
      // UTF-8 byte order mark dropped; UTF-16 in both byte orders decoded,
      // with a character beyond the basic plane and a broken pair.
      {"\xEF\xBB\xBF"
       "1 2\n",
       {{"1 2"}}},
      {std::string("\xFF\xFE"
                   "1\0\n\0\xAC\x20\r\0\n\0",
                   12),
       {{"1"}, {"\xE2\x82\xAC"}}},
      {std::string("\xFE\xFF\0"
                   "1\0\n\xD8\x3D\xDE\x00\0\n\xD8\x3D\0x",
                   16),
       {{"1"}, {"\xF0\x9F\x98\x80"}, {"\xEF\xBF\xBDx"}}},
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       {{"a\xEF\xBF\xBD"}}},
      // A line beyond the limit is cut and the rest of it passed over.
      {"a\n" + longText + "\r\nb", {{"a"}, {std::string(kMaxLineBytes, 'x'), true}, {"b"}}},
      {longText, {{std::string(kMaxLineBytes, 'x'), true}}},
  };
  for (const auto &c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                    std::size_t{1} << 16, std::size_t{1} << 22}) {
      SCOPED_TRACE(::testing::Message() << "piece " << piece << ": " << c.text.substr(0, 20));
      EXPECT_EQ(LinesOf(c.text, piece), c.lines);
    }
  }
}

TEST(TextLines, TextInMemoryReadsAsFromASource) {
  TextLines lines(std::string_view("1 2\r\n3 4"));
  std::string_view line;
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "1 2");
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "3 4");
  EXPECT_EQ(lines.Number(), 2);
  EXPECT_FALSE(lines.Next(line));
  EXPECT_FALSE(lines.Next(line));
}

}  // namespace
