#include "gui/dataimport.h"

#include <QFileInfo>
#include <optional>

#include "document/pelkodoc.h"
#include "gui/datafileread.h"
#include "gui/messagebox.h"
#include "pelko/pelkolib.h"
#include "texts/datatext.h"
#include "texts/fitnames.h"

namespace {

// New Fit offers the first type of the list.
constexpr int kDefaultType = 0;

}  // namespace

bool IsDataFileName(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("csv") || suffix == QLatin1String("txt") ||
         suffix == QLatin1String("dat");
}

std::string ImportDataFile(CpelkoDoc &doc, const QString &path, QWidget *parent) {
  Cpelkolib &fitlib = *doc.fitlib;
  const std::string name = UniqueFitName(fitlib, QFileInfo(path).completeBaseName().toStdString());
  const std::string problem = NewFitProblem(fitlib, name);
  Cfit *fit = problem.empty() ? fitlib.AddFit(name.c_str(), kDefaultType) : nullptr;
  if (!fit) {
    // A full document says so before the file is read.
    ShowMessage(parent, AddFitFailure(problem));
    return {};
  }
  // Read straight into the new fit, so a large file is held once.
  const std::optional<DataRead> read =
      ReadDataFileFor(path, parent, [&](const std::string &file, const ColumnChoice &choose) {
        return ReadDataFileIntoFit(doc, *fit, file, choose);
      });
  if (!read) {
    fitlib.DeleteFit(fitlib.GetnFit() - 1);
    return {};
  }
  return ReadSummary(*read);
}
