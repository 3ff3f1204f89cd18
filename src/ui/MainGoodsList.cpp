#include "Main.h"

#include "ui_Main.h"

void TMainForm::NapojZoznamTovaru() {}

void TMainForm::TabSheetZoznamTovaruShow() {}
void TMainForm::EditExitZoznamTovaru(QObject*) {}
