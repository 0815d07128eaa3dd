// Where pelko keeps its per-user settings (the recent-file list).
#pragma once

#include <QSettings>

QSettings PelkoSettings();
