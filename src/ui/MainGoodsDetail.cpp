#include "Main.h"

#include "ui_Main.h"

void TMainForm::NapojUdajeOTovare() {}

void TMainForm::TabSheetUdajeoTovareShow() {}
