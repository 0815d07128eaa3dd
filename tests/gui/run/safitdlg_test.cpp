/*
 * Checks the SA Fit dialog. Opening shows a fit's stored variation, temperature and step counts. A
 * run bounded by its total step count ends with the temperature cooled a whole number of times,
 * and a run with a total of 0 shows the temperature falling on its ticks. Typed step counts are
 * read by their leading integer and left as typed. Tests fill all four boxes through Type, start
 * with Run, and stop or finish through TickUntilIdle.
 */
#include "gui/run/safitdlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/gui/run/fitrundlgtest.h"
#include "texts/numbertext.h"

namespace {

class SAFitDlgTest : public FitRunDlgTest {
 protected:
  // Takes the settings in box order: variation, total, cooling, temperature.
  static void Type(QWidget &dlg, const char *variation, const char *total, const char *cooling,
                   const char *temperature) {
    Get<QLineEdit>(dlg, "variationEdit").setText(variation);
    Get<QLineEdit>(dlg, "totalStepEdit").setText(total);
    Get<QLineEdit>(dlg, "coolingStepEdit").setText(cooling);
    Get<QLineEdit>(dlg, "temperatureEdit").setText(temperature);
  }
};

TEST_F(SAFitDlgTest, OpeningShowsTheSettings) {
  // SetSAParm takes variation, temperature, total and cooling in that order, as the checks below
  // show.
  AddPeak("peak").SetSAParm(0.25, 12.5, 300, 7);
  CpelkoSAFitDlg dlg(doc, repaint);
  EXPECT_EQ(Text(dlg, "variationEdit"), "0.25");
  EXPECT_EQ(Text(dlg, "totalStepEdit"), "300");
  EXPECT_EQ(Text(dlg, "coolingStepEdit"), "7");
  EXPECT_EQ(Text(dlg, "temperatureEdit"), "12.5");
}

TEST_F(SAFitDlgTest, ARunEndingByItsStepCountShowsTheLoweredTemperature) {
  Cfit &fit = AddPeak("peak");
  CpelkoSAFitDlg dlg(doc, repaint);
  // Nine sweeps, cooling every third, from 100.
  Type(dlg, "0.01", "9", "3", "100");
  Run(dlg);
  TickUntilIdle(dlg);
  EXPECT_EQ(Text(dlg, "stateEdit"), "Fitting is finished.");
  // Cooled after sweeps 3 and 6; the last sweep does not cool.
  EXPECT_EQ(Text(dlg, "temperatureEdit"), "81");
  // The count equals the total step count.
  EXPECT_EQ(fit.GetCount(), 9);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SAFitDlgTest, TheTemperatureFallsOnTheTicksOfARun) {
  Cfit &fit = AddPeak("peak", 11);
  CpelkoSAFitDlg dlg(doc, repaint);
  // A total of 0 runs until stopped; cooling every 10000 sweeps starts from 1000.
  Type(dlg, "0.01", "0", "10000", "1000");
  Run(dlg);
  // The run cools every 10000 sweeps; a tick shows the temperature once its look at the
  // run is ready.
  ASSERT_TRUE(WaitUntil([&dlg] {
    dlg.OnTimer();
    return Text(dlg, "temperatureEdit") != "1000";
  }));
  EXPECT_LT(LeadingDouble(Text(dlg, "temperatureEdit")), 1000);
  EXPECT_GT(LeadingDouble(Text(dlg, "temperatureEdit")), 0);
  QTest::mouseClick(&Get<QPushButton>(dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(dlg);
  double variation, temperature;
  int total, cooling;
  fit.GetSAParm(&variation, &temperature, &total, &cooling);
  // After Stop the box shows the temperature stored in the fit.
  EXPECT_EQ(Text(dlg, "temperatureEdit"), FormatG(temperature));
}

// One case: the step texts typed and the counts the fit must hold.
struct SASteps {
  const char *total, *cooling;  // typed
  int storedTotal, storedCooling;
};

class SAStepsTest : public SAFitDlgTest, public ::testing::WithParamInterface<SASteps> {};

// Step counts are read by their leading integer and, unlike the doubles,
// not written back.
TEST_P(SAStepsTest, AreReadByTheirLeadingInteger) {
  const SASteps &c = GetParam();
  Cfit &fit = AddPeak("peak", 11);
  CpelkoSAFitDlg dlg(doc, repaint);
  // " 0.0100" is stored as 0.01 and shown back as "0.01"; "abc" gives a temperature of 0.
  Type(dlg, " 0.0100", c.total, c.cooling, "abc");
  Run(dlg);
  QTest::mouseClick(&Get<QPushButton>(dlg, "stopButton"), Qt::LeftButton);
  TickUntilIdle(dlg);
  double variation = -1, temperature = -1;
  int total = -1, cooling = -1;
  fit.GetSAParm(&variation, &temperature, &total, &cooling);
  EXPECT_EQ(variation, 0.01);
  EXPECT_EQ(temperature, 0);
  EXPECT_EQ(total, c.storedTotal);
  EXPECT_EQ(cooling, c.storedCooling);
  EXPECT_EQ(Text(dlg, "variationEdit"), "0.01");
  // The step boxes keep exactly what was typed.
  EXPECT_EQ(Text(dlg, "totalStepEdit"), c.total);
  EXPECT_EQ(Text(dlg, "coolingStepEdit"), c.cooling);
}

// "12.7" gives 12 and "abc" gives 0. "1e6" stops at 'e', giving 1, and "+40x" gives 40.
// "99999999999" is above the int range and is held at 2147483647.
INSTANTIATE_TEST_SUITE_P(Texts, SAStepsTest,
                         ::testing::Values(SASteps{"12.7", "abc", 12, 0},
                                           SASteps{" 0", "1e6", 0, 1},
                                           SASteps{"99999999999", "+40x", 2147483647, 40}));

}  // namespace
