// Undo's view of the document: snapshots in the file's own pieces, and the
// changes between two of them, undone and redone to the byte.
#include "document/docchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/docformat.h"
#include "document/docsnapshot.h"
#include "document/pelkodoc.h"
#include "tests/document/modeltypes.h"
#include "tests/document/savedbytes.h"

namespace {

// Three fits with data and parameters, and a legend naming two of them.
void Fill(CpelkoDoc &doc, int points = 50) {
  const char *names[] = {"Left", "Middle", "Right"};
  for (int f = 0; f < 3; ++f) {
    Cfit *fit = doc.fitlib->AddFit(names[f], f == 2 ? polynomial : gauss);
    for (double p : {1.0 + f, 0.5, 0.1}) fit->AddParm(p, 0);
    for (int k = 0; k < points; ++k) fit->AddData(0.01 * k, f + 0.1 * k, f - 1.0, f + 1.0);
  }
  doc.plotStyle[1].dataColor = 0x123456;
  doc.nLegendItem = 2;
  doc.legendItem[0] = {0, kLegendData, "left data"};
  doc.legendItem[1] = {2, kLegendFunction, "right curve"};
}

struct Edit {
  const char *name;
  std::function<void(CpelkoDoc &)> apply;
};

const Edit edits[] = {
    {"zoom", [](CpelkoDoc &d) { d.xMin = 0.125, d.xMax = 0.25, d.xInc = 0.02; }},
    {"axis titles", [](CpelkoDoc &d) { d.xTitle = "time (s)", d.yFormat = "%.3f"; }},
    {"font", [](CpelkoDoc &d) { d.fontFace = "Liberation Serif", d.fontHeight = -12; }},
    {"a parameter", [](CpelkoDoc &d) { d.fitlib->GetFit(1)->UpdateParm(0, 1, 0.75, 0); }},
    {"a fixed flag", [](CpelkoDoc &d) { d.fitlib->GetFit(0)->UpdateParm(0, 2, 0.1, 1); }},
    {"data",
     [](CpelkoDoc &d) {
       Cfit *fit = d.fitlib->GetFit(1);
       fit->ClearData();
       for (int k = 0; k < 7; ++k) fit->AddData(k, k * k);
     }},
    {"run settings",
     [](CpelkoDoc &d) {
       d.fitlib->GetFit(2)->SetCGParm(0.5, 1e-9);
       d.fitlib->GetFit(2)->SetSAParm(0.2, 10, 500, 50);
     }},
    {"bounds",
     [](CpelkoDoc &d) {
       d.fitlib->GetFit(1)->SetBounds(0, 2, 0, 1);
       d.fitlib->GetFit(0)->SetBounds(0, 0, 0.5, std::numeric_limits<double>::infinity());
     }},
    {"plot style", [](CpelkoDoc &d) { d.plotStyle[2].marker = 9, d.plotStyle[2].errorBars = 1; }},
    {"legend", [](CpelkoDoc &d) { d.legendItem[1].title = "fit", d.legendPos = 3; }},
    {"new fit",
     [](CpelkoDoc &d) {
       Cfit *fit = d.fitlib->AddFit("Extra", gauss);
       fit->AddParm(2, 1);
       fit->AddData(1, 2);
     }},
    {"delete first fit", [](CpelkoDoc &d) { d.RemoveFit(0); }},
    {"delete middle fit", [](CpelkoDoc &d) { d.RemoveFit(1); }},
    {"all at once",
     [](CpelkoDoc &d) {
       d.RemoveFit(2);
       d.yMax = 9;
       d.fitlib->GetFit(0)->ClearParm();
     }},
};

double Parameter(Cfit &fit, int term, int index) {
  double value, grad;
  int fixed;
  fit.GetParm(term, index, &value, &grad, &fixed);
  return value;
}

void PrintTo(const Edit &edit, std::ostream *out) { *out << edit.name; }

class EditTest : public ::testing::TestWithParam<Edit> {};

// The snapshot after undo and redo describes the document: the same
// pieces as a fresh one, and the saved file is the same to the byte.
TEST_P(EditTest, UndoAndRedoGiveTheSavedFilesBack) {
  CpelkoDoc doc;
  Fill(doc);
  const std::string before = Saved(doc);
  const DocSnapshot start = DocSnapshot::Of(doc);
  EXPECT_EQ(start.FileBytes(), before);
  GetParam().apply(doc);
  const std::string after = Saved(doc);
  ASSERT_NE(after, before);
  DocSnapshot state = DocSnapshot::Of(doc);
  const DocChange change = DocChange::Between(start, state);
  EXPECT_FALSE(change.IsEmpty());

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(change.Undo(doc, state));
    EXPECT_EQ(Saved(doc), before);
    EXPECT_EQ(state, DocSnapshot::Of(doc));
    ASSERT_TRUE(change.Redo(doc, state));
    EXPECT_EQ(Saved(doc), after);
    EXPECT_EQ(state, DocSnapshot::Of(doc));
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditTest, ::testing::ValuesIn(edits), [](const auto &info) {
  std::string name = info.param.name;
  for (char &c : name)
    if (c == ' ') c = '_';
  return name;
});

// A change keeps what it changed and no more: the other fits' data is
// not copied, however large.
TEST(DocChange, KeepsOnlyThePiecesItChanged) {
  CpelkoDoc doc;
  Fill(doc, 10000);
  const DocSnapshot start = DocSnapshot::Of(doc);
  const DocSnapshot::Fit &middle = start.fits[1];
  const std::size_t oneFit = middle.front.size() + middle.points->size() + middle.back.size();
  ASSERT_GT(oneFit, 10000u * 32);

  const struct {
    const char *name;
    std::function<void(CpelkoDoc &)> apply;
    std::size_t atMost;
  } cases[] = {
      {"zoom", [](CpelkoDoc &d) { d.xMax = 3; }, 2 * start.head.size() + 2},
      {"one parameter", [](CpelkoDoc &d) { d.fitlib->GetFit(1)->UpdateParm(0, 0, 7, 0); },
       2 * oneFit + 2},
      {"delete the middle fit", [](CpelkoDoc &d) { d.RemoveFit(1); },
       oneFit + 4 * start.head.size() + 2 * start.spareStyles.size() + 200},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CpelkoDoc edited;
    Fill(edited, 10000);
    c.apply(edited);
    const DocChange change = DocChange::Between(start, DocSnapshot::Of(edited));
    EXPECT_LE(change.Size(), c.atMost);
  }
}

// A fit whose record did not change stays the same object, which keeps
// what no file holds: its last LM run's uncertainties.
TEST(DocChange, UndoingASettingKeepsTheFitsThemselves) {
  CpelkoDoc doc;
  Fill(doc);
  Cfit *fit = doc.fitlib->GetFit(0);
  fit->LMFit();
  const int lmState = fit->GetLMErrorState();
  ASSERT_NE(lmState, kLMErrorsNone);

  DocSnapshot state = DocSnapshot::Of(doc);
  doc.yMax = 40;
  doc.fitlib->GetFit(1)->UpdateParm(0, 0, 3, 0);
  const DocChange change = DocChange::Between(state, DocSnapshot::Of(doc));
  state = DocSnapshot::Of(doc);
  ASSERT_TRUE(change.Undo(doc, state));
  EXPECT_EQ(doc.fitlib->GetFit(0), fit);
  EXPECT_EQ(fit->GetLMErrorState(), lmState);
  EXPECT_EQ(doc.yMax, 1.0);
  EXPECT_STREQ(doc.fitlib->GetFit(1)->name, "Middle");
  EXPECT_EQ(Parameter(*doc.fitlib->GetFit(1), 0, 0), 2.0);
}

// Fits on either side of it may change; a fit between them that did not
// keeps its object and its uncertainties through undo and redo.
TEST(DocChange, AFitBetweenEditedOnesKeepsItsUncertainties) {
  CpelkoDoc doc;
  Fill(doc);
  Cfit *middle = doc.fitlib->GetFit(1);
  middle->LMFit();
  const int lmState = middle->GetLMErrorState();
  ASSERT_NE(lmState, kLMErrorsNone);

  DocSnapshot state = DocSnapshot::Of(doc);
  doc.fitlib->GetFit(0)->UpdateParm(0, 0, 4, 0);
  doc.fitlib->GetFit(2)->UpdateParm(0, 1, 0.25, 1);
  const DocChange change = DocChange::Between(state, DocSnapshot::Of(doc));
  state = DocSnapshot::Of(doc);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(change.Undo(doc, state));
    EXPECT_EQ(Parameter(*doc.fitlib->GetFit(0), 0, 0), 1.0);
    ASSERT_TRUE(change.Redo(doc, state));
    EXPECT_EQ(Parameter(*doc.fitlib->GetFit(2), 0, 1), 0.25);
    EXPECT_EQ(doc.fitlib->GetFit(1), middle);
    EXPECT_EQ(middle->GetLMErrorState(), lmState);
  }
}

