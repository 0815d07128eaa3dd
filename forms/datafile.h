// Reading a text file of data points into the Data dialog's text ("Read").
#pragma once

#include <cstddef>
#include <string>

// Larger files are refused: the edit box would take many seconds and
// hundreds of megabytes to hold them.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{16} << 20;
// Longer lines are cut so that the edit box stays responsive with files
// that are not text; only their first 256 characters are read anyway.
inline constexpr std::size_t kMaxReadLineChars = 4096;

enum class DataFileStatus { read, cannotOpen, tooLarge };

// True when the file name's extension is "csv" in any letter case: such a
// file is read as comma-separated, any other as tab- or blank-separated.
bool IsCsvFileName(const std::string &path);

// Reads the file as data text: every separator (comma for a CSV file, tab
// otherwise) becomes three blanks, every line ends with CR LF, and one empty
// line follows the last. The bytes are kept as they are otherwise.
DataFileStatus ReadDataFile(const std::string &path, std::string &text);
