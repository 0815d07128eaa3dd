// Columns chosen by the names a file's header gives them, for files of more
// columns than their position can tell.
#pragma once

#include <optional>

#include "texts/datacolumns.h"
#include "texts/datalayout.h"

// Beyond four columns the position says nothing of which is which.
inline constexpr int kMostPositionalColumns = 4;

// The columns whose header names are x and y, with the σ column when one is
// named sigma, err, error, dy, sd, σ or e (in any letter case, the first of
// each); none when the header names no x or no y. Without a σ column the
// error bar's columns are still kept apart from x and y (BarsApart), so
// that whoever picks a bar starts from another column.
std::optional<DataColumns> NamedColumns(const DataLayout &layout);

// What a file is read as unless someone chooses: by position up to four
// columns (DefaultColumns), beyond by the header's names; none when a file
// of more columns names no x and y.
std::optional<DataColumns> LayoutColumns(const DataLayout &layout);
