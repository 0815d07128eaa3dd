/*
 * Picks the export format from a path's extension, compared without regard to ASCII letter case.
 */
#include "plot/graphfile.h"

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // Only A to Z in text are folded, so suffix must already be lowercase; "Plot.PNG" matches
    // ".png".
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

GraphFormat GraphFormatOf(std::string_view path) {
  if (EndsWithNoCase(path, ".png")) return GraphFormat::Png;
  if (EndsWithNoCase(path, ".svg")) return GraphFormat::Svg;
  if (EndsWithNoCase(path, ".pdf")) return GraphFormat::Pdf;
  return GraphFormat::None;
}
