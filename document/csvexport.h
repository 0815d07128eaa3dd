// Every fit of the document as one CSV file for spreadsheets: per fit its
// name, type and formula, the parameter table and the data table with the
// sum and each term at every point.
#pragma once

#include <string>

class CpelkoDoc;

// Writes the file at `path` (truncating it). When it cannot be opened or
// written, shows a message and returns false.
bool ExportCsv(const CpelkoDoc &doc, const std::string &path);
