// --formula on a fit the document has: the fit becomes a fit of the formula.
#pragma once

#include <string>

class CpelkoDoc;

// Gives the document's fit at index the formula: a formula fit takes the
// new text, keeping its parameters when the count per term stays, and
// dropping them otherwise; a fit of another type is replaced in its place
// by a formula fit of its name with its points, weights, range and run
// settings, without parameters. Returns why it could not, with nothing
// changed, or empty.
std::string GiveFormula(CpelkoDoc &doc, int index, const std::string &formula);
