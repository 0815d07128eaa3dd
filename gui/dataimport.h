// Data files dropped on the window: each becomes a new fit named after its
// file, read as the Data dialog reads files.
#pragma once

#include <QString>
#include <string>

class CpelkoDoc;
class QWidget;

// A .csv, .txt or .dat file, in any case of letters.
bool IsDataFileName(const QString &path);

// Adds a fit of the type New Fit proposes, named after the file (made unique),
// with the file's points; it becomes the current fit, the last one. Returns
// what was read ("Read 250 points; ...") or "" when no fit was added, the
// reason shown already (or the preview cancelled).
std::string ImportDataFile(CpelkoDoc &doc, const QString &path, QWidget *parent);
