/*
 * Checks the CArchive byte format and its readers and writers. Strings carry a length prefix whose
 * width grows in steps, with a marker that selects 16-bit text, which is turned into UTF-8 on
 * reading. Numbers are stored little-endian with their exact bits. Require checks a count of
 * fixed-size items against the bytes left, so a damaged count fails early. An archive either
 * writes into memory, where Buffer holds the bytes, or hands its bytes to a sink through Flush,
 * and it reads from memory, from a file of known size, or from a pipe read until it ends.
 */
#include "document/archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/document/bytes.h"
#include "tests/document/pipewriter.h"

namespace {

// Writes one string into a memory archive and returns exactly the bytes that were stored.
std::string Stored(std::string_view text) {
  CArchive ar;
  ar.WriteString(text);
  return std::string(ar.Buffer());
}

// Reads one string from the start of bytes; left, when given, receives the bytes still unread, so
// a test can check that the string used up the whole input.
std::string ReadOne(const std::string &bytes, std::size_t *left = nullptr) {
  CArchive ar(bytes.data(), bytes.size());
  std::string text = ar.ReadString();
  if (left) *left = ar.Remaining();
  return text;
}

struct PrefixCase {
  std::size_t length;
  std::string prefix;
};

class CountedStringWrite : public testing::TestWithParam<PrefixCase> {};

// A length below 0xFF takes one byte. From 255 the byte is 0xFF followed by a 16-bit length, and
// from 65534 the 16-bit 0xFFFF is followed by a 32-bit length. The test also checks that nothing
// else is written and that reading the bytes gives the text back.
TEST_P(CountedStringWrite, UsesTheShortestPrefixAndReadsBack) {
  const std::string text(GetParam().length, 'q');
  const std::string bytes = Stored(text);
  ASSERT_EQ(bytes.size(), GetParam().prefix.size() + text.size());
  EXPECT_EQ(bytes.substr(0, GetParam().prefix.size()), GetParam().prefix);
  // Starting at 1 means a 0 afterwards can only have come from Remaining.
  std::size_t left = 1;
  EXPECT_EQ(ReadOne(bytes, &left), text);
  EXPECT_EQ(left, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CountedStringWrite,
    testing::Values(PrefixCase{0, Bytes().U8(0).data}, PrefixCase{6, Bytes().U8(6).data},
                    PrefixCase{254, Bytes().U8(0xFE).data},
                    PrefixCase{255, Bytes().U8(0xFF).U16(255).data},
                    PrefixCase{300, Bytes().U8(0xFF).U16(300).data},
                    PrefixCase{65533, Bytes().U8(0xFF).U16(65533).data},
                    // 0xFFFE would read as the wide marker, so the 32-bit form takes over.
                    PrefixCase{65534, Bytes().U8(0xFF).U16(0xFFFF).U32(65534).data},
                    PrefixCase{65535, Bytes().U8(0xFF).U16(0xFFFF).U32(65535).data},
                    PrefixCase{70000, Bytes().U8(0xFF).U16(0xFFFF).U32(70000).data}));

struct ReadCase {
  const char *label;
  std::string bytes;
  std::string text;
};

class CountedStringRead : public testing::TestWithParam<ReadCase> {};

// Reading accepts every prefix width, including a 64-bit one that the writer never produces for
// these lengths. With the wide marker the count is in 16-bit code units, which are turned into
// UTF-8: a surrogate pair becomes one four-byte character, and a lone surrogate becomes the
// replacement character. 8-bit text keeps its bytes unchanged.
TEST_P(CountedStringRead, AcceptsEveryPrefixFormAndWideText) {
  std::size_t left = 1;
  EXPECT_EQ(ReadOne(GetParam().bytes, &left), GetParam().text);
  EXPECT_EQ(left, 0u);
}

// A 0xFF byte followed by 0xFFFE marks 16-bit text; the count that follows uses the same stepped
// prefix forms.
const Bytes wideMarker = Bytes().U8(0xFF).U16(0xFFFE);

INSTANTIATE_TEST_SUITE_P(
    Forms, CountedStringRead,
    testing::Values(
        ReadCase{"byte", Bytes().U8(3).Raw("abc").data, "abc"},
        ReadCase{"word", Bytes().U8(0xFF).U16(3).Raw("abc").data, "abc"},
        ReadCase{"dword", Bytes().U8(0xFF).U16(0xFFFF).U32(3).Raw("abc").data, "abc"},
        ReadCase{"qword", Bytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U64(3).Raw("abc").data,
                 "abc"},
        ReadCase{"wideByte", Bytes(wideMarker).U8(2).U16('h').U16('i').data, "hi"},
        ReadCase{"wideWord", Bytes(wideMarker).U8(0xFF).U16(2).U16('h').U16('i').data, "hi"},
        ReadCase{"wideDword", Bytes(wideMarker).U8(0xFF).U16(0xFFFF).U32(2).U16('h').U16('i').data,
                 "hi"},
        ReadCase{
            "wideNonAscii",
            Bytes(wideMarker).U8(5).U16(0xE9).U16(0x3A9).U16(0x20AC).U16(0xD83D).U16(0xDE00).data,
            "\xC3\xA9\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        ReadCase{"loneSurrogates", Bytes(wideMarker).U8(3).U16(0xD800).U16('x').U16(0xDC00).data,
                 "\xEF\xBF\xBDx\xEF\xBF\xBD"},
        ReadCase{"eightBitKeptAsIs", Bytes().U8(2).Raw("\xE9\xFF").data, "\xE9\xFF"}),
    [](const testing::TestParamInfo<ReadCase> &info) { return info.param.label; });

// Each sample is cut at every shorter length, from empty to one byte short. Every cut must throw,
// never return part of the text.
TEST(CountedStringRead, EveryTruncationIsAFormatError) {
  const std::string samples[] = {
      Bytes().U8(3).Raw("abc").data,
      Bytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U64(2).Raw("ab").data,
      Bytes(wideMarker).U8(0xFF).U16(2).U16('h').U16('i').data,
  };
  for (const std::string &sample : samples) {
    for (std::size_t n = 0; n < sample.size(); ++n) {
      CArchive ar(sample.data(), n);
      EXPECT_THROW(ar.ReadString(), CArchiveException) << "cut at " << n;
    }
  }
}

// Each count here is larger than the bytes that follow it. In the second, 2^63 units of two bytes
// make 2^64 bytes, which wraps to 0 in 64-bit arithmetic, yet the count must still be refused. The
// third wants 4 bytes but has only 2.
TEST(CountedStringRead, HugeLengthsFailBeforeAllocating) {
  for (const std::string &bytes :
       {Bytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U64(~uint64_t{0}).Raw("abc").data,
        Bytes(wideMarker).U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U64(uint64_t{1} << 63).data,
        Bytes(wideMarker).U8(2).U16('h').data}) {
    CArchive ar(bytes.data(), bytes.size());
    EXPECT_THROW(ar.ReadString(), CArchiveException);
  }
}

// An int takes four bytes, little-endian two's complement, so -2 is FE FF FF FF. A byte takes one,
// and a double takes its eight IEEE bits, so -0.0, the smallest denormal and a NaN with payload
// bits all survive a round trip.
TEST(ArchiveNumbers, LittleEndianAndBitExact) {
  const double values[] = {1.0,
                           -0.0,
                           0.1,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::infinity(),
                           std::bit_cast<double>(uint64_t{0x7FF8000000000123})};
  CArchive out;
  out.WriteInt(-2);
  out.WriteByte(0xAB);
  for (double v : values) out.WriteDouble(v);
  const std::string bytes(out.Buffer());
  // 5 is the 4-byte int plus the single byte.
  ASSERT_EQ(bytes.size(), 5 + 8 * std::size(values));
  EXPECT_EQ(bytes.substr(0, 5), "\xFE\xFF\xFF\xFF\xAB");
  EXPECT_EQ(bytes.substr(5, 8), Bytes().U64(0x3FF0000000000000).data);

  CArchive in(bytes.data(), bytes.size());
  EXPECT_EQ(in.ReadInt(), -2);
  EXPECT_EQ(in.ReadByte(), 0xAB);
  for (double v : values) {
    // Bits are compared instead of values, because NaN never equals itself and -0.0 equals 0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(in.ReadDouble()), std::bit_cast<uint64_t>(v));
  }
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_THROW(in.ReadByte(), CArchiveException);
}

// A separate archive is used for the double so that the failed int read cannot affect the second
// check.
TEST(ArchiveNumbers, ReadsPastTheEndFail) {
  const std::string bytes = "\x01\x02\x03";
  CArchive ar(bytes.data(), bytes.size());
  EXPECT_THROW(ar.ReadInt(), CArchiveException);
  CArchive ar2(bytes.data(), bytes.size());
  EXPECT_THROW(ar2.ReadDouble(), CArchiveException);
}

// Require(count, size) fails when count*size is more than the bytes left: 2*32 fits in 64 and 3*32
// does not. A count whose product overflows 64 bits must also fail, and a count of zero always
// passes.
TEST(ArchiveRequire, ChecksCountsAgainstTheBytesLeft) {
  const std::string bytes(64, '\0');
  CArchive ar(bytes.data(), bytes.size());
  EXPECT_NO_THROW(ar.Require(2, 32));
  EXPECT_THROW(ar.Require(3, 32), CArchiveException);
  EXPECT_THROW(ar.Require(~uint64_t{0}, 32), CArchiveException);
  EXPECT_NO_THROW(ar.Require(0, 32));
}

// A large string goes to the sink at once; small writes in blocks, and the
// bytes are those a memory archive holds.
TEST(ArchiveStore, HandsTheSinkTheSameBytesInBlocks) {
  const std::string big(3 << 20, 'z');
  std::string received;
  std::size_t pieces = 0;
  {
    CArchive ar([&](std::string_view piece) {
      received += piece;
      ++pieces;
    });
    // 300000 four-byte ints make about 1.2 MB of small writes before the 3 MiB string.
    for (int i = 0; i < 300000; ++i) ar.WriteInt(i);
    ar.WriteString(big);
    ar.WriteInt(7);
    // After Flush, every byte has gone to the sink and the memory buffer is empty.
    ar.Flush();
    EXPECT_TRUE(ar.Buffer().empty());
  }
  CArchive memory;
  for (int i = 0; i < 300000; ++i) memory.WriteInt(i);
  memory.WriteString(big);
  memory.WriteInt(7);
  EXPECT_EQ(received, memory.Buffer());
  // The same calls on a memory archive must give exactly the bytes the sink received, split into
  // at least three pieces.
  EXPECT_GE(pieces, 3u);
}

// The same bytes read from a regular file (its size known) and from a pipe
// (read to its end): a string, a block of doubles larger than the archive's
// buffer, a number, then the end.
TEST(ArchiveLoad, ReadsAFileAndAStreamAlike) {
  std::vector<double> values(400000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * static_cast<double>(i);
  CArchive out;
  out.WriteString("head");
  out.WriteDoubles(values.data(), values.size());
  out.WriteInt(-9);
  const std::string bytes(out.Buffer());

  // The same bytes are read once from a file opened with its size and once from a pipe read until
  // it ends.
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "pipe" : "file");
    int fd = -1;
    std::thread writer;
    char path[] = "/tmp/archive_test_XXXXXX";
    if (stream) {
      int ends[2];
      // The data is far larger than a pipe holds, so a separate thread writes it while the archive
      // reads; a write from this thread alone would block.
      ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      fd = ends[0];
      writer = WriteIntoPipe(ends[1], bytes, 7777);
    } else {
      // The file is rewound to be read from the start and unlinked at once; the open descriptor
      // keeps its data readable.
      fd = ::mkstemp(path);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::lseek(fd, 0, SEEK_SET);
      ::unlink(path);
    }
    {
      // Passing the size marks a file of known length; nullopt means read until the descriptor
      // reports its end.
      CArchive in(fd, stream ? std::nullopt : std::optional<uint64_t>(bytes.size()));
      EXPECT_EQ(in.ReadString(), "head");
      // Require checks the count of doubles against what is left before the block is read.
      in.Require(values.size(), sizeof(double));
      std::vector<double> back(values.size());
      in.ReadDoubles(back.data(), back.size());
      EXPECT_EQ(back, values);
      EXPECT_EQ(in.ReadInt(), -9);
      EXPECT_THROW(in.ReadByte(), CArchiveException);
    }
    // The writer is joined only after the archive has been destroyed.
    if (writer.joinable()) writer.join();
    ::close(fd);
  }
}

// A damaged count read from a stream costs no more than the stream holds.
TEST(ArchiveLoad, AStreamShorterThanItsCountEnds) {
  // The write end is closed after 100 bytes, so the reader meets the end of the stream instead of
  // waiting for more.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(::write(ends[1], std::string(100, 'x').data(), 100), 100);
  ::close(ends[1]);
  CArchive in(ends[0], std::nullopt);
  try {
    in.Require(uint64_t{1} << 40, 32);
    ADD_FAILURE() << "a count beyond the stream was accepted";
  } catch (const CArchiveException &e) {
    // The refusal must report endOfFile as its cause, because the count is larger than what the
    // stream actually delivered.
    EXPECT_EQ(e.cause, CArchiveException::endOfFile);
  }
  ::close(ends[0]);
}

}  // namespace
