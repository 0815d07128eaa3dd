// What the user asks Guess for, as typed: "Gauss*2, Linear" for Peaks, a
// number of terms for the other model types, "auto" for a count of peaks
// chosen by the fits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxGuessTerms = 20;  // per entry, and the number of terms of other types

struct RequestItem {
  int shape = -1;  // kShape… for Peaks; −1 for the terms of other types
  int count = 1;
  bool autoCount = false;  // count to be chosen; `count` is then 0
};

struct GuessRequest {
  std::vector<RequestItem> items;  // Peaks: in the order typed; others: one item
  std::string error;               // empty, or what is wrong with the text
};

// Reads `text` for model type `type` (its GetType text). A Peaks list is
// entries "Shape" or "Shape*count" separated by commas; shape names match
// without regard to case, a count is 1 … kMaxGuessTerms or "auto" (for one
// peak entry at most), and a background shape stands once. Other types
// take a count; Gauss, Lognormal and Poisson also "auto".
GuessRequest ParseGuessRequest(std::string_view type, std::string_view text);

// Whether Guess serves model type `type`.
bool CanGuess(std::string_view type);
