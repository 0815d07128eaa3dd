// A document with Gaussian fits, the widgets of a run dialog by role, and a
// driver for the dialog's timer, shared by the run dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/pelkodoc.h"
#include "engine/pelkolib.h"
#include "fitrun/fitrundlg.h"

class FitRunDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();

  // A Gaussian fit of a known peak (10, 5, 1) sampled at n points, started
  // from (8, 4.5, 1.5); without data or parameters when asked.
  Cfit &AddPeak(const char *name, int n = 101, bool withParms = true);
  // Clicks Run and checks that a run started.
  static void Run(CpelkoFitRunDlg &dlg);
  // Polls until done() holds; the bound only keeps a broken run from hanging
  // the suite.
  static void WaitUntil(const std::function<bool()> &done);
  // Calls the dialog's tick until the run is over.
  static void TickUntilIdle(CpelkoFitRunDlg &dlg);

  template <class T>
  static T &Get(QWidget &dlg, const char *objectName) {
    T *widget = dlg.findChild<T *>(QString::fromLatin1(objectName));
    if (!widget) throw std::runtime_error(std::string("no control ") + objectName);
    return *widget;
  }
  static std::string Text(QWidget &dlg, const char *objectName);

  CpelkoDoc doc;
  int repaints = 0;
  std::function<void()> repaint = [this] { ++repaints; };
};
