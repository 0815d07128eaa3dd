#pragma once

#include <cstddef>
#include <string_view>

// The longest start of s of at most max bytes that does not split a UTF-8
// character.
std::string_view CutUtf8(std::string_view s, std::size_t max);
