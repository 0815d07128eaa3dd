// Weights and fit range in the run dialogs: a weighted, ranged LM run
// against the closed-form weighted straight line, what is refused before a
// run starts, the settings as undo steps and through save and open, and the
// method the Results window names after a run.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gui/messagebox.h"
#include "gui/resultsdlg.h"
#include "gui/run/cgfitdlg.h"
#include "gui/run/lmfitdlg.h"
#include "gui/run/safitdlg.h"
#include "gui/undohistory.h"
#include "tests/gui/run/fitrundlgtest.h"
#include "tests/support/nonfinite.h"
#include "texts/numbertext.h"
#include "texts/runstate.h"

namespace {

constexpr int kPolynomial = 3;

struct Point {
  double x, y, sigma;
};

// A straight line with scatter and bars of three sizes at x = 0 … 9, and an
// outlier at 20 that only a fit range keeps out.
std::vector<Point> LinePoints() {
  std::vector<Point> points;
  for (int k = 0; k < 10; ++k)
    points.push_back({double(k), 1 + 2.0 * k + 0.3 * std::sin(1.7 * k), 0.1 * (1 + k % 3)});
  points.push_back({20, 100, 0.1});
  return points;
}

// The weighted least-squares line a + b·x through the points with lo <= x
// <= hi, and its standard errors scaled by the reduced chi-square.
struct LineAnswer {
  double a, b, sa, sb, chi2;
};

LineAnswer WeightedLine(const std::vector<Point> &points, double lo, double hi) {
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const Point &p : points) {
    if (p.x < lo || p.x > hi) continue;
    const double w = 1 / (p.sigma * p.sigma);
    s += w, sx += w * p.x, sy += w * p.y, sxx += w * p.x * p.x, sxy += w * p.x * p.y;
    ++n;
  }
  const double delta = s * sxx - sx * sx;
  LineAnswer line{(sxx * sy - sx * sxy) / delta, (s * sxy - sx * sy) / delta, 0, 0, 0};
  for (const Point &p : points) {
    if (p.x < lo || p.x > hi) continue;
    const double r = (p.y - line.a - line.b * p.x) / p.sigma;
    line.chi2 += r * r;
  }
  const double redchi = line.chi2 / (n - 2);
  line.sa = std::sqrt(sxx / delta * redchi);
  line.sb = std::sqrt(s / delta * redchi);
  return line;
}

using MakeDlg = std::unique_ptr<CpelkoFitRunDlg> (*)(CpelkoDoc &, std::function<void()>);

class WeightRangeTest : public FitRunDlgTest {
 protected:
  // The line's points as a straight-line fit started at 0, 0; without the
  // bars of the points at 2, 5, 8 and 20 when asked.
  Cfit &AddLine(const char *name, bool barless = false) {
    Cfit &fit = *doc.fitlib->AddFit(name, kPolynomial);
    fit.AddParm(0, 0);
    fit.AddParm(0, 0);
    for (const Point &p : LinePoints()) {
      const double bar = barless && int(p.x) % 3 == 2 ? 0 : p.sigma;
      fit.AddData(p.x, p.y, p.y - bar, p.y + bar);
    }
    return fit;
  }
  static void SetScope(QWidget &dlg, bool weighted, const char *lo, const char *hi) {
    SetWeights(dlg, weighted ? kWeightsBars : kWeightsNone);
    Get<QLineEdit>(dlg, "rangeLoEdit").setText(lo);
    Get<QLineEdit>(dlg, "rangeHiEdit").setText(hi);
  }
  static void SetWeights(QWidget &dlg, int weights) {
    QComboBox &combo = Get<QComboBox>(dlg, "weightCombo");
    combo.setCurrentIndex(combo.findData(weights));
  }
  static void ExpectScope(QWidget &dlg, bool weighted, const char *lo, const char *hi) {
    EXPECT_EQ(Get<QComboBox>(dlg, "weightCombo").currentData().toInt(),
              weighted ? kWeightsBars : kWeightsNone);
    EXPECT_EQ(Text(dlg, "rangeLoEdit"), lo);
    EXPECT_EQ(Text(dlg, "rangeHiEdit"), hi);
  }
  static void ExpectFitScope(Cfit &fit, int weights, double lo, double hi) {
    double gotLo = 0, gotHi = 0;
    fit.GetRange(&gotLo, &gotHi);
    EXPECT_EQ(fit.GetWeights(), weights);
    EXPECT_EQ(gotLo, lo);
    EXPECT_EQ(gotHi, hi);
  }
  static double Parm(Cfit &fit, int term) {
    double value = 0, grad = 0;
    int fixed = 0;
    fit.GetParm(term, 0, &value, &grad, &fixed);
    return value;
  }
  // The Results window's row that begins with label: its second cell.
  static std::string ResultsCell(CpelkoResultsDlg &results, const char *label) {
    auto &table = Get<QTableWidget>(results, "results");
    for (int r = 0; r < table.rowCount(); ++r) {
      QTableWidgetItem *head = table.item(r, 0);
      if (head && head->text() == label) {
        QTableWidgetItem *cell = table.item(r, 1);
        return cell ? cell->text().toStdString() : std::string();
      }
    }
    return "(no row)";
  }
};

