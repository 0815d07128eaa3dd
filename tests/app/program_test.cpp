// Runs the pelko program itself for what only a process shows: the answers
// on the terminal and the exit status.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace {

struct Outcome {
  int status;
  QString out;
  QString err;
};

// Without a display, "xcb" fails as soon as anything needs the window system.
Outcome Pelko(const QStringList &args, const QString &platform = QStringLiteral("xcb")) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(PELKO_EXECUTABLE), args);
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(Program, VersionAnswersWithoutDisplay) {
  const Outcome run = Pelko({QStringLiteral("--version")});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("pelko 1.1\n"));
}

TEST(Program, HelpAnswersWithoutDisplay) {
  const Outcome run =
      Pelko({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-h")});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: pelko"))) << run.out.toStdString();
}

TEST(Program, UnknownOptionEndsWithStatus2) {
  const Outcome run = Pelko({QStringLiteral("--bogus")}, QStringLiteral("offscreen"));
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("unknown option '--bogus'")))
      << run.err.toStdString();
}

// The window systems' plug-ins abort without their display: the program
// says so first, whichever is asked for or would be tried.
TEST(Program, WithoutADisplayTheWindowSaysSo) {
  for (const QString &platform : {QString(), QStringLiteral("xcb"), QStringLiteral("wayland"),
                                  QStringLiteral("wayland;xcb")}) {
    SCOPED_TRACE(platform.toStdString());
    const Outcome run = Pelko({}, platform);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("pelko: cannot open the window: there is no "
                                          "display")))
        << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
  }
  const Outcome chosen =
      Pelko({QStringLiteral("-platform"), QStringLiteral("xcb")}, QStringLiteral("offscreen"));
  EXPECT_EQ(chosen.status, 2) << chosen.err.toStdString();
  EXPECT_TRUE(chosen.err.contains(QStringLiteral("there is no display")))
      << chosen.err.toStdString();
}

}  // namespace
