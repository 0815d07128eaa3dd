// The per-fit settings that came after the first file format (weights, fit
// range, LM settings), in an optional block after the legend: the tag
// "PELKOX", the byte length of the rest, a version, the number of fits, then
// one record per fit, each led by its own byte length. Later versions may
// append fields to a record or to the block; both lengths skip them.
#pragma once

#include <string>
#include <vector>

class CArchive;
class Cpelkolib;

// Writes the block only when a fit has a setting other than a new fit's:
// a document without any stays byte for byte as before.
void StoreFitSettings(CArchive &ar, Cpelkolib &fits);

// Reads the block if one follows, into the first fits of `fits`; other
// bytes after the legend are ignored. A damaged block changes nothing and
// adds a warning.
void LoadFitSettings(CArchive &ar, Cpelkolib &fits, std::vector<std::string> &warnings);
