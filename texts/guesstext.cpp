/*
 * Words the texts of Guess: the BIC score per peak count with the count chosen, the request
 * offered by default for a model type, and the hint for what to type. The default for Peaks lists
 * the shapes of the current terms. Other types get "auto" when ParseGuessRequest accepts it, else
 * a number of terms.
 */
#include "texts/guesstext.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/guessrequest.h"
#include "analysis/shapecatalogue.h"
#include "pelko/pelkolib.h"
#include "texts/numbertext.h"

std::string GuessOutcomeText(const GuessResult &result) {
  std::string text;
  if (!result.counts.empty()) {
    text += "Peaks   BIC\n";
    for (const CountScore &score : result.counts) {
      std::string count = std::to_string(score.count);
      // The count is padded to at least 8 characters, matching "Peaks   ", so the scores line up
      // under BIC; "3" becomes "3" and seven blanks.
      count.resize(std::max<std::size_t>(count.size() + 1, 8), ' ');
      // A NaN score marks a peak count whose fit failed.
      text += count + (std::isnan(score.bic) ? "(fit failed)" : FormatG(score.bic)) + "\n";
    }
    text += "Chosen: " + std::to_string(result.count) + (result.count == 1 ? " peak" : " peaks") +
            " (lowest BIC).\n";
  }
  if (!result.note.empty()) text += result.note + "\n";
  return text;
}

namespace {

// The shape list of the terms: each peak shape with its count ("auto" when
// there is one peak shape), each background shape once, in order of first
// appearance.
std::string ShapeListOf(const double *parm, int nExp) {
  std::vector<std::pair<int, int>> shapes;  // code, terms
  for (int t = 0; t < nExp; ++t) {
    // Each term's shape code is the first of its kPeaksParms parameters in the term-major parm
    // array.
    const int shape = PeakShapeOf(parm[t * kPeaksParms]);
    auto it = std::find_if(shapes.begin(), shapes.end(),
                           [shape](const auto &entry) { return entry.first == shape; });
    if (it == shapes.end())
      shapes.emplace_back(shape, 1);
    else
      ++it->second;
  }
  // Only distinct peak shapes count here; background shapes never take a count.
  const auto peakShapes = std::count_if(shapes.begin(), shapes.end(), [](const auto &entry) {
    return !IsBackgroundShape(entry.first);
  });
  std::string list;
  for (const auto &[shape, terms] : shapes) {
    if (!list.empty()) list += ", ";
    list += Shape(shape).name;
    if (IsBackgroundShape(shape)) continue;
    // Gauss, Gauss, Linear gives "Gauss*auto, Linear", since there is a single peak shape; with
    // two peak shapes each gets its own number of terms instead.
    list += peakShapes == 1 ? "*auto" : "*" + std::to_string(terms);
  }
  return list;
}

// A type takes "auto" exactly when parsing the request "auto" for it gives no error.
bool TakesAuto(std::string_view type) { return ParseGuessRequest(type, "auto").error.empty(); }

}  // namespace

std::string DefaultGuessText(std::string_view type, const double *parm, int nExp) {
  // With no terms yet, Peaks is offered a fixed start of one automatic Gauss count and a Linear
  // background.
  if (type == "Peaks") return nExp > 0 ? ShapeListOf(parm, nExp) : "Gauss*auto, Linear";
  if (TakesAuto(type)) return "auto";
  // The term count is kept within 1 to kMaxGuessTerms, so a fit with no terms is offered "1".
  return std::to_string(std::clamp(nExp, 1, kMaxGuessTerms));
}

std::string GuessHint(std::string_view type) {
  if (!CanGuess(type)) return "Guess does not know the model type " + std::string(type) + ".";
  if (type == "Peaks")
    return "Shapes with their counts, such as \"Gauss*2, Linear\"; a count may be auto. Shapes: " +
           ShapeNameList() + ".";
  if (TakesAuto(type)) return "The number of terms, or auto to let BIC choose it.";
  return "The number of terms.";
}
