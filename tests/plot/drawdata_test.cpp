#include <cmath>
#include <future>
#include <thread>

#include "plot/curveparmcache.h"
#include "plot/markerfigure.h"
#include "plot/plotmapping.h"
#include "tests/plot/graphtest.h"

namespace {

// A one-parameter model (p0 × x) that notes whether another thread could
// take the fit's lock while the view evaluated it.
template <bool ThreadSafe>
class LockProbe final : public Cfit {
 public:
  LockProbe() {
    nParm = 1;
    threadSafeTerms = ThreadSafe;
  }
  static Cfit *Create() { return new LockProbe; }
  const char *GetType() override { return ThreadSafe ? "SafeProbe" : "LockProbe"; }
  const char *GetFormula() override { return ""; }
  double FuncTerm(double x, int, double *p) override {
    ++evaluations;
    if (std::async(std::launch::async, [this] {
          if (!lock.try_lock()) return false;
          lock.unlock();
          return true;
        }).get())
      ++unlocked;
    return p[0] * x;
  }
  void DFuncTerm(double, int, double *, double *d) override { d[0] = 0; }
  int evaluations = 0;
  int unlocked = 0;

 protected:
  void LimitTerm(double *) override {}
};

// Holds a fit's lock on another thread, as a run does, until it ends.
class HeldLock {
 public:
  explicit HeldLock(Cfit &fit)
      : holder([&fit, this] {
          std::lock_guard guard(fit.lock);
          taken.set_value();
          release.get_future().wait();
        }) {
    taken.get_future().wait();
  }
  ~HeldLock() {
    release.set_value();
    holder.join();
  }

 private:
  std::promise<void> taken;
  std::promise<void> release;
  std::thread holder;
};

class DataTest : public GraphTest {
 protected:
  void DrawFits() {
    Record([](GraphDrawer &d) { d.DrawFits(); });
  }
  int MapX(double v) { return PlotMapping(doc, Plot()).X().Map(v); }
  int MapY(double v) { return PlotMapping(doc, Plot()).Y().Map(v); }
  // A Gaussian fit with one data point at (0.5, 0.5) and the given terms.
  Cfit &GaussFit(int terms) {
    Cfit &fit = AddFit();
    fit.AddData(0.5, 0.5);
    for (int t = 0; t < terms; ++t) {
      fit.AddParm(0.1, 0);
      fit.AddParm(0.3 + 0.2 * t, 0);
      fit.AddParm(0.1, 0);
    }
    return fit;
  }
};

TEST_F(DataTest, DefaultStyleDrawsOpenCirclesTermCurvesThenTheSum) {
  Cfit &fit = GaussFit(2);
  DrawFits();
  const auto &p = surface.primitives;
  ASSERT_EQ(p.size(), 4u);
  for (const RecordedPrimitive &r : p) {
    EXPECT_EQ(r.clip, Plot());
    EXPECT_TRUE(r.smooth);
  }
  // MapX(0.5) = 1300 + trunc(5040.5), MapY(0.5) = -7699 + trunc(3574.5); r = 120.
  EXPECT_EQ(p[0].kind, Kind::Ellipse);
  EXPECT_EQ(p[0].box, (TwipRect{6340 - 120, -4125 + 120, 6340 + 140, -4125 - 140}));
  EXPECT_EQ(p[0].pen, SurfacePen::Simple(20, 0x000000));
  EXPECT_EQ(p[0].brush, SurfaceBrush::Solid(0xFFFFFF));
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(p[1 + t].kind, Kind::Polyline);
    EXPECT_EQ(p[1 + t].pen, SurfacePen::Geometric(1, 20, 0xFF0000));  // blue
    ASSERT_EQ(p[1 + t].points.size(), 201u);
    EXPECT_EQ(p[1 + t].points[100], (TwipPoint{MapX(0.5), MapY(fit.Func_i(0.5, t))}));
  }
  EXPECT_EQ(p[3].kind, Kind::Polyline);
  EXPECT_EQ(p[3].pen, SurfacePen::Geometric(1, 20, 0x0000FF));  // red
  ASSERT_EQ(p[3].points.size(), 201u);
  EXPECT_EQ(p[3].points.front(), (TwipPoint{Plot().left, MapY(fit.Func(0.0))}));
  EXPECT_EQ(p[3].points.back(), (TwipPoint{Plot().right, MapY(fit.Func(1.0))}));
  EXPECT_EQ(p[3].points[40], (TwipPoint{MapX(0.2), MapY(fit.Func(0.2))}));
}

