// Behaviour the CG Fit and SA Fit dialogs share, checked on both.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui/messagebox.h"
#include "gui/run/cgfitdlg.h"
#include "gui/run/safitdlg.h"
#include "tests/gui/run/fitrundlgtest.h"
#include "tests/support/lockholder.h"
#include "texts/numbertext.h"

namespace {

// One line edit, by object name, and the text to type into it.
struct Box {
  const char *objectName;
  const char *text;
};

// What differs between the two dialog kinds: how to build one, which boxes hold its own settings,
// and the settings that make a run endless, finite or refused.
struct DialogKind {
  const char *name;
  std::unique_ptr<CpelkoFitRunDlg> (*make)(CpelkoDoc &, std::function<void()>);
  // The method's own setting boxes; ExpectControls checks that they become read-only while
  // running.
  std::vector<const char *> settingBoxes;
  std::vector<Box> endless;  // settings under which a run goes on until Stop
  int endlessPoints;         // points added to the fit for such a run
  std::vector<Box> finite;   // settings under which the small peak run ends by itself
  std::vector<Box> refused;  // settings no run can use
};

// Lets gtest print the parameter by its kind name instead of its raw bytes.
void PrintTo(const DialogKind &kind, std::ostream *out) { *out << kind.name; }

// CG is kept running by a tolerance of 0 on 400000 extra points; SA needs no extra points, since a
// total step count of 0 never ends.
const DialogKind kinds[] = {
    {"CG",
     Make<CpelkoCGFitDlg>,
     {"incrementEdit", "toleranceEdit"},
     // Every refused setting aside, CG ends; on this many points it runs
     // for seconds, far longer than the tests take to stop it.
     {{"toleranceEdit", "0"}},
     400000,
     {{"incrementEdit", "0.01"}, {"toleranceEdit", "1e-12"}},
     {{"toleranceEdit", "-1"}}},
    {"SA",
     Make<CpelkoSAFitDlg>,
     {"variationEdit", "totalStepEdit", "coolingStepEdit", "temperatureEdit"},
     // The count never equals a total of 0.
     {{"totalStepEdit", "0"}},
     0,
     {{"totalStepEdit", "200"}, {"temperatureEdit", "0.001"}, {"variationEdit", "0.01"}},
     {{"temperatureEdit", "-1"}}},
};

class RunDlgKindTest : public FitRunDlgTest, public ::testing::WithParamInterface<DialogKind> {
 protected:
  // Builds a fresh dialog of the kind on each call; every dialog shares the fixture's repaint
  // counter.
  std::unique_ptr<CpelkoFitRunDlg> Open() { return GetParam().make(doc, repaint); }
  static void Type(CpelkoFitRunDlg &dlg, const std::vector<Box> &boxes) {
    for (const Box &box : boxes) Get<QLineEdit>(dlg, box.objectName).setText(box.text);
  }
  // Works on the last fit, the one a newly opened dialog selects. It adds points at x = 0, 1e-5,
  // 2e-5 … with y = 0.1, types the endless settings and starts the run; Run asserts that it is
  // going.
  void StartEndless(CpelkoFitRunDlg &dlg) {
    Cfit &fit = *doc.fitlib->GetFit(doc.fitlib->GetnFit() - 1);
    for (int i = 0; i < GetParam().endlessPoints; ++i) fit.AddData(1e-5 * i, 0.1);
    Type(dlg, GetParam().endless);
    Run(dlg);
  }
  // Every control of the dialog with its expected state, idle or running.
  void ExpectControls(CpelkoFitRunDlg &dlg, bool running) {
    for (const char *name : GetParam().settingBoxes)
      EXPECT_EQ(Get<QLineEdit>(dlg, name).isReadOnly(), running) << name;
    for (const char *name : {"rangeLoEdit", "rangeHiEdit"})
      EXPECT_EQ(Get<QLineEdit>(dlg, name).isReadOnly(), running) << name;
    EXPECT_EQ(Get<QComboBox>(dlg, "weightCombo").isEnabled(), !running);
    for (const char *name : {"runButton", "initializeButton", "closeButton"})
      EXPECT_EQ(Get<QPushButton>(dlg, name).isEnabled(), !running) << name;
    EXPECT_EQ(Get<QComboBox>(dlg, "fitCombo").isEnabled(), !running);
    // Stop and Update Graph stay usable in both states, so a run can be stopped and its redraw
    // switched.
    EXPECT_TRUE(Get<QPushButton>(dlg, "stopButton").isEnabled());
    EXPECT_TRUE(Get<QCheckBox>(dlg, "updateGraphCheck").isEnabled());
  }
};

// With no fit, Run, Stop and Initialize must do nothing and cause no repaint.
TEST_P(RunDlgKindTest, WithoutFitsNothingIsShownAndNothingRuns) {
  auto dlg = Open();
  EXPECT_EQ(Get<QComboBox>(*dlg, "fitCombo").count(), 0);
  for (const char *name : GetParam().settingBoxes) EXPECT_EQ(Text(*dlg, name), "") << name;
  for (const char *name : {"stateEdit", "errorEdit", "correlationEdit"})
    EXPECT_EQ(Text(*dlg, name), "") << name;
  for (const char *name : {"runButton", "stopButton", "initializeButton"})
    QTest::mouseClick(&Get<QPushButton>(*dlg, name), Qt::LeftButton);
  EXPECT_FALSE(dlg->IsRunning());
  EXPECT_EQ(repaints, 0);
}

// Opening selects the last fit and shows its error and correlation. The state box is empty until a
// run, and Update Graph starts checked.
TEST_P(RunDlgKindTest, OpeningSelectsTheLastFitAndSavesEveryFit) {
  Cfit &first = AddPeak("first");
  AddPeak("second");
  Cfit &third = AddPeak("third", 51);
  auto dlg = Open();
  EXPECT_EQ(Get<QComboBox>(*dlg, "fitCombo").count(), 3);
  EXPECT_EQ(Get<QComboBox>(*dlg, "fitCombo").currentText(), "third");
  EXPECT_EQ(Text(*dlg, "stateEdit"), "");
  EXPECT_EQ(Text(*dlg, "errorEdit"), FormatG(third.Error()));
  EXPECT_EQ(Text(*dlg, "correlationEdit"), FormatG(third.Correlation()));
  EXPECT_TRUE(Get<QCheckBox>(*dlg, "updateGraphCheck").isChecked());

  // Not only the selected fit's parameters were saved at the opening.
  first.UpdateParm(0, 1, 7.5, 0);
  // Choosing another fit refreshes the error box for that fit.
  Get<QComboBox>(*dlg, "fitCombo").setCurrentIndex(0);
  EXPECT_EQ(Text(*dlg, "errorEdit"), FormatG(first.Error()));
  // Initialize puts back the 4.5 saved for the first fit at opening, undoing the 7.5 set later,
  // and repaints once.
  QTest::mouseClick(&Get<QPushButton>(*dlg, "initializeButton"), Qt::LeftButton);
  double value = 0, grad = 0;
  int fixed = 1;
  first.GetParm(0, 1, &value, &grad, &fixed);
  EXPECT_EQ(value, 4.5);
  EXPECT_EQ(repaints, 1);
}

struct Incomplete {
  const char *name;
  int points;
  bool withParms;
};

TEST_P(RunDlgKindTest, AFitWithoutDataOrTermsIsReportedAndDoesNotRun) {
  // Two ways a fit cannot run: no points, or 20 points but no terms.
  for (const Incomplete &c : {Incomplete{"no data", 0, true}, Incomplete{"no terms", 20, false}}) {
    SCOPED_TRACE(c.name);
    // Clearing first leaves each case's fit as the only fit, at index 0.
    doc.fitlib->ClearFit();
    AddPeak(c.name, c.points, c.withParms);
    auto dlg = Open();
    EXPECT_EQ(Text(*dlg, "stateEdit"), "No Data or No Parameter");
    EXPECT_EQ(Text(*dlg, "errorEdit"), "");
    EXPECT_EQ(Text(*dlg, "correlationEdit"), "");
    QTest::mouseClick(&Get<QPushButton>(*dlg, "runButton"), Qt::LeftButton);
    EXPECT_FALSE(dlg->IsRunning());
    // A count of 0 shows that no iteration was made.
    EXPECT_EQ(doc.fitlib->GetFit(0)->GetCount(), 0);
  }
}

TEST_P(RunDlgKindTest, SettingsNoRunCanUseAreRefusedWithAMessage) {
  Cfit &fit = AddPeak("peak");
  // Cleared so that any write into the fit would show as a modification.
  doc.SetModifiedFlag(false);
  auto dlg = Open();
  std::vector<std::string> opened;
  // The texts the settings boxes show at opening, to compare with a dialog opened after the
  // refusal.
  for (const char *name : GetParam().settingBoxes) opened.push_back(Text(*dlg, name));
  Type(*dlg, GetParam().refused);
  std::vector<std::string> messages;
  // Messages are captured instead of shown, and the previous hook is put back right after the
  // click.
  const MessageHook previous =
      SetMessageHook([&messages](const std::string &text) { messages.push_back(text); });
  QTest::mouseClick(&Get<QPushButton>(*dlg, "runButton"), Qt::LeftButton);
  SetMessageHook(previous);
  EXPECT_FALSE(dlg->IsRunning());
  EXPECT_EQ(fit.GetCount(), 0);
  // The refusal must produce exactly one message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("must be a number of 0 or more"), std::string::npos) << messages[0];
  ExpectControls(*dlg, false);
  // Nothing was written into the fit: a new dialog shows its settings as before.
  EXPECT_FALSE(doc.IsModified());
  auto reopened = Open();
  for (size_t k = 0; k < opened.size(); ++k)
    EXPECT_EQ(Text(*reopened, GetParam().settingBoxes[k]), opened[k]) << k;
}

TEST_P(RunDlgKindTest, StopEndsTheRunSayingSoWithTheFinalValues) {
  Cfit &fit = AddPeak("peak");
  auto dlg = Open();
  StartEndless(*dlg);
  ExpectControls(*dlg, true);
  // A tick called directly shows the running state without waiting for the dialog's timer.
  dlg->OnTimer();
  // rfind with a start of 0 tests that the state begins with the running prefix and count.
  EXPECT_EQ(Text(*dlg, "stateEdit").rfind("Running...     Count : ", 0), 0u)
      << Text(*dlg, "stateEdit");

  QTest::mouseClick(&Get<QPushButton>(*dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(*dlg);
  EXPECT_EQ(Text(*dlg, "stateEdit"), "Fitting was stopped.");
  EXPECT_EQ(Text(*dlg, "errorEdit"), FormatG(fit.Error()));
  EXPECT_EQ(Text(*dlg, "correlationEdit"), FormatG(fit.Correlation()));
  EXPECT_TRUE(doc.IsModified());
  ExpectControls(*dlg, false);
  EXPECT_GE(repaints, 1);
}

TEST_P(RunDlgKindTest, TheDialogCannotBeEndedWhileARunIsActive) {
  AddPeak("peak");
  auto dlg = Open();
  dlg->show();
  StartEndless(*dlg);
  // Escape, Return, keypad Enter, close() and reject() are each tried; none may end the dialog
  // while the run is going.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  QTest::keyClick(dlg.get(), Qt::Key_Return);
  QTest::keyClick(dlg.get(), Qt::Key_Enter, Qt::KeypadModifier);
  dlg->close();
  dlg->reject();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->IsRunning());

  QTest::mouseClick(&Get<QPushButton>(*dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(*dlg);
  // Once the run is over, Escape ends the dialog as usual.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
}

TEST_P(RunDlgKindTest, EnterEndsAnIdleDialog) {
  AddPeak("peak");
  auto dlg = Open();
  dlg->show();
  // Return in a setting box ends an idle dialog.
  QTest::keyClick(&Get<QLineEdit>(*dlg, GetParam().settingBoxes[0]), Qt::Key_Return);
  EXPECT_FALSE(dlg->isVisible());
}

// A long annealing sweep holds the fit's lock; the window must not wait
// for it.
TEST_P(RunDlgKindTest, ATickDoesNotWaitForTheFitsLock) {
  Cfit &fit = AddPeak("peak");
  auto dlg = Open();
  const std::string openingError = Text(*dlg, "errorEdit");
  StartEndless(*dlg);
  {
    // The holder keeps the fit's lock taken while the tick runs.
    LockHolder holder(fit);
    dlg->OnTimer();
    // The lock was still held when the tick returned, so the tick did not wait for it.
    EXPECT_TRUE(holder.HeldUntilReleased());
    EXPECT_EQ(Text(*dlg, "stateEdit").rfind("Running...", 0), 0u);
    // Without the lock the tick leaves the error box as it was at opening.
    EXPECT_EQ(Text(*dlg, "errorEdit"), openingError);
  }
  QTest::mouseClick(&Get<QPushButton>(*dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(*dlg);
}

// Checked at first, and as it was left in the last dialog after that.
TEST_P(RunDlgKindTest, UpdateGraphRepaintsOnEveryTickAndIsRemembered) {
  AddPeak("peak");
  auto dlg = Open();
  Get<QCheckBox>(*dlg, "updateGraphCheck").setChecked(false);
  // A second dialog opened at once already starts unchecked, so the choice is remembered when it
  // changes, not when a dialog closes.
  EXPECT_FALSE(Get<QCheckBox>(*Open(), "updateGraphCheck").isChecked());
  StartEndless(*dlg);
  dlg->OnTimer();
  // An unchecked tick does not repaint.
  EXPECT_EQ(repaints, 0);
  Get<QCheckBox>(*dlg, "updateGraphCheck").setChecked(true);
  dlg->OnTimer();
  dlg->OnTimer();
  // Two checked ticks repaint twice.
  EXPECT_EQ(repaints, 2);
  Get<QCheckBox>(*dlg, "updateGraphCheck").setChecked(false);
  QTest::mouseClick(&Get<QPushButton>(*dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(*dlg);
  // The check is off again, yet the end of the run still repaints once, bringing the count from 2
  // to 3.
  EXPECT_EQ(repaints, 3);
}

TEST_P(RunDlgKindTest, InitializeAfterARunRestoresTheOpeningParameters) {
  Cfit &fit = AddPeak("peak");
  const double openingError = fit.Error();
  auto dlg = Open();
  Type(*dlg, GetParam().finite);
  Run(*dlg);
  TickUntilIdle(*dlg);
  EXPECT_EQ(Text(*dlg, "stateEdit"), "Fitting is finished.");
  const std::string runError = Text(*dlg, "errorEdit");
  // The run must have lowered the error below the opening one.
  EXPECT_LT(LeadingDouble(runError), openingError);
  double grad = 0;
  int fixed = 0;

  // Cleared so the last check shows whether Initialize marks the document modified.
  doc.SetModifiedFlag(false);
  const int before = repaints;
  QTest::mouseClick(&Get<QPushButton>(*dlg, "initializeButton"), Qt::LeftButton);
  // The parameters the fixture's peak opens with.
  const double opening[] = {8.0, 4.5, 1.5};
  for (int j = 0; j < 3; ++j) {
    double value = 0;
    fit.GetParm(0, j, &value, &grad, &fixed);
    EXPECT_EQ(value, opening[j]) << j;
  }
  // Initialize repaints exactly once.
  EXPECT_EQ(repaints, before + 1);
  // The run's error, correlation and state no longer describe the fit.
  for (const char *box : {"errorEdit", "correlationEdit", "stateEdit"})
    EXPECT_EQ(Text(*dlg, box), "") << box;
  // Putting back the opening parameters leaves the document unmodified.
  EXPECT_FALSE(doc.IsModified());
}

TEST_P(RunDlgKindTest, ClosingTheDialogStopsARunStillGoing) {
  Cfit &fit = AddPeak("peak");
  {
    // The dialog is destroyed at the end of this block while its run is still going.
    auto dlg = Open();
    StartEndless(*dlg);
  }
  // Destroying the dialog set the fit's stop flag.
  EXPECT_EQ(fit.stop, 1);
  // The worker has been joined: deleting the fit now is safe (sanitizer
  // builds would see a worker still using it).
  doc.fitlib->DeleteFit(0);
  EXPECT_EQ(doc.fitlib->GetnFit(), 0);
}

// Test names end in the kind's name, CG or SA.
INSTANTIATE_TEST_SUITE_P(BothDialogs, RunDlgKindTest, ::testing::ValuesIn(kinds),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
