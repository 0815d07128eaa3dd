/*
 * Reads the selection model, so a current row alone does not count.
 */
#include "gui/listselection.h"

#include <QItemSelectionModel>
#include <QListWidget>

int SelectedRow(const QListWidget &list) {
  const QModelIndexList rows = list.selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}
