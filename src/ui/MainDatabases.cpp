#include "Main.h"

#include "ui_Main.h"

bool TMainForm::OtvorDatabazy() { return true; }
void TMainForm::ZatvorDatabazy() {}
void TMainForm::VycistitdatabazuClick() {}
