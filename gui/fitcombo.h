// The "Name :" box of the fit dialogs: the fits' names in fit order, so the
// box index is the fit index; the last fit is selected.
#pragma once

class QComboBox;
class Cpelkolib;

void FillFitCombo(QComboBox &combo, Cpelkolib &fitlib);
