#include "document/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
const char *CauseText(CArchiveException::Cause cause, int error) {
  switch (cause) {
    case CArchiveException::endOfFile:
      return "unexpected end of file";
    case CArchiveException::badFormat:
      return "bad file format";
    case CArchiveException::writeFault:
      break;
  }
  return std::strerror(error);
}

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
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const char32_t low = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    AppendUtf8(text, c);
  }
  return text;
}
}  // namespace

CArchiveException::CArchiveException(Cause cause, int error)
    : std::runtime_error(CauseText(cause, error)), cause(cause), error(error) {}

CArchive::CArchive(int fd) : storing(true), fd(fd) { out.resize(fd >= 0 ? blockSize : 4096); }

CArchive::CArchive(const void *data, std::size_t size)
    : storing(false),
      in(static_cast<const unsigned char *>(data)),
      end(static_cast<const unsigned char *>(data) + size) {}

void CArchive::WriteString(std::string_view text) {
  const uint64_t n = text.size();
  if (n < 0xFF) {
    WriteByte(static_cast<uint8_t>(n));
  } else {
    WriteByte(0xFF);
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
  if constexpr (std::endian::native == std::endian::little) {
    Put(v, n * sizeof(double));
  } else {
    for (std::size_t i = 0; i < n; ++i) WriteDouble(v[i]);
  }
}

void CArchive::PutSlow(const void *p, std::size_t n) {
  if (fd < 0) {
    out.resize(std::max(2 * out.size(), used + n));
  } else {
    Flush();
    if (n > out.size()) {
      WriteAll(static_cast<const char *>(p), n);
      flushed += n;
      return;
    }
  }
  std::memcpy(out.data() + used, p, n);
  used += n;
}

void CArchive::Flush() {
  if (fd < 0) return;
  WriteAll(out.data(), used);
  flushed += used;
  used = 0;
}

void CArchive::WriteAll(const char *p, std::size_t n) {
  while (n > 0) {
    const ssize_t written = ::write(fd, p, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw CArchiveException(CArchiveException::writeFault, errno);
    }
    p += written;
    n -= static_cast<std::size_t>(written);
  }
}

void CArchive::ReadDoubles(double *v, std::size_t n) {
  Require(n, sizeof(double));
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(v, in, n * sizeof(double));
    in += n * sizeof(double);
  } else {
    for (std::size_t i = 0; i < n; ++i) v[i] = ReadDouble();
  }
}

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
  Require(length, wide ? 2 : 1);
  const unsigned char *text = in;
  in += wide ? 2 * length : length;
  if (wide) return Utf16ToUtf8(text, length);
  return std::string(reinterpret_cast<const char *>(text), length);
}

std::string_view CArchive::ReadBytes(std::size_t n) {
  if (Remaining() < n) throw CArchiveException(CArchiveException::endOfFile, 0);
  const std::string_view bytes(reinterpret_cast<const char *>(in), n);
  in += n;
  return bytes;
}

void CArchive::Require(uint64_t count, std::size_t recordSize) const {
  if (count > Remaining() / recordSize) throw CArchiveException(CArchiveException::endOfFile, 0);
}
