// An option of a benchmark program's own, taken out of argv before Google
// Benchmark reads the rest.
#pragma once

#include <cstring>
#include <string>

// The value of the first "NAME=value" argument (NAME with its "--"), removed
// from argv; empty when there is none.
inline std::string TakeOption(int &argc, char **argv, const char *name) {
  const size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, length) != 0 || argv[i][length] != '=') continue;
    std::string value = argv[i] + length + 1;
    for (int k = i; k < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    return value;
  }
  return {};
}
