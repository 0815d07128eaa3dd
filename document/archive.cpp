/*
 * Reads and writes a binary archive: storing into a growing memory buffer or a sink, loading from
 * memory or a file descriptor. Writes go through Put, whose slow path grows the memory buffer or
 * passes full blocks to the sink. Reads use a window [in, end) that Fill refills from the
 * descriptor; when the file's size is known, unread counts the bytes it still holds. Strings carry
 * a length prefix of 1, 3, 7 or 15 bytes, and counts read from the stream are checked against what
 * remains before memory is taken for them.
 */
#include "document/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {
// readFault has no text of its own and falls through to the system message for error.
const char *CauseText(CArchiveException::Cause cause, int error) {
  switch (cause) {
    case CArchiveException::endOfFile:
      return "unexpected end of file";
    case CArchiveException::badFormat:
      return "bad file format";
    case CArchiveException::badSignature:
      return "not a file of this kind";
    case CArchiveException::readFault:
      break;
  }
  return std::strerror(error);
}

// Example: U+00E9 is below 0x800, giving the two bytes 0xC3 0xA9.
void AppendUtf8(std::string &text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 little-endian units to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const unsigned char *p, std::size_t units) {
  std::string text;
  text.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = p[2 * i] | (p[2 * i + 1] << 8);
    // A high surrogate as the last unit has no partner to read and becomes U+FFFD below.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const char32_t low = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A surrogate still here had no partner.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    AppendUtf8(text, c);
  }
  return text;
}
}  // namespace

CArchiveException::CArchiveException(Cause cause, int error)
    : std::runtime_error(CauseText(cause, error)), cause(cause), error(error) {}

// Stores into memory only, starting at 4096 bytes, which PutSlow doubles as needed.
CArchive::CArchive() : storing(true) { out.resize(4096); }

CArchive::CArchive(ByteSink sink) : storing(true), sink(std::move(sink)) { out.resize(blockSize); }

CArchive::CArchive(const void *data, std::size_t size)
    : storing(false),
      in(static_cast<const unsigned char *>(data)),
      end(static_cast<const unsigned char *>(data) + size) {}

// With a size given, reads never ask past it, and a short file is found before bytes are read.
CArchive::CArchive(int fd, std::optional<uint64_t> size)
    : storing(false), fd(fd), sizeKnown(size.has_value()), unread(size.value_or(0)) {}

// Example: 300 bytes needs 0xFF plus a 16-bit length, so 3 + 300 = 303.
uint64_t CArchive::StringBytes(uint64_t n) {
  if (n < 0xFF) return 1 + n;
  if (n < 0xFFFE) return 3 + n;
  if (n < 0xFFFFFFFF) return 7 + n;
  return 15 + n;
}

void CArchive::WriteString(std::string_view text) {
  const uint64_t n = text.size();
  if (n < 0xFF) {
    WriteByte(static_cast<uint8_t>(n));
  } else {
    WriteByte(0xFF);
    // Exactly 0xFFFE goes to the 32-bit form, because a reader takes 0xFFFE as the mark of a
    // UTF-16 string.
    if (n < 0xFFFE) {
      PutLittle(static_cast<uint16_t>(n));
    } else {
      PutLittle(uint16_t{0xFFFF});
      if (n < 0xFFFFFFFF) {
        PutLittle(static_cast<uint32_t>(n));
      } else {
        PutLittle(uint32_t{0xFFFFFFFF});
        PutLittle(n);
      }
    }
  }
  Put(text.data(), text.size());
}

void CArchive::WriteDoubles(const double *v, std::size_t n) {
  // Little-endian hosts copy the array as it lies; others write each double through WriteDouble.
  if constexpr (std::endian::native == std::endian::little) {
    Put(v, n * sizeof(double));
  } else {
    for (std::size_t i = 0; i < n; ++i) WriteDouble(v[i]);
  }
}

void CArchive::PutSlow(const void *p, std::size_t n) {
  if (!sink) {
    // Growing to at least double keeps a run of small writes cheap overall.
    out.resize(std::max(2 * out.size(), used + n));
  } else {
    Flush();
    // Flush left the buffer empty; a block larger than the buffer goes straight to the sink,
    // uncopied.
    if (n > out.size()) {
      sink(std::string_view(static_cast<const char *>(p), n));
      flushed += n;
      return;
    }
  }
  std::memcpy(out.data() + used, p, n);
  used += n;
}

void CArchive::Flush() {
  if (!sink || used == 0) return;
  sink(std::string_view(out.data(), used));
  flushed += used;
  used = 0;
}

std::size_t CArchive::Remaining() const {
  return static_cast<std::size_t>(end - in) + static_cast<std::size_t>(unread);
}

std::string_view CArchive::Ahead(std::size_t n) {
  if (sizeKnown) n = std::min(n, Remaining());
  if (static_cast<std::size_t>(end - in) < n) {
    try {
      Fill(n);
    } catch (const CArchiveException &e) {
      // End of file is no error here: Ahead may return fewer than n bytes.
      if (e.cause != CArchiveException::endOfFile) throw;
    }
  }
  return {reinterpret_cast<const char *>(in), std::min(n, static_cast<std::size_t>(end - in))};
}

// With the size unknown, the rest is judged by peeking at most `most` bytes.
uint64_t CArchive::Rest(std::size_t most) { return sizeKnown ? Remaining() : Ahead(most).size(); }