// What a step keeps of an edit of a fit that leaves its points alone does
// not depend on how many points the fit has.
TEST(DocChange, AnEditThatKeepsThePointsKeepsNoneOfThem) {
  const Edit fitEdits[] = {
      {"a parameter", [](CpelkoDoc &d) { d.fitlib->GetFit(1)->UpdateParm(0, 1, 0.75, 0); }},
      {"an LM run", [](CpelkoDoc &d) { d.fitlib->GetFit(1)->LMFit(); }},
      {"run settings", [](CpelkoDoc &d) { d.fitlib->GetFit(1)->SetCGParm(0.5, 1e-9); }},
      {"weights and range",
       [](CpelkoDoc &d) {
         d.fitlib->GetFit(1)->SetWeights(kWeightsBars);
         d.fitlib->GetFit(1)->SetRange(0.5, 4);
       }},
  };
  for (const Edit &edit : fitEdits) {
    SCOPED_TRACE(edit.name);
    std::size_t sizes[2];
    for (int n : {0, 1}) {
      CpelkoDoc doc;
      Fill(doc, n == 0 ? 1000 : 100000);
      const DocSnapshot start = DocSnapshot::Of(doc);
      edit.apply(doc);
      const DocChange change = DocChange::Between(start, DocSnapshot::Of(doc));
      ASSERT_FALSE(change.IsEmpty());
      sizes[n] = change.Size();
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], 1000u);
  }
}

