// The lines of a text read piece by piece from a file, a pipe or memory,
// decoded to UTF-8 on the way. Lines end with LF, CR LF or a lone CR.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "texts/textdecoder.h"

// A line is read at most this far; the rest of a longer one is passed over.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

class TextLines {
 public:
  // Fills buffer with up to size bytes and returns how many; 0 at the end.
  using Read = std::function<std::size_t(char *buffer, std::size_t size)>;

  explicit TextLines(Read read);
  // The lines of text in memory.
  explicit TextLines(std::string_view text);

  // The next line without its end; false after the last one. The view lasts
  // until the next call.
  bool Next(std::string_view &line);
  // The line last returned was longer than kMaxLineBytes and is cut there.
  bool TooLong() const { return tooLong; }
  // Its number, from 1.
  long long Number() const { return number; }

 private:
  void Refill();
  // Drops the rest of a long line, up to and with its end.
  void PassOverRestOfLine();
  // Where the line starting at pos ends, or npos when the buffer does not
  // show it yet.
  std::size_t FindEnd(std::size_t &next);

  Read read;
  TextDecoder decoder;
  std::string buffer;  // decoded text; lines start at pos
  std::string piece;   // bytes as read, before they join buffer
  std::size_t pos = 0;
  std::size_t lineFeed = 0;  // no LF in buffer[pos, lineFeed); LF there if it is < size
  std::size_t carriage = 0;  // no CR in buffer[pos, carriage)
  bool started = false;
  bool atEnd = false;
  bool tooLong = false;
  bool restPending = false;  // the rest of the line cut last is still to pass over
  long long number = 0;
};
