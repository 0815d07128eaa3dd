// The one document of pelko: every graph setting, the per-fit plot styles,
// the legend and the fit container. Plain C++ so that tests and the
// command-line mode use it without widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/loadreport.h"
#include "document/runrecords.h"
#include "pelko/pelkolib.h"

class CArchive;
class PendingWrite;

struct PlotStyle {
  int32_t marker;       // 0..14, 0 none
  int32_t dataLine;     // 0..5, 0 none
  int32_t markerWidth;  // points
  int32_t markerSize;   // half-size × 10
  int32_t dataColor;    // 0x00BBGGRR
  int32_t errorBars;    // 0/1
  int32_t capSize;      // half-size × 10
  int32_t funcLine;
  int32_t funcWidth;
  int32_t funcColor;
  int32_t eachLine;
  int32_t eachWidth;
  int32_t eachColor;

  static PlotStyle Default(int slot);
  // The fields in file order, so that storing and loading walk one list.
  static int32_t PlotStyle::*const fields[13];
};

// What a legend entry shows of its fit, as files store it.
inline constexpr int32_t kLegendData = 0;          // the markers and data line
inline constexpr int32_t kLegendFunction = 1;      // the sum curve
inline constexpr int32_t kLegendEachFunction = 2;  // the term curves
inline constexpr int32_t kLegendKinds = 3;

struct LegendItem {
  int32_t fitIndex = 0;
  int32_t kind = kLegendData;
  std::string title;
};

class CpelkoDoc {
 public:
  static constexpr int maxStyles = 20;
  static constexpr int maxLegendItems = 20;

  double xMin, xMax, yMin, yMax;
  double xInc, yInc;
  int32_t xMinorTicks, yMinorTicks;
  int32_t xLog, yLog;
  double xBase, yBase;
  int32_t fixedWidth;  // points
  double hwRatio;
  int32_t autoSize;
  // A new document's titles; data with a header names axes that still have them.
  static constexpr const char *defaultXTitle = "X Axis Title";
  static constexpr const char *defaultYTitle = "Y Axis Title";
  // A new document's font, and the one a file's overlong font name gives way to.
  static constexpr const char *defaultFontFace = "Arial";
  std::string xTitle, yTitle;
  std::string xFormat, yFormat;
  int32_t lineWidth;  // points
  int32_t nDivision;
  int32_t nLegendItem;
  LegendItem legendItem[maxLegendItems];
  int32_t legendPos;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  int32_t legendFrame;
  int32_t legendMarkerWidth;  // points
  int32_t legendHMargin;      // points
  int32_t legendVMargin;      // points
  PlotStyle plotStyle[maxStyles];
  std::unique_ptr<Cpelkolib> fitlib;
  std::string fontFace;  // at most 31 characters
  uint8_t fontCharSet;
  int32_t fontHeight;  // points; negative means character height
  int32_t fontWeight;
  uint8_t fontItalic;
  // View > Residuals and View > Confidence Band, 0 or 1; kept in the
  // settings block after the legend (fitsettingsblock.h).
  int32_t showResiduals;
  int32_t showBand;
  // How each fit's last run ended; kept in the settings block after the
  // legend. Removing a fit forgets its record.
  RunRecords runRecords;

  // A document with the built-in model types; the program adds the
  // plug-in modules' (LoadPlugins).
  CpelkoDoc();
  ~CpelkoDoc();
  CpelkoDoc(const CpelkoDoc &) = delete;
  CpelkoDoc &operator=(const CpelkoDoc &) = delete;

  bool OnNewDocument();
  // The file format (DocFormat): writes the document into a storing archive, or reads it
  // from a loading one and appends to warnings what the reader changed or
  // left out. A damaged file throws CArchiveException.
  void Serialize(CArchive &ar, std::vector<std::string> &warnings);
  void RemoveFit(int index);
  void AutoScale();

  // Document machinery (modified flag, path name, title). Editors set the
  // flag after every change; the edit listener, when one is installed,
  // hears each such call (the undo history records the change then).
  void SetModifiedFlag(bool modified = true);
  bool IsModified() const { return modified; }
  void SetEditListener(std::function<void()> listener);
  const std::string &GetPathName() const { return pathName; }
  // Kept as an absolute path, so the recent-file list works from any folder.
  void SetPathName(const std::string &path);
  std::string GetTitle() const;  // file name, or "Untitled"

  // Read from a file with load warnings: the document is not what the file
  // holds, and saving it over that file unasked would lose what was left
  // out. Until it is saved or another is read.
  bool IsDamaged() const { return damaged; }

  // Loads the whole document from a file or a stream (a pipe, standard
  // input). A file that is not a pelko document changes nothing; one that
  // cannot be read leaves a new document. The report's texts do not name
  // the file: callers show them with its name.
  LoadReport OnOpenDocument(const std::string &path);
  // Saves the whole document, replacing the file only once it is written
  // whole. Returns the failure's text, empty when saved.
  std::string OnSaveDocument(const std::string &path);
  // The same into a write looked at before.
  std::string OnSaveDocument(PendingWrite &to);
  // What OnOpenDocument does once the file's bytes are read.
  LoadReport LoadFromBuffer(const void *data, std::size_t size);

 private:
  // The file format reads and writes every part of the document.
  friend class DocFormat;

  void ResetSettings();

  bool modified = false;
  bool damaged = false;
  std::string pathName;
  std::function<void()> editListener;
};

double RoundOneDigit(double a, double h);
