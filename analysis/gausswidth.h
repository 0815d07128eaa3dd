// A Gaussian's width measures, shared by the guessers and the peak measures.
#pragma once

inline constexpr double fwhmPerSigma = 2.3548200450309493;      // 2·√(2·ln 2)
inline constexpr double halfWidthInSigma = 1.1774100225154747;  // √(2·ln 2)
