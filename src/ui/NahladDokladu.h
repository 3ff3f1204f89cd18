#pragma once

#include "storage/Settings.h"
#include "ui/DokladNakupu.h"

#include <QPrintPreviewDialog>

class QAction;

// The print preview of a purchase's receipt: printed from here through the system's print dialog,
// or saved as a PDF file with "Uložiť ako PDF...". The paper ("A4" or "80 mm", a till printer's
// roll) is chosen on its toolbar, and the choice is kept in the settings for the next receipt.
class NahladDokladu final : public QPrintPreviewDialog {
    Q_OBJECT

public:
    NahladDokladu(DokladNakupu doklad, Settings nastavenia, QWidget* parent = nullptr);

private:
    void UlozitPdfClick();
    void PapierClick(PapierDokladu papier);

    DokladNakupu Doklad;
    Settings Nastavenia;
    QAction* UlozitPdf = nullptr;
    QAction* PapierA4 = nullptr;
    QAction* Papier80mm = nullptr;
};