// Above a few hundred thousand points, markers without bars are sieved on a
// thread of their own and handed over as they come; the markers kept and
// their order must be those of the single pass that bars still take (these
// points have none).
TEST_F(DataTest, MarkersSievedBesideTheDrawingAreThoseOfOnePass) {
  Cfit &fit = AddFit();
  constexpr int kPoints = 300000;
  for (int i = 0; i < kPoints; ++i)
    fit.AddData(double(i) / kPoints, 0.5 + 0.3 * std::sin(i * 0.37) * std::cos(i * 1e-4));
  surface.pixel = {15.0, 15.0};
  const auto boxes = [&](int bars) {
    doc.plotStyle[0].errorBars = bars;
    DrawFits();
    std::vector<TwipRect> out;
    for (const RecordedPrimitive &p : Of(Kind::Ellipse)) out.push_back(p.box);
    return out;
  };
  const std::vector<TwipRect> split = boxes(0);
  const std::vector<TwipRect> onePass = boxes(1);
  EXPECT_GT(split.size(), 10000u);
  EXPECT_LT(split.size(), size_t(kPoints) / 2);
  EXPECT_TRUE(split == onePass);
}

TEST_F(DataTest, DivisionsSetTheCurvePoints) {
  GaussFit(1);
  for (int divisions : {10, 1000}) {
    doc.nDivision = divisions;
    DrawFits();
    EXPECT_EQ(Of(Kind::Polyline).back().points.size(), size_t(divisions) + 1);
  }
}

TEST_F(DataTest, MarkerBrushFollowsTheKind) {
  Cfit &fit = GaussFit(0);
  fit.AddData(0.2, 0.2);
  doc.plotStyle[0].dataColor = 0x00FF00;
  for (int kind = 1; kind <= 14; ++kind) {
    doc.plotStyle[0].marker = kind;
    DrawFits();
    const auto figures = kind <= 2 ? Of(Kind::Ellipse) : Of(Kind::Polygon);
    ASSERT_EQ(figures.size(), 2u) << kind;
    EXPECT_EQ(figures[0].pen, SurfacePen::Simple(20, 0x00FF00));
    EXPECT_EQ(figures[0].brush, SurfaceBrush::Solid(kind % 2 == 0 ? 0x00FF00 : 0xFFFFFF)) << kind;
  }
}

TEST_F(DataTest, ErrorBarsRunBetweenTheTwoEnds) {
  struct Case {
    const char *name;
    bool logY;
    double e1, e2;
    int marker;
    bool bar;
  };
  const Case cases[] = {
      {"linear 2 and 0", false, 2, 0, 1, true},      {"log 2 and 0", true, 2, 0, 1, true},
      {"reversed ends", false, 0.25, 0.75, 1, true}, {"both zero", false, 0, 0, 1, false},
      {"no marker", false, 2, 0, 0, false},          {"unknown marker", false, 2, 0, 15, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    doc.fitlib->ClearFit();
    doc.yLog = c.logY;
    doc.yMin = c.logY ? 0.1 : 0.0;
    doc.yMax = c.logY ? 10.0 : 1.0;
    doc.plotStyle[0].errorBars = 1;
    doc.plotStyle[0].marker = c.marker;
    AddFit().AddData(0.5, 0.5, c.e1, c.e2);
    DrawFits();
    const auto lines = Of(Kind::Line);
    if (!c.bar) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 3u);
    const int px = MapX(0.5), y1 = MapY(c.e1), y2 = MapY(c.e2);
    // On the log axis 0 cannot be placed: the bar runs to the top edge.
    if (c.logY) {
      EXPECT_EQ(y2, -1);
    }
    EXPECT_EQ(lines[0].points, (std::vector<TwipPoint>{{px, y1}, {px, y2}}));
    EXPECT_EQ(lines[1].points, (std::vector<TwipPoint>{{px - 100, y1}, {px + 100, y1}}));
    EXPECT_EQ(lines[2].points, (std::vector<TwipPoint>{{px - 100, y2}, {px + 100, y2}}));
    EXPECT_EQ(lines[0].clip, Plot());
    EXPECT_EQ(Of(Kind::Ellipse).size(), c.marker == 1 ? 1u : 0u);
  }
}

