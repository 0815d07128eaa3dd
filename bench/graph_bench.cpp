// Painting a heavy graph (10 fits × 10,000 points with markers and error
// bars, three-term curves at 1,000 divisions) into a 1,400 × 1,000 image,
// beside the same primitives painted with bare QPainter calls; the paint
// time of one fit of three Gaussian terms against its number of points; and
// that fit with the residual panel, the confidence band or a fit range.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>
#include <mutex>

#include "document/pelkodoc.h"
#include "plot/graphdrawer.h"
#include "plot/qt/graphrender.h"
#include "plot/qt/qpaintersurface.h"
#include "tests/support/plot/largedata.h"
#include "tests/support/plot/recordingsurface.h"

namespace {

constexpr int kFits = 10;
constexpr int kPoints = 10000;
constexpr QSize kSize(1400, 1000);

QGuiApplication &App() {
  static int argc = 1;
  static char name[] = "graph_bench";
  static char *argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

void FillDocument(CpelkoDoc &doc) {
  doc.xMax = 10;
  doc.xInc = 2;
  doc.yMax = 3;
  doc.yInc = 0.5;
  doc.nDivision = 1000;
  for (int f = 0; f < kFits; ++f) {
    Cfit *fit = doc.fitlib->AddFit(("Fit " + std::to_string(f + 1)).c_str(), 0);
    for (int t = 0; t < 3; ++t)
      for (double p : {1.0 + 0.1 * f, 2.0 + 3.0 * t, 0.5 + 0.1 * t}) fit->AddParm(p, 0);
    for (int i = 0; i < kPoints; ++i) {
      const double x = 10.0 * i / kPoints;
      const double y = fit->Func(x) + 0.05 * std::sin(i * 0.37 + f);
      fit->AddData(x, y, y - 0.05, y + 0.05);
    }
    doc.plotStyle[f].errorBars = 1;
  }
}

QImage MakeImage(QSize size = kSize) {
  QImage image(size, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

void BM_GraphDrawer(benchmark::State &state) {
  App();
  CpelkoDoc doc;
  FillDocument(doc);
  QImage image = MakeImage();
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    benchmark::DoNotOptimize(DrawGraph(painter, doc, kSize));
  }
}

QColor Color(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The same picture with QPainter calls in device pixels, the plot rectangle
// taken from one layout pass.
void BM_BareQPainter(benchmark::State &state) {
  App();
  CpelkoDoc doc;
  FillDocument(doc);
  QImage image = MakeImage();
  GraphLayout layout;
  {
    QPainter painter(&image);
    layout = DrawGraph(painter, doc, kSize);
  }
  const double s = 96.0 / 1440.0;
  const TwipRect &r = layout.plotRect;
  const double L = r.left * s, T = -r.top * s, R = r.right * s, B = -r.bottom * s;
  auto px = [&](double x) { return L + (x - doc.xMin) / (doc.xMax - doc.xMin) * (R - L); };
  auto py = [&](double y) { return B - (y - doc.yMin) / (doc.yMax - doc.yMin) * (B - T); };
  QFont font("Arial");
  font.setPointSizeF(19);
  std::vector<QPointF> points(1001);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.drawText(QPointF(L + 200, B + 60), "X Axis Title");
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(QRectF(QPointF(L, T), QPointF(R, B)));
    for (int i = 0; i <= 5; ++i) {
      const double x = L + i * (R - L) / 5, y = B - i * (B - T) / 6;
      p.drawLine(QLineF(x, T, x, T + 10));
      p.drawLine(QLineF(x, B, x, B - 10));
      p.drawLine(QLineF(L, y, L + 10, y));
      p.drawLine(QLineF(R, y, R - 10, y));
      p.drawText(QPointF(x, B + 25), QString::number(i * 2));
      p.drawText(QPointF(L - 40, y), QString::number(i * 0.5));
    }
    p.setClipRect(QRect(QPoint(qRound(L), qRound(T)), QPoint(qRound(R), qRound(B))));
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int f = 0; f < kFits; ++f) {
      Cfit &fit = *doc.fitlib->GetFit(f);
      const PlotStyle &st = doc.plotStyle[f];
      p.setPen(QPen(Color(st.dataColor), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(st.marker % 2 == 0 ? Color(st.dataColor) : QColor(Qt::white));
      const double m = st.markerSize * 10 * s, cap = st.capSize * 10 * s;
      for (int i = 0; i < fit.GetnData(); ++i) {
        double x, y, e1, e2;
        fit.GetData(i, &x, &y, &e1, &e2);
        const double cx = px(x), cy = py(y), y1 = py(e1), y2 = py(e2);
        p.drawLine(QLineF(cx, y1, cx, y2));
        p.drawLine(QLineF(cx - cap, y1, cx + cap, y1));
        p.drawLine(QLineF(cx - cap, y2, cx + cap, y2));
        if (st.marker <= 2) {
          p.drawEllipse(QRectF(cx - m, cy - m, 2 * m + 1.0, 2 * m + 1.0));
        } else {
          const QPointF square[] = {
              {cx - m, cy + m}, {cx + m, cy + m}, {cx + m, cy - m}, {cx - m, cy - m}};
          p.drawPolygon(square, 4);
        }
      }
      std::lock_guard<std::recursive_mutex> guard(fit.lock);
      const double step = (doc.xMax - doc.xMin) / doc.nDivision;
      p.setPen(QPen(Color(st.eachColor), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
      for (int t = 0; t < fit.GetnExp(); ++t) {
        for (int k = 0; k <= doc.nDivision; ++k) {
          const double x = k * step + doc.xMin;
          points[k] = QPointF(px(x), py(fit.Func_i(x, t)));
        }
        p.drawPolyline(points.data(), doc.nDivision + 1);
      }
      p.setPen(QPen(Color(st.funcColor), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
      for (int k = 0; k <= doc.nDivision; ++k) {
        const double x = k * step + doc.xMin;
        points[k] = QPointF(px(x), py(fit.Func(x)));
      }
      p.drawPolyline(points.data(), doc.nDivision + 1);
    }
  }
}

// The drawing logic alone, on the recording surface.
void BM_GraphDrawerRecording(benchmark::State &state) {
  CpelkoDoc doc;
  FillDocument(doc);
  const TwipRect area{0, 0, kSize.width() * 15, -kSize.height() * 15};
  for (auto _ : state) {
    RecordingSurface surface;
    GraphLayout layout;
    GraphDrawer(doc, surface, layout).Paint(&area);
    benchmark::DoNotOptimize(surface.primitives.size());
  }
}

// One fit of three Gaussian terms with range(0) points into a 1,000 × 800
// image: open circles (the default style), or with range(1) also a data
// line, error bars and filled squares; range(2) 0 draws every figure, as
// painting did before figures hidden by later ones were left out. The
// counters tell how many lines, figures and polyline segments are drawn.
void BM_PaintPoints(benchmark::State &state) {
  App();
  CpelkoDoc doc;
  SetLargeDataAxes(doc);
  AddLargeDataFit(doc, static_cast<int>(state.range(0)));
  if (state.range(1)) {
    PlotStyle &s = doc.plotStyle[0];
    s.dataLine = 1;
    s.errorBars = 1;
    s.marker = 4;
  }
  const QSize size(1000, 800);
  QImage image = MakeImage(size);
  {
    // The figures a 96 dpi image is sent, counted once.
    RecordingSurface recording;
    if (state.range(2)) recording.pixel = {15.0, 15.0};
    GraphLayout layout;
    const TwipRect area{0, 0, size.width() * 15, -size.height() * 15};
    GraphDrawer(doc, recording, layout).Paint(&area);
    std::map<RecordedPrimitive::Kind, int> kinds;
    int segments = 0;
    for (const RecordedPrimitive &p : recording.primitives) {
      ++kinds[p.kind];
      if (p.kind == RecordedPrimitive::Kind::Polyline) segments += int(p.points.size()) - 1;
    }
    state.counters["lines"] = kinds[RecordedPrimitive::Kind::Line];
    state.counters["figures"] =
        kinds[RecordedPrimitive::Kind::Ellipse] + kinds[RecordedPrimitive::Kind::Polygon];
    state.counters["segments"] = segments;
  }
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface surface(painter);
    if (!state.range(2)) surface.DrawEveryFigure();
    GraphLayout layout;
    const TwipRect area = surface.AreaOf(size.width(), size.height());
    GraphDrawer(doc, surface, layout).Paint(&area);
    benchmark::DoNotOptimize(layout);
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}

// One fit of three Gaussian terms with range(0) points into a 1,000 × 800
// image with range(1): 0 nothing more, 1 the residual panel, 2 the
// confidence band, 3 both, 4 a fit range that dims half the points. The
// covariance is computed before, as a run leaves it.
void BM_PaintPanels(benchmark::State &state) {
  App();
  CpelkoDoc doc;
  SetLargeDataAxes(doc);
  Cfit &fit = AddLargeDataFit(doc, static_cast<int>(state.range(0)));
  const int64_t panels = state.range(1);
  doc.showResiduals = panels == 1 || panels == 3;
  doc.showBand = panels == 2 || panels == 3;
  if (panels == 4) fit.SetRange(0, 5);
  if (fit.CalcErrors() != kLMErrorsAvailable) state.SkipWithError("no covariance");
  const QSize size(1000, 800);
  QImage image = MakeImage(size);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    benchmark::DoNotOptimize(DrawGraph(painter, doc, size));
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_GraphDrawer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDrawerRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPoints)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}, {0, 1}})
    ->ArgNames({"points", "lines", "reduced"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPanels)
    ->ArgsProduct({{10000, 1000000}, {0, 1, 2, 3, 4}})
    ->ArgNames({"points", "panels"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
