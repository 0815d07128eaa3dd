#include "document/docchange.h"

#include <algorithm>
#include <new>
#include <utility>

#include "document/archive.h"
#include "document/docformat.h"
#include "document/fitsettingsblock.h"
#include "document/pelkodoc.h"

namespace {

// Keeps both sides of a piece when they differ.
void Compare(const std::string &before, const std::string &after, std::optional<std::string> &kept,
             std::optional<std::string> &made) {
  if (before == after) return;
  kept = before;
  made = after;
}

void Replace(std::string &piece, const std::optional<std::string> &by) {
  if (by) piece = *by;
}

void LoadSpareStyles(CpelkoDoc &doc, const std::string &bytes) {
  CArchive ar(bytes.data(), bytes.size());
  for (int slot = doc.fitlib->GetnFit(); slot < CpelkoDoc::maxStyles; ++slot) {
    for (auto field : PlotStyle::fields) doc.plotStyle[slot].*field = ar.ReadInt();
  }
}

}  // namespace

DocChange DocChange::Between(const DocSnapshot &before, const DocSnapshot &after) {
  DocChange change;
  Compare(before.head, after.head, change.before.head, change.after.head);
  Compare(before.legend, after.legend, change.before.legend, change.after.legend);
  Compare(before.tail, after.tail, change.before.tail, change.after.tail);
  Compare(before.spareStyles, after.spareStyles, change.before.spareStyles,
          change.after.spareStyles);

  // The records alike at both ends are left out.
  const std::vector<std::string> &b = before.fits, &a = after.fits;
  const std::size_t shorter = std::min(b.size(), a.size());
  std::size_t prefix = 0;
  while (prefix < shorter && b[prefix] == a[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && b[b.size() - 1 - suffix] == a[a.size() - 1 - suffix])
    ++suffix;
  change.firstFit = prefix;
  change.before.fits.assign(b.begin() + prefix, b.end() - suffix);
  change.after.fits.assign(a.begin() + prefix, a.end() - suffix);
  return change;
}

DocChange DocChange::OfHead(std::string before, std::string after) {
  DocChange change;
  if (before != after) {
    change.before.head = std::move(before);
    change.after.head = std::move(after);
  }
  return change;
}

bool DocChange::IsEmpty() const { return Size() == 0; }

std::size_t DocChange::Side::Size() const {
  std::size_t size = 0;
  for (const auto *piece : {&head, &legend, &tail, &spareStyles})
    if (*piece) size += (*piece)->size() + 1;  // an empty piece still counts
  for (const std::string &fit : fits) size += fit.size() + 1;
  return size;
}

std::size_t DocChange::Size() const { return before.Size() + after.Size(); }

bool DocChange::OnlyHead() const {
  return !before.legend && !before.tail && !before.spareStyles && before.fits.empty() &&
         after.fits.empty();
}

bool DocChange::Absorb(const DocChange &later) {
  if (!OnlyHead() || !later.OnlyHead()) return false;
  if (!later.after.head) return true;
  if (!before.head) {
    *this = later;
    return true;
  }
  after.head = later.after.head;
  if (*after.head == *before.head) *this = DocChange();
  return true;
}

bool DocChange::Undo(CpelkoDoc &doc, DocSnapshot &state) const {
  return Apply(doc, state, before, after);
}

bool DocChange::Redo(CpelkoDoc &doc, DocSnapshot &state) const {
  return Apply(doc, state, after, before);
}

bool DocChange::Apply(CpelkoDoc &doc, DocSnapshot &state, const Side &to, const Side &from) const {
  Replace(state.head, to.head);
  Replace(state.legend, to.legend);
  Replace(state.tail, to.tail);
  Replace(state.spareStyles, to.spareStyles);
  const auto run = state.fits.begin() + static_cast<std::ptrdiff_t>(firstFit);
  state.fits.erase(run, run + static_cast<std::ptrdiff_t>(from.fits.size()));
  state.fits.insert(state.fits.begin() + static_cast<std::ptrdiff_t>(firstFit), to.fits.begin(),
                    to.fits.end());

  std::vector<std::string> warnings;  // none: the pieces were stored by the document itself
  DocFormat format(doc);
  try {
    // In place where the fits stay the same ones, so that each keeps what
    // the file does not hold (its last LM run's uncertainties).
    bool inPlace = to.fits.size() == from.fits.size();
    if (inPlace && to.head) {
      CArchive ar(to.head->data(), to.head->size());
      inPlace = format.LoadHead(ar, warnings) == doc.fitlib->GetnFit();
    }
    for (std::size_t k = 0; inPlace && k < to.fits.size(); ++k) {
      CArchive ar(to.fits[k].data(), to.fits[k].size());
      inPlace = format.ReloadFit(ar, static_cast<int>(firstFit + k));
    }
    if (inPlace && to.legend) {
      CArchive ar(to.legend->data(), to.legend->size());
      format.LoadLegend(ar, warnings);
    }
    // A reloaded fit takes its settings and run record from the tail again:
    // the record holds only for the fit as it then stands.
    if (inPlace && (to.tail || !to.fits.empty())) {
      ClearFitSettings(*doc.fitlib, doc.runRecords);
      CArchive ar(state.tail.data(), state.tail.size());
      format.LoadTail(ar, warnings);
    }
    if (!inPlace) {
      const std::string bytes = state.FileBytes();
      CArchive ar(bytes.data(), bytes.size());
      format.Load(ar, warnings);
    }
    if (!inPlace || to.spareStyles) LoadSpareStyles(doc, state.spareStyles);
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const CArchiveException &) {
    return false;
  }
  return true;
}