// Bars and markers go in point order, whether the surface has device
// pixels to sieve them by (points far apart keep every piece) or not.
TEST_F(DataTest, PointsWithAndWithoutBarsAreDrawnInPointOrder) {
  const struct Case {
    const char *name;
    DevicePixel pixel;
  } cases[] = {{"every twip counts", {}}, {"sieved by pixel", {1.0, 1.0}}};
  const PlotStyle &s = doc.plotStyle[0];
  doc.plotStyle[0].errorBars = 1;
  Cfit &fit = AddFit();
  const bool bars[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i)
    fit.AddData(0.2 + 0.2 * i, 0.5, bars[i] ? 0.4 : 0.0, bars[i] ? 0.6 : 0.0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    surface.pixel = c.pixel;
    DrawFits();
    // Per point its stem, caps and marker, or its marker alone.
    std::vector<Kind> expected;
    std::vector<TwipPoint> stems;
    std::vector<TwipRect> markers;
    for (int i = 0; i < 4; ++i) {
      const int x = MapX(0.2 + 0.2 * i);
      if (bars[i]) {
        expected.insert(expected.end(), {Kind::Line, Kind::Line, Kind::Line});
        stems.push_back({x, MapY(0.4)});
      }
      expected.push_back(Kind::Ellipse);
      markers.push_back(MarkerFigure::Of(s.marker, s.markerSize, x, MapY(0.5)).box);
    }
    std::vector<Kind> kinds;
    for (const RecordedPrimitive &p : surface.primitives) kinds.push_back(p.kind);
    ASSERT_EQ(kinds, expected);
    std::vector<TwipPoint> drawnStems;
    for (const RecordedPrimitive &p : Of(Kind::Line))
      if (p.points[0].x == p.points[1].x) drawnStems.push_back(p.points[0]);
    EXPECT_EQ(drawnStems, stems);
    std::vector<TwipRect> drawnMarkers;
    for (const RecordedPrimitive &p : Of(Kind::Ellipse)) drawnMarkers.push_back(p.box);
    EXPECT_EQ(drawnMarkers, markers);
  }
}

TEST_F(DataTest, CurveLeavingTheRangeIsClippedAtTheFrame) {
  Cfit &fit = AddFit("Line", 3);  // polynomial a0 + a1 x
  fit.AddParm(-1.0, 0);
  fit.AddParm(3.0, 0);
  doc.plotStyle[0].eachLine = 0;
  DrawFits();
  const auto curves = Of(Kind::Polyline);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_LT(curves[0].points.front().y, Plot().bottom);
  EXPECT_GT(curves[0].points.back().y, Plot().top);
  EXPECT_EQ(curves[0].clip, Plot());
  // The clip ends with the data, so the legend may reach beyond the frame.
  Record([](GraphDrawer &d) {
    d.DrawFits();
    d.DrawAxes();
  });
  EXPECT_FALSE(surface.primitives.back().clip.has_value());
}

