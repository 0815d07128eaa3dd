// Drawing the document's graph with Qt: on any QPainter (screen, printer,
// SVG, image) and into PNG, SVG and PDF files.
#pragma once

#include <QSize>

#include "plot/graphfile.h"
#include "plot/graphlayout.h"

class CpelkoDoc;
class CurveParmCache;
class QIODevice;
class QPainter;

// Lays the graph out for an area of area device pixels of the painter's
// device (for printing: the view's pixel size, as the framework does), draws
// it and returns the layout. The curves are drawn from the copies of curves
// when given (see GraphDrawer).
GraphLayout DrawGraph(QPainter &painter, CpelkoDoc &doc, QSize area,
                      CurveParmCache *curves = nullptr);
// Draws with a layout made before, without a layout pass: Copy Graph draws
// with the view's last layout (CpelkoView::LastLayout; its Extent() is the
// picture's size in twips).
void DrawGraph(QPainter &painter, CpelkoDoc &doc, const GraphLayout &layout);

// Graph files laid out for a picture of pixels at kExportDpi, on a white
// background, written to out (open for writing). False when they cannot be
// made or the size is empty or larger than kMaxExportPixels on a side;
// std::bad_alloc when the memory for them is missing.
bool RenderGraphToPng(CpelkoDoc &doc, QIODevice &out, QSize pixels);
bool RenderGraphToSvg(CpelkoDoc &doc, QIODevice &out, QSize pixels);
bool RenderGraphToPdf(CpelkoDoc &doc, QIODevice &out, QSize pixels);
