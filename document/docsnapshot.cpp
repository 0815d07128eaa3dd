#include "document/docsnapshot.h"

#include <cstdint>

#include "document/archive.h"
#include "document/docformat.h"
#include "document/pelkodoc.h"

DocSnapshot DocSnapshot::Of(CpelkoDoc &doc) {
  CArchive ar;
  DocFormat(doc).Store(ar);
  const std::string_view bytes = ar.Buffer();
  const std::vector<std::size_t> &marks = ar.Marks();
  // Marks end the head, each fit and the legend.
  const auto piece = [&](std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : marks[i - 1];
    return std::string(bytes.substr(begin, marks[i] - begin));
  };
  DocSnapshot snapshot;
  snapshot.head = piece(0);
  const std::size_t legend = marks.size() - 1;
  for (std::size_t i = 1; i < legend; ++i) snapshot.fits.push_back(piece(i));
  snapshot.legend = piece(legend);
  snapshot.tail = std::string(bytes.substr(marks.back()));
  snapshot.spareStyles = SpareStylesOf(doc);
  return snapshot;
}

std::string DocSnapshot::HeadOf(CpelkoDoc &doc) {
  CArchive ar;
  DocFormat(doc).StoreHead(ar);
  return std::string(ar.Buffer());
}

std::string DocSnapshot::SpareStylesOf(const CpelkoDoc &doc) {
  CArchive ar;
  for (int slot = doc.fitlib->GetnFit(); slot < CpelkoDoc::maxStyles; ++slot) {
    for (auto field : PlotStyle::fields) ar.WriteInt(doc.plotStyle[slot].*field);
  }
  return std::string(ar.Buffer());
}

std::string DocSnapshot::FileBytes() const {
  std::string bytes = head;
  for (const std::string &fit : fits) bytes += fit;
  return bytes + legend + tail;
}
