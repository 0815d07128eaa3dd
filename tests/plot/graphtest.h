// A document drawn on the recording surface: every character is 100 twips
// wide and every text 300 high, so H = 300 and h = 150.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "document/pelkodoc.h"
#include "plot/graphdrawer.h"
#include "tests/support/plot/recordingsurface.h"

class GraphTest : public ::testing::Test {
 protected:
  using Kind = RecordedPrimitive::Kind;
  static constexpr int kH = 300;
  static constexpr int kh = 150;
  // 12000 × 9000 twips: with the default settings the plot is
  // {1300, -550, 11381, -7699} (see DefaultLayout).
  static constexpr TwipRect kArea{0, 0, 12000, -9000};

  CpelkoDoc doc;
  RecordingSurface surface{100, kH};
  GraphLayout layout;

  void Paint(const TwipRect &area = kArea) { GraphDrawer(doc, surface, layout).Paint(&area); }
  // Lays out without drawing, then records only what draw() draws.
  template <class Draw>
  void Record(Draw draw) {
    GraphDrawer drawer(doc, surface, layout);
    drawer.ComputeLayout(kArea);
    surface.primitives.clear();
    draw(drawer);
  }
  std::vector<RecordedPrimitive> Of(Kind kind) const {
    std::vector<RecordedPrimitive> out;
    for (const RecordedPrimitive &p : surface.primitives)
      if (p.kind == kind) out.push_back(p);
    return out;
  }
  const RecordedPrimitive *TextNamed(const std::string &text) const {
    for (const RecordedPrimitive &p : surface.primitives)
      if ((p.kind == Kind::Text || p.kind == Kind::TextUpward) && p.text == text) return &p;
    return nullptr;
  }
  Cfit &AddFit(const char *name = "Fit 1", int type = 0) {
    Cfit *fit = doc.fitlib->AddFit(name, type);
    if (!fit) ADD_FAILURE() << "AddFit refused";
    return *fit;
  }
  const TwipRect &Plot() const { return layout.plotRect; }
};