// Undo and redo of a run on many points give its parameters and points
// back to the bit.
TEST(DocChange, UndoingARunRestoresParametersAndPointsExactly) {
  CpelkoDoc doc;
  Fill(doc, 20000);
  const auto values = [](Cfit &fit) {
    std::vector<double> all;
    for (int t = 0; t < fit.GetnExp(); ++t)
      for (int j = 0; j < fit.GetnParm(); ++j) all.push_back(Parameter(fit, t, j));
    for (int k = 0; k < fit.GetnData(); ++k) {
      double p[4];
      fit.GetData(k, &p[0], &p[1], &p[2], &p[3]);
      all.insert(all.end(), p, p + 4);
    }
    return all;
  };
  const std::vector<double> before = values(*doc.fitlib->GetFit(1));
  DocSnapshot state = DocSnapshot::Of(doc);
  doc.fitlib->GetFit(1)->LMFit();
  const std::vector<double> after = values(*doc.fitlib->GetFit(1));
  ASSERT_NE(after, before);
  const DocChange change = DocChange::Between(state, DocSnapshot::Of(doc));
  state = DocSnapshot::Of(doc);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(change.Undo(doc, state));
    EXPECT_EQ(values(*doc.fitlib->GetFit(1)), before);
    ASSERT_TRUE(change.Redo(doc, state));
    EXPECT_EQ(values(*doc.fitlib->GetFit(1)), after);
  }
}

// A record that cannot be loaded in place of a fit leaves that fit where
// it was, whole: a damaged piece (as memory running out midway), or a
// name another fit holds.
TEST(DocFormat, ARecordThatFailsLeavesTheFitInItsPlace) {
  CpelkoDoc doc;
  Fill(doc);
  const std::string saved = Saved(doc);
  Cfit *middle = doc.fitlib->GetFit(1);
  const DocSnapshot snapshot = DocSnapshot::Of(doc);
  const DocSnapshot::Fit &own = snapshot.fits[1], &record = snapshot.fits[2];
  const std::string cut = own.points->substr(0, own.points->size() / 2);
  std::vector<std::string> warnings;
  {
    CArchive front(own.front.data(), own.front.size());
    CArchive points(cut.data(), cut.size());
    CArchive back(own.back.data(), own.back.size());
    EXPECT_THROW(DocFormat(doc).ReplaceFit({front, points, back}, 1, warnings), CArchiveException);
  }
  EXPECT_EQ(doc.fitlib->GetnFit(), 3);
  EXPECT_EQ(doc.fitlib->GetFit(1), middle);
  EXPECT_EQ(Saved(doc), saved);
  {
    // "Right" is the name of the fit at 2.
    CArchive front(record.front.data(), record.front.size());
    CArchive points(record.points->data(), record.points->size());
    CArchive back(record.back.data(), record.back.size());
    EXPECT_FALSE(DocFormat(doc).ReplaceFit({front, points, back}, 0, warnings));
  }
  EXPECT_EQ(doc.fitlib->GetFit(1), middle);
  EXPECT_EQ(Saved(doc), saved);
  EXPECT_EQ(warnings.size(), 1u);
}

