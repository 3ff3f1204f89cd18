#include "Find.h"

#include "ui_Find.h"

#include "Main.h"

TFormFind::TFormFind(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent ? parent : &mainForm), MainForm(mainForm), ui(std::make_unique<Ui::TFormFind>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

TFormFind::~TFormFind() = default;
