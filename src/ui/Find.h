#pragma once

#include "model/Arena.h"
#include "model/PolozkaNakupu.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <QByteArrayView>

#include <memory>
#include <optional>
#include <vector>

class DepartmentView;
namespace platform {
class CollationKeyMaker;
}

namespace Ui {
class TFormFind;
}

// "Najpredávanejší album": the album sold in the largest quantity in a chosen month of this year.
class TFormFind final : public QDialog {
    Q_OBJECT

public:
    using ZoznamPredajov = std::vector<PolozkaNakupu>;

    TFormFind(const DepartmentView& oddelenie, QWidget* parent);
    ~TFormFind() override;

    // The tally of month `mesiac` (1-12) as the dialog computes it for the user, unseen.
    ZoznamPredajov PredajeMesiaca(int mesiac);

    // The tally the sales overview shares: one sold line counted in, and the tally emptied.
    void ZapocitajPolozku(const PolozkaNakupu& polozka);
    void VyprazdniPredaje();

    // The sales of the chosen month, one entry per goods name in the order the names were first
    // met: the name and the summed quantity. Present from the dialog's show to its close.
    const std::optional<ZoznamPredajov>& DajPredaje() const { return Predaje; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void ButtonZrusitClick();
    void ComboBoxMesiacChange();

    std::optional<ZoznamPredajov> Predaje;
    const DepartmentView& Oddelenie_;
    std::unique_ptr<Ui::TFormFind> ui;

    // Where each name of Predaje stands, so that a month of many purchases is tallied in one pass.
    // Names are equal when the locale's comparison finds no difference, which is not always the
    // same as equal texts: an exact text is looked up first (as the file's bytes, without making a
    // string of it), and only a text not met before is compared by its collation key.
    // A month holds as many names as purchases at worst, so the tables are open-addressed and the
    // keys lie side by side in an arena: no allocation per name beyond its entry.
    QHash<QByteArrayView, std::size_t> PodlaBajtov;
    QHash<QString, std::size_t> PodlaTextu;
    QHash<QByteArrayView, std::size_t> PodlaKluca;
    ByteArena KluceNazvov;
    std::unique_ptr<platform::CollationKeyMaker> Kluce;
};