TEST_F(DataTest, DataLineOnLogAxisRunsToTheTopEdgeThroughNonPositiveValues) {
  doc.yLog = 1;
  doc.yMin = 0.1;
  doc.yMax = 10;
  doc.plotStyle[0].dataLine = 2;
  doc.plotStyle[0].marker = 0;
  doc.plotStyle[0].markerWidth = 2;
  Cfit &fit = AddFit();
  fit.AddData(0.8, 1);
  fit.AddData(0.5, 0);
  fit.AddData(0.2, 1);
  DrawFits();
  const auto lines = Of(Kind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen, SurfacePen::Geometric(2, 40, 0));
  EXPECT_EQ(lines[0].points,
            (std::vector<TwipPoint>{{MapX(0.8), MapY(1)}, {MapX(0.5), -1}, {MapX(0.2), MapY(1)}}));
}

TEST_F(DataTest, StyleOutsideOneToFiveDrawsWithTheCurrentPen) {
  GaussFit(1);
  doc.plotStyle[0].funcLine = -1;
  doc.plotStyle[0].eachLine = 9;
  DrawFits();
  const auto curves = Of(Kind::Polyline);
  ASSERT_EQ(curves.size(), 2u);
  for (const RecordedPrimitive &c : curves) EXPECT_EQ(c.pen, SurfacePen());
}

TEST_F(DataTest, FitWithoutTermsOrDataDrawsNothing) {
  AddFit();
  doc.plotStyle[0].dataLine = 1;
  DrawFits();
  EXPECT_TRUE(surface.primitives.empty());
}

// Thread-safe terms are evaluated from a copy with the lock free, so that a
// run never waits for the model; other terms only under the lock.
TEST_F(DataTest, CurvesAreEvaluatedUnderTheFitsLockOnlyWhenTheirTermsAreNotThreadSafe) {
  doc.fitlib->AddCreate(LockProbe<false>::Create);
  doc.fitlib->AddCreate(LockProbe<true>::Create);
  doc.nDivision = 10;
  for (const bool threadSafe : {false, true}) {
    SCOPED_TRACE(threadSafe);
    doc.fitlib->ClearFit();
    Cfit *fit = doc.fitlib->AddFit("Probe", threadSafe ? "SafeProbe" : "LockProbe");
    ASSERT_NE(fit, nullptr);
    fit->AddParm(0.5, 0);
    DrawFits();
    const int evaluations = threadSafe ? static_cast<LockProbe<true> &>(*fit).evaluations
                                       : static_cast<LockProbe<false> &>(*fit).evaluations;
    const int unlocked = threadSafe ? static_cast<LockProbe<true> &>(*fit).unlocked
                                    : static_cast<LockProbe<false> &>(*fit).unlocked;
    EXPECT_EQ(evaluations, 2 * 11);  // the term curve and the sum
    EXPECT_EQ(unlocked, threadSafe ? evaluations : 0);
    EXPECT_TRUE(fit->lock.try_lock());  // and released afterwards
    fit->lock.unlock();
  }
}

// A view's repaint while a run holds the lock does not wait: it draws the
// curves from the copy it took last, and none before it has one.
TEST_F(DataTest, RepaintWhileTheLockIsHeldDrawsTheLastCopyWithoutWaiting) {
  Cfit &fit = GaussFit(1);
  doc.nDivision = 10;
  const auto curvesWith = [this](CurveParmCache &cache) {
    GraphDrawer drawer(doc, surface, layout, &cache);
    drawer.ComputeLayout(kArea);
    surface.primitives.clear();
    drawer.DrawFits();
    EXPECT_EQ(Of(Kind::Ellipse).size(), 1u);  // the data point is always drawn
    return Of(Kind::Polyline);
  };
  CurveParmCache cache;
  const auto before = curvesWith(cache);
  ASSERT_EQ(before.size(), 2u);
  {
    HeldLock run(fit);
    fit.parm[0] = 0.3;  // as the run writes it
    const auto during = curvesWith(cache);
    ASSERT_EQ(during.size(), 2u);
    for (size_t k = 0; k < 2; ++k) EXPECT_EQ(during[k].points, before[k].points);
    CurveParmCache fresh;
    EXPECT_TRUE(curvesWith(fresh).empty());
  }
  const auto after = curvesWith(cache);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after[1].points, before[1].points);
  EXPECT_EQ(after[1].points[5].y, MapY(fit.Func(0.5)));
}

}  // namespace
