#include "gui/datadlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <string>
#include <string_view>
#include <utility>

#include "document/pelkodoc.h"
#include "forms/datafile.h"
#include "forms/datatext.h"
#include "gui/filechooser.h"
#include "gui/fitcombo.h"
#include "gui/messagebox.h"

namespace {

// A wait cursor while long texts are built, read or set.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

// The program's own texts are ASCII.
QString AsciiText(const std::string &text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A file's text is UTF-8 when it decodes as such (a byte order mark is
// dropped); otherwise it is taken as Latin-1, so every byte shows as a
// character instead of turning into replacement marks.
QString FileText(const std::string &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

CpelkoDataDlg::CpelkoDataDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Data"), parent), doc(doc) {
  AddApply(std::move(repaint));

  fitCombo = new QComboBox;
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  dataEdit = new QPlainTextEdit;
  dataEdit->setObjectName(QStringLiteral("dataEdit"));
  dataEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  dataEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  QPushButton *readButton = Button("Read", "readButton");
  QPushButton *clearButton = Button("Clear", "clearButton");
  QPushButton *reduceButton = Button("Reduce 1/2", "reduceButton");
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
  layout->addLayout(buttons, 0, 1, 2, 1);
  resize(440, 420);

  FillFitCombo(*fitCombo, *doc.fitlib);
  ShowData();

  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoDataDlg::ShowData);
  connect(dataEdit, &QPlainTextEdit::textChanged, this, [this] { dataModified = 1; });
  connect(readButton, &QPushButton::clicked, this, &CpelkoDataDlg::ReadTextFile);
  connect(clearButton, &QPushButton::clicked, this, &CpelkoDataDlg::OnClear);
  connect(reduceButton, &QPushButton::clicked, this, &CpelkoDataDlg::ReduceHalf);
}

Cfit *CpelkoDataDlg::SelectedFit() { return doc.fitlib->GetFit(fitCombo->currentIndex()); }

void CpelkoDataDlg::ShowData() {
  Cfit *fit = SelectedFit();
  if (!fit) return;
  const WaitCursor wait;
  const QSignalBlocker programmatic(dataEdit);
  dataEdit->setPlainText(AsciiText(FormatFitData(*fit)));
}

void CpelkoDataDlg::ReplaceText(const QString &text) {
  dataEdit->setPlainText(text);
  dataModified = 1;
}

void CpelkoDataDlg::ApplyData() {
  if (!dataModified) return;
  Cfit *fit = SelectedFit();
  if (!fit) return;
  bool added;
  {
    const WaitCursor wait;
    const QByteArray text = dataEdit->toPlainText().toUtf8();
    added = ApplyDataText(*fit, std::string_view(text.constData(), text.size()));
  }
  if (!added) ShowMessage(this, "Allocation failure.");
  doc.AutoScale();
  doc.SetModifiedFlag(true);
}

void CpelkoDataDlg::ReadTextFile() {
  const QString path = ChooseFile({.mode = FileRequest::Mode::Open,
                                   .caption = QStringLiteral("Read"),
                                   .filter = QStringLiteral("Text(*.txt);;CSV (*.csv);;All(*)")},
                                  this);
  if (path.isEmpty()) return;

  std::string text;
  DataFileStatus status;
  {
    const WaitCursor wait;
    status = ReadDataFile(LocalPath(path), text);
  }
  if (status == DataFileStatus::tooLarge) {
    ShowMessage(this, "The file is too large to read (more than " +
                          std::to_string(kMaxDataFileBytes >> 20) + " MB).");
  }
  if (status != DataFileStatus::read) return;
  const WaitCursor wait;
  ReplaceText(FileText(text));
}

void CpelkoDataDlg::OnClear() { ReplaceText(QString()); }

void CpelkoDataDlg::ReduceHalf() {
  const WaitCursor wait;
  const QByteArray text = dataEdit->toPlainText().toUtf8();
  ReplaceText(AsciiText(HalveDataText(std::string_view(text.constData(), text.size()))));
}

bool CpelkoDataDlg::Save() {
  ApplyData();
  return true;
}
