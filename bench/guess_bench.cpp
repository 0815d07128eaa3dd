// How often a fit from Guess's parameters finds the peaks that made a
// spectrum: generated spectra (a fixed seed; 2–4 peaks of one shape at
// random positions, widths and areas on a linear or exponential background,
// with noise), each fitted by Levenberg-Marquardt from Guess's parameters,
// from a uniform random start, and from the generating parameters (what the
// criterion allows at best). A fit counts when every peak's centre is
// within a tenth of its FWHM and its area within 5%. Then the same spectra
// with the peak count "auto". Prints the shares and the time per guess.
//
//   guess_bench [spectra [noise [separation]]]
//
// spectra: how many (60); noise: its standard deviation as a share of the
// smallest peak's height (0.02); separation: the least distance of two
// centres in units of the wider FWHM (1.2).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/guess.h"
#include "analysis/peakproperties.h"
#include "analysis/shapecatalogue.h"
#include "pelko/pelkolib.h"

namespace {

constexpr double xLo = 0, xHi = 100;
constexpr int points = 500;

struct Spectrum {
  int shape;
  int peaks;
  int background;
  std::vector<double> parm;  // the peaks, then the background term
  std::vector<double> x, y;
};

double Uniform(std::mt19937_64 &rng, double lo, double hi) {
  return lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(rng);
}

// A peak term of `shape` with random widths (and η) and the given centre and area.
std::vector<double> RandomPeak(std::mt19937_64 &rng, int shape, double centre, double area) {
  std::vector<double> p = {static_cast<double>(shape), area, centre, Uniform(rng, 2, 8), 0};
  if (shape == kShapePseudoVoigt) p[4] = Uniform(rng, 0.2, 0.8);
  if (shape == kShapeVoigt) {
    p[3] = Uniform(rng, 1, 5);
    p[4] = Uniform(rng, 1, 5);
  }
  return p;
}

double Fwhm(const double *p) { return TermPeakProperties("Peaks", p)->fwhm; }

struct Settings {
  int spectra = 60;
  double noise = 0.02;
  double separation = 1.2;
};

Spectrum Generate(std::mt19937_64 &rng, int index, const Settings &settings) {
  Spectrum s;
  s.shape = index % 4;  // Gauss, Lorentz, PseudoVoigt, Voigt in turn
  s.background = index / 4 % 2 ? kShapeExponential : kShapeLinear;
  s.peaks = 2 + static_cast<int>(Uniform(rng, 0, 3));
  // Centres apart by a least multiple of the wider FWHM of any two: peaks
  // that overlap but that the data can tell apart.
  for (;;) {
    s.parm.clear();
    for (int k = 0; k < s.peaks; ++k) {
      const auto p = RandomPeak(rng, s.shape, Uniform(rng, 12, 88), Uniform(rng, 20, 100));
      s.parm.insert(s.parm.end(), p.begin(), p.end());
    }
    bool apart = true;
    for (int a = 0; a < s.peaks; ++a)
      for (int b = 0; b < a; ++b)
        apart =
            apart && std::fabs(s.parm[a * 5 + 2] - s.parm[b * 5 + 2]) >=
                         settings.separation * std::max(Fwhm(&s.parm[a * 5]), Fwhm(&s.parm[b * 5]));
    if (apart) break;
  }
  if (s.background == kShapeLinear) {
    s.parm.insert(s.parm.end(),
                  {kShapeLinear, Uniform(rng, 0, 10), Uniform(rng, -0.05, 0.05), 0, 0});
  } else {
    s.parm.insert(s.parm.end(),
                  {kShapeExponential, Uniform(rng, 5, 30), Uniform(rng, 20, 80), 0, 0});
  }
  std::unique_ptr<Cfit> model(Cpeaks::Create());
  for (double p : s.parm) model->AddParm(p, 0);
  double smallest = INFINITY;
  for (int k = 0; k < s.peaks; ++k)
    smallest = std::min(smallest, TermPeakProperties("Peaks", &s.parm[k * 5])->height);
  std::normal_distribution<double> noise(0, settings.noise * smallest);
  for (int j = 0; j < points; ++j) {
    const double x = xLo + (xHi - xLo) * j / (points - 1);
    s.x.push_back(x);
    s.y.push_back(model->Func(x) + noise(rng));
  }
  return s;
}

// LM from `start`; true when every generating peak is found again.
bool FitsThePeaks(const Spectrum &s, const std::vector<double> &start) {
  std::unique_ptr<Cfit> fit(Cpeaks::Create());
  for (int j = 0; j < points; ++j) fit->AddData(s.x[j], s.y[j]);
  for (double p : start) fit->AddParm(p, 0);
  if (fit->LMFit() == kFitFailed) return false;
  struct Peak {
    double centre, area, fwhm;
  };
  const auto peaks = [](const double *p, int nExp) {
    std::vector<Peak> v;
    for (int t = 0; t < nExp; ++t) {
      const auto props = TermPeakProperties("Peaks", p + t * kPeaksParms);
      if (props) v.push_back({props->center, props->area, props->fwhm});
    }
    std::sort(v.begin(), v.end(), [](const Peak &a, const Peak &b) { return a.centre < b.centre; });
    return v;
  };
  const std::vector<Peak> truth = peaks(s.parm.data(), s.peaks + 1);
  const std::vector<Peak> found = peaks(fit->parm, fit->GetnExp());
  if (found.size() != truth.size()) return false;
  for (size_t k = 0; k < truth.size(); ++k) {
    if (std::fabs(found[k].centre - truth[k].centre) > 0.1 * truth[k].fwhm) return false;
    if (std::fabs(found[k].area - truth[k].area) > 0.05 * truth[k].area) return false;
  }
  return true;
}

// Every parameter drawn from a wide box around what such spectra hold.
std::vector<double> RandomStart(std::mt19937_64 &rng, const Spectrum &s) {
  std::vector<double> p;
  for (int k = 0; k < s.peaks; ++k) {
    auto peak = RandomPeak(rng, s.shape, Uniform(rng, xLo, xHi), Uniform(rng, 0, 150));
    peak[3] = Uniform(rng, 0.5, 10);
    if (s.shape == kShapeVoigt) peak[4] = Uniform(rng, 0.5, 10);
    p.insert(p.end(), peak.begin(), peak.end());
  }
  if (s.background == kShapeLinear) {
    p.insert(p.end(), {kShapeLinear, Uniform(rng, -10, 20), Uniform(rng, -0.1, 0.1), 0, 0});
  } else {
    p.insert(p.end(), {kShapeExponential, Uniform(rng, 0, 50), Uniform(rng, 5, 100), 0, 0});
  }
  return p;
}

std::string ShapeList(const Spectrum &s, const std::string &count) {
  return std::string(Shape(s.shape).name) + "*" + count + ", " + Shape(s.background).name;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char **argv) {
  Settings settings;
  if (argc > 1) settings.spectra = std::max(1, std::atoi(argv[1]));
  if (argc > 2) settings.noise = std::atof(argv[2]);
  if (argc > 3) settings.separation = std::atof(argv[3]);
  const int spectra = settings.spectra;
  std::mt19937_64 rng(20240617);
  int guessed = 0, random = 0, truth = 0, both = 0, autoRight = 0, autoFits = 0, failures = 0;
  double guessTime = 0, autoTime = 0;
  std::printf("%-4s %-12s %-11s %5s  %-6s %-6s %-6s  %s\n", "#", "shape", "background", "peaks",
              "guess", "random", "truth", "auto: count, fits");
  for (int i = 0; i < spectra; ++i) {
    const Spectrum s = Generate(rng, i, settings);
    const auto t0 = std::chrono::steady_clock::now();
    const GuessResult g =
        Guess("Peaks", s.x.data(), s.y.data(), points, ShapeList(s, std::to_string(s.peaks)));
    guessTime += Seconds(std::chrono::steady_clock::now() - t0);
    const bool okGuess = g.Ok() && FitsThePeaks(s, g.parm);
    const bool okRandom = FitsThePeaks(s, RandomStart(rng, s));
    const bool okTruth = FitsThePeaks(s, s.parm);
    const auto t1 = std::chrono::steady_clock::now();
    const GuessResult a = Guess("Peaks", s.x.data(), s.y.data(), points, ShapeList(s, "auto"));
    autoTime += Seconds(std::chrono::steady_clock::now() - t1);
    const bool okAuto = a.Ok() && FitsThePeaks(s, a.parm);
    guessed += okGuess;
    random += okRandom;
    truth += okTruth;
    both += okTruth && okGuess;
    autoRight += a.Ok() && a.count == s.peaks;
    autoFits += okAuto;
    failures += !g.Ok();
    std::printf("%-4d %-12s %-11s %5d  %-6s %-6s %-6s  %d %s%s%s\n", i, Shape(s.shape).name,
                Shape(s.background).name, s.peaks, okGuess ? "yes" : "NO", okRandom ? "yes" : "no",
                okTruth ? "yes" : "no", a.count, okAuto ? "yes" : "no",
                g.Ok() ? "" : ("  guess: " + g.error).c_str(),
                g.note.empty() ? "" : ("  note: " + g.note).c_str());
  }
  const auto share = [&](int k) { return 100.0 * k / spectra; };
  std::printf(
      "\n%d spectra, %d points each, noise %.3g of the smallest height, centres %.3g FWHM apart or "
      "more\n",
      spectra, points, settings.noise, settings.separation);
  std::printf("Guess + LM finds the peaks:        %5.1f%%  (%d)\n", share(guessed), guessed);
  std::printf("random start + LM finds them:      %5.1f%%  (%d)\n", share(random), random);
  std::printf("true start + LM (the best there is): %3.1f%%  (%d)\n", share(truth), truth);
  std::printf("Guess + LM where the true start succeeds: %.1f%%  (%d of %d)\n",
              truth ? 100.0 * both / truth : 0.0, both, truth);
  std::printf(
      "\"auto\" picks the true count:       %5.1f%%  (%d), and its fit finds the peaks: %.1f%%\n",
      share(autoRight), autoRight, share(autoFits));
  std::printf("Guess refused:                     %d\n", failures);
  std::printf("time per guess: %.3f ms; per \"auto\" guess (with its fits): %.1f ms\n",
              1e3 * guessTime / spectra, 1e3 * autoTime / spectra);
}