TEST_F(WeightRangeTest, AWeightedRangedLMRunGivesTheClosedFormLine) {
  Cfit &fit = AddLine("line");
  CpelkoLMFitDlg dlg(doc, repaint);
  ExpectScope(dlg, false, "", "");
  SetScope(dlg, true, " 0.5", "9.5 ");
  Run(dlg);
  TickUntilIdle(dlg);
  ASSERT_EQ(Text(dlg, "stateEdit"), "Fitting is finished.");

  ExpectFitScope(fit, kWeightsBars, 0.5, 9.5);
  ExpectScope(dlg, true, "0.5", "9.5");
  EXPECT_TRUE(doc.IsModified());
  const LineAnswer want = WeightedLine(LinePoints(), 0.5, 9.5);
  EXPECT_NEAR(Parm(fit, 0), want.a, 1e-9 * std::fabs(want.a));
  EXPECT_NEAR(Parm(fit, 1), want.b, 1e-9 * std::fabs(want.b));
  double sa = 0, sb = 0;
  ASSERT_EQ(fit.GetLMError(0, 0, &sa), 1);
  ASSERT_EQ(fit.GetLMError(1, 0, &sb), 1);
  EXPECT_NEAR(sa, want.sa, 1e-6 * want.sa);
  EXPECT_NEAR(sb, want.sb, 1e-6 * want.sb);
  // The error shown is the weighted one over the points in range.
  EXPECT_NEAR(LeadingDouble(Text(dlg, "errorEdit")), want.chi2, 1e-5 * want.chi2);
  // Unweighted over all points the outlier would have pulled the line.
  const LineAnswer open = WeightedLine(LinePoints(), -inf, inf);
  EXPECT_GT(std::fabs(open.b - want.b), 100 * want.sb);
}

struct Refusal {
  const char *name;
  bool weighted;
  const char *lo, *hi;
  std::string message;
};

void PrintTo(const Refusal &refusal, std::ostream *out) { *out << refusal.name; }

const Refusal refusals[] = {
    {"LoNotANumber", false, "abc", "",
     "The fit range's Lo must be a number, or empty for no limit."},
    {"HiNotANumber", true, "1", "9 5",
     "The fit range's Hi must be a number, or empty for no limit."},
    {"LoAboveHi", false, "5", "1", "The fit range's Lo must not be above its Hi."},
    {"PointsWithoutBars", true, "", "", NoErrorBarText(4)},
    {"NoPointInRange", false, "10.5", "19", "No data point lies in the fit range."},
    {"RangeWithoutBars", true, "1.5", "2.5", NoErrorBarText(1)},
};

class RefusalTest : public WeightRangeTest,
                    public ::testing::WithParamInterface<std::tuple<MakeDlg, Refusal>> {};

