// Shows the program's messages in a message box with an OK button.
#pragma once

class QWidget;

void InstallMessageBoxHandler(QWidget *parent);
