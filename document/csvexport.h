// Every fit of the document as one CSV file for spreadsheets: per fit its
// name, type and formula, the parameter table and the data table with the
// sum and each term at every point.
#pragma once

#include <string>

#include "document/bytesink.h"

class CpelkoDoc;
class PendingWrite;

// The file's bytes, in pieces of about a megabyte.
void ExportCsv(const CpelkoDoc &doc, const ByteSink &put);
// Writes them to the file at path through ReplaceFile; returns its text,
// empty when written.
std::string ExportCsvFile(const CpelkoDoc &doc, const std::string &path);
// The same into a write looked at before.
std::string ExportCsvFile(const CpelkoDoc &doc, PendingWrite &to);
