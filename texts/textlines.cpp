#include "texts/textlines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The bytes asked of the source at a time; the first piece also decides the
// encoding, so a short first read is topped up to this many.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kHeadBytes = 1024;

}  // namespace

TextLines::TextLines(Read read) : read(std::move(read)) {}

TextLines::TextLines(std::string_view text)
    : read([text, offset = std::size_t{0}](char *to, std::size_t size) mutable {
        const std::size_t n = std::min(size, text.size() - offset);
        std::memcpy(to, text.data() + offset, n);
        offset += n;
        return n;
      }) {}

void TextLines::Refill() {
  buffer.erase(0, pos);
  lineFeed = lineFeed > pos ? lineFeed - pos : 0;
  carriage = carriage > pos ? carriage - pos : 0;
  pos = 0;
  piece.resize(kPieceBytes);
  std::size_t got = 0;
  do {
    const std::size_t n = read(piece.data() + got, piece.size() - got);
    if (n == 0) {
      atEnd = true;
      break;
    }
    got += n;
  } while (!started && got < kHeadBytes);
  std::string_view bytes = std::string_view(piece).substr(0, got);
  if (!started) {
    started = true;
    bytes.remove_prefix(decoder.Start(bytes));
  }
  if (decoder.Encoding() == TextEncoding::utf8) {
    buffer.append(bytes);
  } else {
    decoder.Decode(bytes, buffer);
    if (atEnd) decoder.Finish(buffer);
  }
}

std::size_t TextLines::FindEnd(std::size_t &next) {
  const char *data = buffer.data();
  const std::size_t size = buffer.size();
  // The LF search resumes where it stopped, so a text with lone CRs and no
  // LF is not searched again for every line.
  if (lineFeed < pos) lineFeed = pos;
  if (lineFeed < size && data[lineFeed] != '\n') {
    const void *found = std::memchr(data + lineFeed, '\n', size - lineFeed);
    lineFeed = found ? static_cast<std::size_t>(static_cast<const char *>(found) - data) : size;
  }
  // So does the CR search, up to the LF.
  if (carriage < pos) carriage = pos;
  if (carriage < lineFeed) {
    const void *found = std::memchr(data + carriage, '\r', lineFeed - carriage);
    carriage = found ? static_cast<std::size_t>(static_cast<const char *>(found) - data) : lineFeed;
  }
  if (carriage < lineFeed) {
    const std::size_t cr = carriage;
    if (cr + 1 < size) {
      next = cr + 1 + (data[cr + 1] == '\n');
      return cr;
    }
    if (!atEnd) return std::string::npos;  // an LF may follow in the next piece
    next = cr + 1;
    return cr;
  }
  if (lineFeed < size) {
    next = lineFeed + 1;
    return lineFeed;
  }
  if (atEnd && pos < size) {
    next = size;
    return size;
  }
  return std::string::npos;
}

void TextLines::PassOverRestOfLine() {
  for (;;) {
    std::size_t next = 0;
    if (FindEnd(next) != std::string::npos) {
      pos = next;
      return;
    }
    if (atEnd) {
      pos = buffer.size();
      return;
    }
    // Keep a final CR: the LF that may follow belongs to it.
    pos = buffer.empty() || buffer.back() != '\r' ? buffer.size() : buffer.size() - 1;
    Refill();
  }
}

bool TextLines::Next(std::string_view &line) {
  tooLong = false;
  if (restPending) {
    restPending = false;
    PassOverRestOfLine();
  }
  for (;;) {
    std::size_t next = 0;
    const std::size_t end = FindEnd(next);
    if (end != std::string::npos) {
      tooLong = end - pos > kMaxLineBytes;
      line = std::string_view(buffer).substr(pos, std::min(end - pos, kMaxLineBytes));
      pos = next;
      ++number;
      return true;
    }
    if (buffer.size() - pos >= kMaxLineBytes) {
      line = std::string_view(buffer).substr(pos, kMaxLineBytes);
      pos += kMaxLineBytes;
      tooLong = restPending = true;
      ++number;
      return true;
    }
    if (atEnd) return false;
    Refill();
  }
}
