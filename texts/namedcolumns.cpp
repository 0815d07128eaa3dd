/*
 * Picks the x, y and σ columns from a file header's names. Each name is folded first: trimmed,
 * ASCII letters lowered, and a lone capital sigma turned into the small one. The first column to
 * match each role wins. LayoutColumns only turns to the names when a file has more than
 * kMostPositionalColumns columns.
 */
#include "texts/namedcolumns.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Trimmed and in lower case; the Greek capital sigma as the small one.
std::string Folded(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // Only a name that is exactly the capital sigma is mapped; the loop below lowers single-byte
  // ASCII letters only.
  if (name == "\u03a3") return "\u03c3";
  std::string folded(name);
  for (char &c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool IsSigmaName(const std::string &name) {
  static constexpr std::array<std::string_view, 7> names = {"sigma", "err",    "error", "dy",
                                                            "sd",    "\u03c3", "e"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<DataColumns> NamedColumns(const DataLayout &layout) {
  int x = -1, y = -1, sigma = -1;
  // Only columns that both exist in the layout and have a name are examined; surplus names are
  // ignored.
  const int named = std::min(layout.columns, static_cast<int>(layout.names.size()));
  for (int k = 0; k < named; ++k) {
    const std::string name = Folded(layout.names[static_cast<std::size_t>(k)]);
    // Once x is set, a second "x" column matches no branch at all, so it is not taken as y or σ
    // either.
    if (name == "x" && x < 0) {
      x = k;
    } else if (name == "y" && y < 0) {
      y = k;
    } else if (IsSigmaName(name) && sigma < 0) {
      sigma = k;
    }
  }
  // Without both x and y there is no choice; a σ match alone is discarded.
  if (x < 0 || y < 0) return std::nullopt;
  DataColumns chosen;
  chosen.x = x;
  chosen.y = y;
  if (sigma >= 0) {
    chosen.errors = ErrorBars::sigma;
    chosen.low = sigma;
  }
  return BarsApart(chosen, layout.columns);
}

std::optional<DataColumns> LayoutColumns(const DataLayout &layout) {
  if (layout.columns <= kMostPositionalColumns) return DefaultColumns(layout.columns);
  return NamedColumns(layout);
}
