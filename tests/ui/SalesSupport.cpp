/*
 * Builds purchase-file bytes and goods items for the sales tests, and drives the main window
 * through its real widgets, so the form's own handlers run. A basket test selects a row first,
 * then types a quantity over the selected text.
 */
#include "SalesSupport.h"
#include "TestGoods.h"

#include "ui/Main.h"

#include "MainWindowControls.h"

#include "ItemViews.h"
#include "ResultCheck.h"
#include "platform/DateTime.h"
#include "storage/FormatNakupov.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

QByteArray SuborNakupov(const std::vector<PopisNakupu>& nakupy)
{
    // With no purchases the result is the header alone; each Zloz call below extends the same
    // buffer.
    QByteArray bajty = FormatNakupov::Hlavicka.toByteArray();
    for (const PopisNakupu& popis : nakupy) {
        Nakup nakup;
        nakup.NastavDatumNakupu(platform::toDateTimeValue(popis.datum));
        nakup.ZalozZoznamPoloziek();
        for (const Riadok& r : popis.riadky)
            nakup.PridajPolozku(PolozkaNakupu(r.nazov, r.mnozstvo, r.cena));
        // Set after the lines are added, so the explicit total is the last one stored, even if it
        // disagrees with them.
        if (popis.celkom)
            nakup.NastavCenuCelkom(*popis.celkom);
        EXPECT_TRUE(Ok(FormatNakupov::Zloz(nakup, bajty)));
    }
    return bajty;
}

Hudba TovarNaPredaj(const QString& interpret, const QString& album, float naSklade, float jednotkovaCena)
{
    return TestGoods{.interpret = interpret,
                     .album = album,
                     .zaner = 0,
                     .nakupnaCena = jednotkovaCena,
                     .predajnaCena = jednotkovaCena,
                     .jednotkovaCena = jednotkovaCena,
                     .stav = naSklade,
                     .zarukaDni = std::nullopt,
                     .datumVyroby = 0}
        .build();
}

// A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
// fatal failures.
void VyberTovar(TMainForm& form, int pozicia)
{
    const auto ui = std::make_unique<MainWindowControls>(form);
    ASSERT_EQ(ui->PageControl->currentWidget(), ui->TabSheetZoznamTovaru);
    ASSERT_LT(pozicia, itemViews::rowCount(ui->ListBoxZoznamTovaru));
    itemViews::clickRow(ui->ListBoxZoznamTovaru, pozicia);
    ASSERT_EQ(form.DajIndexTovaru(), pozicia);
}

void ZadajMnozstvo(TMainForm& form, const QString& text)
{
    QLineEdit* edit = MainWindowControls(form).EditNakupovaneMnozstvo;
    edit->selectAll();
    // Typing an empty string sends no key and would leave the old text, so Backspace deletes the
    // selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}
