/*
 * Edits the Peaks parameter text one term at a time. Each editor reads the text leniently into a
 * flat list and treats every block of kPeaksParms entries as a term: a shape code, then its
 * values. It replaces, inserts or erases whole blocks and writes the list back with
 * FormatParmEntries. Entries after the last whole term are kept but never touched. New terms take
 * their values from the old term's peak properties or from a TermSeed that SeedFromData derives
 * from the data's ranges. PeakTermLines and StandingErrors attach standard errors only while the
 * text still matches the fit.
 */
#include "texts/peakterms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "analysis/peakproperties.h"
#include "analysis/shapecatalogue.h"
#include "pelko/pelkolib.h"
#include "texts/parmtext.h"
#include "texts/reporttext.h"

namespace {

using Entries = std::vector<ParmEntry>;
using Values = std::array<double, kPeaksParms - 1>;

// Integer division drops a partial trailing block; e.g. 12 entries in blocks of 5 give 2 whole
// terms.
int WholeTerms(const Entries &entries) { return static_cast<int>(entries.size()) / kPeaksParms; }

Entries::iterator TermAt(Entries &entries, int term) {
  return entries.begin() + term * kPeaksParms;
}

// The code fixed, the shape's parameters free, the others fixed at 0.
Entries MakeTerm(int shape, const Values &values) {
  Entries term(kPeaksParms);
  // The code is fixed, so a fit leaves the shape alone; the values past the shape's own are fixed
  // at 0, so they stay out of a fit too.
  term[0] = {static_cast<double>(shape), 1};
  for (int i = 0; i < kPeaksParms - 1; ++i)
    term[i + 1] = i < kShapeUsedParms[shape] ? ParmEntry{values[i], 0} : ParmEntry{0, 1};
  return term;
}

Values PeakValues(int shape, double area, double centre, double fwhm) {
  if (shape == kShapePseudoVoigt) return {area, centre, fwhm, 0.5};
  if (shape == kShapeVoigt) {
    // Equal Gaussian and Lorentzian parts f give a profile about
    // (0.5346 + √1.2166)·f wide (Olivero and Longbothum).
    const double part = fwhm / (0.5346 + std::sqrt(1.2166));
    return {area, centre, part, part};
  }
  return {area, centre, fwhm, 0};
}

bool IsPolynomialShape(int shape) {
  return shape == kShapeConstant || shape == kShapeLinear || shape == kShapeQuadratic;
}

// A term of `shape` from the old term (a code and four values), or from
// the seed where the old term says nothing of use.
Entries NewTerm(int shape, const double *old, const TermSeed &seed) {
  if (!IsBackgroundShape(shape)) {
    const std::optional<PeakProperties> was =
        old ? TermPeakProperties("Peaks", old) : std::optional<PeakProperties>();
    // The old term's properties are used only when its area and width are finite and the width is
    // positive; otherwise, and always for a new term (old null), the seed's values are used.
    if (was && std::isfinite(was->area) && std::isfinite(was->fwhm) && was->fwhm > 0)
      return MakeTerm(shape, PeakValues(shape, was->area, was->center, was->fwhm));
    return MakeTerm(shape, PeakValues(shape, seed.area, seed.centre, seed.fwhm));
  }
  // An exponential background takes seed.level and seed.range as its first two values, whatever
  // the old term held.
  if (shape == kShapeExponential) return MakeTerm(shape, {seed.level, seed.range, 0, 0});
  Values coefficients = {seed.level, 0, 0, 0};
  // Between constant, linear and quadratic the old coefficients carry over; e.g. quadratic to
  // constant keeps only the first, while constant to quadratic keeps it and starts the others at
  // 0.
  if (old && IsPolynomialShape(PeakShapeOf(old[0]))) {
    for (int i = 0; i < kShapeUsedParms[PeakShapeOf(old[0])]; ++i) coefficients[i] = old[i + 1];
  }
  return MakeTerm(shape, coefficients);
}

}  // namespace

TermSeed SeedFromData(const double *x, const double *y, int n) {
  double xMin = INFINITY, xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;
  for (int j = 0; j < n; ++j) {
    // Points with a non-finite x or y are skipped; when none are left, xMin stays infinite and the
    // default TermSeed comes back.
    if (!std::isfinite(x[j]) || !std::isfinite(y[j])) continue;
    xMin = std::min(xMin, x[j]);
    xMax = std::max(xMax, x[j]);
    yMin = std::min(yMin, y[j]);
    yMax = std::max(yMax, y[j]);
  }
  TermSeed seed;
  if (!(xMin <= xMax)) return seed;
  seed.centre = 0.5 * (xMin + xMax);
  // A single x value gives range 1 and a flat y gives height 1, so width and area are never 0.
  // E.g. x from 10 to 30 and y from 2 to 8 give centre 20, range 20, fwhm 2, level 2 and area 12.
  seed.range = xMax > xMin ? xMax - xMin : 1;
  seed.fwhm = 0.1 * seed.range;
  seed.level = yMin;
  seed.area = (yMax > yMin ? yMax - yMin : 1) * seed.fwhm;
  return seed;
}

