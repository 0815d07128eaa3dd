// Every fit of the document as one CSV file for spreadsheets: per fit its
// name, type and formula, the parameter table and the data table with the
// sum and each term at every point.
#pragma once

#include <string>

class CpelkoDoc;

// The file's bytes; every output goes through ReplaceFile.
std::string ExportCsv(const CpelkoDoc &doc);
