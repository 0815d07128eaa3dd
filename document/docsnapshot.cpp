/*
 * Cuts the bytes that DocFormat::Store writes into a DocSnapshot, using the marks the archive
 * records, and FileBytes joins them back in the same order. Of slices out the head, then three
 * pieces per fit, then the legend and the tail. A fit's points that match an earlier snapshot's
 * points reuse that snapshot's string. The spare styles are written separately, since the file
 * does not hold them.
 */
#include "document/docsnapshot.h"

#include <cstdint>
#include <string_view>

#include "document/archive.h"
#include "document/docformat.h"
#include "document/pelkodoc.h"

namespace {

// Searches earlier's fits in order and returns the first one whose points have the same bytes, so
// both snapshots hold one pointer. Otherwise the bytes are copied once.
std::shared_ptr<const std::string> SharedPoints(std::string_view bytes,
                                                const DocSnapshot *earlier) {
  if (earlier) {
    for (const DocSnapshot::Fit &fit : earlier->fits)
      if (*fit.points == bytes) return fit.points;
  }
  return std::make_shared<const std::string>(bytes);
}

}  // namespace

bool DocSnapshot::Fit::SamePoints(const Fit &other) const {
  // Equal pointers settle the question without a byte comparison; otherwise the two strings are
  // compared in full.
  return points == other.points || *points == *other.points;
}

bool DocSnapshot::Fit::operator==(const Fit &other) const {
  return front == other.front && back == other.back && SamePoints(other);
}

DocSnapshot DocSnapshot::Of(CpelkoDoc &doc, const DocSnapshot *earlier) {
  CArchive ar;
  DocFormat(doc).Store(ar);
  const std::string_view bytes = ar.Buffer();
  // Marks end the head; each fit's front, points and record; the legend.
  const std::vector<std::size_t> &marks = ar.Marks();
  // Piece i runs from the previous mark, or from the start for i = 0, up to mark i.
  const auto piece = [&](std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : marks[i - 1];
    return bytes.substr(begin, marks[i] - begin);
  };
  DocSnapshot snapshot;
  snapshot.head = piece(0);
  const std::size_t legend = marks.size() - 1;
  // The marks are one for the head, three per fit and one for the legend. With two fits there are
  // 6 marks, legend is 5, and i takes 1 and 4.
  for (std::size_t i = 1; i < legend; i += 3) {
    snapshot.fits.push_back(
        {std::string(piece(i)), SharedPoints(piece(i + 1), earlier), std::string(piece(i + 2))});
  }
  snapshot.legend = piece(legend);
  // Everything after the legend's mark, such as a settings block, ends up in the tail.
  snapshot.tail = bytes.substr(marks.back());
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
  // Only the slots from the fit count up to maxStyles are written; the used slots' styles are in
  // each fit's back piece.
  for (int slot = doc.fitlib->GetnFit(); slot < CpelkoDoc::maxStyles; ++slot) {
    for (auto field : PlotStyle::fields) ar.WriteInt(doc.plotStyle[slot].*field);
  }
  return std::string(ar.Buffer());
}

std::string DocSnapshot::FileBytes() const {
  std::string bytes = head;
  for (const Fit &fit : fits) {
    bytes += fit.front;
    bytes += *fit.points;
    bytes += fit.back;
  }
  return bytes + legend + tail;
}