// A refused run leaves the fit as it was, weights and range too, and makes
// no edit of the document.
TEST_P(RefusalTest, SaysWhyAndChangesNothing) {
  const auto &[make, c] = GetParam();
  Cfit &fit = AddLine("line", true);
  const double error = fit.Error();
  const int used = fit.GetnUsed();
  doc.SetModifiedFlag(false);
  CUndoHistory history(doc, [](bool) {});
  auto dlg = make(doc, repaint);
  SetScope(*dlg, c.weighted, c.lo, c.hi);
  std::vector<std::string> messages;
  const MessageHook previous =
      SetMessageHook([&messages](const std::string &text) { messages.push_back(text); });
  QTest::mouseClick(&Get<QPushButton>(*dlg, "runButton"), Qt::LeftButton);
  SetMessageHook(previous);
  EXPECT_EQ(messages, std::vector<std::string>{c.message});
  EXPECT_FALSE(dlg->IsRunning());
  EXPECT_EQ(fit.GetCount(), 0);
  EXPECT_EQ(Parm(fit, 0), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(history.Stack().count(), 0);
  ExpectFitScope(fit, kWeightsNone, -inf, inf);
  EXPECT_EQ(fit.Error(), error);
  EXPECT_EQ(fit.GetnUsed(), used);
  // The boxes keep what was typed, to be mended.
  EXPECT_EQ(Get<QComboBox>(*dlg, "weightCombo").currentData().toInt(),
            c.weighted ? kWeightsBars : kWeightsNone);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, RefusalTest,
                         ::testing::Combine(::testing::Values(Make<CpelkoCGFitDlg>,
                                                              Make<CpelkoSAFitDlg>,
                                                              Make<CpelkoLMFitDlg>),
                                            ::testing::ValuesIn(refusals)));

TEST_F(WeightRangeTest, EachDialogShowsTheSelectedFitsSettings) {
  Cfit &ranged = AddLine("ranged");
  ASSERT_TRUE(ranged.SetWeights(kWeightsBars) && ranged.SetRange(-inf, 7.25));
  AddLine("plain");
  for (MakeDlg make : {Make<CpelkoCGFitDlg>, Make<CpelkoSAFitDlg>, Make<CpelkoLMFitDlg>}) {
    auto dlg = make(doc, repaint);
    ExpectScope(*dlg, false, "", "");
    Get<QComboBox>(*dlg, "fitCombo").setCurrentIndex(0);
    ExpectScope(*dlg, true, "", "7.25");
  }
}

// The settings are their own undo step, written when Run is pressed; the
// run is the next. Both go through save and open.
TEST_F(WeightRangeTest, SettingsAreAnUndoStepAndAreSavedWithTheDocument) {
  AddLine("line");
  doc.SetModifiedFlag(false);
  CUndoHistory history(doc, [](bool) {});
  {
    CpelkoLMFitDlg dlg(doc, repaint);
    SetScope(dlg, true, "", "9.5");
    Run(dlg);
    TickUntilIdle(dlg);
  }
  EXPECT_EQ(history.Stack().count(), 2);
  const double fitted = Parm(*doc.fitlib->GetFit(0), 0);

  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("line.pelko")).toStdString();
  ASSERT_EQ(doc.OnSaveDocument(path), "");
  CpelkoDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path).ok);
  ExpectFitScope(*opened.fitlib->GetFit(0), kWeightsBars, -inf, 9.5);
  EXPECT_EQ(Parm(*opened.fitlib->GetFit(0), 0), fitted);
  CpelkoSAFitDlg reopened(opened, repaint);
  ExpectScope(reopened, true, "", "9.5");

  history.Stack().undo();  // the run
  ExpectFitScope(*doc.fitlib->GetFit(0), kWeightsBars, -inf, 9.5);
  EXPECT_EQ(Parm(*doc.fitlib->GetFit(0), 0), 0);
  history.Stack().undo();  // the settings
  ExpectFitScope(*doc.fitlib->GetFit(0), kWeightsNone, -inf, inf);
  EXPECT_FALSE(doc.IsModified());
}

