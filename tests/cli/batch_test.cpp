// The pelko program run as a process for scripted use, with no display and
// no platform chosen by the caller.
#include <gtest/gtest.h>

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
#include "forms/parmtext.h"
#include "pelko/pelkolib.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A Gaussian term f/(√(2π)·σ)·exp(−(x−μ)²/(2σ²)) with f 3, μ 0.7, σ 1.2.
double Peak(double x) {
  const double u = x - 0.7;
  return 3.0 / (1.2 * std::sqrt(2 * M_PI)) * std::exp(-u * u / 2.88);
}

class BatchTest : public ::testing::Test {
 protected:
  Outcome Pelko(const QStringList &args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(PELKO_EXECUTABLE), args);
    EXPECT_TRUE(process.waitForFinished(300000)) << "pelko did not end";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }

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

  void WriteText(const QString &name, const QByteArray &text) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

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

  QTemporaryDir dir;
};

TEST_F(BatchTest, ConjugateGradientsReachTheKnownParameters) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const Outcome run =
      Pelko({"peak.pelko", "--fit", "0", "--method", "cg", "--save", "fitted.pelko"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Fitting is finished.\nError : "), std::string::npos) << run.err;

  CpelkoDoc fitted;
  ASSERT_TRUE(fitted.OnOpenDocument(Path("fitted.pelko").toStdString()).ok);
  Cfit *fit = fitted.fitlib->GetFit(0);
  ASSERT_NE(fit, nullptr);
  const std::vector<double> values = Parameters(*fit);
  const std::vector<double> expected = {3.0, 0.7, 1.2};
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t j = 0; j < expected.size(); ++j) EXPECT_NEAR(values[j], expected[j], 1e-6);
  // Standard output holds the parameter text, which --parameters reads back.
  const std::vector<ParmEntry> printed = ReadParmText(run.out);
  ASSERT_EQ(printed.size(), expected.size()) << run.out;
  for (std::size_t j = 0; j < expected.size(); ++j)
    EXPECT_NEAR(printed[j].value, expected[j], 1e-5);
  EXPECT_EQ(Files(), QStringList({"fitted.pelko", "peak.pelko"}));
}

TEST_F(BatchTest, LevenbergMarquardtPrintsStandardErrors) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const Outcome run = Pelko({"peak.pelko", "--fit", "Peak", "--method", "lm"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Fitting is finished."), std::string::npos) << run.err;
  const QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << run.out;
  EXPECT_EQ(lines[0], QStringLiteral("f\tmu\tsig"));
  const QStringList cells = lines[1].split('\t');
  ASSERT_EQ(cells.size(), 3);
  const double expected[] = {3.0, 0.7, 1.2};
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(cells[j].contains(QStringLiteral(" \u00b1 "))) << cells[j].toStdString();
    EXPECT_NEAR(cells[j].section(' ', 0, 0).toDouble(), expected[j], 1e-6);
  }
  EXPECT_EQ(Files(), QStringList({"peak.pelko"}));  // nothing saved unless asked
}

// A whole fit from a data file and a parameter text, as the Data and
// Function dialogs read them; "#" keeps a value fixed.
TEST_F(BatchTest, DataFilesMakeAFitWithoutADocument) {
  struct Format {
    const char *name;
    char separator;
  };
  for (const Format format : {Format{"points.txt", '\t'}, Format{"points.csv", ','}}) {
    SCOPED_TRACE(format.name);
    QByteArray text = "no numbers here\r\n\r\n";
    for (int i = 0; i < 200; ++i) {
      const double x = -5 + 0.05 * i;
      text += QByteArray::number(x, 'g', 17) + format.separator +
              QByteArray::number(Peak(x), 'g', 17) + "\r\n";
    }
    WriteText(QString::fromLatin1(format.name), text);
    const Outcome run =
        Pelko({"--data", format.name, "--fit", "Made", "--type", "gauss", "--parameters",
               "2.5  0.5\n1.2#", "--method", "cg", "--save", "made.pelko"});
    ASSERT_EQ(run.status, 0) << run.err;
    CpelkoDoc made;
    ASSERT_TRUE(made.OnOpenDocument(Path("made.pelko").toStdString()).ok);
    ASSERT_EQ(made.fitlib->GetnFit(), 1);
    Cfit &fit = *made.fitlib->GetFit(0);
    EXPECT_STREQ(fit.name, "Made");
    EXPECT_STREQ(fit.GetType(), "Gauss");
    EXPECT_EQ(fit.GetnData(), 200);  // a line without two or four numbers adds no point
    double value = 0, grad = 0;
    int fixed = 0;
    fit.GetParm(0, 2, &value, &grad, &fixed);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(value, 1.2);
    fit.GetParm(0, 1, &value, &grad, &fixed);
    EXPECT_NEAR(value, 0.7, 1e-6);
    EXPECT_LT(made.xMin, -4.9);  // the axes follow the data, as after the Data dialog
    EXPECT_GT(made.xMax, 4.9);
  }
}

