/*
 * Splits a data-file line into cells and reads a cell as a number. CellCursor keeps the unread
 * rest of the line and yields one cell per Next call until it marks itself done. Each cell is a
 * view into the caller's line, so that line must outlive the cells. ReadNumber strips a plus sign,
 * may turn a decimal comma into a point, and hands the text to ParseDouble, which accepts only a
 * fully parsed finite value.
 */
#include "texts/datacells.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Only space, tab, vertical tab and form feed are blanks here; line ends are not.
bool IsCellBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// For blanks the space returned is not used: Next splits on IsCellBlank instead.
char SeparatorChar(Separator separator) {
  switch (separator) {
    case Separator::tab:
      return '\t';
    case Separator::semicolon:
      return ';';
    case Separator::comma:
      return ',';
    case Separator::blanks:
      break;
  }
  return ' ';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsCellBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCellBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The end of a quoted cell that starts at text[0]: the index of its closing
// quote, or text.size() when it has none.
std::size_t ClosingQuote(std::string_view text) {
  // Starts past the opening quote and steps over each doubled quote, so for "a""b"x the closing
  // quote found is at index 5.
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == '"') {
      if (i + 1 < text.size() && text[i + 1] == '"') {
        i += 2;
        continue;
      }
      return i;
    }
    ++i;
  }
  return text.size();
}

// from_chars with the out-of-range cases as strtod has them: too small a
// number is read as the nearest it can be, too large is no number.
bool ParseDouble(const char *first, const char *last, double &value) {
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return false;
  // from_chars leaves value untouched when out of range, so strtod, which needs a NUL-terminated
  // copy, gives the nearest value: HUGE_VAL on overflow, which isfinite then refuses along with
  // inf and nan.
  if (error == std::errc::result_out_of_range) {
    const std::string copy(first, last);
    value = std::strtod(copy.c_str(), nullptr);
  } else if (error != std::errc()) {
    return false;
  }
  return std::isfinite(value);
}

}  // namespace

std::string FormatText(const CellFormat &format) {
  // Indexed by the enumerator's value, so the order must follow Separator's declaration.
  static constexpr const char *names[] = {"tab", "semicolon", "comma", "blanks"};
  std::string text = names[static_cast<int>(format.separator)];
  return format.decimalComma ? text + ", decimal comma" : text;
}

CellCursor::CellCursor(std::string_view line, Separator separator)
    : rest(line), separator(separator) {}

bool CellCursor::Next(std::string_view &cell) {
  if (done) return false;
  std::size_t start = 0;
  while (start < rest.size() && IsCellBlank(rest[start])) ++start;
  // With blanks, a rest of only blanks yields no cell; other separators still yield one, so "1,"
  // gives "1" and then an empty cell.
  if (separator == Separator::blanks && start == rest.size()) {
    done = true;
    return false;
  }
  const char split = SeparatorChar(separator);
  auto isEnd = [this, split](char c) {
    return separator == Separator::blanks ? IsCellBlank(c) : c == split;
  };
  std::size_t end;  // the separator after the cell, or rest.size()
  if (start < rest.size() && rest[start] == '"') {
    const std::size_t close = start + ClosingQuote(rest.substr(start));
    // The cell is the text inside the quotes, with doubled quotes still doubled; with no closing
    // quote it runs to the line's end.
    cell = rest.substr(start + 1, (close < rest.size() ? close : rest.size()) - start - 1);
    end = close < rest.size() ? close + 1 : rest.size();
    // Whatever stands between the closing quote and the separator spoils
    // the cell, so that it is no number.
    std::size_t after = end;
    while (after < rest.size() && !isEnd(rest[after])) ++after;
    // For example "1"x,2 gives the cell "1"x, quotes and all, which ReadNumber refuses.
    if (!TrimBlanks(rest.substr(end, after - end)).empty())
      cell = rest.substr(start, after - start);
    end = after;
  } else if (separator == Separator::blanks) {
    end = start;
    while (end < rest.size() && !IsCellBlank(rest[end])) ++end;
    cell = rest.substr(start, end - start);
  } else {
    const void *found = std::memchr(rest.data() + start, split, rest.size() - start);
    end = found ? static_cast<std::size_t>(static_cast<const char *>(found) - rest.data())
                : rest.size();
    cell = TrimBlanks(rest.substr(start, end - start));
  }
  if (end >= rest.size()) {
    done = true;
    rest = {};
  } else {
    rest.remove_prefix(end + 1);
  }
  return true;
}

bool IsBlankLine(std::string_view line) { return TrimBlanks(line).empty(); }

bool IsCommentLine(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty()) return false;
  return line[0] == '#' || line[0] == '%' || line[0] == ';' || line.substr(0, 2) == "//";
}

bool ReadNumber(std::string_view cell, bool decimalComma, double &value) {
  const char *first = cell.data();
  const char *last = first + cell.size();
  // from_chars takes no plus sign.
  if (first != last && *first == '+') {
    ++first;
    // Only one plus is stripped and from_chars would take a sign after it, so "+-5" and "++5" are
    // refused here.
    if (first != last && (*first == '+' || *first == '-')) return false;
  }
  if (first == last) return false;
  if (decimalComma) {
    if (const void *comma = std::memchr(first, ',', static_cast<std::size_t>(last - first))) {
      // Longer cells are no numbers anyone writes with a decimal comma.
      char copy[128];
      const std::size_t n = static_cast<std::size_t>(last - first);
      if (n > sizeof copy) return false;
      std::memcpy(copy, first, n);
      // Only the first comma becomes a point, so a second one stays and fails the parse; the copy
      // is needed because cell views the caller's line.
      copy[static_cast<const char *>(comma) - first] = '.';
      return ParseDouble(copy, copy + n, value);
    }
  }
  return ParseDouble(first, last, value);
}

std::string CellText(std::string_view cell) {
  std::string text;
  text.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    text += cell[i];
    // Of a doubled pair only the first quote is kept, so a""b becomes a"b; a lone quote stays.
    if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
  }
  return text;
}
