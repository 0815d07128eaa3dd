// The cells of a line of a data file and the numbers in them.
#pragma once

#include <string>
#include <string_view>

enum class Separator { tab, semicolon, comma, blanks };

// How a file writes its numbers: the separator between cells, and whether
// a comma marks the decimals (possible where the comma does not separate).
struct CellFormat {
  Separator separator = Separator::blanks;
  bool decimalComma = false;

  bool operator==(const CellFormat &) const = default;
};

// "tab", "semicolon, decimal comma", ...
std::string FormatText(const CellFormat &format);

// The cells of a line in turn: around each, blanks are passed over, and a
// cell in double quotes ("a, b", with "" for a quote inside) may hold the
// separator. With blanks as separator, runs of blanks part cells and blanks
// at the ends make no cell; otherwise every separator parts two cells, and
// an empty line still has one (empty) cell.
class CellCursor {
 public:
  CellCursor(std::string_view line, Separator separator);
  bool Next(std::string_view &cell);

 private:
  std::string_view rest;
  Separator separator;
  bool done = false;
};

// A line whose first non-blank characters are #, %, ; or //.
bool IsCommentLine(std::string_view line);
bool IsBlankLine(std::string_view line);

// The whole cell as a finite decimal number (sign, digits with a decimal
// point, or comma where the format has one, and an exponent). Anything else
// in the cell, or nan and inf, make it no number.
bool ReadNumber(std::string_view cell, bool decimalComma, double &value);

// A cell as text: quotes doubled inside a quoted cell become one.
std::string CellText(std::string_view cell);