std::vector<std::string> PeakTermLines(std::string_view parmText,
                                       const std::vector<double> &errors) {
  const Entries entries = ReadParmText(parmText);
  std::vector<std::string> lines;
  for (int t = 0; t < WholeTerms(entries); ++t) {
    const ParmEntry *term = &entries[t * kPeaksParms];
    const ShapeInfo &shape = Shape(PeakShapeOf(term[0].value));
    std::string line = shape.name;
    for (int i = 0; i < shape.nUsed; ++i) {
      const ParmEntry &parm = term[i + 1];
      // k indexes errors in the same flat layout as the text, one past the term's code slot.
      const std::size_t k = static_cast<std::size_t>(t) * kPeaksParms + i + 1;
      std::string shown = FormatParmValue(parm.value, parm.fixed);
      // Fixed values, and values past the end of errors, are shown without an error, so an empty
      // errors list gives plain values.
      if (!parm.fixed && k < errors.size()) {
        if (std::string quoted = ValueWithError(parm.value, errors[k]); !quoted.empty())
          shown = std::move(quoted);
      }
      line += std::string("  ") + shape.parms[i] + " " + shown;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<double> StandingErrors(Cfit &fit, std::string_view parmText) {
  // Errors are offered only while the fit reports them available; any other state gives an empty
  // list.
  if (fit.GetLMErrorState() != kLMErrorsAvailable) return {};
  const Entries entries = ReadParmText(parmText);
  const int nParm = fit.GetnParm();
  // The text must have exactly one entry per slot of the fit, or no slot can be matched to its
  // error.
  if (entries.size() != static_cast<std::size_t>(fit.GetnExp()) * nParm) return {};
  std::vector<double> errors(entries.size(), 0.0);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const int t = static_cast<int>(k) / nParm, j = static_cast<int>(k) % nParm;
    double value, grad;
    int fixed;
    fit.GetParm(t, j, &value, &grad, &fixed);
    // The text must still say what the fit holds (as the text shows numbers),
    // or the errors are not its.
    if (FormatParmValue(value, fixed) != FormatParmValue(entries[k].value, entries[k].fixed))
      return {};
    // Fixed slots keep an error of 0.
    if (!fixed) fit.GetLMError(t, j, &errors[k]);
  }
  return errors;
}

int TermShape(std::string_view parmText, int term) {
  const Entries entries = ReadParmText(parmText);
  // A term index outside the whole terms gives -1, as does any term of an empty text.
  if (term < 0 || term >= WholeTerms(entries)) return -1;
  return PeakShapeOf(entries[term * kPeaksParms].value);
}

std::string SetTermShape(std::string_view parmText, int term, int shape, const TermSeed &seed) {
  Entries entries = ReadParmText(parmText);
  // An out-of-range term or shape, or a shape the term already has, returns the text unchanged,
  // along with its line breaks.
  if (term < 0 || term >= WholeTerms(entries) || shape < 0 || shape >= kShapeCount ||
      PeakShapeOf(entries[term * kPeaksParms].value) == shape)
    return std::string(parmText);
  double old[kPeaksParms];
  // The old values go into a plain array because NewTerm reads old[0] as the code and old[1]
  // onward as the values.
  for (int i = 0; i < kPeaksParms; ++i) old[i] = entries[term * kPeaksParms + i].value;
  const Entries made = NewTerm(shape, old, seed);
  std::copy(made.begin(), made.end(), TermAt(entries, term));
  // The rewrite puts each term on its own line, whatever line breaks the input had.
  return FormatParmEntries(entries, kPeaksParms);
}

std::string AddTerm(std::string_view parmText, int shape, const TermSeed &seed) {
  Entries entries = ReadParmText(parmText);
  if (shape < 0 || shape >= kShapeCount) return std::string(parmText);
  const Entries made = NewTerm(shape, nullptr, seed);
  // The new term goes after the last whole term and before any partial remainder, so leftover
  // entries stay at the end.
  entries.insert(TermAt(entries, WholeTerms(entries)), made.begin(), made.end());
  return FormatParmEntries(entries, kPeaksParms);
}

std::string RemoveTerm(std::string_view parmText, int term) {
  Entries entries = ReadParmText(parmText);
  if (term < 0 || term >= WholeTerms(entries)) return std::string(parmText);
  // Erasing exactly one block moves every later term down by one and changes no other term.
  entries.erase(TermAt(entries, term), TermAt(entries, term + 1));
  return FormatParmEntries(entries, kPeaksParms);
}
