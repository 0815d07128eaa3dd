/*
 * Builds a legend entry's label by adding the suffix for its kind to the fit's name.
 */
#include "texts/legendtext.h"

#include "document/pelkodoc.h"

std::string LegendEntryText(const char *fitName, int kind) {
  static const char *const suffix[kLegendKinds] = {" - Data", " - Function", " - Each Function"};
  return std::string(fitName) + suffix[kind];
}
