#include "plot/qt/graphexport.h"

#include <QFile>
#include <QString>

#include "document/replacefile.h"
#include "plot/graphfile.h"
#include "plot/qt/graphrender.h"

std::string ExportGraph(CpelkoDoc &doc, const std::string &path, QSize pixels) {
  bool (*render)(CpelkoDoc &, const QString &, QSize) = nullptr;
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
  return ReplaceFile(path, [&](const std::string &file) {
    return render(doc, QFile::decodeName(file.c_str()), pixels) ? 0 : -1;
  });
}
