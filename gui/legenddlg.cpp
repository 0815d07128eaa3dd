/*
 * Builds the Legend dialog and edits a working copy of the document's legend entries. The "All
 * Items" list has one row for each fit and legend kind. The `items` array mirrors "Selected Items"
 * row for row, and Add, Delete, Up, Down and SetTitle change both together so that a row number is
 * always an index into `items`. Signal blockers keep OnSelect from overwriting the Title box while
 * rows are changed by code. SaveLegend copies the first `nItems` entries and the layout settings
 * into the document.
 */
#include "gui/legenddlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "gui/listselection.h"
#include "texts/legendtext.h"
#include "texts/numbertext.h"

namespace {

// The object name lets the box be found with findChild by its role.
QLineEdit *Edit(const char *role) {
  auto *edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(role));
  return edit;
}

// Single selection means SelectedRow sees at most one selected row.
QListWidget *ItemList(const char *role) {
  auto *list = new QListWidget;
  list->setObjectName(QString::fromLatin1(role));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// An entry is listed by its own title; one without a title by what it shows.
QString EntryText(Cpelkolib &fitlib, const LegendItem &item) {
  if (!item.title.empty()) return QString::fromStdString(item.title);
  return QString::fromStdString(LegendEntryText(fitlib.GetFit(item.fitIndex)->name, item.kind));
}

}  // namespace

CpelkoLegendDlg::CpelkoLegendDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoEditDlg(QStringLiteral("Legend"), parent), doc(doc) {
  AddApply(std::move(repaint));

  allItemsList = ItemList("allItemsList");
  selectedItemsList = ItemList("selectedItemsList");
  titleEdit = Edit("titleEdit");
  positionCombo = new QComboBox;
  positionCombo->setObjectName(QStringLiteral("positionCombo"));
  frameCheck = new QCheckBox(QStringLiteral("Frame"));
  frameCheck->setObjectName(QStringLiteral("frameCheck"));
  vMarginEdit = Edit("vMarginEdit");
  hMarginEdit = Edit("hMarginEdit");
  markerWidthEdit = Edit("markerWidthEdit");
  auto *addButton = Button(">", "addButton");
  auto *upButton = Button("Up", "upButton");
  auto *downButton = Button("Down", "downButton");
  auto *deleteButton = Button("Delete", "deleteButton");
  auto *setButton = Button("Set", "setButton");

  auto *all = new QVBoxLayout;
  all->addWidget(Label("All Items :"));
  all->addWidget(allItemsList);
  auto *selected = new QVBoxLayout;
  selected->addWidget(Label("Selected Items :"));
  selected->addWidget(selectedItemsList);
  auto *order = new QVBoxLayout;
  order->addStretch();
  order->addWidget(upButton);
  order->addWidget(downButton);
  order->addWidget(deleteButton);
  order->addStretch();
  auto *lists = new QHBoxLayout;
  lists->addLayout(all, 1);
  lists->addWidget(addButton);
  lists->addLayout(selected, 1);
  lists->addLayout(order);

  auto *titleRow = new QHBoxLayout;
  titleRow->addWidget(Label("Title :"));
  titleRow->addWidget(titleEdit, 1);
  titleRow->addWidget(setButton);

  auto *settings = new QGridLayout;
  settings->addWidget(Label("Position :"), 0, 0);
  settings->addWidget(positionCombo, 0, 1);
  settings->addWidget(frameCheck, 0, 2, 1, 2);
  settings->addWidget(Label("Vertical Margin :"), 1, 0);
  settings->addWidget(vMarginEdit, 1, 1);
  settings->addWidget(Label("Horizontal Margin :"), 1, 2);
  settings->addWidget(hMarginEdit, 1, 3);
  settings->addWidget(Label("Marker Width :"), 2, 0);
  settings->addWidget(markerWidthEdit, 2, 1);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(titleRow);
  layout->addLayout(settings);
  layout->addWidget(Buttons());
  resize(560, 400);

  // The rows are laid out fit by fit, with the kinds inside each fit, so row = fit * kLegendKinds
  // + kind; Add decodes a row with that rule.
  Cpelkolib &fitlib = *doc.fitlib;
  const int nFit = fitlib.GetnFit();
  for (int f = 0; f < nFit; ++f) {
    for (int kind = 0; kind < kLegendKinds; ++kind) {
      allItemsList->addItem(QString::fromStdString(LegendEntryText(fitlib.GetFit(f)->name, kind)));
    }
  }
  // An entry of a damaged document that names no fit or no kind cannot be
  // listed or drawn; it is left out of the working copy.
  const int stored = std::clamp(doc.nLegendItem, 0, CpelkoDoc::maxLegendItems);
  // The count is clamped to 0..maxLegendItems so that a stored count outside that range cannot
  // read past legendItem. `nItems` counts only the entries that are kept, so every list row still
  // matches its index in `items`.
  for (int i = 0; i < stored; ++i) {
    const LegendItem &item = doc.legendItem[i];
    if (item.fitIndex < 0 || item.fitIndex >= nFit || item.kind < 0 || item.kind >= kLegendKinds) {
      continue;
    }
    items[nItems++] = item;
    selectedItemsList->addItem(EntryText(fitlib, item));
  }
  vMarginEdit->setText(QString::number(doc.legendVMargin));
  hMarginEdit->setText(QString::number(doc.legendHMargin));
  markerWidthEdit->setText(QString::number(doc.legendMarkerWidth));
  for (const char *position : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"}) {
    positionCombo->addItem(QString::fromLatin1(position));
  }
  const int pos = doc.legendPos;
  // A stored position outside the four choices leaves nothing selected; currentIndex then reads
  // -1, and SaveLegend writes that back.
  positionCombo->setCurrentIndex(pos >= 0 && pos < positionCombo->count() ? pos : -1);
  // Any nonzero value checks the box; SaveLegend stores it as exactly 1 or 0.
  frameCheck->setChecked(doc.legendFrame != 0);

  connect(addButton, &QPushButton::clicked, this, &CpelkoLegendDlg::Add);
  connect(deleteButton, &QPushButton::clicked, this, &CpelkoLegendDlg::Delete);
  connect(upButton, &QPushButton::clicked, this, &CpelkoLegendDlg::Up);
  connect(downButton, &QPushButton::clicked, this, &CpelkoLegendDlg::Down);
  connect(setButton, &QPushButton::clicked, this, &CpelkoLegendDlg::SetTitle);
  connect(selectedItemsList, &QListWidget::itemSelectionChanged, this, &CpelkoLegendDlg::OnSelect);
}