// Poisson weights from the dialog: stored into the fit when Run is pressed
// and shown again by every dialog; counts need no error bars.
TEST_F(WeightRangeTest, PoissonWeightsAreAChoice) {
  Cfit &fit = AddLine("counts", true);
  {
    CpelkoLMFitDlg dlg(doc, repaint);
    SetWeights(dlg, kWeightsPoisson);
    Run(dlg);
    TickUntilIdle(dlg);
  }
  ExpectFitScope(fit, kWeightsPoisson, -inf, inf);
  EXPECT_NE(Parm(fit, 0), 0);
  for (MakeDlg make : {Make<CpelkoCGFitDlg>, Make<CpelkoSAFitDlg>, Make<CpelkoLMFitDlg>}) {
    auto dlg = make(doc, repaint);
    EXPECT_EQ(Get<QComboBox>(*dlg, "weightCombo").currentData().toInt(), kWeightsPoisson);
  }
}

TEST_F(WeightRangeTest, TheResultsWindowNamesEachFitsLastMethod) {
  AddLine("by LM");
  AddLine("by CG");
  AddLine("not run");
  const auto runOn = [](CpelkoFitRunDlg &dlg, int fit) {
    Get<QComboBox>(dlg, "fitCombo").setCurrentIndex(fit);
    Run(dlg);
    TickUntilIdle(dlg);
    EXPECT_EQ(dlg.LastRunFit(), fit);
  };
  {
    CpelkoCGFitDlg cg(doc, repaint);
    runOn(cg, 0);  // LM comes later: the last method counts
    runOn(cg, 1);
  }
  CpelkoLMFitDlg lm(doc, repaint);
  runOn(lm, 0);
  const char *want[] = {"lm", "cg", ""};
  for (int fit = 0; fit < 3; ++fit) {
    CpelkoResultsDlg results(doc, fit);
    EXPECT_EQ(Get<QComboBox>(results, "nameBox").currentIndex(), fit);
    EXPECT_EQ(ResultsCell(results, "Method"), want[fit]) << fit;
  }
  // Initialize takes the run back: the LM dialog has no run to show then.
  QTest::mouseClick(&Get<QPushButton>(lm, "initializeButton"), Qt::LeftButton);
  EXPECT_EQ(lm.LastRunFit(), -1);
  // Deleting a fit forgets its method; a new fit of that name was not run.
  doc.RemoveFit(0);
  AddLine("by LM");
  CpelkoResultsDlg results(doc, 2);
  EXPECT_EQ(ResultsCell(results, "Method"), "");
}

// After Stop the Results window says so, above the numbers and in its
// Status row; the document keeps it through undo, redo, save and open,
// until the fit changes.
TEST_F(WeightRangeTest, AStoppedRunIsSaidSoInTheResultsAndKeptWithTheDocument) {
  AddLine("line");
  doc.SetModifiedFlag(false);
  CUndoHistory history(doc, [](bool) {});
  {
    CpelkoSAFitDlg dlg(doc, repaint);
    Get<QLineEdit>(dlg, "totalStepEdit").setText("0");  // runs until stopped
    Run(dlg);
    QTest::mouseClick(&Get<QPushButton>(dlg, "stopButton"), Qt::LeftButton);
    TickUntilIdle(dlg);
  }
  const auto expectShown = [](CpelkoDoc &d, const char *status, const QString &note) {
    CpelkoResultsDlg results(d, 0);
    EXPECT_EQ(ResultsCell(results, "Method"), *status ? "sa" : "");
    EXPECT_EQ(ResultsCell(results, "Status"), status);
    auto &label = Get<QLabel>(results, "outcomeLabel");
    EXPECT_EQ(label.isHidden(), note.isEmpty());
    if (!note.isEmpty()) {
      EXPECT_EQ(label.text(), note);
    }
  };
  const QString stopped = QStringLiteral("Last run: Fitting was stopped.");
  expectShown(doc, "stopped", stopped);

  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("line.pelko")).toStdString();
  ASSERT_EQ(doc.OnSaveDocument(path), "");
  CpelkoDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path).ok);
  expectShown(opened, "stopped", stopped);

  history.Stack().undo();
  expectShown(doc, "", QString());
  history.Stack().redo();
  expectShown(doc, "stopped", stopped);

  doc.fitlib->GetFit(0)->UpdateParm(0, 0, 0.5, 0);
  doc.SetModifiedFlag();
  expectShown(doc, "", QString());
  history.Stack().undo();
  expectShown(doc, "stopped", stopped);
}

}  // namespace
