// The bytes Save writes of a document.
#pragma once

#include <string>
#include <vector>

#include "document/archive.h"
#include "document/pelkodoc.h"

inline std::string Saved(CpelkoDoc &doc) {
  CArchive ar;
  std::vector<std::string> none;
  doc.Serialize(ar, none);
  return std::string(ar.Buffer());
}
