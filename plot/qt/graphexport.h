// The graph as a picture file: PNG, SVG or PDF by the file name's extension.
// Serves File > Export Graph... and scripted use.
#pragma once

#include <QSize>

class CpelkoDoc;
class QString;

// Draws the graph laid out for pixels into a new file that then replaces
// path, so that no half-written picture is left. Failures are shown with
// ShowMessage; false.
bool ExportGraph(CpelkoDoc &doc, const QString &path, QSize pixels);
