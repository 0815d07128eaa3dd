// Writes the example documents of examples/: synthetic measurements with a
// little reproducible noise, fitted by the engine's Levenberg-Marquardt minimiser.
// Usage: makeexamples OUTPUT_DIRECTORY
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "analysis/guess.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"

namespace {

// Noise in -1 .. 1 from a fixed linear congruential sequence, so that every
// run writes the same points.
class Noise {
 public:
  double Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  }

 private:
  uint64_t state = 20260101;
};

Cfit *AddFit(CpelkoDoc &doc, const char *name, const char *type,
             std::initializer_list<double> guess) {
  Cfit *fit = doc.fitlib->AddFit(name, type);
  if (!fit) {
    std::fprintf(stderr, "makeexamples: no model type %s\n", type);
    std::exit(1);
  }
  for (double p : guess) fit->AddParm(p, 0);
  return fit;
}

void Legend(CpelkoDoc &doc, int fit, int32_t kind, const char *title) {
  LegendItem &item = doc.legendItem[doc.nLegendItem++];
  item.fitIndex = fit;
  item.kind = kind;
  item.title = title;
}

// Levenberg-Marquardt needs no tuning of its first step, unlike the
// conjugate-gradient run, whose default step overshoots on these data.
void Fit(Cfit &fit) {
  const int result = fit.LMFit();
  std::fprintf(stderr, "makeexamples: %s: result %d, %d iterations, error %g\n", fit.name, result,
               fit.GetCount(), fit.Error());
  if (result != kFitFinished) std::exit(1);
}

void Save(CpelkoDoc &doc, const std::filesystem::path &path) {
  if (const std::string error = doc.OnSaveDocument(path.string()); !error.empty()) {
    std::fprintf(stderr, "makeexamples: %s\n", error.c_str());
    std::exit(1);
  }
}

// Two Gaussian peaks on a broad background, which a third, wide Gaussian
// term takes up; the counts carry error bars of one square root.
void TwoPeaks(const std::filesystem::path &dir) {
  CpelkoDoc doc;
  doc.OnNewDocument();
  Cfit *fit = AddFit(doc, "Spectrum", "Gauss", {30, 3.8, 0.4, 20, 6.2, 0.5, 300, 5, 6});
  Noise noise;
  for (int k = 0; k <= 100; ++k) {
    const double x = 0.1 * k;
    const double clean =
        40 / (std::sqrt(2 * M_PI) * 0.35) * std::exp(-0.5 * std::pow((x - 4) / 0.35, 2)) +
        25 / (std::sqrt(2 * M_PI) * 0.6) * std::exp(-0.5 * std::pow((x - 6.3) / 0.6, 2)) +
        400 / (std::sqrt(2 * M_PI) * 8) * std::exp(-0.5 * std::pow((x - 5) / 8, 2));
    const double y = clean + std::sqrt(clean) * 0.8 * noise.Next();
    fit->AddData(x, y, y - std::sqrt(y), y + std::sqrt(y));
  }
  Fit(*fit);
  doc.AutoScale();
  doc.yMin = 0;
  doc.yMax = 80;
  doc.yInc = 10;
  doc.xTitle = "Energy (keV)";
  doc.yTitle = "Counts";
  doc.plotStyle[0].marker = 1;
  doc.plotStyle[0].markerSize = 10;
  doc.plotStyle[0].errorBars = 1;
  doc.plotStyle[0].capSize = 0;
  doc.plotStyle[0].funcWidth = 2;
  doc.plotStyle[0].eachLine = 2;
  doc.fontHeight = -14;
  Legend(doc, 0, kLegendData, "Measured");
  Legend(doc, 0, kLegendFunction, "Fit");
  Legend(doc, 0, kLegendEachFunction, "Components");
  Save(doc, dir / "twopeaks.pelko");
}

// A decay with a fast and a slow component over one decade, on a
// logarithmic rate axis.
void Decay(const std::filesystem::path &dir) {
  CpelkoDoc doc;
  doc.OnNewDocument();
  Cfit *fit = AddFit(doc, "Decay", "Exponential", {500, -1, 500, -0.1});
  Noise noise;
  for (int k = 0; k <= 48; ++k) {
    const double t = 0.25 * k;
    const double clean = 700 * std::exp(-1.2 * t) + 300 * std::exp(-0.08 * t);
    fit->AddData(t, clean * (1 + 0.02 * noise.Next()));
  }
  Fit(*fit);
  doc.xMin = 0;
  doc.xMax = 12;
  doc.xInc = 2;
  doc.yLog = 1;
  doc.yMin = 100;
  doc.yMax = 1000;
  doc.yInc = 200;
  doc.xTitle = "Time (ms)";
  doc.yTitle = "Rate (1/s)";
  doc.plotStyle[0].marker = 3;
  doc.plotStyle[0].markerSize = 8;
  doc.plotStyle[0].dataColor = 0x804000;
  doc.plotStyle[0].eachLine = 3;
  Legend(doc, 0, kLegendData, "Measured");
  Legend(doc, 0, kLegendFunction, "Two-exponential fit");
  Legend(doc, 0, kLegendEachFunction, "Components");
  Save(doc, dir / "decay.pelko");
}

// A diffraction pattern: two pseudo-Voigt peaks on a falling linear
// background, started from Guess's parameters as a user would.
void Peaks(const std::filesystem::path &dir) {
  Cpelkolib scratch;
  Cfit *truth = scratch.AddFit("truth", "Peaks");
  for (double p : {double(kShapePseudoVoigt), 300.0, 38.2, 1.2, 0.4,  //
                   double(kShapePseudoVoigt), 180.0, 44.5, 1.6, 0.6,  //
                   double(kShapeLinear), 40.0, -0.3, 0.0, 0.0})
    truth->AddParm(p, 0);

  CpelkoDoc doc;
  doc.OnNewDocument();
  Cfit *fit = AddFit(doc, "Pattern", "Peaks", {});
  Noise noise;
  for (int k = 0; k <= 250; ++k) {
    const double x = 30 + 0.1 * k;
    const double clean = truth->Func(x);
    const double y = clean + std::sqrt(clean) * 0.8 * noise.Next();
    fit->AddData(x, y, y - std::sqrt(y), y + std::sqrt(y));
  }
  if (const GuessResult guess = GuessFit(*fit, "PseudoVoigt*2, Linear"); !guess.Ok()) {
    std::fprintf(stderr, "makeexamples: %s: %s\n", fit->name, guess.error.c_str());
    std::exit(1);
  }
  Fit(*fit);
  doc.xMin = 30;
  doc.xMax = 55;
  doc.xInc = 5;
  doc.yMin = 0;
  doc.yMax = 250;
  doc.yInc = 50;
  doc.xTitle = "2-theta (degrees)";
  doc.yTitle = "Counts";
  doc.plotStyle[0].marker = 2;
  doc.plotStyle[0].markerSize = 6;
  doc.plotStyle[0].dataColor = 0x606060;
  doc.plotStyle[0].funcWidth = 2;
  doc.plotStyle[0].eachLine = 2;
  doc.fontHeight = -14;
  Legend(doc, 0, kLegendData, "Measured");
  Legend(doc, 0, kLegendFunction, "Peaks fit");
  Legend(doc, 0, kLegendEachFunction, "Peaks and background");
  Save(doc, dir / "peaks.pelko");
}

}  // namespace

int main(int argc, char *argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: makeexamples OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  TwoPeaks(dir);
  Decay(dir);
  Peaks(dir);
  return 0;
}