std::size_t CArchive::ReadFile(unsigned char *to, std::size_t n) {
  if (fd < 0) return 0;
  if (sizeKnown) n = static_cast<std::size_t>(std::min<uint64_t>(n, unread));
  while (n > 0) {
    const ssize_t got = ::read(fd, to, n);
    // An interrupted read is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CArchiveException(CArchiveException::readFault, errno);
    if (sizeKnown) unread -= static_cast<uint64_t>(got);
    // Returns after one read, possibly short; 0 means end of file.
    return static_cast<std::size_t>(got);
  }
  return 0;
}

void CArchive::Fill(std::size_t n) {
  if (sizeKnown && n > Remaining()) throw CArchiveException(CArchiveException::endOfFile, 0);
  std::size_t have = static_cast<std::size_t>(end - in);
  // What is at hand moves to the front of a buffer of at least size bytes.
  auto hold = [&](std::size_t size) {
    if (size > heldSize) {
      auto grown = std::make_unique_for_overwrite<unsigned char[]>(size);
      if (have > 0) std::memcpy(grown.get(), in, have);
      held = std::move(grown);
      heldSize = size;
    } else if (in != held.get() && have > 0) {
      std::memmove(held.get(), in, have);
    }
    in = held.get();
    end = in + have;
  };
  const uint64_t ahead = sizeKnown ? std::min<uint64_t>(blockSize, Remaining()) : blockSize;
  // Example: 10 bytes held and n = 100 give a buffer of blockSize. An n above blockSize is not
  // reserved up front but grows in the loop below.
  hold(std::max({have, n <= blockSize ? n : 0, static_cast<std::size_t>(ahead)}));
  while (have < n) {
    // The buffer grows with what arrives, never ahead of it: a damaged
    // length read from a stream costs no more memory than the stream holds.
    if (have == heldSize) {
      const std::size_t most = std::numeric_limits<std::size_t>::max();
      // Doubling stops at the largest size_t instead of overflowing.
      hold(heldSize > most / 2 ? most : 2 * heldSize);
    }
    const std::size_t got = ReadFile(held.get() + have, heldSize - have);
    if (got == 0) throw CArchiveException(CArchiveException::endOfFile, 0);
    have += got;
    end += got;
  }
}

void CArchive::ReadBytes(void *to, std::size_t n) {
  if (sizeKnown && n > Remaining()) throw CArchiveException(CArchiveException::endOfFile, 0);
  auto *dest = static_cast<unsigned char *>(to);
  const std::size_t at = std::min(n, static_cast<std::size_t>(end - in));
  std::memcpy(dest, in, at);
  in += at;
  dest += at;
  n -= at;
  // Large blocks go straight from the file to their place.
  while (n >= blockSize) {
    const std::size_t got = ReadFile(dest, n);
    if (got == 0) throw CArchiveException(CArchiveException::endOfFile, 0);
    dest += got;
    n -= got;
  }
  if (n == 0) return;
  Fill(n);
  std::memcpy(dest, in, n);
  in += n;
}

bool CArchive::ReadExpected(std::string_view bytes) {
  try {
    // A short stream gives false; otherwise bytes.size() bytes are consumed even when they differ.
    if (static_cast<std::size_t>(end - in) < bytes.size()) Fill(bytes.size());
  } catch (const CArchiveException &e) {
    if (e.cause == CArchiveException::endOfFile) return false;
    throw;
  }
  const bool same = std::memcmp(in, bytes.data(), bytes.size()) == 0;
  in += bytes.size();
  return same;
}

void CArchive::ReadDoubles(double *v, std::size_t n) {
  Require(n, sizeof(double));
  ReadBytes(v, n * sizeof(double));
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < n; ++i)
      v[i] = std::bit_cast<double>(SwapToLittle(std::bit_cast<uint64_t>(v[i])));
  }
}

// After 0xFF, a 16-bit 0xFFFE marks a UTF-16 string, whose length in 16-bit units follows with the
// same prefix scheme.
uint64_t CArchive::ReadStringLength(bool &wide) {
  wide = false;
  const uint8_t b = ReadByte();
  if (b < 0xFF) return b;
  uint16_t w = Get<uint16_t>();
  if (w == 0xFFFE) {
    wide = true;
    const uint8_t wb = ReadByte();
    if (wb < 0xFF) return wb;
    w = Get<uint16_t>();
  }
  if (w < 0xFFFE) return w;
  const uint32_t d = Get<uint32_t>();
  if (d < 0xFFFFFFFF) return d;
  return Get<uint64_t>();
}

std::string CArchive::ReadString() {
  bool wide;
  const uint64_t length = ReadStringLength(wide);
  // Checked before the string is allocated, so a damaged length cannot claim more than the stream
  // holds.
  Require(length, wide ? 2 : 1);
  std::string text(static_cast<std::size_t>(wide ? 2 * length : length), '\0');
  ReadBytes(text.data(), text.size());
  if (wide) return Utf16ToUtf8(reinterpret_cast<const unsigned char *>(text.data()), length);
  return text;
}

void CArchive::Require(uint64_t count, std::size_t recordSize) {
  if (sizeKnown) {
    // Dividing the remaining bytes, instead of multiplying the count, keeps the test from
    // overflowing.
    if (count > Remaining() / recordSize) throw CArchiveException(CArchiveException::endOfFile, 0);
    return;
  }
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  // An unknown size is proved by reading the bytes in; a product too large for size_t becomes the
  // largest size_t, which Fill cannot reach before the stream ends.
  Fill(count > most / recordSize ? most : static_cast<std::size_t>(count * recordSize));
}
