/*
 * Lets the user edit the points of the fit chosen in the name combo as text. The text comes from
 * the fit (ShowData), from a file (ReadTextFile, which keeps the parsed points in shownRead) or
 * from typing. dataModified records a change, and shownRead lets Apply store every point read
 * instead of reparsing the shortened text. ApplyData, reached by OK and Apply through Save, parses
 * typed text and updates the summary. It asks before an empty or partly bad read replaces existing
 * points, then stores the points.
 */
#include "gui/datadlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <string>
#include <string_view>
#include <utility>

#include "document/pelkodoc.h"
#include "gui/datafileread.h"
#include "gui/filechooser.h"
#include "gui/fitcombo.h"
#include "gui/messagebox.h"
#include "gui/waitcursor.h"
#include "texts/datatext.h"

namespace {

// The program's own texts are ASCII but for the "…" of a long set.
QString DataText(const std::string &text) {
  // Decoded as UTF-8 so the ellipsis of a shortened set shows as one character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char *const hint =
    "One point a line: x y, x y \u03c3, or x y and the error bar's low and high ends. "
    "Numbers apart by blanks, tabs, commas or semicolons; decimal commas with tabs, "
    "semicolons or blanks. Headers and comments (#, %, ;, //) are skipped.";

}  // namespace

CpelkoDataDlg::CpelkoDataDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Data"), parent), doc(doc) {
  AddApply(std::move(repaint));

  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  dataEdit = new QPlainTextEdit;
  dataEdit->setObjectName(QStringLiteral("dataEdit"));
  dataEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-width font and no wrapping keep each point on one aligned line.
  dataEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto *hintLabel = new QLabel(QString::fromUtf8(hint));
  hintLabel->setObjectName(QStringLiteral("hintLabel"));
  hintLabel->setWordWrap(true);
  summaryLabel = new QLabel;
  summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
  summaryLabel->setWordWrap(true);

  QPushButton *readButton = Button("Read", "readButton");
  QPushButton *clearButton = Button("Clear", "clearButton");
  QPushButton *reduceButton = Button("Reduce 1/2", "reduceButton");
  // The OK, Cancel and Apply box is stacked vertically beneath the dialog's own buttons in the
  // right-hand column.
  Buttons()->setOrientation(Qt::Vertical);

  auto *nameRow = new QFormLayout;
  nameRow->addRow(QStringLiteral("Name :"), fitCombo);

  auto *buttons = new QVBoxLayout;
  buttons->addWidget(readButton);
  buttons->addWidget(clearButton);
  buttons->addWidget(reduceButton);
  buttons->addStretch();
  buttons->addWidget(Buttons());

  auto *layout = new QGridLayout(this);
  layout->addLayout(nameRow, 0, 0);
  layout->addWidget(dataEdit, 1, 0);
  layout->addWidget(summaryLabel, 2, 0);
  layout->addWidget(hintLabel, 3, 0);
  layout->addLayout(buttons, 0, 1, 4, 1);
  resize(440, 420);

  FillFitCombo(*fitCombo, *doc.fitlib);
  // The first fill comes before the signals are connected, so it neither triggers a reload nor
  // counts as an edit.
  ShowData();

  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoDataDlg::ShowData);
  // Any edit not blocked, ReplaceText's included, marks the data changed and drops the file read,
  // since the text no longer shows exactly those points.
  connect(dataEdit, &QPlainTextEdit::textChanged, this, [this] {
    dataModified = 1;
    shownRead.reset();
  });
  connect(readButton, &QPushButton::clicked, this, &CpelkoDataDlg::ReadTextFile);
  connect(clearButton, &QPushButton::clicked, this, &CpelkoDataDlg::OnClear);
  connect(reduceButton, &QPushButton::clicked, this, &CpelkoDataDlg::ReduceHalf);
}

Cfit *CpelkoDataDlg::SelectedFit() { return doc.fitlib->GetFit(fitCombo->currentIndex()); }

