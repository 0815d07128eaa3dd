// The reference data of the tests and benchmarks, kept in tests/data of the
// source tree: NIST StRD problems in nist/, synthetic problems in synthetic/.
#pragma once

#include <string>

// The path of a file or folder below tests/data, e.g. "nist/Lanczos1.dat".
std::string TestDataPath(const std::string &relative);