// Three columns are x y σ unless --columns says otherwise; a header and a
// comment are passed over and said so.
TEST_F(BatchTest, ColumnsChooseWhatADataFileGives) {
  WriteText(QStringLiteral("three.csv"), "t;v;s\n# first run\n1;2,5;0,5\n2;4;1\n");
  const struct {
    QStringList columns;
    std::vector<std::array<double, 4>> points;
  } cases[] = {
      {{}, {{1, 2.5, 2, 3}, {2, 4, 3, 5}}},
      {{"--columns", "3,1"}, {{0.5, 1, 0, 0}, {1, 2, 0, 0}}},
      {{"--columns", "1,2,3,3"}, {{1, 2.5, 0.5, 0.5}, {2, 4, 1, 1}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.columns.join(' ').toStdString());
    const Outcome run = Pelko(
        QStringList{"--data", "three.csv", "--fit", "F", "--type", "0", "--save", "three.pelko"} +
        c.columns);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "pelko: three.csv: Read 2 points; skipped 2 lines (line 1: header, line 2: "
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
    EXPECT_EQ(made.xTitle, c.columns.isEmpty() ? "t" : c.columns[1] == "3,1" ? "s" : "t");
    QFile::remove(Path("three.pelko"));
  }
}

// Runs that never end by themselves: annealing with more sweeps than a
// lifetime, conjugate gradients with a tolerance no step can meet.
TEST_F(BatchTest, SecondsStopARunThatDoesNotEnd) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const std::vector<QStringList> runs = {
      {"--method", "sa", "--total-steps", "2000000000", "--cooling-steps", "1000000"},
      {"--method", "cg", "--tolerance", "-1"}};
  for (const QStringList &method : runs) {
    SCOPED_TRACE(method.join(' ').toStdString());
    const Outcome run = Pelko(
        QStringList{"peak.pelko", "--fit", "Peak", "--seconds", "1.5", "--save", "stopped.pelko"} +
        method);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Running...     Count : "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Fitting was stopped."), std::string::npos) << run.err;
    CpelkoDoc stopped;
    ASSERT_TRUE(stopped.OnOpenDocument(Path("stopped.pelko").toStdString()).ok);
    EXPECT_EQ(stopped.fitlib->GetFit(0)->GetnExp(), 1);
  }
}