void CpelkoDataDlg::ShowData() {
  Cfit *fit = SelectedFit();
  if (!fit) return;
  const WaitCursor wait;
  shownRead.reset();
  const std::size_t n = static_cast<std::size_t>(fit->GetnData());
  // A set larger than kShownDataPoints is shown only as its first kHeadDataPoints points.
  const bool head = n > kShownDataPoints;
  // The first points of a large set are not the set: nothing to apply until
  // the user edits them.
  if (head) dataModified = 0;
  // Blocking textChanged keeps this fill from setting dataModified or clearing shownRead.
  const QSignalBlocker programmatic(dataEdit);
  dataEdit->setPlainText(DataText(FormatFitData(*fit, head ? kHeadDataPoints : n)));
}

void CpelkoDataDlg::ReplaceText(const QString &text) {
  dataEdit->setPlainText(text);
  dataModified = 1;
}

void CpelkoDataDlg::ShowRead(DataRead read) {
  const std::size_t n = read.points.size();
  {
    const QSignalBlocker programmatic(dataEdit);
    dataEdit->setPlainText(
        DataText(FormatDataPoints(read.points, n > kShownDataPoints ? kHeadDataPoints : n)));
  }
  dataModified = 1;
  // Stored after the blocked fill, so the textChanged handler cannot clear it.
  shownRead = std::move(read);
}

bool CpelkoDataDlg::ApplyData() {
  // Unchanged text leaves the fit as it is and counts as success.
  if (!dataModified) return true;
  Cfit *fit = SelectedFit();
  if (!fit) return true;
  DataRead typed;
  // A file read already holds every point, so only typed text is parsed here.
  if (!shownRead) {
    const WaitCursor wait;
    const QByteArray text = dataEdit->toPlainText().toUtf8();
    typed = ReadDataText(std::string_view(text.constData(), text.size()));
  }
  const DataRead &read = shownRead ? *shownRead : typed;
  summaryLabel->setText(QString::fromStdString(ReadSummary(read)));
  const long long had = fit->GetnData();
  // Only a fit that has points asks. A fit of one point and an empty text asks "Replace 1 point by
  // 0?"; Cancel returns false, which keeps the dialog open and the old points.
  if (had > 0 && (read.points.empty() || read.badLines > 0) &&
      !AskOkCancel(this, "Replace " + GroupedCount(had) + (had == 1 ? " point" : " points") +
                             " by " + GroupedCount(static_cast<long long>(read.points.size())) +
                             "?"))
    return false;
  bool added;
  {
    const WaitCursor wait;
    added = StoreDataRead(doc, *fit, read);
  }
  // The failure is reported but still returns true, so OK closes the dialog.
  if (!added) ShowMessage(this, "Allocation failure.");
  return true;
}

void CpelkoDataDlg::ReadTextFile() {
  const QString path =
      ChooseFile({.mode = FileRequest::Mode::Open,
                  .caption = QStringLiteral("Read"),
                  .filter = QStringLiteral("Data files (*.txt *.csv *.dat);;All files (*)")},
                 this);
  if (path.isEmpty()) return;
  std::optional<DataRead> read =
      ReadDataFileFor(path, this, [](const std::string &file, const ColumnChoice &choose) {
        return ReadDataFile(file, choose);
      });
  if (!read) return;
  summaryLabel->setText(QString::fromStdString(ReadSummary(*read)));
  const WaitCursor wait;
  ShowRead(std::move(*read));
}

void CpelkoDataDlg::OnClear() { ReplaceText(QString()); }

void CpelkoDataDlg::ReduceHalf() {
  const WaitCursor wait;
  // A file read is halved point by point and shown again, so Apply still stores every remaining
  // point rather than the shortened text.
  if (shownRead) {
    DataRead read = std::move(*shownRead);
    read.points = HalveDataPoints(read.points);
    // count is kept equal to the number of points left.
    read.count = static_cast<long long>(read.points.size());
    ShowRead(std::move(read));
    return;
  }
  const QByteArray text = dataEdit->toPlainText().toUtf8();
  // Typed text is halved as text and becomes a user change.
  ReplaceText(DataText(HalveDataText(std::string_view(text.constData(), text.size()))));
}

// OK and Apply both store the data through ApplyData.
bool CpelkoDataDlg::Save() { return ApplyData(); }
