// Names of fits made from files: the file's name, made unique and kept
// within what a fit's name holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/textlengths.h"
#include "pelko/pelkolib.h"
#include "texts/fitnames.h"

namespace {

TEST(UniqueFitName, TakesTheBaseOrTheFirstFreeNumberAfterIt) {
  const std::string longBase(kMaxFitNameBytes + 10, 'a');
  const std::string cutBase(kMaxFitNameBytes, 'a');
  // "é" is two bytes: a cut never splits it.
  const std::string accents = std::string(kMaxFitNameBytes - 3, 'b') + "\xc3\xa9\xc3\xa9";
  const struct {
    std::vector<std::string> fits;
    std::string base;
    std::string name;
  } cases[] = {
      {{}, "spectrum", "spectrum"},
      {{"spectrum"}, "spectrum", "spectrum 2"},
      {{"spectrum", "spectrum 2", "spectrum 4"}, "spectrum", "spectrum 3"},
      {{"Fit 1"}, "", "Fit 2"},
      {{}, longBase, cutBase},
      {{cutBase}, longBase, std::string(kMaxFitNameBytes - 2, 'a') + " 2"},
      {{}, accents, std::string(kMaxFitNameBytes - 3, 'b') + "\xc3\xa9"},
      {{std::string(kMaxFitNameBytes - 3, 'b') + "\xc3\xa9"},
       accents,
       std::string(kMaxFitNameBytes - 3, 'b') + " 2"},
  };
  for (const auto &c : cases) {
    Cpelkolib lib;
    for (const std::string &fit : c.fits) ASSERT_NE(lib.AddFit(fit.c_str(), 0), nullptr);
    const std::string name = UniqueFitName(lib, c.base);
    EXPECT_EQ(name, c.name) << c.base;
    EXPECT_LE(name.size(), kMaxFitNameBytes);
    EXPECT_EQ(NewFitProblem(lib, name), "") << name;
  }
}

}  // namespace
