// The parameter text: the one user-facing form of a fit's parameter values
// and fixed marks. One line per term, each value "%g" followed by "#  " when
// fixed or three blanks when free; lines end with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Cfit;

struct ParmEntry {
  double value = 0.0;
  int fixed = 0;
};

// The complete terms of the fit; parameters left over after them are not shown.
std::string FormatParmText(Cfit &fit);
// The entries, perTerm to a line, in the same form; entries after the last
// whole term stand on a line of their own.
std::string FormatParmEntries(const std::vector<ParmEntry> &entries, int perTerm);
// The same shape with the gradient that the last DError left, without marks.
std::string FormatGradText(Cfit &fit);
// One value as the Manual Fit dialog shows it: "%g#" when fixed, "%g" when free.
std::string FormatParmValue(double value, int fixed);

// A trailing "#" marks the parameter fixed; the value is the token's leading
// number (0 when there is none).
ParmEntry ReadParmToken(std::string_view token);
// The blank-separated tokens of the line's first 255 characters, at most ten.
std::vector<ParmEntry> ReadParmLine(std::string_view line);
// Every line in order, as one flat list: line breaks do not delimit terms.
std::vector<ParmEntry> ReadParmText(std::string_view text);
// Replaces the fit's whole parameter list with what the text says.
void ApplyParmText(Cfit &fit, std::string_view text);
// Replaces the fit's whole parameter list with the entries; when they are
// as many as the fit's parameters, each slot keeps its bounds.
void ApplyParmEntries(Cfit &fit, const std::vector<ParmEntry> &entries);

// The text read strictly, as a script gives it: every token one whole
// finite number with an optional "#" after it, at most ten on a line, and
// whole terms of perTerm values. problem, when not empty, names the line
// and what is wrong with it, and entries is then empty.
struct ParmTextRead {
  std::vector<ParmEntry> entries;
  std::string problem;
};
ParmTextRead ReadWholeParmText(std::string_view text, int perTerm);
