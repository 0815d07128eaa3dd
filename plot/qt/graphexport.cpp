#include "plot/qt/graphexport.h"

#include <QFile>
#include <QString>
#include <string>

#include "document/message.h"
#include "document/replacefile.h"
#include "plot/graphfile.h"
#include "plot/qt/graphrender.h"

bool ExportGraph(CpelkoDoc &doc, const QString &path, QSize pixels) {
  const std::string local = QFile::encodeName(path).toStdString();
  bool (*render)(CpelkoDoc &, const QString &, QSize) = nullptr;
  switch (GraphFormatOf(local)) {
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
      ShowMessage("Can't export the graph as \"" + path.toStdString() +
                  "\": the name must end in .png, .svg or .pdf.");
      return false;
  }
  return ReplaceFile(local, [&](const std::string &temp) {
    return render(doc, QFile::decodeName(temp.c_str()), pixels);
  });
}
