#include "Main.h"

#include "ui_Main.h"

void TMainForm::NapojVstupPoli() {}

void TMainForm::EditEnter(QObject*) {}
void TMainForm::EditExit(QObject*) {}
