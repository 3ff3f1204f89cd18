#pragma once

#include "ui/DokladNakupu.h"

#include <QPrintPreviewDialog>

class QAction;

// The print preview of a purchase's receipt: printed from here through the system's print dialog,
// or saved as a PDF file with "Uložiť ako PDF...".
class NahladDokladu final : public QPrintPreviewDialog {
    Q_OBJECT

public:
    explicit NahladDokladu(DokladNakupu doklad, QWidget* parent = nullptr);

private:
    void UlozitPdfClick();

    DokladNakupu Doklad;
    QAction* UlozitPdf = nullptr;
};
