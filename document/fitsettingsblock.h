// The settings that came after the first file format, in an optional block
// after the legend: the tag "PELKOX", the byte length of the rest, a
// version, the number of fits, then one record per fit (weights, fit range,
// LM settings; from version 3 on the last run's method and result, from
// version 4 on the scaling of the standard errors, from version 5 on a
// formula fit's formula, from version 6 on the bounds of its parameters),
// each led by its own byte length; from version 2 on the graph's switches
// follow the records. Later versions may append fields to a record or to the block; both lengths
// skip them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class Cpelkolib;
class RunRecords;

// The graph's panels kept in the block: the residual panel and the
// confidence band, 0 off, anything else on.
struct GraphSwitches {
  int32_t residuals = 0;
  int32_t band = 0;
  bool operator==(const GraphSwitches &) const = default;
};

// Writes the block only when a fit has a setting other than a new fit's or
// a run record, or a switch is on: a document without any stays byte for
// byte as before.
void StoreFitSettings(CArchive &ar, Cpelkolib &fits, const RunRecords &runs,
                      const GraphSwitches &switches);

// Reads the block if one follows, into the first fits of `fits`, the run
// records of those fits (none before version 3) and switches (left off by
// a version 1 block). Other bytes after the legend are left unread. A
// damaged block, or one cut within its tag, changes nothing, adds a warning
// and returns false: its bytes run to the end of the file.
bool LoadFitSettings(CArchive &ar, Cpelkolib &fits, RunRecords &runs, GraphSwitches &switches,
                     std::vector<std::string> &warnings);

// Puts every fit's settings as a new fit has them and forgets the records.
void ClearFitSettings(Cpelkolib &fits, RunRecords &runs);
