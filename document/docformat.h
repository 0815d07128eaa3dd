// The document's file format: its settings, fits and legend written to and
// read from an archive, and whole files opened and saved. The document
// model (pelkodoc.h) knows nothing of the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/loadreport.h"

class CArchive;
class Cfit;
class CpelkoDoc;
class PendingWrite;

class DocFormat {
 public:
  explicit DocFormat(CpelkoDoc &doc) : doc(doc) {}

  // Reads the whole document: a file that is not a pelko document changes
  // nothing, one that cannot be read leaves a new document.
  LoadReport Read(CArchive &ar);
  LoadReport Open(const std::string &path);
  // Returns the failure's text, empty when saved.
  std::string Save(PendingWrite &to);

  // Store marks the end of the head, of each fit's record and of the legend.
  void Store(CArchive &ar);
  // Throws CArchiveException for a damaged file, std::bad_alloc when memory
  // runs out; appends to warnings what it changed or left out.
  void Load(CArchive &ar, std::vector<std::string> &warnings);

  // The identification, every setting and the number of fits.
  void StoreHead(CArchive &ar);
  int32_t LoadHead(CArchive &ar, std::vector<std::string> &warnings);
  // Adds the fit the record holds; its plot style goes to slot index.
  // False, with a warning, when the fit could not be added.
  bool LoadFit(CArchive &ar, int index, std::vector<std::string> &warnings);
  // Reads a record into the fit at index in place, keeping the fit object;
  // false, with nothing changed, when the record names another fit or type.
  bool ReloadFit(CArchive &ar, int index);
  void LoadLegend(CArchive &ar, std::vector<std::string> &warnings);
  // What follows the legend: the fits' settings and run records, and the
  // graph's switches (off unless the bytes say otherwise). False when a
  // damaged block was reported, which runs to the end of the file.
  bool LoadTail(CArchive &ar, std::vector<std::string> &warnings);

 private:
  struct FitHeader {
    std::string name;
    std::string type;
  };

  void StoreFit(CArchive &ar, int index);
  FitHeader LoadFitHeader(CArchive &ar, std::vector<std::string> &warnings);
  void LoadFitBody(CArchive &ar, Cfit &fit, int index, std::vector<std::string> &warnings);
  void StoreLegend(CArchive &ar);

  CpelkoDoc &doc;
};
