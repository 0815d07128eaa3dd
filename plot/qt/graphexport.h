// The graph as a picture file: PNG, SVG or PDF by the file name's extension.
// Serves File > Export Graph... and scripted use.
#pragma once

#include <QSize>
#include <string>

class CpelkoDoc;
class PendingWrite;

// Draws the graph laid out for pixels into the file at path (in the local
// file name encoding) through ReplaceFile, so that no half-written picture
// is left. Returns the failure's text, empty when written.
std::string ExportGraph(CpelkoDoc &doc, const std::string &path, QSize pixels);
// The same into a write looked at before.
std::string ExportGraph(CpelkoDoc &doc, PendingWrite &to, QSize pixels);
