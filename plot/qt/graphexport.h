// The graph as a picture file: PNG, SVG or PDF by the file name's extension.
// Serves File > Export Graph... and scripted use.
#pragma once

#include <QSize>
#include <string_view>

class CpelkoDoc;
class QString;
class QWidget;

enum class GraphFormat { None, Png, Svg, Pdf };

// By the extension, in any letter case; None for any other name.
GraphFormat GraphFormatOf(std::string_view path);

// Draws the graph laid out for pixels into a new file that then replaces
// path, so that no half-written picture is left. Failures are shown with
// ShowMessage; false.
bool ExportGraph(CpelkoDoc &doc, const QString &path, QSize pixels);

// File > Export Graph...: asks for the file and writes the graph at pixels,
// the size it has on screen.
void ExportGraphCommand(CpelkoDoc &doc, QSize pixels, QWidget *owner);
