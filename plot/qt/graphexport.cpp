#include "app/graphexport.h"

#include <QFile>
#include <QString>
#include <string>

#include "app/filechooser.h"
#include "app/message.h"
#include "app/replacefile.h"
#include "graph/graphrender.h"

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

GraphFormat GraphFormatOf(std::string_view path) {
  if (EndsWithNoCase(path, ".png")) return GraphFormat::Png;
  if (EndsWithNoCase(path, ".svg")) return GraphFormat::Svg;
  if (EndsWithNoCase(path, ".pdf")) return GraphFormat::Pdf;
  return GraphFormat::None;
}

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

void ExportGraphCommand(CpelkoDoc &doc, QSize pixels, QWidget *owner) {
  FileRequest request;
  request.mode = FileRequest::Mode::Save;
  request.caption = QStringLiteral("Export Graph");
  request.filter = QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");
  request.defaultSuffix = QStringLiteral("png");
  const QString path = ChooseFile(request, owner);
  if (!path.isEmpty()) ExportGraph(doc, path, pixels);
}
