// Little-endian binary reader/writer of the document file, with its counted
// strings. A storing archive collects bytes and writes them to a file
// descriptor in large blocks (or keeps them in memory); a loading archive
// reads from bytes held by the caller, so it always knows how much is left.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CArchiveException : public std::runtime_error {
 public:
  enum Cause { endOfFile, badFormat, writeFault };

  CArchiveException(Cause cause, int error);

  Cause cause;
  int error;  // errno of a write fault, else 0
};

class CArchive {
 public:
  // Storing into memory (Buffer()), or to `fd` when it is not negative.
  explicit CArchive(int fd = -1);
  // Loading from `size` bytes at `data`, which must outlive the archive.
  CArchive(const void *data, std::size_t size);
  CArchive(const CArchive &) = delete;
  CArchive &operator=(const CArchive &) = delete;

  bool IsStoring() const { return storing; }
  bool IsLoading() const { return !storing; }

  void WriteByte(uint8_t v) { Put(&v, 1); }
  void WriteInt(int32_t v) { PutLittle(v); }
  void WriteDouble(double v) { PutLittle(std::bit_cast<uint64_t>(v)); }
  void WriteDoubles(const double *v, std::size_t n);
  void WriteString(std::string_view text);
  // Hands the collected bytes to the file descriptor; throws on failure.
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
  // Reads either string form; wide text comes back as UTF-8.
  std::string ReadString();
  // The next n bytes as they stand, which live as long as the loaded data.
  std::string_view ReadBytes(std::size_t n);
  std::size_t Remaining() const { return static_cast<std::size_t>(end - in); }
  // Throws unless `count` records of `recordSize` bytes can still follow,
  // so that a damaged count never drives a long loop or a large allocation.
  void Require(uint64_t count, std::size_t recordSize) const;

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
  void WriteAll(const char *p, std::size_t n);

  template <typename T>
  T Get() {
    if (Remaining() < sizeof(T)) throw CArchiveException(CArchiveException::endOfFile, 0);
    T v;
    std::memcpy(&v, in, sizeof v);
    in += sizeof v;
    return SwapToLittle(v);
  }

  uint64_t ReadStringLength(bool &wide);

  bool storing;
  int fd = -1;
  std::string out;          // its size is the room of the buffer
  std::size_t used = 0;     // bytes of `out` in use
  std::size_t flushed = 0;  // bytes handed to the file descriptor
  std::vector<std::size_t> marks;
  const unsigned char *in = nullptr;
  const unsigned char *end = nullptr;
};
