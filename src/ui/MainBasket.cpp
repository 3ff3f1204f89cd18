#include "Main.h"

#include "ui_Main.h"

void TMainForm::NapojKosik() {}
