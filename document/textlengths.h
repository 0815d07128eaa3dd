// The lengths the document keeps, in bytes without a terminating NUL. Texts
// are cut to them between UTF-8 characters (CutUtf8).
#pragma once

#include <cstddef>

#include "pelko/pelkolib.h"

// A fit's name, as the engine's fit holds it.
inline constexpr std::size_t kMaxFitNameBytes = sizeof(Cfit::name) - 1;
// The graph's font face, as a LOGFONT holds it.
inline constexpr std::size_t kMaxFontFaceBytes = 31;
