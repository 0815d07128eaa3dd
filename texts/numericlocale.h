// Qt adopts the user's locale when its application object is made; numbers
// in texts, files and tick labels are always written and read with a full
// stop, as the document and CSV formats and the dialogs expect.
#pragma once

#include <clocale>

inline void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
