// libFuzzer target of the document reader. Whatever a file holds, loading
// must not crash, must leave a legend that names only loaded fits, and what
// was loaded must save and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/pelkodoc.h"

namespace {
std::string Saved(CpelkoDoc &doc) {
  CArchive ar;
  std::vector<std::string> none;
  doc.Serialize(ar, none);
  return std::string(ar.Buffer());
}

bool LegendConsistent(const CpelkoDoc &doc) {
  if (doc.nLegendItem < 0 || doc.nLegendItem > CpelkoDoc::maxLegendItems) return false;
  for (int i = 0; i < doc.nLegendItem; ++i) {
    if (doc.legendItem[i].fitIndex < 0 || doc.legendItem[i].fitIndex >= doc.fitlib->GetnFit()) {
      return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CpelkoDoc doc, again;
  doc.LoadFromBuffer(data, size);
  if (!LegendConsistent(doc)) __builtin_trap();
  const std::string bytes = Saved(doc);
  if (!again.LoadFromBuffer(bytes.data(), bytes.size()).ok) __builtin_trap();
  if (Saved(again) != bytes) __builtin_trap();
  return 0;
}
