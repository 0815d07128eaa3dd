/*
 * Turns the peak counts a guess tried, their BICs and the guess's note into plain lines for the
 * user.
 */
#include "forms/guesstext.h"

#include <algorithm>
#include <cmath>

#include "forms/numbertext.h"

std::string GuessOutcomeText(const GuessResult &result) {
  std::string text;
  if (!result.counts.empty()) {
    text += "Peaks   BIC\n";
    for (const CountScore &score : result.counts) {
      std::string count = std::to_string(score.count);
      // Pads each count to at least 8 characters and at least one blank, so the BIC column lines
      // up under its heading.
      count.resize(std::max<std::size_t>(count.size() + 1, 8), ' ');
      text += count + (std::isnan(score.bic) ? "(fit failed)" : FormatG(score.bic)) + "\n";
    }
    text += "Chosen: " + std::to_string(result.count) + (result.count == 1 ? " peak" : " peaks") +
            " (lowest BIC).\n";
  }
  if (!result.note.empty()) text += result.note + "\n";
  return text;
}
