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

// Where one fit's record is read from: the file's archive for all three
// parts, or three archives over the pieces undo keeps apart.
struct FitSource {
  CArchive &front;   // name, type and parameters
  CArchive &points;  // the number of points and the points
  CArchive &back;    // run settings and plot style
};

class DocFormat {
 public:
  explicit DocFormat(CpelkoDoc &doc) : doc(doc) {}

  // Reads the whole document: a file that is not a pelko document changes
  // nothing, one that cannot be read leaves a new document.
  LoadReport Read(CArchive &ar);
  LoadReport Open(const std::string &path);
  // Returns the failure's text, empty when saved.
  std::string Save(PendingWrite &to);

  // Store marks the end of the head, the start and end of each fit's
  // points, the end of each fit's record and of the legend.
  void Store(CArchive &ar);
  // Throws CArchiveException for a damaged file, std::bad_alloc when memory
  // runs out; appends to warnings what it changed or left out.
  void Load(CArchive &ar, std::vector<std::string> &warnings);

  // The identification, every setting and the number of fits.
  void StoreHead(CArchive &ar);
  int32_t LoadHead(CArchive &ar, std::vector<std::string> &warnings);
  // Adds the fit the record holds; its plot style goes to slot index.
  // False, with a warning, when the fit could not be added.
  bool LoadFit(const FitSource &from, int index, std::vector<std::string> &warnings);
  // Loads a record as LoadFit does into a new fit that takes the place of
  // the fit at index, which is deleted. False (with a warning), or an
  // exception, with the fit at index left in its place when the new one
  // cannot be loaded.
  bool ReplaceFit(const FitSource &from, int index, std::vector<std::string> &warnings);
  void LoadLegend(CArchive &ar, std::vector<std::string> &warnings);
  // What follows the legend: the fits' settings and run records, and the
  // graph's switches (off unless the bytes say otherwise). False when a
  // damaged block was reported, which runs to the end of the file.
  bool LoadTail(CArchive &ar, std::vector<std::string> &warnings);

 private:
  // Formula fits whose formula the file did not give, or gave in a form
  // they refuse, are removed with a warning each: a fit cannot be without.
  void DropFitsWithoutFormula(std::vector<std::string> &warnings);
  struct FitHeader {
    std::string name;
    std::string type;
  };

  void StoreFit(CArchive &ar, int index);
  FitHeader LoadFitHeader(CArchive &ar, std::vector<std::string> &warnings);
  void LoadFitBody(const FitSource &from, Cfit &fit, int index, std::vector<std::string> &warnings);
  void StoreLegend(CArchive &ar);

  CpelkoDoc &doc;
};
