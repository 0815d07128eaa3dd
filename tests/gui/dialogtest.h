// Shared set-up of the dialog tests: a document with fits, a repaint counter
// and helpers that find controls and type into them. The QApplication comes
// from tests/support/qt/qtenvironment.cpp.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"

// The control with the given role; a missing control fails the test.
template <typename T>
T &Control(QWidget &dialog, const char *role) {
  T *control = dialog.findChild<T *>(QString::fromLatin1(role));
  if (!control) throw std::runtime_error(std::string("no control ") + role);
  return *control;
}

// Selects all of an edit box and types the text over it, as a user would;
// "\n" presses Enter.
inline void TypeOver(QWidget &edit, const QString &text) {
  edit.setFocus();
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&edit, Qt::Key_Delete);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, lines[i]);
  }
}

inline void Click(QWidget &dialog, const char *role) {
  QTest::mouseClick(&Control<QPushButton>(dialog, role), Qt::LeftButton);
}

inline QString Text(QWidget &dialog, const char *role) {
  if (auto *line = dialog.findChild<QLineEdit *>(QString::fromLatin1(role))) return line->text();
  return Control<QPlainTextEdit>(dialog, role).toPlainText();
}

class DialogTest : public ::testing::Test {
 protected:
  // A fit of the built-in type with the given parameters (value, fixed) and data points.
  Cfit &AddFit(const char *name, int type, std::initializer_list<std::pair<double, int>> parms,
               std::initializer_list<std::pair<double, double>> points = {}) {
    Cfit *fit = doc.fitlib->AddFit(name, type);
    if (!fit) throw std::runtime_error("AddFit failed");
    for (const auto &[value, fixed] : parms) fit->AddParm(value, fixed);
    for (const auto &[x, y] : points) fit->AddData(x, y);
    return *fit;
  }

  static double Parm(Cfit &fit, int term, int index) {
    double value = -1.0, grad = 0.0;
    int fixed = -1;
    fit.GetParm(term, index, &value, &grad, &fixed);
    return value;
  }
  static int Fixed(Cfit &fit, int term, int index) {
    double value = 0.0, grad = 0.0;
    int fixed = -1;
    fit.GetParm(term, index, &value, &grad, &fixed);
    return fixed;
  }

  std::function<void()> Repaint() {
    return [this] { ++repaints; };
  }

  static constexpr int gauss = 0;
  static constexpr int exponential = 4;

  CpelkoDoc doc;
  int repaints = 0;
};
