// The selected row of a single-selection list box, or -1 when nothing is
// selected (a current row alone does not count).
#pragma once

class QListWidget;

int SelectedRow(const QListWidget &list);