// The new entry goes at index `nItems` and its row at the same place. The row is selected before
// `nItems` is raised, so the two numbers match. For example, with three kinds, "All Items" row 7
// gives fit 2 and kind 1. The entry starts with the listed text as its title.
void CpelkoLegendDlg::Add() {
  const int entry = SelectedRow(*allItemsList);
  if (entry < 0 || nItems >= CpelkoDoc::maxLegendItems) return;
  LegendItem &item = items[nItems];
  item.fitIndex = entry / kLegendKinds;
  item.kind = entry % kLegendKinds;
  item.title = allItemsList->item(entry)->text().toStdString();
  // With the blocker in place, setCurrentRow does not run OnSelect; the Title box is filled
  // directly on the next lines instead.
  const QSignalBlocker blocker(selectedItemsList);
  selectedItemsList->addItem(allItemsList->item(entry)->text());
  titleEdit->setText(allItemsList->item(entry)->text());
  // Clearing the "All Items" selection means a second press of ">" adds nothing until another row
  // is chosen.
  allItemsList->clearSelection();
  selectedItemsList->setCurrentRow(nItems);
  ++nItems;
}

// The entries after s move down one place. The old last slot keeps a stale copy, but it lies past
// `nItems`, so SaveLegend never copies it.
void CpelkoLegendDlg::Delete() {
  const int s = SelectedRow(*selectedItemsList);
  if (s < 0) return;
  std::move(items.begin() + s + 1, items.begin() + nItems, items.begin() + s);
  --nItems;
  const QSignalBlocker blocker(selectedItemsList);
  // takeItem hands the row to the caller, so it is deleted here. Afterwards nothing is selected
  // and the Title box is emptied, so SetTitle does nothing until a row is picked.
  delete selectedItemsList->takeItem(s);
  selectedItemsList->clearSelection();
  titleEdit->clear();
}

// Does nothing with no selection or on the first row.
void CpelkoLegendDlg::Up() {
  const int s = SelectedRow(*selectedItemsList);
  if (s > 0) Swap(s, s - 1);
}

// Does nothing with no selection or on the last row.
void CpelkoLegendDlg::Down() {
  const int s = SelectedRow(*selectedItemsList);
  if (s >= 0 && s < nItems - 1) Swap(s, s + 1);
}

// The rows are always next to each other, so moving one row to the other's place swaps the two.
// Selecting the moved row lets repeated Up or Down presses keep moving the same entry.
void CpelkoLegendDlg::Swap(int from, int to) {
  std::swap(items[from], items[to]);
  // The Title box keeps what it shows, typed text included.
  const QSignalBlocker blocker(selectedItemsList);
  selectedItemsList->insertItem(to, selectedItemsList->takeItem(from));
  selectedItemsList->setCurrentRow(to);
}

// An empty Title box stores an empty title, and EntryText then lists the entry by its fit name and
// kind instead.
void CpelkoLegendDlg::SetTitle() {
  const int s = SelectedRow(*selectedItemsList);
  if (s < 0) return;
  items[s].title = titleEdit->text().toStdString();
  selectedItemsList->item(s)->setText(EntryText(*doc.fitlib, items[s]));
}

// When nothing is selected, the Title box keeps its text.
void CpelkoLegendDlg::OnSelect() {
  const int s = SelectedRow(*selectedItemsList);
  if (s >= 0) titleEdit->setText(QString::fromStdString(items[s].title));
}

// Marks the document as modified even when nothing was changed. The margins and marker width are
// whatever LeadingInt reads from the start of each box.
void CpelkoLegendDlg::SaveLegend() {
  doc.nLegendItem = nItems;
  std::copy(items.begin(), items.begin() + nItems, doc.legendItem);
  const auto read = [](const QLineEdit *edit) { return LeadingInt(edit->text().toStdString()); };
  doc.legendVMargin = read(vMarginEdit);
  doc.legendHMargin = read(hMarginEdit);
  doc.legendMarkerWidth = read(markerWidthEdit);
  doc.legendPos = positionCombo->currentIndex();
  doc.legendFrame = frameCheck->isChecked() ? 1 : 0;
  doc.SetModifiedFlag(true);
}

// Always reports success; no setting is checked before it is written.
bool CpelkoLegendDlg::Save() {
  SaveLegend();
  return true;
}
