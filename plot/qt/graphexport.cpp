#include "plot/qt/graphexport.h"

#include <QBuffer>
#include <QByteArray>
#include <new>
#include <string_view>

#include "document/replacefile.h"
#include "plot/graphfile.h"
#include "plot/qt/graphrender.h"

std::string ExportGraph(CpelkoDoc &doc, const std::string &path, QSize pixels) {
  PendingWrite to(path);
  return ExportGraph(doc, to, pixels);
}

std::string ExportGraph(CpelkoDoc &doc, PendingWrite &to, QSize pixels) {
  const std::string &path = to.Path();
  bool (*render)(CpelkoDoc &, QIODevice &, QSize) = nullptr;
  switch (GraphFormatOf(path)) {
    case GraphFormat::Png:
      render = RenderGraphToPng;
      break;
    case GraphFormat::Svg:
      render = RenderGraphToSvg;
      break;
    case GraphFormat::Pdf:
      render = RenderGraphToPdf;
      break;
    case GraphFormat::None:
      return "Can't export the graph as \"" + path + "\": the name must end in .png, .svg or .pdf.";
  }
  // Made whole in memory, so that every byte reaches the file through one
  // writer that sees each failure (Qt's file writers do not report them all).
  try {
    return to.Write([&](const ByteSink &put) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!render(doc, buffer, pixels)) return -1;
      put(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      return 0;
    });
  } catch (const std::bad_alloc &) {
    // The file beside the target is gone; what was there stays.
    return "Allocation failure.";
  }
}
