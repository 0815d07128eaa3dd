// A Peaks fit's terms by shape, as the Function dialog lists them, and the
// edits made there. Every edit reads the parameter text, changes whole
// terms and writes the text again in its round-trip form (the shape code
// first, fixed), so the list and the text never disagree; whatever follows
// the last whole term is kept as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Cfit;

// Where a term placed without an old one to go by goes: the middle of the
// data, a tenth of their range wide, as high as the data rise; a background
// at their lowest level.
struct TermSeed {
  double centre = 0, fwhm = 1, area = 1;
  double level = 0;
  double range = 1;  // of x: the decay length of an exponential background
};

// From the n points; a unit peak at 0 without data.
TermSeed SeedFromData(const double *x, const double *y, int n);

// One line per whole term: "Gauss  area 120  centre 41.2#  FWHM 3.9", the
// shape's name, then each parameter it uses by name, "#" marking fixed.
// With errors (one per parameter, in the text's order) a free parameter
// shows "area 120.4 ± 3.1", the error to two significant digits.
std::vector<std::string> PeakTermLines(std::string_view parmText,
                                       const std::vector<double> &errors = {});

// The standard errors of the fit's last LM run (or error estimate), one per
// parameter, while parmText still holds the fit's own parameters; else none.
std::vector<double> StandingErrors(Cfit &fit, std::string_view parmText);

// The shape of whole term `term`, or −1 when there is no such term.
int TermShape(std::string_view parmText, int term);

// Term `term` made of shape `shape`: the code is set and fixed, unused
// parameters are fixed at 0, and the new parameters come from the old
// term's centre, width and area (a peak) or its coefficients (a
// polynomial background) where it has them, else from `seed`.
std::string SetTermShape(std::string_view parmText, int term, int shape, const TermSeed &seed);

// A term of shape `shape` from `seed`, after the last whole term.
std::string AddTerm(std::string_view parmText, int shape, const TermSeed &seed);

// Without whole term `term`.
std::string RemoveTerm(std::string_view parmText, int term);
