// Text files as people's programs write them: UTF-8 with or without a byte
// order mark, or UTF-16 in either byte order, turned into UTF-8 piece by
// piece so that a file of any size is never held whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class TextEncoding { utf8, utf16le, utf16be };

class TextDecoder {
 public:
  // Decides the encoding from the first bytes of the text (a byte order
  // mark, or for UTF-16 without one the zero bytes of its ASCII characters)
  // and returns how many bytes to pass over (the mark's).
  std::size_t Start(std::string_view head);
  TextEncoding Encoding() const { return encoding; }

  // Appends the UTF-8 form of the next UTF-16 bytes; a code unit split
  // between two calls is kept for the next. Broken surrogate pairs become
  // U+FFFD.
  void Decode(std::string_view bytes, std::string &out);
  // At the end of the text: what is left of a code unit becomes U+FFFD.
  void Finish(std::string &out);

 private:
  void Unit(char16_t unit, std::string &out);

  TextEncoding encoding = TextEncoding::utf8;
  bool oddByte = false;
  unsigned char firstByte = 0;
  char16_t highSurrogate = 0;
};
