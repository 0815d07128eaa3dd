// Per-user settings of the Qt tests in a temporary folder, never the
// user's own.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

// The QApplication comes from tests/support/qt/qtenvironment.cpp; the settings
// live in a temporary folder for the whole run.
inline void UseTemporarySettings() {
  static QTemporaryDir settings;
  static const bool pathSet = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    return true;
  }();
  (void)pathSet;
}
