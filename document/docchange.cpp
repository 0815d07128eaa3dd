/*
 * Records an edit as the pieces of two document snapshots that differ, and replays either side
 * onto a snapshot and onto the live document. Between compares the four single pieces and trims
 * the fit records alike at both ends, so a change keeps only the differing run that starts at
 * firstFit. Apply first rewrites the snapshot from the chosen side, then rebuilds the document
 * through DocFormat. It works piece by piece while the fit count stays, and otherwise loads the
 * whole file the snapshot now spells out. Undo and Redo need state to describe the side opposite
 * to the one they apply, because firstFit and the run length index into it.
 */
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
  // Both optionals stay unset when the pieces match, so a piece is always set on both sides or on
  // neither.
  if (before == after) return;
  kept = before;
  made = after;
}

void Replace(std::string &piece, const std::optional<std::string> &by) {
  if (by) piece = *by;
}

using Fit = DocSnapshot::Fit;

// The extra byte keeps a change that empties a piece from looking empty. Example: before "" and
// after "x" count 1 + 2 = 3.
std::size_t KeptSize(const std::optional<std::string> &piece) {
  return piece ? piece->size() + 1 : 0;  // an empty piece still counts
}

// Spare styles are the plot styles of the slots past the last fit, read as ints in
// PlotStyle::fields order. The fit count must already be final when this runs.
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
  const std::vector<Fit> &b = before.fits, &a = after.fits;
  const std::size_t shorter = std::min(b.size(), a.size());
  std::size_t prefix = 0;
  while (prefix < shorter && b[prefix] == a[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix is bounded by shorter - prefix, so it never reuses records the prefix matched.
  // Example: before A B C, after A C gives prefix 1 and suffix 1, leaving B alone on the before
  // side at firstFit 1.
  while (suffix < shorter - prefix && b[b.size() - 1 - suffix] == a[a.size() - 1 - suffix])
    ++suffix;
  change.firstFit = prefix;
  const std::size_t nBefore = b.size() - prefix - suffix, nAfter = a.size() - prefix - suffix;
  // Matching records inside the run keep empty sides, which Apply skips through Changed().
  if (nBefore == nAfter) {
    // The same fits: of each, the pieces that differ.
    for (std::size_t k = prefix; k < prefix + nBefore; ++k) {
      FitSide &kept = change.before.fits.emplace_back();
      FitSide &made = change.after.fits.emplace_back();
      Compare(b[k].front, a[k].front, kept.front, made.front);
      Compare(b[k].back, a[k].back, kept.back, made.back);
      if (!b[k].SamePoints(a[k])) {
        kept.points = b[k].points;
        made.points = a[k].points;
      }
    }
    return change;
  }
  // Every piece is set here, even an empty one, because Apply dereferences front and back of each
  // record when fits are added or removed.
  const auto whole = [](const Fit &fit) { return FitSide{fit.front, fit.points, fit.back}; };
  for (std::size_t k = prefix; k < prefix + nBefore; ++k) change.before.fits.push_back(whole(b[k]));
  for (std::size_t k = prefix; k < prefix + nAfter; ++k) change.after.fits.push_back(whole(a[k]));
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

std::size_t DocChange::FitSide::Size() const {
  return KeptSize(front) + (points ? points->size() + 1 : 0) + KeptSize(back);
}

std::size_t DocChange::Side::Size() const {
  std::size_t size = 0;
  for (const auto *piece : {&head, &legend, &tail, &spareStyles}) size += KeptSize(*piece);
  for (const FitSide &fit : fits) size += fit.Size();
  return size;
}

std::size_t DocChange::Size() const { return before.Size() + after.Size(); }

// Compare and OfHead set legend, tail and spare styles on both sides together, so before's answer
// for after's too. The fit runs can differ in length, so both of them are checked.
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
  // Example: head A to B absorbing B to A leads from A back to A, which is no change at all.
  if (*after.head == *before.head) *this = DocChange();
  return true;
}

bool DocChange::Undo(CpelkoDoc &doc, DocSnapshot &state) const {
  return Apply(doc, state, before, after);
}

bool DocChange::Redo(CpelkoDoc &doc, DocSnapshot &state) const {
  return Apply(doc, state, after, before);
}

// to is the side being restored, and from is the side state holds now. The lengths of their fit
// runs decide between patching records and swapping the whole run.
bool DocChange::Apply(CpelkoDoc &doc, DocSnapshot &state, const Side &to, const Side &from) const {
  Replace(state.head, to.head);
  Replace(state.legend, to.legend);
  Replace(state.tail, to.tail);
  Replace(state.spareStyles, to.spareStyles);
  const bool sameFits = to.fits.size() == from.fits.size();
  const auto run = state.fits.begin() + static_cast<std::ptrdiff_t>(firstFit);
  if (sameFits) {
    for (std::size_t k = 0; k < to.fits.size(); ++k) {
      Fit &fit = run[static_cast<std::ptrdiff_t>(k)];
      Replace(fit.front, to.fits[k].front);
      if (to.fits[k].points) fit.points = to.fits[k].points;
      Replace(fit.back, to.fits[k].back);
    }
  } else {
    std::vector<Fit> records;
    // Erasing from's run and inserting to's complete records leaves the list as it stood on to's
    // side.
    for (const FitSide &side : to.fits) records.push_back({*side.front, side.points, *side.back});
    state.fits.erase(run, run + static_cast<std::ptrdiff_t>(from.fits.size()));
    state.fits.insert(state.fits.begin() + static_cast<std::ptrdiff_t>(firstFit), records.begin(),
                      records.end());
  }

  std::vector<std::string> warnings;  // none: the pieces were stored by the document itself
  DocFormat format(doc);
  try {
    // Fit by fit where the fits stay the same ones, so that those left
    // alone keep what the file does not hold.
    bool inPlace = sameFits;
    // The head ends with the stored fit count. If that count differs from the fits in the
    // document, the in-place path gives way to a full reload.
    if (inPlace && to.head) {
      CArchive ar(to.head->data(), to.head->size());
      inPlace = format.LoadHead(ar, warnings) == doc.fitlib->GetnFit();
    }
    for (std::size_t k = 0; inPlace && k < to.fits.size(); ++k) {
      if (!to.fits[k].Changed()) continue;
      // The archives read the snapshot's records, already updated above, because to holds only the
      // pieces that changed.
      const Fit &fit = state.fits[firstFit + k];
      CArchive front(fit.front.data(), fit.front.size());
      CArchive points(fit.points->data(), fit.points->size());
      CArchive back(fit.back.data(), fit.back.size());
      inPlace = format.ReplaceFit({front, points, back}, static_cast<int>(firstFit + k), warnings);
    }
    if (inPlace && to.legend) {
      CArchive ar(to.legend->data(), to.legend->size());
      format.LoadLegend(ar, warnings);
    }
    // A new fit takes its settings and run record from the tail: the
    // record holds only for the fit as it then stands.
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
    // Load reads no spare styles, so after a full reload they are restored too, starting past the
    // final fit count.
    if (!inPlace || to.spareStyles) LoadSpareStyles(doc, state.spareStyles);
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const CArchiveException &) {
    return false;
  }
  return true;
}
