// Add Peak Here on the graph's context menu: a peak term in the fit whose
// maximum is the clicked point, one undoable step.
#include <QAction>
#include <QMenu>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/peakproperties.h"
#include "document/docsnapshot.h"
#include "gui/pelkoview.h"
#include "tests/gui/shelltest.h"

namespace {

struct FitSetup {
  const char *name;
  const char *type;
  std::vector<double> parm;
};

class AddPeakTest : public ShellTest {
 protected:
  // Opens a document of these fits, each with points at x = 1 … 5 by 0.25,
  // on axes from 0 to 6 and from yMin to yMax.
  void Open(const std::vector<FitSetup> &fits, double yMin = 0, double yMax = 10) {
    CpelkoDoc doc;
    doc.OnNewDocument();
    doc.xMin = 0, doc.xMax = 6, doc.yMin = yMin, doc.yMax = yMax;
    doc.xLog = doc.yLog = 0;
    for (const FitSetup &setup : fits) {
      Cfit *fit = doc.fitlib->AddFit(setup.name, setup.type);
      ASSERT_NE(fit, nullptr) << setup.type;
      for (double p : setup.parm) fit->AddParm(p, 0);
      for (int k = 0; k <= 16; ++k) fit->AddData(1 + 0.25 * k, 1 + k % 4);
    }
    const QString path = Path(QStringLiteral("fits.pelko"));
    ASSERT_EQ(doc.OnSaveDocument(path.toStdString()), "");
    ASSERT_TRUE(Start(path));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    Frame().View().repaint();
  }
  // Right-clicks at a place of the view; the menu is closed again.
  QAction &MenuAt(QPoint at) {
    emit Frame().View().customContextMenuRequested(at);
    auto *menu = Frame().findChild<QMenu *>(QStringLiteral("graphMenu"));
    menu->hide();
    return Action("actionAddPeak");
  }
  QAction &Action(const char *name) {
    return *Frame().findChild<QAction *>(QString::fromLatin1(name));
  }
  std::string Saved() { return DocSnapshot::Of(Doc()).FileBytes(); }
  // A place on the plot a share of the way across and up its frame.
  QPoint OnPlot(double across, double up) {
    const TwipRect plot = Frame().View().LastLayout().plotRect;
    const double dpi = Frame().View().logicalDpiX();
    const auto pixel = [dpi](double twips) { return static_cast<int>(twips * dpi / 1440); };
    return {pixel(plot.left + across * (plot.right - plot.left)),
            pixel(-(plot.top + up * (plot.bottom - plot.top)))};
  }
};

class AddPeakByType : public AddPeakTest, public ::testing::WithParamInterface<FitSetup> {};

void PrintTo(const FitSetup &setup, std::ostream *os) { *os << setup.type; }

TEST_P(AddPeakByType, AddsATermPeakingAtTheClickAndUndoesIt) {
  Open({GetParam()});
  Cfit &fit = *Doc().fitlib->GetFit(0);
  const std::string before = Saved();
  const QPoint at = OnPlot(0.55, 0.35);
  QAction &addPeak = MenuAt(at);
  ASSERT_TRUE(addPeak.isEnabled());
  const PlotValue clicked = Frame().View().ValueAt(at);
  ASSERT_GT(clicked.y, 0);
  addPeak.trigger();
  ASSERT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(fit.GetnExp(), static_cast<int>(GetParam().parm.size()) / fit.GetnParm() + 1);
  const int term = fit.GetnExp() - 1;
  EXPECT_NEAR(fit.Func_i(clicked.x, term), clicked.y, 1e-9 * clicked.y);
  const std::optional<PeakProperties> props =
      TermPeakProperties(fit.GetType(), fit.parm + term * fit.GetnParm());
  ASSERT_TRUE(props.has_value());
  EXPECT_NEAR(props->center, clicked.x, 1e-6);
  EXPECT_TRUE(Frame().isWindowModified());

  EXPECT_EQ(Action("actionUndo").text(), QStringLiteral("&Undo Add Peak"));
  Action("actionUndo").trigger();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(Frame().isWindowModified());
  Action("actionRedo").trigger();
  EXPECT_EQ(Doc().fitlib->GetFit(0)->GetnExp(), term + 1);
}

INSTANTIATE_TEST_SUITE_P(Types, AddPeakByType,
                         ::testing::Values(FitSetup{"Peaks", "Peaks", {kShapeConstant, 1, 0, 0, 0}},
                                           FitSetup{"Gauss", "Gauss", {3, 2, 0.5}},
                                           FitSetup{"Lognormal", "Lognormal", {}},
                                           FitSetup{"Poisson", "Poisson", {2, 3, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AddPeakTest, OffersItOnlyOnThePlotOfAFitThatTakesPeaks) {
  Open({{"Line", "Polynomial", {1, 1}}});
  EXPECT_FALSE(MenuAt(OnPlot(0.5, 0.5)).isEnabled());
  ASSERT_NE(Doc().fitlib->AddFit("Peak", "Gauss"), nullptr);
  EXPECT_TRUE(MenuAt(OnPlot(0.5, 0.5)).isEnabled());
  EXPECT_FALSE(MenuAt(QPoint(2, 2)).isEnabled());
}

// The last fit that takes peaks gets it, whatever fits follow.
TEST_F(AddPeakTest, GoesToTheLastFitThatTakesPeaks) {
  Open({{"First", "Gauss", {}}, {"Second", "Gauss", {}}, {"Line", "Polynomial", {1, 1}}});
  MenuAt(OnPlot(0.5, 0.5)).trigger();
  EXPECT_EQ(Doc().fitlib->GetFit(0)->GetnExp(), 0);
  EXPECT_EQ(Doc().fitlib->GetFit(1)->GetnExp(), 1);
  EXPECT_EQ(Doc().fitlib->GetFit(2)->GetnExp(), 2);
}

// Below 0 no peak can be placed: a message says so and nothing changes.
TEST_F(AddPeakTest, APlaceBelowZeroIsRefusedWithAMessage) {
  Open({{"Peak", "Gauss", {3, 2, 0.5}}}, -10, -1);
  const std::string before = Saved();
  MenuAt(OnPlot(0.5, 0.5)).trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("above 0"), std::string::npos) << messages[0];
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(Action("actionUndo").isEnabled());
}

}  // namespace
