// The undo history over the document: each kind of step undone and redone
// to the byte of the saved file, named, with the modified flag following
// the saved state, joined where a gesture continues, and bounded in size.
#include "gui/undohistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "document/docsnapshot.h"
#include "document/pelkodoc.h"

namespace {

// The bytes Save would write (the snapshot's are those, as its own tests show).
std::string Saved(CpelkoDoc &doc) { return DocSnapshot::Of(doc).FileBytes(); }

void Fill(CpelkoDoc &doc, int points = 40) {
  for (int f = 0; f < 2; ++f) {
    Cfit *fit = doc.fitlib->AddFit(f == 0 ? "Peak" : "Other", 0);
    for (double p : {2.0, 0.3, 0.1}) fit->AddParm(p + f, 0);
    for (int k = 0; k < points; ++k) {
      const double x = 0.025 * k;
      fit->AddData(x, 2 * std::exp(-(x - 0.5) * (x - 0.5) / 0.02) + 0.01 * (k % 3));
    }
  }
  doc.nLegendItem = 2;
  doc.legendItem[0] = {0, kLegendData, "peak data"};
  doc.legendItem[1] = {1, kLegendFunction, "other curve"};
}

struct Step {
  const char *name;
  // How the editor tells the document: through its modified flag, as the
  // dialogs' Apply does, or not at all (Manual Fit changes the fit only).
  bool notifies;
  std::function<void(CpelkoDoc &)> apply;
};

void PrintTo(const Step &step, std::ostream *out) { *out << step.name; }

const Step steps[] = {
    {"Apply Data", true,
     [](CpelkoDoc &d) {
       Cfit *fit = d.fitlib->GetFit(0);
       fit->ClearData();
       for (int k = 0; k < 5; ++k) fit->AddData(k, k, k - 0.5, k + 0.5);
       d.AutoScale();
     }},
    {"Apply Function", true, [](CpelkoDoc &d) { d.fitlib->GetFit(1)->UpdateParm(0, 1, 0.7, 0); }},
    {"Fixed", true, [](CpelkoDoc &d) { d.fitlib->GetFit(0)->UpdateParm(0, 2, 0.1, 1); }},
    {"LM Fit", true, [](CpelkoDoc &d) { d.fitlib->GetFit(0)->LMFit(); }},
    {"Manual Fit", false, [](CpelkoDoc &d) { d.fitlib->GetFit(1)->UpdateParm(0, 0, 9, 0); }},
    {"New Fit", true,
     [](CpelkoDoc &d) {
       Cfit *fit = d.fitlib->AddFit("Third", 3);
       fit->AddParm(1, 0);
       fit->AddData(1, 1);
       d.plotStyle[2].dataColor = 0x00ff00;
     }},
    {"Delete Fit", true, [](CpelkoDoc &d) { d.RemoveFit(0); }},
    {"Plot Settings", true, [](CpelkoDoc &d) { d.plotStyle[1].marker = 7; }},
    {"Axis Settings", true, [](CpelkoDoc &d) { d.xTitle = "time", d.yLog = 1, d.yMin = 0.01; }},
    {"Legend Settings", true, [](CpelkoDoc &d) { d.legendItem[0].title = "x", d.legendPos = 2; }},
    {"Font", true, [](CpelkoDoc &d) { d.fontFace = "Liberation Sans", d.fontItalic = 1; }},
    {"Zoom", true, [](CpelkoDoc &d) { d.xMin = 0.2, d.xMax = 0.4, d.xInc = 0.05; }},
    {"Residuals", true, [](CpelkoDoc &d) { d.showResiduals = 1; }},
    {"Confidence Band", true, [](CpelkoDoc &d) { d.showBand = 1; }},
};

class HistoryStep : public ::testing::TestWithParam<Step> {
 protected:
  HistoryStep() {
    Fill(doc);
    history.Reset();  // as after Open
  }
  CpelkoDoc doc;
  int applied = 0;
  CUndoHistory history{doc, [this](bool complete) {
                         EXPECT_TRUE(complete);
                         ++applied;
                       }};
};

TEST_P(HistoryStep, UndoAndRedoGiveTheSavedFileBackAndFollowTheCleanState) {
  const Step &step = GetParam();
  const std::string before = Saved(doc);
  history.Run(QString::fromUtf8(step.name), [&] {
    step.apply(doc);
    if (step.notifies) doc.SetModifiedFlag(true);
  });
  const std::string after = Saved(doc);
  ASSERT_NE(after, before);
  QUndoStack &stack = history.Stack();
  ASSERT_EQ(stack.count(), 1);
  EXPECT_EQ(stack.undoText(), QString::fromUtf8(step.name));
  EXPECT_TRUE(doc.IsModified());

  for (int round = 0; round < 2; ++round) {
    stack.undo();
    EXPECT_EQ(Saved(doc), before);
    EXPECT_FALSE(doc.IsModified());
    stack.redo();
    EXPECT_EQ(Saved(doc), after);
    EXPECT_TRUE(doc.IsModified());
  }
  EXPECT_EQ(applied, 4);
  EXPECT_EQ(stack.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, HistoryStep, ::testing::ValuesIn(steps), [](const auto &info) {
  std::string name = info.param.name;
  for (char &c : name)
    if (c == ' ') c = '_';
  return name;
});

class History : public ::testing::Test {
 protected:
  History() {
    Fill(doc);
    history.Reset();
  }
  CpelkoDoc doc;
  CUndoHistory history{doc, [](bool) {}};
};

// Each Apply inside one dialog is a step of its own; what the dialog left
// unannounced at its end is one more; a dialog that changed nothing adds none.
TEST_F(History, ADialogsAppliesAreStepsOfTheirOwn) {
  history.Run(QStringLiteral("Apply Data"), [&] {
    doc.fitlib->GetFit(0)->AddData(5, 5);
    doc.SetModifiedFlag();
    doc.fitlib->GetFit(0)->AddData(6, 6);
    doc.SetModifiedFlag();
    doc.yMax = 7;
  });
  history.Run(QStringLiteral("Plot Settings"), [] {});
  EXPECT_EQ(history.Stack().count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(history.Stack().text(i), QStringLiteral("Apply Data"));
  history.Stack().setIndex(0);
  EXPECT_EQ(doc.fitlib->GetFit(0)->GetnData(), 40);
  EXPECT_EQ(doc.yMax, 1.0);
}

// The wheel's notches are one step; a step that returns to where the
// notches began leaves no step at all.
TEST_F(History, JoiningStepsBecomeOne) {
  const std::string start = Saved(doc);
  doc.xMax = 2;
  history.Record(QStringLiteral("Zoom"), true);
  doc.xMax = 3;
  history.Record(QStringLiteral("Zoom"), true);
  ASSERT_EQ(history.Stack().count(), 1);
  history.Stack().undo();
  EXPECT_EQ(Saved(doc), start);
  history.Stack().redo();
  EXPECT_EQ(doc.xMax, 3.0);

  doc.yMax = 4;
  history.Record(QStringLiteral("Autoscale"));  // does not join
  doc.yMax = 1, doc.xMax = 1;
  history.Record(QStringLiteral("Zoom"), true);
  doc.xMax = 3;
  history.Record(QStringLiteral("Zoom"), true);
  EXPECT_EQ(history.Stack().count(), 3);
}

TEST_F(History, SavingMovesTheCleanState) {
  doc.yMax = 5;
  history.Record(QStringLiteral("Zoom"));
  history.MarkSaved();
  EXPECT_FALSE(doc.IsModified());
  history.Stack().undo();
  EXPECT_TRUE(doc.IsModified());
  history.Stack().redo();
  EXPECT_FALSE(doc.IsModified());
}

// The oldest steps go when the bytes kept pass the limit; the newest stay,
// undo still works, and the saved state keeps its place among them.
TEST(HistoryLimit, DropsTheOldestStepsPastTheLimit) {
  CpelkoDoc doc;
  CUndoHistory probe(doc, [](bool) {});
  Fill(doc, 2000);
  probe.Reset();
  // Steps that change the points, which each step keeps both ways.
  const auto editPoints = [&doc](double shift) {
    Cfit *fit = doc.fitlib->GetFit(0);
    fit->ClearData();
    for (int k = 0; k < 2000; ++k) fit->AddData(k, shift + k);
  };
  editPoints(1.5);
  probe.Record(QStringLiteral("Edit"));
  const std::size_t oneStep = probe.Size();
  ASSERT_GT(oneStep, 2000u * 32);

  CUndoHistory history(
      doc, [](bool) {}, 3 * oneStep + oneStep / 2);
  std::vector<std::string> saved{Saved(doc)};
  for (int i = 0; i < 6; ++i) {
    editPoints(3.0 + i);
    history.Record(QStringLiteral("Edit %1").arg(i));
    if (i == 4) history.MarkSaved();
    saved.push_back(Saved(doc));
  }
  QUndoStack &stack = history.Stack();
  ASSERT_EQ(stack.count(), 3);
  EXPECT_LE(history.Size(), 3 * oneStep + oneStep / 2);
  EXPECT_EQ(stack.text(0), QStringLiteral("Edit 3"));
  EXPECT_EQ(stack.cleanIndex(), 2);
  stack.setIndex(0);
  EXPECT_EQ(Saved(doc), saved[3]);
  EXPECT_TRUE(doc.IsModified());
  stack.setIndex(2);
  EXPECT_EQ(Saved(doc), saved[5]);
  EXPECT_FALSE(doc.IsModified());
}

// A run changes a fit's parameters, not its points: its step keeps none of
// them, however many the fit has.
TEST(HistoryLimit, ARunOnManyPointsIsASmallStep) {
  CpelkoDoc doc;
  CUndoHistory history(doc, [](bool) {});
  Fill(doc, 100000);
  history.Reset();
  const std::string before = Saved(doc);
  history.Run(QStringLiteral("LM Fit"), [&] { doc.fitlib->GetFit(0)->LMFit(); });
  ASSERT_EQ(history.Stack().count(), 1);
  EXPECT_LT(history.Size(), 1000u);
  history.Stack().undo();
  EXPECT_EQ(Saved(doc), before);
}

}  // namespace
