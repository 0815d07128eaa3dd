/*
 * Guesses a data file's layout from sample lines and turns header text into UTF-8. DetectLayout
 * scores every candidate CellFormat through Examine and keeps the best. It then rereads the lines
 * with that format to find the first line of numbers, the widest such line and a header before it.
 * TextCheck gathers counts over any number of Add calls before IsText judges them.
 */
#include "texts/datalayout.h"

#include "document/textcut.h"

namespace {

// Header names become axis titles, which hold at most this many bytes.
constexpr std::size_t kMaxNameBytes = 255;

struct LineCells {
  int width = 0;            // up to the last cell that is not empty
  int numbers = 0;          // cells that are numbers
  bool onlyNumbers = true;  // every cell that is not empty
};

LineCells Examine(std::string_view line, const CellFormat &format) {
  LineCells found;
  CellCursor cursor(line, format.separator);
  std::string_view cell;
  double value;
  // k counts from 1, so width is a cell count; empty cells are skipped but still counted, so
  // "1,,3" has width 3.
  for (int k = 1; cursor.Next(cell); ++k) {
    if (cell.empty()) continue;
    found.width = k;
    if (ReadNumber(cell, format.decimalComma, value)) {
      ++found.numbers;
    } else {
      found.onlyNumbers = false;
    }
  }
  return found;
}

// At least two numbers are needed, so a lone x value does not make a line of numbers; words may
// stand beside them.
bool IsNumberLine(const LineCells &cells) { return cells.numbers >= 2; }

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t follow;
    if (c < 0x80) {
      follow = 0;
    } else if (c >= 0xC2 && c < 0xE0) {
      follow = 1;
    } else if (c >= 0xE0 && c < 0xF0) {
      follow = 2;
    } else if (c >= 0xF0 && c < 0xF5) {
      follow = 3;
    } else {
      return false;
    }
    // There are too few bytes left for the continuation bytes the lead byte announces, as with a
    // two-byte lead as the last byte.
    if (text.size() - i <= follow) return false;
    for (std::size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

}  // namespace

std::string DataLayout::Name(int column) const {
  return column >= 0 && static_cast<std::size_t>(column) < names.size()
             ? names[static_cast<std::size_t>(column)]
             : std::string();
}

DataLayout DetectLayout(const std::vector<std::string_view> &lines) {
  // There is no comma separator with a decimal comma, since one comma cannot do both.
  static constexpr CellFormat candidates[] = {
      {Separator::tab, false},      {Separator::tab, true},    {Separator::semicolon, false},
      {Separator::semicolon, true}, {Separator::comma, false}, {Separator::blanks, false},
      {Separator::blanks, true},
  };
  DataLayout layout;
  // Starting at -1 makes the first candidate win even with no lines, and the strict comparisons
  // below keep the earlier candidate on ties.
  long long bestLines = -1, bestNumbers = -1;
  for (const CellFormat &format : candidates) {
    long long numberLines = 0, numbers = 0;
    for (std::string_view line : lines) {
      const LineCells cells = Examine(line, format);
      // Numbers on any line decide between formats that find no line of numbers.
      numbers += cells.numbers;
      numberLines += IsNumberLine(cells) && cells.onlyNumbers;
    }
    if (numberLines > bestLines || (numberLines == bestLines && numbers > bestNumbers)) {
      bestLines = numberLines;
      bestNumbers = numbers;
      layout.format = format;
    }
  }

  std::size_t firstNumbers = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineCells cells = Examine(lines[i], layout.format);
    if (!IsNumberLine(cells)) continue;
    if (firstNumbers == lines.size()) firstNumbers = i;
    // Lines of numbers with words beside them also count toward columns.
    if (cells.width > layout.columns) layout.columns = cells.width;
  }
  // The header: a line of words before the numbers, one for each column.
  for (std::size_t i = 0; i < firstNumbers; ++i) {
    const LineCells cells = Examine(lines[i], layout.format);
    // The first line before the numbers that is exactly columns cells wide and has a cell that is
    // not a number becomes the header; that width gives a cell for each name.
    if (cells.width != layout.columns || cells.onlyNumbers) continue;
    CellCursor cursor(lines[i], layout.format.separator);
    std::string_view cell;
    for (int k = 0; k < layout.columns && cursor.Next(cell); ++k)
      layout.names.emplace_back(CutUtf8(Utf8Text(CellText(cell)), kMaxNameBytes));
    break;
  }
  return layout;
}

void TextCheck::Add(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    nul = nul || u == 0;
    // Below 0x20, only tab, VT, FF and CR are exempt; DEL also counts.
    controls += (u < 0x20 && c != '\t' && c != '\v' && c != '\f' && c != '\r') || u == 0x7F;
  }
  bytes += text.size();
}

// At most one control byte per hundred: 3 in 300 bytes passes and 4 fails; no bytes at all pass.
bool TextCheck::IsText() const { return !nul && controls * 100 <= bytes; }

std::string Utf8Text(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  std::string utf8;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      utf8 += c;
    } else {
      // Each byte from 0x80 up becomes two bytes, so 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return utf8;
}
