// A double as the shortest text that reads back as the same double ("0.1",
// "7.9142", "1e-09"), in the "C" locale: what files and boxes show of a
// number when no digit may be lost.
#pragma once

#include <string>

std::string ExactNumber(double value);
// The same appended to out, for writers of many numbers.
void AppendExactNumber(std::string &out, double value);
