/*
 * Converts in both directions between a fit's parameters and the parameter text. Formatting walks
 * each term's slots through GetParm and writes one CR LF line per term. The lenient readers
 * (ReadParmToken, ReadParmLine, ReadParmText) flatten any text into a list of entries.
 * ApplyParmEntries then rebuilds the fit's list from those entries. ReadWholeParmText reads the
 * same form strictly and reports the first bad line.
 */
#include "texts/parmtext.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "pelko/pelkolib.h"
#include "texts/numbertext.h"

namespace {

// The lenient readers cut each line at maxLineLength characters and keep at most maxTokensPerLine
// tokens from it; the strict reader refuses an eleventh token instead of dropping it.
constexpr std::size_t maxLineLength = 255;
constexpr std::size_t maxTokensPerLine = 10;

// One line per complete term, each field as field(value, gradient, fixed)
// gives it.
template <typename Field>
std::string FormatTerms(Cfit &fit, Field field) {
  std::string text;
  for (int t = 0; t < fit.GetnExp(); ++t) {
    for (int i = 0; i < fit.GetnParm(); ++i) {
      double value = 0.0, grad = 0.0;
      int fixed = 0;
      fit.GetParm(t, i, &value, &grad, &fixed);
      text += field(value, grad, fixed);
    }
    text += "\r\n";
  }
  return text;
}

// A value of the parameter text: five characters follow the number.
std::string ParmField(double value, int fixed) { return FormatG(value) + (fixed ? "#  " : "   "); }

}  // namespace

std::string FormatParmText(Cfit &fit) {
  return FormatTerms(fit, [](double value, double, int fixed) { return ParmField(value, fixed); });
}

std::string FormatParmEntries(const std::vector<ParmEntry> &entries, int perTerm) {
  std::string text;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    text += ParmField(entries[k].value, entries[k].fixed);
    // A line ends after every perTerm entries and after the last entry, so 7 entries with perTerm
    // 3 give lines of 3, 3 and 1.
    if ((k + 1) % perTerm == 0 || k + 1 == entries.size()) text += "\r\n";
  }
  return text;
}

std::string FormatGradText(Cfit &fit) {
  // Gradients carry no fixed mark, only the three trailing blanks, so the columns match the
  // parameter text.
  return FormatTerms(fit, [](double, double grad, int) { return FormatG(grad) + "   "; });
}

std::string FormatParmValue(double value, int fixed) { return FormatG(value) + (fixed ? "#" : ""); }

ParmEntry ReadParmToken(std::string_view token) {
  ParmEntry entry;
  // Only a final "#" counts; in "1#2" the last character is not "#", so LeadingDouble reads 1 and
  // the entry stays free.
  if (!token.empty() && token.back() == '#') {
    token.remove_suffix(1);
    entry.fixed = 1;
  }
  entry.value = LeadingDouble(token);
  return entry;
}

std::vector<ParmEntry> ReadParmLine(std::string_view line) {
  line = line.substr(0, maxLineLength);
  std::vector<ParmEntry> entries;
  std::size_t i = 0;
  // Tokens after the tenth on a line are dropped without notice.
  while (entries.size() < maxTokensPerLine) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    entries.push_back(ReadParmToken(line.substr(start, i - start)));
  }
  return entries;
}

std::vector<ParmEntry> ReadParmText(std::string_view text) {
  std::vector<ParmEntry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The CR of a CR LF pair is removed, so formatted text reads the same as text with bare line
    // feeds.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<ParmEntry> lineEntries = ReadParmLine(line);
    entries.insert(entries.end(), lineEntries.begin(), lineEntries.end());
    // With no further newline the line just read was the rest of the text; a text ending in a
    // newline stops once it is emptied.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return entries;
}

void ApplyParmText(Cfit &fit, std::string_view text) { ApplyParmEntries(fit, ReadParmText(text)); }

void ApplyParmEntries(Cfit &fit, const std::vector<ParmEntry> &entries) {
  // Bounds stay with their slots while the parameters keep their number.
  const int nParm = fit.GetnParm();
  const std::size_t slots = static_cast<std::size_t>(fit.GetnExp()) * nParm;
  // Bounds are saved only when the entries fill every slot exactly; otherwise nothing is copied
  // back after the rebuild.
  std::vector<std::pair<double, double>> bounds(entries.size() == slots ? slots : 0);
  // Slot k belongs to term k / nParm and parameter k % nParm; e.g. with nParm 5, k 7 is term 1,
  // parameter 2.
  for (std::size_t k = 0; k < bounds.size(); ++k)
    fit.GetBounds(static_cast<int>(k) / nParm, static_cast<int>(k) % nParm, &bounds[k].first,
                  &bounds[k].second);
  // Bounds are read before ClearParm and written back only after every AddParm, once the slots
  // exist again.
  fit.ClearParm();
  for (const ParmEntry &entry : entries) fit.AddParm(entry.value, entry.fixed);
  for (std::size_t k = 0; k < bounds.size(); ++k)
    fit.SetBounds(static_cast<int>(k) / nParm, static_cast<int>(k) % nParm, bounds[k].first,
                  bounds[k].second);
}

ParmTextRead ReadWholeParmText(std::string_view text, int perTerm) {
  ParmTextRead read;
  // refuse clears entries, puts the line number before the reason and returns, so reading stops at
  // the first bad token.
  auto refuse = [&read](int line, const std::string &why) {
    read.entries.clear();
    read.problem = "line " + std::to_string(line) + ": " + why;
    return read;
  };
  for (int line = 1; !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    std::string_view rest = text.substr(0, end);
    // The line is cut off text before its tokens are read, so the outer loop ends when text is
    // empty; lines count from 1.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t onLine = 0;
    for (;;) {
      while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
      if (rest.empty()) break;
      std::size_t length = 0;
      while (length < rest.size() && !IsBlank(rest[length])) ++length;
      const std::string_view token = rest.substr(0, length);
      rest.remove_prefix(length);
      ParmEntry entry;
      std::string_view number = token;
      // After a "#" is removed the rest must be a whole number: "2.5#" is a fixed 2.5, while in
      // "2.5 #" the lone "#" is refused.
      if (number.ends_with('#')) {
        number.remove_suffix(1);
        entry.fixed = 1;
      }
      // ReadWholeNumber accepts "inf" and "nan", so isfinite is what refuses them here.
      if (!ReadWholeNumber(number, entry.value) || !std::isfinite(entry.value))
        return refuse(line, "'" + std::string(token) + "' is not a finite number");
      // The count is checked only after the token has been read, so an unreadable eleventh token
      // is reported as unreadable.
      if (++onLine > maxTokensPerLine)
        return refuse(line, "more than " + std::to_string(maxTokensPerLine) + " values");
      read.entries.push_back(entry);
    }
  }
  // Whole terms are checked over the flat list, not per line; a perTerm of 0 or less skips the
  // check. E.g. 7 values with perTerm 5 are refused.
  if (perTerm > 0 && read.entries.size() % static_cast<std::size_t>(perTerm) != 0)
    read.problem = std::to_string(read.entries.size()) + " values do not make whole terms of " +
                   std::to_string(perTerm);
  if (!read.problem.empty()) read.entries.clear();
  return read;
}