TEST_F(BatchTest, ANonFiniteErrorEndsWithStatus1) {
  WriteText(QStringLiteral("huge.txt"), "0\t1\n1\t1e200\n2\t3\n");
  const Outcome run = Pelko({"--data", "huge.txt", "--fit", "F", "--type", "Gauss", "--parameters",
                             "1 1 1", "--method", "cg", "--save", "huge.pelko"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Infinity or nonnumeric is appeard."), std::string::npos) << run.err;
  EXPECT_TRUE(QFile::exists(Path("huge.pelko")));  // the outcome can still be looked at
}

TEST_F(BatchTest, GraphsAreWrittenInEachFormat) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  const Outcome run =
      Pelko({"peak.pelko", "--export-graph", "graph.png", "--export-csv", "fits.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QImage(Path("graph.png")).size(), QSize(700, 600));
  QFile csv(Path("fits.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(csv.readLine().startsWith("********** Peak **********\r\n"));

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
      EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    }
  }
  EXPECT_EQ(Files(),
            QStringList({"fits.csv", "graph.pdf", "graph.png", "graph.svg", "peak.pelko"}));
}

struct BadRun {
  QStringList args;
  const char *says;
};

// Every refusal is one line naming the problem, status 2, and no file
// written: what was there before stays as it was.
TEST_F(BatchTest, BadInputEndsWithStatus2AndWritesNothing) {
  WritePeakDocument(QStringLiteral("peak.pelko"));
  WriteText(QStringLiteral("damaged.pelko"), QByteArray("PELKO1\x05\x00\x00", 9));
  WriteText(QStringLiteral("words.txt"), "none\n1 nan\n\n");
  WriteText(QStringLiteral("three.txt"), "1 2 3\n4 5 6\n");
  WriteText(QStringLiteral("junk.dat"), QByteArray("\x7f\x45LF\x02\x01\x00\x00\x01\x02", 10));
  WriteText(QStringLiteral("two.txt"), "0\t1\n1\t2\n");
  WriteText(QStringLiteral("out.csv"), "kept");
  {
    // A model type that no module of this program provides: the document
    // cannot be read as it is.
    QFile peak(Path(QStringLiteral("peak.pelko")));
    ASSERT_TRUE(peak.open(QIODevice::ReadOnly));
    QByteArray bytes = peak.readAll();
    ASSERT_TRUE(bytes.contains("Gauss"));
    WriteText(QStringLiteral("unknown.pelko"), bytes.replace("Gauss", "Gausz"));
  }
  const std::vector<BadRun> cases = {
      {{"peak.pelko", "--bogus", "--save", "new.pelko"}, "unknown option '--bogus'"},
      {{"absent.pelko", "--save", "new.pelko"}, "No such file or directory"},
      {{"damaged.pelko", "--export-csv", "out.csv"}, "damaged.pelko: Unexpected file format."},
      {{"unknown.pelko", "--export-csv", "out.csv"},
       "unknown.pelko: Can't find a function, Gausz."},
      {{"peak.pelko", "--fit", "Nothing", "--method", "cg", "--save", "new.pelko"},
       "no fit 'Nothing' in the document (its fits: 'Peak')"},
      {{"peak.pelko", "--fit", "1", "--method", "cg", "--save", "new.pelko"}, "no fit '1'"},
      {{"peak.pelko", "--export-csv", "no/such/folder/out.csv"},
       "cannot write 'no/such/folder/out.csv'"},
      {{"peak.pelko", "--export-graph", "."}, ".png, .svg or .pdf"},
      {{"--data", "words.txt", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "no data point in 'words.txt': Read 0 points; skipped 2 lines (line 1: header, line 2: "
       "not a number)."},
      {{"--data", "junk.dat", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "'junk.dat' is not a text file of numbers"},
      {{"--data", "three.txt", "--columns", "1,2,4", "--fit", "F", "--type", "0", "--save", "n"},
       "--columns asks for column 4 of 'three.txt', which has 3"},
      {{"--data", "absent.txt", "--fit", "F", "--type", "Gauss", "--save", "new.pelko"},
       "cannot read the data file 'absent.txt'"},
      {{"--data", "peak.pelko", "--fit", "F", "--type", "Nonsense", "--save", "new.pelko"},
       "unknown model type 'Nonsense' (known: Gauss,"},
      {{"peak.pelko", "--data", "words.txt", "--fit", "Peak", "--type", "0", "--save", "n.pelko"},
       "has a fit named 'Peak' already"},
      {{"--data", "two.txt", "--fit", "F", "--type", "Polynomial", "--method", "cg"},
       "the fit 'F' cannot run: it has no data or no parameters"},
      {{"peak.pelko", "--fit", "Peak", "--method", "cg", "--seconds", "soon"},
       "invalid --seconds 'soon'"},
  };
  const QStringList before = Files();
  for (const BadRun &c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome run = Pelko(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("pelko: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(Files(), before);
  }
  QFile kept(Path("out.csv"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "kept");
}

TEST_F(BatchTest, TheWindowOptionsStillAnswer) {
  const Outcome help = Pelko({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--export-graph FILE"), std::string::npos) << help.out;
  const Outcome version = Pelko({"--fit", "x", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pelko 1.1\n");
}

}  // namespace
