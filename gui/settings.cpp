/*
 * Every call names the same organization and application, so all callers share one per-user store.
 */
#include "gui/settings.h"

QSettings PelkoSettings() {
  return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                   QStringLiteral("pelko"));
}
