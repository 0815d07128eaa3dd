/*
 * Implements the fixture's dialog helpers, which click Run, tick until idle, and read a line
 * edit's text.
 */
#include "tests/gui/run/fitrundlgtest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

void FitRunDlgTest::Run(CpelkoFitRunDlg &dlg) {
  QTest::mouseClick(&Get<QPushButton>(dlg, "runButton"), Qt::LeftButton);
  ASSERT_TRUE(dlg.IsRunning());
}

void FitRunDlgTest::TickUntilIdle(CpelkoFitRunDlg &dlg) {
  // If WaitUntil gives up while the dialog is still running, the assertion fails with the "gave up
  // waiting" message.
  ASSERT_TRUE(WaitUntil([&dlg] {
    dlg.OnTimer();
    return !dlg.IsRunning();
  })) << "gave up waiting";
}

std::string FitRunDlgTest::Text(QWidget &dlg, const char *objectName) {
  return Get<QLineEdit>(dlg, objectName).text().toStdString();
}
