// A formula fit in a document: its formula is kept in the block after the
// legend, it comes back with the same bytes, and a file whose formula is
// missing or unusable loses that fit alone, with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/pelkodoc.h"
#include "tests/document/savedbytes.h"

namespace {

const char *const decay = "A*exp(-x/tau) + c";

// A Gauss fit, then a formula fit of two terms, then another Gauss fit.
void AddFitsAroundFormula(CpelkoDoc &doc, const char *formula = decay) {
  for (const char *name : {"Before", "Decay", "After"}) {
    Cfit *fit = doc.fitlib->AddFit(name, std::string(name) == "Decay" ? "Formula" : "Gauss");
    ASSERT_NE(fit, nullptr);
    if (auto *typed = dynamic_cast<Cformula *>(fit)) {
      ASSERT_EQ(typed->SetFormula(formula), 1);
    }
    for (int t = 0; t < 2; ++t)
      for (double p : {1.0 + t, 2.0, 0.5}) fit->AddParm(p, t == 1);
    for (int k = 0; k < 5; ++k) fit->AddData(k, 3 - k, 2.5 - k, 3.5 - k);
  }
  doc.nLegendItem = 1;
  doc.legendItem[0] = {2, 0, "After"};
}

Cformula &FormulaFit(CpelkoDoc &doc, int index) {
  return dynamic_cast<Cformula &>(*doc.fitlib->GetFit(index));
}

TEST(FormulaFit, ComesBackWithTheSameBytes) {
  CpelkoDoc doc;
  AddFitsAroundFormula(doc);
  const std::string bytes = Saved(doc);
  CpelkoDoc back;
  const LoadReport report = back.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.warnings.empty());
  ASSERT_EQ(back.fitlib->GetnFit(), 3);
  Cformula &fit = FormulaFit(back, 1);
  EXPECT_STREQ(fit.GetFormulaText(), decay);
  EXPECT_EQ(fit.GetnExp(), 2);
  EXPECT_EQ(fit.Func(1.5), FormulaFit(doc, 1).Func(1.5));
  EXPECT_EQ(Saved(back), bytes);
}

// The formula's text as the file holds it, changed in place.
std::string WithFormulaReplaced(std::string bytes, const std::string &by) {
  const std::size_t at = bytes.rfind(decay);
  bytes.replace(at, by.size(), by);
  return bytes;
}

TEST(FormulaFit, AnUnusableFormulaDropsItsFitAlone) {
  const struct {
    const char *formula;  // as long as the one saved
    std::string why;
  } cases[] = {
      {"A*exp(-x/tau) + (", "column 18: a number, a name or '(' expected"},
      {"A*exp(-x/t) + c*d", "the fit has terms of 3 parameters"},
  };
  for (const auto &c : cases) {
    CpelkoDoc doc;
    AddFitsAroundFormula(doc);
    const std::string bytes = WithFormulaReplaced(Saved(doc), c.formula);
    CpelkoDoc back;
    const LoadReport report = back.LoadFromBuffer(bytes.data(), bytes.size());
    ASSERT_TRUE(report.ok) << c.formula;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0], "The formula of fit \"Decay\" in this file cannot be used (" +
                                      c.why + "); the fit was not loaded.");
    ASSERT_EQ(back.fitlib->GetnFit(), 2);
    EXPECT_STREQ(back.fitlib->GetFit(1)->name, "After");
    // The legend follows its fit.
    ASSERT_EQ(back.nLegendItem, 1);
    EXPECT_EQ(back.legendItem[0].fitIndex, 1);
  }
}

TEST(FormulaFit, AFileCutBeforeItsFormulaDropsTheFit) {
  CpelkoDoc doc;
  AddFitsAroundFormula(doc);
  const std::string bytes = Saved(doc);
  // Cut after the fits and the legend: no block, so no formula.
  const std::string cut = bytes.substr(0, bytes.rfind("PELKOX") - 1);
  CpelkoDoc back;
  const LoadReport report = back.LoadFromBuffer(cut.data(), cut.size());
  ASSERT_TRUE(report.ok);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0],
            "The formula of fit \"Decay\" in this file cannot be used (missing); the fit was not "
            "loaded.");
  EXPECT_EQ(back.fitlib->GetnFit(), 2);
}

}  // namespace
