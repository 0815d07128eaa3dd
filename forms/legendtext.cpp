/*
 * Builds a legend entry's text from a fit's name and an entry kind.
 */
#include "forms/legendtext.h"

std::string LegendEntryText(const char *fitName, int kind) {
  static const char *const suffix[legendKinds] = {" - Data", " - Function", " - Each Function"};
  return std::string(fitName) + suffix[kind];
}
