// A document with Gaussian fits, the widgets of a run dialog by role, and a
// driver for the dialog's timer, shared by the run dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/pelkodoc.h"
#include "gui/run/fitrundlg.h"
#include "gui/settings.h"
#include "pelko/pelkolib.h"
#include "tests/support/peakfit.h"
#include "tests/support/qt/tempsettings.h"

class FitRunDlgTest : public ::testing::Test {
 protected:
  FitRunDlgTest() {
    UseTemporarySettings();
    PelkoSettings().clear();
  }
  Cfit &AddPeak(const char *name, int n = 101, bool withParms = true) {
    return ::AddPeak(*doc.fitlib, name, n, withParms);
  }
  // Clicks Run and checks that a run started.
  static void Run(CpelkoFitRunDlg &dlg);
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

// A run dialog of kind Dlg on the document.
template <class Dlg>
std::unique_ptr<CpelkoFitRunDlg> Make(CpelkoDoc &doc, std::function<void()> repaint) {
  return std::make_unique<Dlg>(doc, std::move(repaint));
}
