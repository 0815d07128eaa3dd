// The data text of the Data dialog: one point per line, "x y" or
// "x y e1 e2", numbers separated by blanks. The program writes the lines
// with three blanks between numbers and ends them with CR LF. What is typed
// or pasted there is read as the data reader reads files.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "texts/datareader.h"

class Cfit;
class CpelkoDoc;

// Of more points than this the Data dialog shows only the first
// kHeadDataPoints and a line with their number: a longer text would take the
// edit box many seconds and much memory.
inline constexpr std::size_t kShownDataPoints = 100000;
inline constexpr std::size_t kHeadDataPoints = 1000;

// Appends one line of count (2 or 4) numbers, each in the shortest form
// that reads back as the same double, three blanks apart, ended by CR LF.
void AppendDataLine(std::string &text, const double *value, int count);

// The fit's points in order; a point whose e1 and e2 are both 0 is written
// with two numbers, any other with four. Of more than maxPoints points only
// the first maxPoints are written, then "… N points in all".
std::string FormatFitData(Cfit &fit,
                          std::size_t maxPoints = std::numeric_limits<std::size_t>::max());
// The same for points read.
std::string FormatDataPoints(const std::vector<DataPoint> &points, std::size_t maxPoints);

// "Reduce 1/2": merges lines 0 and 1, 2 and 3, ... into their mean when both
// are points without or both with an error bar; otherwise keeps each point
// on its own and drops the other lines.
std::string HalveDataText(std::string_view text);

// The same for points: pairs merge as lines do, a point with a bar (e1 or
// e2 not 0) only with another such point.
std::vector<DataPoint> HalveDataPoints(const std::vector<DataPoint> &points);

// Replaces the fit's points with those read. False when a point could not be
// added: the points before it stay. Then, in any case, a header's names
// title the axes that still have their first titles, a file's σ or error
// bar columns turn the fit's error bars on, the axes follow the data and
// the document is modified.
bool StoreDataRead(CpelkoDoc &doc, Cfit &fit, const DataRead &read);

// Reads a data file straight into the fit, in place of its points, so that
// a large file is held only there; the document changes as by StoreDataRead
// once a point was read. Status noMemory: the fit could not take them all.
DataRead ReadDataFileIntoFit(CpelkoDoc &doc, Cfit &fit, const std::string &path,
                             const ColumnChoice &choose = DefaultColumnChoice);
