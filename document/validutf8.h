// Text from a document, a plug-in or a file name may be any bytes; formats
// that must be UTF-8 (JSON) get it repaired.
#pragma once

#include <string>
#include <string_view>

// s with every byte that does not begin a well-formed UTF-8 character
// (stray continuation bytes, cut or overlong sequences, surrogates, code
// points beyond U+10FFFF) replaced by U+FFFD; well-formed text unchanged.
std::string ValidUtf8(std::string_view s);
