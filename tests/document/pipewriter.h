// A thread that writes bytes into a pipe in small pieces, as a program
// feeding pelko's standard input does, and closes it at the end.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

inline std::thread WriteIntoPipe(int in, const std::string &bytes, std::size_t piece) {
  return std::thread([in, &bytes, piece] {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(in, bytes.data() + at, std::min(bytes.size() - at, piece));
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(in);
  });
}
