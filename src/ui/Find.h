#pragma once

#include "PolozkaNakupu.h"

#include <QCollatorSortKey>
#include <QDialog>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TMainForm;

namespace Ui {
class TFormFind;
}

// "Najpredávanejší album": the album sold in the largest quantity in a chosen month of this year.
class TFormFind final : public QDialog {
    Q_OBJECT

public:
    using ZoznamPredajov = std::vector<std::unique_ptr<PolozkaNakupu>>;

    explicit TFormFind(TMainForm& mainForm, QWidget* parent = nullptr);
    ~TFormFind() override;

    Ui::TFormFind* Ovladace() const { return ui.get(); }

    void FormShow();
    void FormClose();
    void ButtonZrusitClick();
    void ComboBoxMesiacChange();
    void ZapocitajPolozku(const PolozkaNakupu& polozka);
    void VyprazdniPredaje();

    // The sales of the chosen month, one entry per goods name in the order the names were first
    // met: the name and the summed quantity. Present from the dialog's show to its close.
    std::optional<ZoznamPredajov> Predaje;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TMainForm& MainForm;
    std::unique_ptr<Ui::TFormFind> ui;

    // Where each name of Predaje stands, so that a month of many purchases is tallied in one pass.
    // Names are equal when the locale's comparison finds no difference, which is not always the
    // same as equal texts: an exact text is looked up first, a new text by its collation key.
    struct PorovnanieKlucov {
        bool operator()(const QCollatorSortKey& a, const QCollatorSortKey& b) const
        {
            return a.compare(b) < 0;
        }
    };
    QHash<QString, std::size_t> PodlaTextu;
    std::map<QCollatorSortKey, std::size_t, PorovnanieKlucov> PodlaKluca;
};
