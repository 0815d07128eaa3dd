// The pelko program run as a process for scripted use, with no display and
// no platform chosen by the caller.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "tests/support/twopeakdata.h"
#include "texts/parmtext.h"

namespace {

// What one run of the program left behind. status is the exit code, or -1 when the process did not
// end normally (it crashed or was killed), so such a run cannot be mistaken for a status the
// program chose. out and err hold its whole standard output and standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A Gaussian term f/(√(2π)·σ)·exp(−(x−μ)²/(2σ²)) with f 3, μ 0.7, σ 1.2.
double Peak(double x) {
  // u is the distance from μ 0.7. 2.88 is 2σ² with σ 1.2 (2·1.44), so this is the Gaussian from
  // the comment above, written out in full.
  const double u = x - 0.7;
  return 3.0 / (1.2 * std::sqrt(2 * M_PI)) * std::exp(-u * u / 2.88);
}

// Each test gets a fresh temporary directory, dir, and every run starts with it as its working
// directory. The program can therefore be given bare file names, and Files() sees exactly what the
// runs left there.
class BatchTest : public ::testing::Test {
 protected:
  // A run that does not end within wait (milliseconds) is killed; with
  // memory, the process has no more address space than that many bytes.
  Outcome Pelko(const QStringList &args, int wait = 300000, rlim_t memory = 0) {
    QProcess process;
    // A memory of 0 means no limit. Otherwise the soft and hard RLIMIT_AS are both set in the
    // child after the fork and before the program starts, so only pelko is limited and the test
    // process is not.
    if (memory) {
      process.setChildProcessModifier([memory] {
        const struct rlimit limit = {memory, memory};
        ::setrlimit(RLIMIT_AS, &limit);
      });
    }
    // The variables are removed from a copy of the test's own environment. Every run is then
    // headless, whatever the machine running the tests has set, and
    // WithoutADisplayABadStartIsOneLine relies on that for its exact message.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    // PELKO_EXECUTABLE is a macro given by the build; it names the program under test.
    process.start(QStringLiteral(PELKO_EXECUTABLE), args);
    // A timeout records a failure but lets the test go on. The process is killed, then waited for
    // again, so that its exit status and buffered output can still be read.
    if (!process.waitForFinished(wait)) {
      ADD_FAILURE() << "pelko did not end";
      process.kill();
      process.waitForFinished();
    }
    // Both pipes are read only after the process has finished, so out and err hold everything it
    // wrote.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }

  // A path inside the temporary directory, for the test's own file access. The program itself is
  // given the bare name, since its working directory is the same.
  QString Path(const QString &name) const { return dir.filePath(name); }

  // A document with the Gaussian's 200 points and a first guess beside it.
  QString WritePeakDocument(const QString &name) {
    CpelkoDoc doc;
    doc.OnNewDocument();
    Cfit *fit = doc.fitlib->AddFit("Peak", "Gauss");
    for (int i = 0; i < 200; ++i) {
      const double x = -5 + 0.05 * i;
      fit->AddData(x, Peak(x));
    }
    for (double p : {2.5, 0.5, 1.0}) fit->AddParm(p, 0);
    doc.AutoScale();
    EXPECT_EQ(doc.OnSaveDocument(Path(name).toStdString()), "");
    return name;
  }

  // An ASSERT inside this void helper returns only from the helper, so the calling test goes on
  // even if the file could not be opened.
  void WriteText(const QString &name, const QByteArray &text) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // Names of the regular files, hidden ones included, so that any leftover file a run writes
  // beside its outputs would show up in the comparisons.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  // Flattens the values term by term. The value of term t, parameter j lands at index
  // t·GetnParm()+j; the gradient and fixed flag are read and dropped.
  static std::vector<double> Parameters(Cfit &fit) {
    std::vector<double> values;
    for (int t = 0; t < fit.GetnExp(); ++t) {
      for (int j = 0; j < fit.GetnParm(); ++j) {
        double value = 0, grad = 0;
        int fixed = 0;
        fit.GetParm(t, j, &value, &grad, &fixed);
        values.push_back(value);
      }
    }
    return values;
  }

  // QTemporaryDir removes itself and its contents when the fixture is destroyed, so no test sees
  // another test's files.
  QTemporaryDir dir;
};

TEST_F(BatchTest, ConjugateGradientsReachTheKnownParameters) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const Outcome run =
      Pelko({"peak.pelko", "--fit", "0", "--method", "cg", "--save", "fitted.pelko"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Progress and the end message go to standard error; standard output is kept for the parameter
  // text.
  EXPECT_NE(run.err.find("Fitting is finished.\nError : "), std::string::npos) << run.err;

  CpelkoDoc fitted;
  ASSERT_TRUE(fitted.OnOpenDocument(Path("fitted.pelko").toStdString()).ok);
  Cfit *fit = fitted.fitlib->GetFit(0);
  ASSERT_NE(fit, nullptr);
  const std::vector<double> values = Parameters(*fit);
  const std::vector<double> expected = {3.0, 0.7, 1.2};
  ASSERT_EQ(values.size(), expected.size());
  // The data come from the model itself with no noise, so the fit can land within 1e-6 of the true
  // values.
  for (std::size_t j = 0; j < expected.size(); ++j) EXPECT_NEAR(values[j], expected[j], 1e-6);
  // Standard output holds the parameter text, which --parameters reads back.
  const std::vector<ParmEntry> printed = ReadParmText(run.out);
  // The printed text is rounded, hence the looser 1e-5 when it is read back with ReadParmText.
  ASSERT_EQ(printed.size(), expected.size()) << run.out;
  for (std::size_t j = 0; j < expected.size(); ++j)
    EXPECT_NEAR(printed[j].value, expected[j], 1e-5);
  // Only the input and the requested output exist afterwards: the run leaves no temporary or
  // backup file.
  EXPECT_EQ(Files(), QStringList({"fitted.pelko", "peak.pelko"}));
}

TEST_F(BatchTest, LevenbergMarquardtPrintsStandardErrors) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // Here the fit is chosen by its name instead of its position.
  const Outcome run = Pelko({"peak.pelko", "--fit", "Peak", "--method", "lm"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Fitting is finished."), std::string::npos) << run.err;
  const QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
  // Standard output has two non-empty lines: the parameter names, then one cell per parameter.
  ASSERT_EQ(lines.size(), 2) << run.out;
  EXPECT_EQ(lines[0], QStringLiteral("f\tmu\tsig"));
  const QStringList cells = lines[1].split('\t');
  ASSERT_EQ(cells.size(), 3);
  const double expected[] = {3.0, 0.7, 1.2};
  for (int j = 0; j < 3; ++j) {
    // U+00B1 is the plus-minus sign, which separates each value from its standard error.
    EXPECT_TRUE(cells[j].contains(QStringLiteral(" \u00b1 "))) << cells[j].toStdString();
    // The text before the first space is the value itself.
    EXPECT_NEAR(cells[j].section(' ', 0, 0).toDouble(), expected[j], 1e-6);
  }
  EXPECT_EQ(Files(), QStringList({"peak.pelko"}));  // nothing saved unless asked
}

// A whole fit from a data file and a parameter text, as the Data and
// Function dialogs read them; "#" keeps a value fixed.
TEST_F(BatchTest, DataFilesMakeAFitWithoutADocument) {
  // The same points are written tab-separated as .txt and comma-separated as .csv, and both must
  // give the same fit.
  struct Format {
    const char *name;
    char separator;
  };
  for (const Format format : {Format{"points.txt", '\t'}, Format{"points.csv", ','}}) {
    SCOPED_TRACE(format.name);
    // A line of words and a blank line come first, with CRLF endings throughout; both lines must
    // be skipped.
    QByteArray text = "no numbers here\r\n\r\n";
    // 17 significant digits are enough for every double to read back exactly, so the file holds
    // the same points as WritePeakDocument.
    for (int i = 0; i < 200; ++i) {
      const double x = -5 + 0.05 * i;
      text += QByteArray::number(x, 'g', 17) + format.separator +
              QByteArray::number(Peak(x), 'g', 17) + "\r\n";
    }
    WriteText(QString::fromLatin1(format.name), text);
    // Spaces and newlines both separate values, so "2.5  0.5\n1.2#" makes one Gauss term of three
    // values. The "#" fixes sig at 1.2, its true value, so cg can still bring mu to 0.7.
    const Outcome run =
        Pelko({"--data", format.name, "--fit", "Made", "--type", "gauss", "--parameters",
               "2.5  0.5\n1.2#", "--method", "cg", "--save", "made.pelko"});
    ASSERT_EQ(run.status, 0) << run.err;
    CpelkoDoc made;
    ASSERT_TRUE(made.OnOpenDocument(Path("made.pelko").toStdString()).ok);
    ASSERT_EQ(made.fitlib->GetnFit(), 1);
    Cfit &fit = *made.fitlib->GetFit(0);
    EXPECT_STREQ(fit.name, "Made");
    // The type was given as "gauss" and is stored as "Gauss", so type names are matched without
    // regard to case.
    EXPECT_STREQ(fit.GetType(), "Gauss");
    EXPECT_EQ(fit.GetnData(), 200);  // a line without two or four numbers adds no point
    double value = 0, grad = 0;
    int fixed = 0;
    fit.GetParm(0, 2, &value, &grad, &fixed);
    EXPECT_EQ(fixed, 1);
    // An exact comparison: a fixed value is never moved by the fit.
    EXPECT_EQ(value, 1.2);
    fit.GetParm(0, 1, &value, &grad, &fixed);
    EXPECT_NEAR(value, 0.7, 1e-6);
    // The axis limits span the points, −5 to 4.95, which the margins of ±4.9 check.
    EXPECT_LT(made.xMin, -4.9);  // the axes follow the data, as after the Data dialog
    EXPECT_GT(made.xMax, 4.9);
  }
}

// --bound keeps a parameter within its bounds: a start outside is moved
// inside with a message, the run ends on the bound, which the printed
// table, the report and the saved document say.
TEST_F(BatchTest, BoundsHoldARunAndGoWithTheDocument) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // Terms are counted from 1 here, and "MU" still finds mu, so parameter names match without
  // regard to case. Both "--bound X" and "--bound=X" forms are accepted, and an empty side such as
  // "0.5:" leaves that side open.
  const Outcome run = Pelko({"peak.pelko", "--fit", "Peak", "--bound", "1.MU=-1:0.4",
                             "--bound=1.sig=0.5:", "--method", "lm", "--report", "fit.json",
                             "--save", "bounded.pelko"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The start of mu, 0.5, is above the upper bound 0.4 and is moved to it. Since the true mu is
  // 0.7, the fit also ends on that bound.
  EXPECT_NE(run.err.find("pelko: --bound '1.MU=-1:0.4': the start 0.5 lies outside the bounds; "
                         "moved to 0.4\n"),
            std::string::npos)
      << run.err;
  // The start of sig, 1.0, already lies within 0.5 to infinity, so no message names it.
  EXPECT_EQ(run.err.find("1.sig"), std::string::npos) << "a start inside moves not";
  EXPECT_NE(run.out.find("\t0.4 (at upper bound)\t"), std::string::npos) << run.out;

  QFile report(Path(QStringLiteral("fit.json")));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const std::string json = report.readAll().toStdString();
  // The JSON writes 17 significant digits, which is how the double nearest 0.4 appears. A
  // parameter resting on a bound has a null stderr.
  const std::string bound = "0.40000000000000002";  // 0.4 to the last bit
  EXPECT_NE(json.find("\"name\": \"mu\", \"value\": " + bound +
                      ", \"stderr\": null, \"fixed\": false, \"lower\": -1, \"upper\": " + bound +
                      ", \"at_limit\": \"upper\"}"),
            std::string::npos)
      << json;

  CpelkoDoc saved;
  ASSERT_TRUE(saved.OnOpenDocument(Path("bounded.pelko").toStdString()).ok);
  Cfit &fit = *saved.fitlib->GetFit(0);
  double lower = 0, upper = 0;
  // The document counts terms from 0, while --bound counts them from 1, so term 0, parameter 1 is
  // the mu bounded by "1.MU".
  fit.GetBounds(0, 1, &lower, &upper);
  EXPECT_EQ(lower, -1);
  EXPECT_EQ(upper, 0.4);
  fit.GetBounds(0, 2, &lower, &upper);
  EXPECT_EQ(lower, 0.5);
  // The open upper side of "0.5:" is saved as infinity.
  EXPECT_EQ(upper, INFINITY);
  // mu stays exactly on its bound after saving and reopening.
  EXPECT_EQ(Parameters(fit)[1], 0.4);
}

// --formula makes a fit of the model as typed: its parameters in the order
// their names appear, fitted and saved with the formula; a faulty formula
// is refused with its column.
TEST_F(BatchTest, AFormulaMakesAFitOfItsOwn) {
  // There are 100 noise-free points at x 0 to 9.9 of 2.5·e^(−x/1.5)+0.25, so A 2.5, tau 1.5 and c
  // 0.25 are exact.
  QByteArray text;
  for (int i = 0; i < 100; ++i) {
    const double x = 0.1 * i;
    text += QByteArray::number(x, 'g', 17) + " " +
            QByteArray::number(2.5 * std::exp(-x / 1.5) + 0.25, 'g', 17) + "\n";
  }
  WriteText("decay.txt", text);
  // Started from given values or from a guess.
  for (const auto &[option, value] :
       {std::pair{"--parameters", "1 1 0"}, std::pair{"--guess", "1"}}) {
    // Both starts, given values and a guess, must reach the same parameters.
    SCOPED_TRACE(option);
    const Outcome run =
        Pelko({"--data", "decay.txt", "--fit", "D", "--formula", "A*exp(-x/tau) + c", option, value,
               "--method", "lm", "--save", "d.pelko"});
    ASSERT_EQ(run.status, 0) << run.err;
    CpelkoDoc made;
    ASSERT_TRUE(made.OnOpenDocument(Path("d.pelko").toStdString()).ok);
    // The reference form of dynamic_cast throws std::bad_cast when the saved fit is not a
    // Cformula, which gtest reports as a failure.
    auto &fit = dynamic_cast<Cformula &>(*made.fitlib->GetFit(0));
    EXPECT_STREQ(fit.GetFormulaText(), "A*exp(-x/tau) + c");
    // The expected values are in the order the names first appear in the formula: A, tau, c.
    const double want[] = {2.5, 1.5, 0.25};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(fit.parm[j], want[j], 1e-8);
  }

  // The closing parenthesis is missing. The text has 12 characters, so column 13 is the first
  // place past its end, counted from 1.
  const Outcome bad =
      Pelko({"--data", "decay.txt", "--fit", "D", "--formula", "A*exp(-x/tau", "--method", "lm"});
  // Status 2 is the one every refused input ends with, as BadInputEndsWithStatus2AndWritesNothing
  // checks.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("invalid --formula: column 13: ')' expected"), std::string::npos)
      << bad.err;
}

// --formula without --data gives a document's fit the formula: a fit of
// another type keeps its points and settings, a formula fit keeps its values
// while the count stays; --help-parameters and a wrong count name them.
TEST_F(BatchTest, AFormulaChangesAFitOfTheDocument) {
  QByteArray text;
  for (int i = 0; i < 100; ++i) {
    const double x = 0.1 * i;
    text += QByteArray::number(x, 'g', 17) + " " +
            QByteArray::number(2.5 * std::exp(-x / 1.5) + 0.25, 'g', 17) + "\n";
  }
  WriteText("decay.txt", text);
  // The starting document holds an Exponential fit of two values with the range 0 to 8; the later
  // runs change this fit.
  ASSERT_EQ(Pelko({"--data", "decay.txt", "--fit", "D", "--type", "Exponential", "--parameters",
                   "2 -0.5", "--range", "0:8", "--save", "e.pelko"})
                .status,
            0);
  // With no document and no --data, --help-parameters prints the formula's names on one line,
  // separated by commas.
  const Outcome names = Pelko({"--formula", "A*exp(-x/tau) + c", "--help-parameters"});
  EXPECT_EQ(names.status, 0) << names.err;
  EXPECT_EQ(names.out, "A, tau, c\n");
  // Two values for a three-name formula are refused, and the message lists the names it wants.
  const Outcome wrong = Pelko({"e.pelko", "--fit", "D", "--formula", "A*exp(-x/tau) + c",
                               "--parameters", "1 1", "--save", "f.pelko"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("(a term: A, tau, c)"), std::string::npos) << wrong.err;

  const Outcome changed =
      Pelko({"e.pelko", "--fit", "D", "--formula", "A*exp(-x/tau) + c", "--parameters", "1 1 0",
             "--method", "lm", "--save", "f.pelko", "--report", "f.json"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  QFile reportFile(Path(QStringLiteral("f.json")));
  ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
  const std::string report = reportFile.readAll().toStdString();
  // A raw string literal keeps the JSON quotes as they are.
  EXPECT_NE(report.find(R"("type": "Formula", "formula": "A*exp(-x/tau) + c")"), std::string::npos)
      << report;
  EXPECT_NE(report.find(R"("name": "tau")"), std::string::npos) << report;
  CpelkoDoc made;
  ASSERT_TRUE(made.OnOpenDocument(Path("f.pelko").toStdString()).ok);
  ASSERT_EQ(made.fitlib->GetnFit(), 1);
  auto &fit = dynamic_cast<Cformula &>(*made.fitlib->GetFit(0));
  EXPECT_STREQ(fit.name, "D");
  // The 100 points and the upper end 8 of the range come from the Exponential fit, which the
  // formula replaced.
  EXPECT_EQ(fit.GetnData(), 100);
  double lo = 0, hi = 0;
  fit.GetRange(&lo, &hi);
  EXPECT_EQ(hi, 8);
  const double want[] = {2.5, 1.5, 0.25};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(fit.parm[j], want[j], 1e-8);
  // Once saved, the fit answers --help-parameters with the names of its formula.
  EXPECT_EQ(Pelko({"f.pelko", "--fit", "D", "--help-parameters"}).out, "A, tau, c\n");

  // One more name: the values no longer fit the formula and are dropped.
  ASSERT_EQ(
      Pelko({"f.pelko", "--fit", "D", "--formula", "A*exp(-x/tau) + c + d*x", "--save", "g.pelko"})
          .status,
      0);
  // The three values cannot fill four names, so the fit keeps four parameters but no term of
  // values.
  CpelkoDoc grown;
  ASSERT_TRUE(grown.OnOpenDocument(Path("g.pelko").toStdString()).ok);
  EXPECT_EQ(grown.fitlib->GetFit(0)->GetnParm(), 4);
  EXPECT_EQ(grown.fitlib->GetFit(0)->GetnExp(), 0);
}

// --guess takes the place of --parameters: the exact answer for a
// polynomial, and for a spectrum the peaks near where they are, their count
// chosen by BIC.
TEST_F(BatchTest, GuessMakesTheFirstParameters) {
  // There are 20 points at x −3 to 6.5 of 2 − 1.5x + 0.25x², with no noise.
  QByteArray quadratic;
  for (int i = 0; i < 20; ++i) {
    const double x = -3 + 0.5 * i;
    quadratic += QByteArray::number(x, 'g', 17) + '\t' +
                 QByteArray::number(2 - 1.5 * x + 0.25 * x * x, 'g', 17) + '\n';
  }
  WriteText(QStringLiteral("quadratic.txt"), quadratic);
  // "--guess 3" yields three coefficients, lowest power first. No --method is given, yet the
  // values must already match within 1e-9.
  const Outcome poly = Pelko({"--data", "quadratic.txt", "--fit", "Q", "--type", "Polynomial",
                              "--guess", "3", "--save", "poly.pelko"});
  ASSERT_EQ(poly.status, 0) << poly.err;
  CpelkoDoc polyDoc;
  ASSERT_TRUE(polyDoc.OnOpenDocument(Path("poly.pelko").toStdString()).ok);
  const std::vector<double> coefficients = Parameters(*polyDoc.fitlib->GetFit(0));
  const std::vector<double> expected = {2, -1.5, 0.25};
  ASSERT_EQ(coefficients.size(), expected.size());
  for (std::size_t j = 0; j < expected.size(); ++j) EXPECT_NEAR(coefficients[j], expected[j], 1e-9);

  QByteArray spectrum;
  // The two-peak test spectrum from the test support code.
  const SpectrumPoints points = TwoPeakSpectrum();
  for (std::size_t j = 0; j < points.x.size(); ++j)
    spectrum += QByteArray::number(points.x[j], 'g', 17) + ',' +
                QByteArray::number(points.y[j], 'g', 17) + '\n';
  WriteText(QStringLiteral("spectrum.csv"), spectrum);
  // "Gauss*auto" leaves the number of Gauss peaks open, and ", Linear" adds one more term after
  // them.
  const Outcome peaks = Pelko({"--data", "spectrum.csv", "--fit", "S", "--type", "Peaks", "--guess",
                               "Gauss*auto, Linear", "--save", "peaks.pelko"});
  ASSERT_EQ(peaks.status, 0) << peaks.err;
  // The BIC table goes to standard error: a header line, then one row per peak count starting at
  // 1.
  EXPECT_NE(peaks.err.find("Peaks   BIC\n1 "), std::string::npos) << peaks.err;
  EXPECT_NE(peaks.err.find("Chosen: 2 peaks (lowest BIC)."), std::string::npos) << peaks.err;
  CpelkoDoc peaksDoc;
  ASSERT_TRUE(peaksDoc.OnOpenDocument(Path("peaks.pelko").toStdString()).ok);
  Cfit &fit = *peaksDoc.fitlib->GetFit(0);
  // Three terms: the two chosen peaks plus the Linear term.
  ASSERT_EQ(fit.GetnExp(), 3);
  const std::vector<double> p = Parameters(fit);
  for (int t = 0; t < 2; ++t) {
    // Each Peaks term spans kPeaksParms values: shape code first, then area at 1 and centre at 2.
    // A centre may miss by 10% of its FWHM and an area by 5%.
    EXPECT_EQ(p[t * kPeaksParms], kShapeGauss);
    EXPECT_NEAR(p[t * kPeaksParms + 2], kSpectrumPeaks[t].centre, 0.1 * kSpectrumPeaks[t].fwhm);
    EXPECT_NEAR(p[t * kPeaksParms + 1], kSpectrumPeaks[t].area, 0.05 * kSpectrumPeaks[t].area);
  }
  EXPECT_EQ(p[2 * kPeaksParms], kShapeLinear);

  // --seconds bounds the fits of "auto"; a bound not reached changes nothing.
  const Outcome bounded =
      Pelko({"--data", "spectrum.csv", "--fit", "S", "--type", "Peaks", "--guess",
             "Gauss*auto, Linear", "--seconds", "1000", "--report", "b.txt"});
  ASSERT_EQ(bounded.status, 0) << bounded.err;
  EXPECT_NE(bounded.err.find("Chosen: 2 peaks (lowest BIC)."), std::string::npos) << bounded.err;
}

// With --range the guess, its BIC and the fit take only the points in the
// range: the same as for a file holding only those points.
TEST_F(BatchTest, GuessTakesOnlyThePointsInTheRange) {
  // cut holds exactly the lines of all whose x is 45 or more, so "45:" on all should behave like
  // the whole of cut.
  QByteArray all, cut;
  const SpectrumPoints points = TwoPeakSpectrum();
  for (std::size_t j = 0; j < points.x.size(); ++j) {
    const QByteArray line = QByteArray::number(points.x[j], 'g', 17) + ',' +
                            QByteArray::number(points.y[j], 'g', 17) + '\n';
    all += line;
    if (points.x[j] >= 45) cut += line;
  }
  WriteText(QStringLiteral("all.csv"), all);
  WriteText(QStringLiteral("cut.csv"), cut);
  const QStringList rest = {"--fit",    "S", "--type", "Peaks", "--guess", "Gauss*auto, Linear",
                            "--method", "lm"};
  // The shared options are appended after each data source, so both runs differ only in how the
  // points are limited.
  const Outcome ranged = Pelko(QStringList{"--data", "all.csv", "--range", "45:"} + rest);
  const Outcome wanted = Pelko(QStringList{"--data", "cut.csv"} + rest);
  ASSERT_EQ(ranged.status, 0) << ranged.err;
  ASSERT_EQ(wanted.status, 0) << wanted.err;
  // With only the points from 45 on, the BIC chooses a single peak.
  EXPECT_NE(ranged.err.find("Chosen: 1 peak"), std::string::npos) << ranged.err;
  // Everything before "Chosen", the BIC table included, must be the same text in both runs;
  // standard output, the fitted parameters, must match too.
  EXPECT_EQ(ranged.err.substr(0, ranged.err.find("Chosen")),
            wanted.err.substr(0, wanted.err.find("Chosen")));
  EXPECT_EQ(ranged.out, wanted.out);
}

// Weighted by the bars and ranged from the command line: the run refuses
// points without a bar, fits the others, keeps the settings in the saved
// document and writes the report in either form.
TEST_F(BatchTest, WeightsRangeAndReport) {
  // The peak document has no error bars, so weighting by bars is refused, with the count of all
  // 200 points.
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const Outcome refused =
      Pelko({"peak.pelko", "--fit", "0", "--weights", "bars", "--method", "lm"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("200 points have no error bar; a weighted fit needs one on every "
                             "point."),
            std::string::npos)
      << refused.err;

  // The range 20 to 30 lies beyond the data, which end at 4.95.
  const Outcome empty = Pelko({"peak.pelko", "--fit", "0", "--range", "20:30", "--method", "cg"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.err.find("cannot run: No data point lies in the fit range."), std::string::npos)
      << empty.err;

  CpelkoDoc doc;
  doc.OnNewDocument();
  Cfit *made = doc.fitlib->AddFit("Peak", "Gauss");
  for (int i = 0; i < 200; ++i) {
    // A small fixed ripple of 0.01·sin(5i) keeps the fit from being exact. The bar is passed as
    // low y−0.01 and high y+0.01.
    const double x = -5 + 0.05 * i, y = Peak(x) + 0.01 * std::sin(5.0 * i);
    made->AddData(x, y, y - 0.01, y + 0.01);
  }
  for (double p : {2.5, 0.5, 1.0}) made->AddParm(p, 0);
  ASSERT_EQ(doc.OnSaveDocument(Path("bars.pelko").toStdString()), "");
  // The same run twice: the suffix of the report name chooses JSON or text.
  for (const char *report : {"r.json", "r.txt"}) {
    const Outcome run =
        Pelko({"bars.pelko", "--fit", "Peak", "--weights", "bars", "--errors", "absolute",
               "--range", "-2.5:", "--method", "lm", "--save", "fitted.pelko", "--report", report});
    // The range "-2.5:" keeps x = −5+0.05i for i from 50 to 199, which is the 150 points both
    // report forms must state. The open upper end shows as null in JSON and as an empty cell in
    // text.
    ASSERT_EQ(run.status, 0) << run.err;
    QFile file(Path(QString::fromLatin1(report)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    const bool json = std::string(report) == "r.json";
    for (const char *want :
         json ? std::vector<const char *>{"\"method\": \"lm\", \"status\": \"finished\", "
                                          "\"weights\": \"bars\", \"errors\": \"absolute\", "
                                          "\"range\": [-2.5, null], "
                                          "\"points\": 150",
                                          "\"name\": \"fwhm\""}
              : std::vector<const char *>{"Status\tfinished\tFitting is finished.\n",
                                          "Weights\terror bars\n", "Standard errors\tabsolute\n",
                                          "Range\t-2.5\t\n", "Points\t150\n", "\tfwhm\t"})
      EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  }
  CpelkoDoc fitted;
  ASSERT_TRUE(fitted.OnOpenDocument(Path("fitted.pelko").toStdString()).ok);
  Cfit *fit = fitted.fitlib->GetFit(0);
  double lo = 0, hi = 0;
  // The weights, error scaling and range given on the command line are saved with the fit.
  fit->GetRange(&lo, &hi);
  EXPECT_EQ(fit->GetWeights(), kWeightsBars);
  EXPECT_EQ(fit->GetErrorScaling(), kErrorsAbsolute);
  EXPECT_EQ(lo, -2.5);
  // An open upper end of the range is stored as infinity.
  EXPECT_EQ(hi, INFINITY);
  EXPECT_NEAR(fit->parm[1], 0.7, 0.01);
  // The document records, for each fit, the method of its last run and how that run ended.
  EXPECT_EQ(fitted.runRecords.Get(*fit), (LastRun{"lm", kFitFinished}));

  // A run ended by --seconds is reported as stopped, now and when reopened.
  const Outcome stopped =
      Pelko({"fitted.pelko", "--fit", "Peak", "--method", "sa", "--total-steps", "0", "--seconds",
             "0.2", "--save", "stopped.pelko", "--report", "s.json"});
  // The annealing run with total steps 0 is ended only by the 0.2-second limit. That still exits
  // with 0 but is reported as stopped.
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  QFile report(Path(QStringLiteral("s.json")));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  EXPECT_NE(report.readAll().toStdString().find("\"method\": \"sa\", \"status\": \"stopped\""),
            std::string::npos);
  // Reopening with only --report writes the record of the last run from the saved document, with
  // no fit run.
  const Outcome again = Pelko({"stopped.pelko", "--report", "again.txt"});
  ASSERT_EQ(again.status, 0) << again.err;
  QFile text(Path(QStringLiteral("again.txt")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_NE(text.readAll().toStdString().find("Method\tsa\nStatus\tstopped\tFitting was "
                                              "stopped.\n"),
            std::string::npos);
}

// Three columns are x y σ unless --columns says otherwise, more are taken
// by their header's names; a header and a comment are passed over and said
// so. Columns that give error bars show them.
TEST_F(BatchTest, ColumnsChooseWhatADataFileGives) {
  // Fields are separated by ";" and "2,5" reads as 2.5, so a decimal comma is accepted. Each file
  // has a header line and a "#" comment line before two points.
  WriteText(QStringLiteral("three.csv"), "t;v;s\n# first run\n1;2,5;0,5\n2;4;1\n");
  WriteText(QStringLiteral("five.csv"), "X;t;Err;Y;w\n# first run\n1;9;0,5;2,5;9\n2;9;1;4;9\n");
  // Points are compared as x, y, low, high from GetData. Three columns give y−σ and y+σ, so
  // 1;2,5;0,5 becomes {1, 2.5, 2, 3}. "3,1" takes x from s and y from t with no bar, leaving
  // zeros. "1,2,3,3" stores column 3 as both low and high unchanged. five.csv finds X, Y and Err
  // by their header names. errorBars is 1 only when a bar was given.
  const struct {
    QStringList args;
    std::vector<std::array<double, 4>> points;
    int errorBars;
  } cases[] = {
      {{"three.csv"}, {{1, 2.5, 2, 3}, {2, 4, 3, 5}}, 1},
      {{"three.csv", "--columns", "3,1"}, {{0.5, 1, 0, 0}, {1, 2, 0, 0}}, 0},
      {{"three.csv", "--columns", "1,2,3,3"}, {{1, 2.5, 0.5, 0.5}, {2, 4, 1, 1}}, 1},
      {{"five.csv"}, {{1, 2.5, 2, 3}, {2, 4, 3, 5}}, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // --data comes last, so each case's file name and its --columns follow it.
    const Outcome run =
        Pelko(QStringList{"--fit", "F", "--type", "0", "--save", "three.pelko", "--data"} + c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Standard error must be exactly this one line, naming the count and why each skipped line was
    // skipped.
    EXPECT_EQ(run.err, "pelko: " + c.args[0].toStdString() +
                           ": Read 2 points; skipped 2 lines (line 1: header, line 2: "
                           "comment).\n");
    CpelkoDoc made;
    ASSERT_TRUE(made.OnOpenDocument(Path("three.pelko").toStdString()).ok);
    Cfit &fit = *made.fitlib->GetFit(0);
    std::vector<std::array<double, 4>> points(static_cast<std::size_t>(fit.GetnData()));
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto &p = points[i];
      fit.GetData(static_cast<int>(i), &p[0], &p[1], &p[2], &p[3]);
    }
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(made.plotStyle[0].errorBars, c.errorBars);
    // The x-axis title is the header name of the x column: "X" from five.csv, otherwise "t", or
    // "s" when column 3 is x.
    EXPECT_EQ(made.xTitle, c.args[0] == "five.csv" ? "X"
                           : c.args.size() == 1    ? "t"
                           : c.args[2] == "3,1"    ? "s"
                                                   : "t");
    // The file is removed so that the next case opens its own saved document and not one left from
    // this case.
    QFile::remove(Path("three.pelko"));
  }
}

// Runs that never end by themselves: annealing with more sweeps than a
// lifetime, and with total steps 0.
TEST_F(BatchTest, SecondsStopARunThatDoesNotEnd) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // Both runs go on for as long as they are let: two billion total steps, and total steps 0.
  const std::vector<QStringList> runs = {
      {"--method", "sa", "--total-steps", "2000000000", "--cooling-steps", "1000000"},
      {"--method", "sa", "--total-steps", "0"}};
  for (const QStringList &method : runs) {
    SCOPED_TRACE(method.join(' ').toStdString());
    // --seconds 1.5 ends each run, which still exits with 0 and saves the one term where it
    // stopped.
    const Outcome run = Pelko(
        QStringList{"peak.pelko", "--fit", "Peak", "--seconds", "1.5", "--save", "stopped.pelko"} +
        method);
    ASSERT_EQ(run.status, 0) << run.err;
    // The progress line shows that the run was under way before the limit stopped it.
    EXPECT_NE(run.err.find("Running...     Count : "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Fitting was stopped."), std::string::npos) << run.err;
    CpelkoDoc stopped;
    ASSERT_TRUE(stopped.OnOpenDocument(Path("stopped.pelko").toStdString()).ok);
    EXPECT_EQ(stopped.fitlib->GetFit(0)->GetnExp(), 1);
  }
}

// A run that uses up its iterations has not converged: a script must be
// able to tell, and the document still holds where it ended.
TEST_F(BatchTest, TheIterationLimitEndsWithStatus3) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // Two iterations are too few from the 2.5, 0.5, 1.0 start. The run ends with 3, not 0, and the
  // document is saved all the same.
  const Outcome run = Pelko({"peak.pelko", "--fit", "Peak", "--method", "lm", "--max-iterations",
                             "2", "--save", "limited.pelko"});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("Stopped at the iteration limit (2): the fit may not have converged."),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(QFile::exists(Path("limited.pelko")));
}

TEST_F(BatchTest, ANonFiniteErrorEndsWithStatus1) {
  // A y of 1e200 against a model near 1 gives a residual whose square, about 1e400, exceeds the
  // largest double, so the error turns infinite.
  WriteText(QStringLiteral("huge.txt"), "0\t1\n1\t1e200\n2\t3\n");
  for (const QStringList &method :
       {QStringList{"--method", "cg"}, QStringList{"--method", "sa", "--total-steps", "50"}}) {
    SCOPED_TRACE(method.join(' ').toStdString());
    // The file is removed first so that the check after the run sees only this method's output.
    QFile::remove(Path("huge.pelko"));
    const Outcome run = Pelko(QStringList{"--data", "huge.txt", "--fit", "F", "--type", "Gauss",
                                          "--parameters", "1 1 1", "--save", "huge.pelko"} +
                              method);
    // Status 1 marks a non-finite error. The document is still saved, as the comment below notes.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Infinity or nonnumeric appeared."), std::string::npos) << run.err;
    EXPECT_TRUE(QFile::exists(Path("huge.pelko")));  // the outcome can still be looked at
  }
}

TEST_F(BatchTest, GraphsAreWrittenInEachFormat) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const Outcome run =
      Pelko({"peak.pelko", "--export-graph", "graph.png", "--export-csv", "fits.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // With no --size the picture is 700 by 600.
  EXPECT_EQ(QImage(Path("graph.png")).size(), QSize(700, 600));
  QFile csv(Path("fits.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // The CSV export starts each fit with its name between rows of stars, on a CRLF line.
  EXPECT_TRUE(csv.readLine().startsWith("********** Peak **********\r\n"));

  // The format follows the suffix, and "320x240" sets width by height for each one.
  for (const char *name : {"graph.png", "graph.svg", "graph.pdf"}) {
    SCOPED_TRACE(name);
    const Outcome sized = Pelko({"peak.pelko", "--export-graph", name, "--size", "320x240"});
    ASSERT_EQ(sized.status, 0) << sized.err;
    QFile file(Path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString suffix = QString::fromLatin1(name).section('.', -1);
    if (suffix == "png") {
      const QImage image = QImage::fromData(bytes, "PNG");
      EXPECT_EQ(image.size(), QSize(320, 240));
      // The top-left pixel is white: the background is painted, not left transparent.
      EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    } else if (suffix == "svg") {
      QXmlStreamReader xml(bytes);
      ASSERT_TRUE(xml.readNextStartElement());
      EXPECT_EQ(xml.name(), QStringLiteral("svg"));
      EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 320 240"));
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    } else {
      EXPECT_TRUE(bytes.startsWith("%PDF-"));
      // trimmed() allows a line ending after the final PDF marker.
      EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    }
  }
  // The sized runs overwrite graph.png and add the other two formats; nothing else is left.
  EXPECT_EQ(Files(),
            QStringList({"fits.csv", "graph.pdf", "graph.png", "graph.svg", "peak.pelko"}));
}

// One refused run: its arguments and a piece of text its standard error must contain.
struct BadRun {
  QStringList args;
  const char *says;
};

// Every refusal is one line naming the problem, status 2, and no file
// written: what was there before stays as it was.
TEST_F(BatchTest, BadInputEndsWithStatus2AndWritesNothing) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // A 10-byte file that the program reports as having an unexpected format.
  WriteText(QStringLiteral("damaged.pelko"), QByteArray("\x06PELKO1\x05\x00\x00", 10));
  WriteText(QStringLiteral("table.csv"), "x,y\n1,2\n");
  // 200 zero bytes, which must not be taken for a document.
  WriteText(QStringLiteral("zeros.pelko"), QByteArray(200, '\0'));
  // Neither "none" nor "1 nan" gives a point, and the blank line is not counted among the skipped
  // ones.
  WriteText(QStringLiteral("words.txt"), "none\n1 nan\n\n");
  WriteText(QStringLiteral("three.txt"), "1 2 3\n4 5 6\n");
  // A 10-byte file holding NUL and other control bytes, which must not be read as numbers.
  WriteText(QStringLiteral("junk.dat"), QByteArray("\x7f\x45LF\x02\x01\x00\x00\x01\x02", 10));
  WriteText(QStringLiteral("two.txt"), "0\t1\n1\t2\n");
  WriteText(QStringLiteral("five.txt"), "t a b c d\n1 2 3 4 5\n2 3 4 5 6\n");
  WriteText(QStringLiteral("five.csv"), "1,2,3,4,5\n");
  // A file that a refused --export-csv must leave as it is; its content is checked after the loop.
  WriteText(QStringLiteral("out.csv"), "kept");
  {
    // A model type that no module of this program provides: the document
    // cannot be read as it is.
    QFile peak(Path(QStringLiteral("peak.pelko")));
    ASSERT_TRUE(peak.open(QIODevice::ReadOnly));
    QByteArray bytes = peak.readAll();
    ASSERT_TRUE(bytes.contains("Gauss"));
    // trailing.pelko is written before the replace on the next line changes bytes in place, so it
    // keeps the valid type and only the 3 extra bytes are wrong.
    WriteText(QStringLiteral("trailing.pelko"), bytes + "xyz");
    WriteText(QStringLiteral("unknown.pelko"), bytes.replace("Gauss", "Gausz"));
  }
  const std::vector<BadRun> cases = {
      {{"peak.pelko", "--bogus", "--save", "new.pelko"}, "unknown option '--bogus'"},
      {{"absent.pelko", "--save", "new.pelko"}, "No such file or directory"},
      {{"", "--save", "new.pelko"}, "the document name is empty"},
      {{"damaged.pelko", "--export-csv", "out.csv"}, "damaged.pelko: Unexpected file format."},
      {{"table.csv", "--export-csv", "out.csv"}, "table.csv: This is not a pelko document."},
      {{"zeros.pelko", "--save", "new.pelko"}, "zeros.pelko: This is not a pelko document."},
      {{"unknown.pelko", "--export-csv", "out.csv"},
       "unknown.pelko: Can't find a function, Gausz."},
      {{"trailing.pelko", "--export-csv", "out.csv"},
       "trailing.pelko: This file is damaged. 3 bytes after the end of its document were not "
       "loaded."},
      {{"peak.pelko", "--fit", "Nothing", "--method", "cg", "--save", "new.pelko"},
       "no fit 'Nothing' in the document (its fits: 'Peak')"},
      {{"peak.pelko", "--fit", "1", "--method", "cg", "--save", "new.pelko"}, "no fit '1'"},
      {{"peak.pelko", "--export-csv", "no/such/folder/out.csv"},
       "Could not write \"no/such/folder/out.csv\": No such file or directory."},
      {{"peak.pelko", "--export-graph", "."}, ".png, .svg or .pdf"},
      {{"--data", "words.txt", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "no data point in 'words.txt': Read 0 points; skipped 2 lines (line 1: header, line 2: "
       "not a number)."},
      {{"--data", "junk.dat", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "'junk.dat' is not a text file of numbers"},
      {{"--data", "three.txt", "--columns", "1,2,4", "--fit", "F", "--type", "0", "--save", "n"},
       "--columns asks for column 4 of 'three.txt', which has 3"},
      {{"--data", "five.txt", "--fit", "F", "--type", "0", "--save", "n"},
       "'five.txt' has 5 columns (1 't', 2 'a', 3 'b', 4 'c', 5 'd') and no header naming x and "
       "y: choose them with --columns"},
      {{"--data", "five.csv", "--fit", "F", "--type", "0", "--save", "n"},
       "'five.csv' has 5 columns (1, 2, 3, 4, 5) and no header naming x and y"},
      {{"--data", "absent.txt", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "cannot read the data file 'absent.txt'"},
      {{"--data", "peak.pelko", "--fit", "F", "--type", "Nonsense", "--save", "new.pelko"},
       "unknown model type 'Nonsense' (known: Gauss,"},
      {{"peak.pelko", "--data", "words.txt", "--fit", "Peak", "--type", "0", "--save", "n.pelko"},
       "A fit named \"Peak\" exists already."},
      {{"--data", "two.txt", "--fit", "F", "--type", "Polynomial", "--method", "cg"},
       "the fit 'F' cannot run: it has no data or no parameters"},
      {{"peak.pelko", "--fit", "Peak", "--method", "cg", "--seconds", "soon"},
       "invalid --seconds 'soon'"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Peaks", "--guess", "Gauss*2, Sqaure",
        "--save", "new.pelko"},
       "Unknown shape \"Sqaure\""},
      {{"--data", "two.txt", "--fit", "F", "--type", "Gauss", "--guess", "1", "--save",
        "new.pelko"},
       "Too few points"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Gauss", "--guess", "1", "--parameters",
        "1 1 1", "--save", "new.pelko"},
       "--guess and --parameters cannot both be given"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Gauss", "--parameters", "1 2 abc", "--save",
        "new.pelko"},
       "invalid --parameters: line 1: 'abc' is not a finite number"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Gauss", "--parameters", "1 2 inf#", "--save",
        "new.pelko"},
       "invalid --parameters: line 1: 'inf#' is not a finite number"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Gauss", "--parameters", "1 2 3\n4 5",
        "--save", "new.pelko"},
       "invalid --parameters: 5 values do not make whole terms of 3"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Gauss", "--parameters",
        "1 2 3\n1 2 3 4 5 6 7 8 9 10 11 12", "--save", "new.pelko"},
       "invalid --parameters: line 2: more than 10 values"},
      {{"peak.pelko", "--fit", "Peak", "--method", "lm", "--max-iterations", "1e308"},
       "invalid --max-iterations '1e308'"},
      {{"peak.pelko", "--fit", "Peak", "--method", "sa", "--total-steps", "-inf", "--seconds",
        "60"},
       "invalid --total-steps '-inf'"},
      {{"peak.pelko", "--fit", "Peak", "--method", "sa", "--temperature", "-1"},
       "The temperature must be a number of 0 or more."},
      {{"peak.pelko", "--fit", "Peak", "--method", "sa", "--variation", "-0.5"},
       "The variation must be a number of 0 or more."},
      {{"peak.pelko", "--fit", "Peak", "--method", "sa", "--total-steps", "-5"},
       "The total steps must be a number of 0 or more."},
      {{"peak.pelko", "--fit", "Peak", "--method", "sa", "--cooling-steps", "-1"},
       "The cooling steps must be a number of 0 or more."},
      {{"peak.pelko", "--fit", "Peak", "--method", "sa", "--total-steps", "0", "--save", "n.pelko"},
       "Total steps 0 runs until it is stopped: give a time limit."},
      {{"peak.pelko", "--fit", "Peak", "--method", "cg", "--tolerance", "-1"},
       "The tolerance must be a number of 0 or more."},
      {{"peak.pelko", "--fit", "Peak", "--method", "lm", "--max-iterations", "0"},
       "The iterations must be 1 or more."},
      {{"peak.pelko", "--fit", "Peak", "--method", "lm", "--tolerance", "-1e-3"},
       "The tolerance must be a number of 0 or more."},
      {{"peak.pelko", "--fit", "Peak", "--bound", "1.mu=0:1", "--bound", "2.mu=0:1", "--save",
        "n.pelko"},
       "--bound '2.mu=0:1': the fit 'Peak' has no term 2"},
      {{"peak.pelko", "--fit", "Peak", "--bound", "1.width=0:1", "--save", "n.pelko"},
       "--bound '1.width=0:1': term 1 has no parameter 'width' (its parameters: f, mu, sig)"},
      {{"peak.pelko", "--fit", "Peak", "--bound", "1.mu=1:0", "--save", "n.pelko"},
       "invalid --bound '1.mu=1:0'"},
      {{"peak.pelko", "--fit", "Nothing", "--bound", "1.mu=0:1", "--save", "n.pelko"},
       "no fit 'Nothing' in the document"},
  };
  // The snapshot is taken after all the inputs exist, so any file a refused run creates or removes
  // shows up.
  const QStringList before = Files();
  for (const BadRun &c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome run = Pelko(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Exactly one newline and the "pelko: " prefix: each refusal is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("pelko: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(Files(), before);
  }
  QFile kept(Path("out.csv"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The earlier content of out.csv survives every refused export into it.
  EXPECT_EQ(kept.readAll(), "kept");
}

// A pipe is never waited on: one that no program writes to reads as
// empty, and an output that no program reads from is refused before the
// run, leaving the other outputs unwritten.
TEST_F(BatchTest, PipesWithNobodyAtTheOtherEndAreNotWaitedOn) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // No process opens the other end of this FIFO, so reading finds no writer and writing finds no
  // reader.
  ASSERT_EQ(::mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
  // Reading a pipe with no writer gives empty input: no data point, or not a document. Writing to
  // one with no reader is refused before any output is made, so neither new.pelko nor r.json,
  // which come ahead of the pipe, may appear.
  const std::vector<BadRun> cases = {
      {{"--data", "pipe", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "no data point in 'pipe'"},
      {{"pipe", "--save", "new.pelko"}, "pipe: This is not a pelko document."},
      {{"peak.pelko", "--save", "new.pelko", "--export-csv", "pipe"},
       "Could not write \"pipe\": no program reads from this pipe."},
      {{"peak.pelko", "--fit", "Peak", "--method", "cg", "--report", "r.json", "--export-graph",
        "pipe.svg"},
       "Could not write \"pipe.svg\": no program reads from this pipe."},
  };
  // The second pipe is made before the snapshot, so Files() compares like with like.
  ASSERT_EQ(::mkfifo(Path("pipe.svg").toLocal8Bit().constData(), 0600), 0);
  const QStringList before = Files();
  for (const BadRun &c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // A 30-second limit, since a run that waited on the pipe would otherwise hold the test for the
    // default 300 seconds.
    const Outcome run = Pelko(c.args, 30000);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(Files(), before);
  }
}

// Memory that runs out while a picture is made (a picture of 1 GiB in
// less address space): one line says so, nothing is left beside it, and
// the outputs before and after it are written.
TEST_F(BatchTest, NoMemoryForAPictureIsOneLineAndTheOtherOutputsAreWritten) {
#ifdef PELKO_SANITIZED
  // The skip applies only in sanitized builds, where this limit cannot hold the sanitizer's shadow
  // memory.
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under the limit";
#endif
  WritePeakDocument(QStringLiteral("peak.pelko"));
  // 16384·16384 pixels at 4 bytes each is 1,073,741,824 bytes, the 1 GiB of the comment above,
  // against an address space of 768 << 20 bytes, or 768 MiB.
  const Outcome run = Pelko({"peak.pelko", "--export-csv", "fits.csv", "--export-graph", "huge.png",
                             "--size", "16384x16384", "--report", "fit.json"},
                            60000, rlim_t(768) << 20);
  EXPECT_EQ(run.status, 2) << run.err;
  // Qt may warn of its own on the way (a runtime folder not set).
  EXPECT_NE(run.err.find("pelko: Allocation failure.\n"), std::string::npos) << run.err;
  // The first and last "pelko: " are at the same place, so the program wrote only the one line.
  EXPECT_EQ(run.err.find("pelko: "), run.err.rfind("pelko: ")) << run.err;
  // fits.csv, made before the picture, and fit.json, made after it, both exist, and no partial
  // huge.png is left.
  EXPECT_EQ(Files(), QStringList({"fit.json", "fits.csv", "peak.pelko"}));
}

// Without a display, what would start the window ends on one line when the
// window could not show it.
TEST_F(BatchTest, WithoutADisplayABadStartIsOneLine) {
  // With no batch option the arguments are meant for the window, so without a display each case
  // must end with status 2 and exactly the line given. Empty arguments fail only because there is
  // no display.
  const struct {
    QStringList args;
    const char *says;
  } cases[] = {
      {{"--bogus"}, "pelko: unknown option '--bogus'\n"},
      {{"a.pelko", "b.pelko"}, "pelko: only one document can be opened ('a.pelko', 'b.pelko')\n"},
      {{"missing.pelko"}, "pelko: cannot open 'missing.pelko': No such file or directory\n"},
      {{""}, "pelko: the document name is empty: give a file, or none for a new document\n"},
      {{},
       "pelko: cannot open the window: there is no display (DISPLAY or WAYLAND_DISPLAY is not "
       "set); for use without a window see 'pelko --help'\n"},
  };
  for (const auto &c : cases) {
    const Outcome run = Pelko(c.args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, c.says);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(BatchTest, TheWindowOptionsStillAnswer) {
  // --help prints the usage on standard output and ends with 0.
  const Outcome help = Pelko({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char *option : {"--export-graph FILE", "--guess TEXT"})
    EXPECT_NE(help.out.find(option), std::string::npos) << help.out;
  // --version is answered even beside --fit, and prints only the name and version.
  const Outcome version = Pelko({"--fit", "x", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pelko 1.1\n");
}

}  // namespace
