// What a data file looks like, found from its first lines: how its cells
// are separated, which decimal mark it uses, how many columns it has and
// what its header calls them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "texts/datacells.h"

struct DataLayout {
  CellFormat format;
  int columns = 0;                 // cells of the widest line of numbers
  std::vector<std::string> names;  // the header's cell of each column, or none

  // The header's name of a column, or "".
  std::string Name(int column) const;
};

// Chooses the format under which most lines are numbers alone, then most
// cells are numbers; of equals, tab before semicolon, comma and blanks, and
// the decimal point before the comma. lines are the first lines that are
// neither blank nor comments.
DataLayout DetectLayout(const std::vector<std::string_view> &lines);

// Counts what a text's first bytes hold: text has no NUL bytes and few
// control characters.
class TextCheck {
 public:
  void Add(std::string_view bytes);
  bool IsText() const;

 private:
  std::size_t bytes = 0;
  std::size_t controls = 0;
  bool nul = false;
};

// The cell as UTF-8: bytes that are not UTF-8 are taken as Latin-1, so that
// every byte stays a character.
std::string Utf8Text(std::string_view text);
