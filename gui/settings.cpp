#include "app/settings.h"

QSettings PelkoSettings() {
  return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                   QStringLiteral("pelko"));
}