// Undo and redo reload a fit's record into a fit that keeps its weights and
// range: the points in use must follow, so that the error is the one the
// fit had, not one over no points.
TEST(DocChange, AWeightedRangedFitKeepsItsPointsInUse) {
  const Edit fitEdits[] = {
      {"a run", [](CpelkoDoc &d) { d.fitlib->GetFit(0)->CGFit(); }},
      {"a parameter", [](CpelkoDoc &d) { d.fitlib->GetFit(0)->UpdateParm(0, 1, 0.3, 0); }},
      {"data",
       [](CpelkoDoc &d) {
         Cfit *fit = d.fitlib->GetFit(0);
         fit->ClearData();
         for (int k = 0; k < 30; ++k) fit->AddData(0.02 * k, 0.1 * k, -1, 1);
       }},
  };
  for (const Edit &edit : fitEdits) {
    SCOPED_TRACE(edit.name);
    CpelkoDoc doc;
    Fill(doc);
    Cfit *fit = doc.fitlib->GetFit(0);
    ASSERT_EQ(fit->SetWeights(kWeightsBars), 1);
    ASSERT_EQ(fit->SetRange(0.1, 0.4), 1);
    const int usedBefore = fit->GetnUsed();
    const double errorBefore = fit->Error();
    ASSERT_GT(usedBefore, 0);
    DocSnapshot state = DocSnapshot::Of(doc);
    edit.apply(doc);
    const int usedAfter = fit->GetnUsed();
    const double errorAfter = fit->Error();
    ASSERT_GT(usedAfter, 0);
    const DocChange change = DocChange::Between(state, DocSnapshot::Of(doc));
    state = DocSnapshot::Of(doc);
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(change.Undo(doc, state));
      fit = doc.fitlib->GetFit(0);
      EXPECT_EQ(fit->GetnUsed(), usedBefore);
      EXPECT_EQ(fit->Error(), errorBefore);
      ASSERT_TRUE(change.Redo(doc, state));
      fit = doc.fitlib->GetFit(0);
      EXPECT_EQ(fit->GetnUsed(), usedAfter);
      EXPECT_EQ(fit->Error(), errorAfter);
    }
  }
}

// Undoing a deletion brings the spare plot styles back too: a fit made
// afterwards gets the style its slot had before.
TEST(DocChange, UndoingADeletionRestoresTheSpareStyles) {
  CpelkoDoc doc;
  Fill(doc);
  doc.plotStyle[3].marker = 11;
  DocSnapshot state = DocSnapshot::Of(doc);
  doc.RemoveFit(0);
  ASSERT_EQ(doc.plotStyle[2].marker, 11);
  const DocChange change = DocChange::Between(state, DocSnapshot::Of(doc));
  state = DocSnapshot::Of(doc);
  ASSERT_TRUE(change.Undo(doc, state));
  ASSERT_NE(doc.fitlib->AddFit("Fourth", gauss), nullptr);
  EXPECT_EQ(doc.plotStyle[3].marker, 11);
  EXPECT_EQ(doc.nLegendItem, 2);
  EXPECT_EQ(doc.legendItem[1].fitIndex, 2);
}

TEST(DocChange, NothingChangedIsEmpty) {
  CpelkoDoc doc;
  Fill(doc);
  const DocSnapshot a = DocSnapshot::Of(doc);
  EXPECT_TRUE(DocChange::Between(a, DocSnapshot::Of(doc)).IsEmpty());
  EXPECT_EQ(DocChange::Between(a, a).Size(), 0u);
  EXPECT_TRUE(DocChange::OfHead(a.head, a.head).IsEmpty());
}

// Steps of zooming join into one; a join that ends where it began is no
// change, and a change of more than the settings joins nothing.
TEST(DocChange, AbsorbsLaterChangesOfTheSettingsOnly) {
  CpelkoDoc doc;
  Fill(doc);
  const std::string h0 = DocSnapshot::HeadOf(doc);
  doc.xMax = 2;
  const std::string h1 = DocSnapshot::HeadOf(doc);
  doc.xMax = 3;
  const std::string h2 = DocSnapshot::HeadOf(doc);

  DocChange zoom = DocChange::OfHead(h0, h1);
  ASSERT_TRUE(zoom.Absorb(DocChange::OfHead(h1, h2)));
  DocSnapshot state = DocSnapshot::Of(doc);
  ASSERT_TRUE(zoom.Undo(doc, state));
  EXPECT_EQ(doc.xMax, 1.0);
  ASSERT_TRUE(zoom.Redo(doc, state));
  EXPECT_EQ(doc.xMax, 3.0);

  ASSERT_TRUE(zoom.Absorb(DocChange::OfHead(h2, h0)));
  EXPECT_TRUE(zoom.IsEmpty());

  DocChange again = DocChange::OfHead(h0, h1);
  const DocSnapshot s1 = DocSnapshot::Of(doc);
  doc.fitlib->GetFit(0)->UpdateParm(0, 0, 5, 0);
  const DocChange fitEdit = DocChange::Between(s1, DocSnapshot::Of(doc));
  EXPECT_FALSE(again.Absorb(fitEdit));
  EXPECT_FALSE(fitEdit.IsEmpty());
}

}  // namespace
