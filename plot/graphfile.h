// The picture files the graph is written to: the format by the file name's
// extension, and the size a picture may have.
#pragma once

#include <string_view>

enum class GraphFormat { None, Png, Svg, Pdf };

// By the extension, in any letter case; None for any other name.
GraphFormat GraphFormatOf(std::string_view path);

// Pixels on a side of a picture file at most, and its resolution.
inline constexpr int kMaxExportPixels = 16384;
inline constexpr int kExportDpi = 96;
