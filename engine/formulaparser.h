// Reads a formula of x and named parameters ("A*exp(-x/tau) + c") into an
// expression graph. The text is data: it is only ever read here, and any
// text gives a graph or a message, never a crash; nesting and length are
// bounded so that no text can exhaust the stack. Internal to the engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/formulagraph.h"

struct FormulaParse {
  CFormulaGraph graph;
  int root = -1;
  // The formula's other identifiers, in the order they first appear.
  std::vector<std::string> names;
  // Empty when the text is a formula; else the first fault, with its column
  // (from 1) where it has one: "column 9: ')' expected".
  std::string error;
};

// Nesting of parentheses and function arguments refused beyond this.
inline constexpr int kFormulaMaxDepth = 256;
// Formulas longer than this are refused.
inline constexpr std::size_t kFormulaMaxLength = 65536;

FormulaParse ParseFormula(std::string_view text);
