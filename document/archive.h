// Little-endian binary reader/writer of the document file, with its counted
// strings. A storing archive collects bytes and hands them on in large
// blocks (or keeps them in memory); a loading archive reads from bytes held
// by the caller or from a file descriptor, a regular file or a stream.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/bytesink.h"

class CArchiveException : public std::runtime_error {
 public:
  // badSignature: the bytes are not of the kind the reader expects at all.
  enum Cause { endOfFile, badFormat, badSignature, readFault };

  CArchiveException(Cause cause, int error);

  Cause cause;
  int error;  // errno of a read fault, else 0
};

class CArchive {
 public:
  // Storing into memory (Buffer()).
  CArchive();
  // Storing: the bytes go to sink in blocks of about a megabyte (Flush
  // hands over the rest).
  explicit CArchive(ByteSink sink);
  // Loading from `size` bytes at `data`, which must outlive the archive.
  CArchive(const void *data, std::size_t size);
  // Loading from fd, from where it stands: `size` bytes when the size is
  // known (a regular file), else until the end of the stream.
  CArchive(int fd, std::optional<uint64_t> size);
  CArchive(const CArchive &) = delete;
  CArchive &operator=(const CArchive &) = delete;

  bool IsStoring() const { return storing; }
  bool IsLoading() const { return !storing; }

  void WriteByte(uint8_t v) { Put(&v, 1); }
  void WriteInt(int32_t v) { PutLittle(v); }
  void WriteDouble(double v) { PutLittle(std::bit_cast<uint64_t>(v)); }
  void WriteDoubles(const double *v, std::size_t n);
  void WriteString(std::string_view text);
  // The bytes WriteString takes for a text of n bytes.
  static uint64_t StringBytes(uint64_t n);
  // Hands the collected bytes to the sink.
  void Flush();
  // The bytes stored in memory (not yet flushed).
  std::string_view Buffer() const { return std::string_view(out.data(), used); }
  // Notes that a piece of the stored bytes ends here, so that a copy kept in
  // memory can be cut into its pieces: Marks() are the offsets noted.
  void Mark() { marks.push_back(flushed + used); }
  const std::vector<std::size_t> &Marks() const { return marks; }

  uint8_t ReadByte() { return Get<uint8_t>(); }
  int32_t ReadInt() { return static_cast<int32_t>(Get<uint32_t>()); }
  double ReadDouble() { return std::bit_cast<double>(Get<uint64_t>()); }
  void ReadDoubles(double *v, std::size_t n);
  void ReadBytes(void *to, std::size_t n);
  // Reads as many bytes as `bytes` holds and tells whether they are those;
  // false too when fewer are left.
  bool ReadExpected(std::string_view bytes);
  // Reads either string form; wide text comes back as UTF-8.
  std::string ReadString();
  // The bytes known to be left: of a stream, those read ahead.
  std::size_t Remaining() const;
  // Up to n of the next bytes, left unread; fewer only at the end. The view
  // lasts until the next read.
  std::string_view Ahead(std::size_t n);
  // The bytes left; of a stream, counted up to most by reading ahead.
  uint64_t Rest(std::size_t most);
  // Throws unless `count` records of `recordSize` bytes can still follow,
  // so that a damaged count never drives a long loop or a large allocation.
  // A stream's records are read ahead for this, as far as they come.
  void Require(uint64_t count, std::size_t recordSize);

 private:
  static constexpr std::size_t blockSize = 1 << 20;

  template <typename T>
  static T SwapToLittle(T v) {
    if constexpr (std::endian::native == std::endian::big) {
      unsigned char b[sizeof v];
      std::memcpy(b, &v, sizeof v);
      for (std::size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
      std::memcpy(&v, b, sizeof v);
    }
    return v;
  }

  template <typename T>
  void PutLittle(T v) {
    v = SwapToLittle(v);
    Put(&v, sizeof v);
  }

  void Put(const void *p, std::size_t n) {
    if (out.size() - used < n) {
      PutSlow(p, n);
      return;
    }
    std::memcpy(out.data() + used, p, n);
    used += n;
  }
  void PutSlow(const void *p, std::size_t n);

  template <typename T>
  T Get() {
    if (static_cast<std::size_t>(end - in) < sizeof(T)) Fill(sizeof(T));
    T v;
    std::memcpy(&v, in, sizeof v);
    in += sizeof v;
    return SwapToLittle(v);
  }

  // Makes at least n bytes available at `in`, reading more of the file.
  void Fill(std::size_t n);
  // Reads up to n bytes of the file into `to`; 0 at its end.
  std::size_t ReadFile(unsigned char *to, std::size_t n);
  uint64_t ReadStringLength(bool &wide);

  bool storing;
  ByteSink sink;            // storing: where full blocks go; none for memory
  std::string out;          // its size is the room of the buffer
  std::size_t used = 0;     // bytes of `out` in use
  std::size_t flushed = 0;  // bytes handed to the sink
  std::vector<std::size_t> marks;

  const unsigned char *in = nullptr;  // loading: the bytes at hand
  const unsigned char *end = nullptr;
  int fd = -1;                            // the file read, or -1
  bool sizeKnown = true;                  // false for a stream
  uint64_t unread = 0;                    // bytes of a file of known size not yet read
  std::unique_ptr<unsigned char[]> held;  // what was read of the file
  std::size_t heldSize = 0;
};
