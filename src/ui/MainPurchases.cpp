#include "Main.h"

#include "ui_Main.h"

void TMainForm::NapojZoznamNakupov() {}

void TMainForm::TabSheetZoznamNakupovShow() {}
