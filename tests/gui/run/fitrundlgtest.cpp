#include "tests/fitrun/fitrundlgtest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cmath>
#include <thread>

void FitRunDlgTest::SetUpTestSuite() {
  static int argc = 1;
  static char name[] = "fitrun_test";
  static char *argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

Cfit &FitRunDlgTest::AddPeak(const char *name, int n, bool withParms) {
  Cfit *fit = doc.fitlib->AddFit(name, "Gauss");
  if (!fit) throw std::runtime_error("AddFit failed");
  for (int i = 0; i < n; ++i) {
    const double x = 10.0 * i / (n > 1 ? n - 1 : 1);
    const double u = x - 5;
    // A little deterministic noise keeps the minimum inexact.
    const double y = 10 / std::sqrt(2 * M_PI) * std::exp(-0.5 * u * u) + 0.01 * std::sin(7 * x);
    fit->AddData(x, y);
  }
  if (withParms)
    for (double p : {8.0, 4.5, 1.5}) fit->AddParm(p, 0);
  return *fit;
}

void FitRunDlgTest::Run(CpelkoFitRunDlg &dlg) {
  QTest::mouseClick(&Get<QPushButton>(dlg, "runButton"), Qt::LeftButton);
  ASSERT_TRUE(dlg.IsRunning());
}

void FitRunDlgTest::WaitUntil(const std::function<bool()> &done) {
  using namespace std::chrono_literals;
  const auto giveUp = std::chrono::steady_clock::now() + 120s;
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "gave up waiting";
    std::this_thread::sleep_for(2ms);
  }
}

void FitRunDlgTest::TickUntilIdle(CpelkoFitRunDlg &dlg) {
  WaitUntil([&dlg] {
    dlg.OnTimer();
    return !dlg.IsRunning();
  });
}

std::string FitRunDlgTest::Text(QWidget &dlg, const char *objectName) {
  return Get<QLineEdit>(dlg, objectName).text().toStdString();
}
