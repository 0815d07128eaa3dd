// The data text of the Data dialog: one point per line, "x y" or
// "x y e1 e2", numbers separated by blanks. The program writes the lines
// with three blanks between numbers and ends them with CR LF.
#pragma once

#include <string>
#include <string_view>

class Cfit;

// Only this many characters of a line are read, and of a token.
inline constexpr std::size_t kDataLineChars = 256;
inline constexpr std::size_t kDataTokenChars = 255;

// Reads the tokens of a line, each by its leading number (0 when there is
// none), and returns how many there are; 4 stands for four or more, and only
// the first four are read.
int ScanDataLine(std::string_view line, double value[4]);

// Appends one line of count (2 or 4) numbers, "%g   %g\r\n" or
// "%g   %g   %g   %g\r\n".
void AppendDataLine(std::string &text, const double *value, int count);

// The fit's points in order; a point whose e1 and e2 are both 0 is written
// with two numbers, any other with four.
std::string FormatFitData(Cfit &fit);

// "Reduce 1/2": merges lines 0 and 1, 2 and 3, ... into their mean when both
// hold two or both hold four numbers; otherwise keeps each line of two or
// four numbers on its own and drops the others.
std::string HalveDataText(std::string_view text);

// Replaces the fit's points with those of the text's lines of two or four
// numbers. False when a point could not be added: the points before it stay
// and the remaining lines are not read.
bool ApplyDataText(Cfit &fit, std::string_view text);
