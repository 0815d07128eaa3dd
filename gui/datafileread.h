// A data file read for the user, by the Data dialog's Read and by files
// dropped on the window: the import preview asks for the columns of a file
// of more than two, and a file that yields no point is explained.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "texts/datareader.h"

class QWidget;

// Reads path with the columns choose gives: ReadDataFile or a reading into a fit.
using DataFileReading =
    std::function<DataRead(const std::string &path, const ColumnChoice &choose)>;

// What reading gave, or none when the user cancelled the preview or a
// message has said why there are no points.
std::optional<DataRead> ReadDataFileFor(const QString &path, QWidget *parent,
                                        const DataFileReading &reading);
