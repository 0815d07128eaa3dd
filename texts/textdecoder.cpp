/*
 * Converts UTF-16 text to UTF-8 in pieces. Start picks the encoding once from the head of the text
 * and returns the length of its byte order mark; Decode then joins bytes into code units and
 * passes each to Unit, which joins surrogate pairs into code points; Finish ends the text. Between
 * calls the decoder keeps a byte still waiting for its partner (oddByte, firstByte) and a lead
 * surrogate waiting for its trail (highSurrogate), so calls must run Start, any number of Decode,
 * then Finish.
 */
#include "texts/textdecoder.h"

#include <algorithm>

namespace {

// U+00E9 gives 0xC3 0xA9. Unit passes at most 0x10FFFF, so four bytes suffice.
void AppendUtf8(char32_t c, std::string &out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::size_t TextDecoder::Start(std::string_view head) {
  if (StartsWith(head, "\xEF\xBB\xBF")) {
    encoding = TextEncoding::utf8;
    return 3;
  }
  if (StartsWith(head, "\xFF\xFE")) {
    encoding = TextEncoding::utf16le;
    return 2;
  }
  if (StartsWith(head, "\xFE\xFF")) {
    encoding = TextEncoding::utf16be;
    return 2;
  }
  // Numbers in UTF-16 are ASCII characters: every other byte is zero. In
  // UTF-8 text zero bytes do not occur, and in other bytes they are spread.
  const std::size_t pairs = std::min<std::size_t>(head.size(), 1024) / 2;
  std::size_t zeroFirst = 0, zeroSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    zeroFirst += head[2 * i] == '\0';
    zeroSecond += head[2 * i + 1] == '\0';
  }
  // Most means at least nine pairs in ten, with two pairs or more; few means at most one in ten.
  // With 100 pairs, 95 zero second bytes and 3 zero first bytes choose little-endian. A head of
  // under four bytes without a mark is taken as UTF-8.
  const auto most = [pairs](std::size_t n) { return pairs >= 2 && n * 10 >= pairs * 9; };
  const auto few = [pairs](std::size_t n) { return n * 10 <= pairs; };
  if (most(zeroSecond) && few(zeroFirst)) {
    encoding = TextEncoding::utf16le;
  } else if (most(zeroFirst) && few(zeroSecond)) {
    encoding = TextEncoding::utf16be;
  } else {
    encoding = TextEncoding::utf8;
  }
  return 0;
}

void TextDecoder::Unit(char16_t unit, std::string &out) {
  if (highSurrogate) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(0x10000 + ((char32_t{highSurrogate} - 0xD800) << 10) + (unit - 0xDC00), out);
      highSurrogate = 0;
      return;
    }
    // The lone lead becomes U+FFFD and the current unit is then handled on its own, possibly as a
    // new lead.
    AppendUtf8(kReplacement, out);
    highSurrogate = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    AppendUtf8(kReplacement, out);
  } else {
    AppendUtf8(unit, out);
  }
}

void TextDecoder::Decode(std::string_view bytes, std::string &out) {
  const bool little = encoding == TextEncoding::utf16le;
  auto unitOf = [little](unsigned char a, unsigned char b) {
    return static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
  };
  std::size_t i = 0;
  if (oddByte && !bytes.empty()) {
    // A byte kept from the previous call is the first byte of this unit.
    Unit(unitOf(firstByte, static_cast<unsigned char>(bytes[0])), out);
    oddByte = false;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2)
    Unit(unitOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])),
         out);
  // An odd last byte waits for the next call.
  if (i < bytes.size()) {
    oddByte = true;
    firstByte = static_cast<unsigned char>(bytes[i]);
  }
}

void TextDecoder::Finish(std::string &out) {
  // A leftover byte and a lone lead together still give one U+FFFD; the encoding stays set.
  if (highSurrogate || oddByte) AppendUtf8(kReplacement, out);
  highSurrogate = 0;
  oddByte = false;
}
