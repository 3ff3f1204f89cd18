/*
 * Drives the program's main window through its real widgets and turns goods into text that tests
 * can compare. A test first calls spusti, which puts the goods file in place, starts the window
 * and activates it; the input helpers rely on that, because keys need a focused widget. Typing and
 * choosing go through zamer, clicks through klikni or the list helpers, and vyplnNovy chains them
 * into a whole new item.
 */
#include "GoodsPages.h"
#include "TestGoods.h"

#include "ItemViews.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray& bajty, std::ostream* os)
{
    *os << '"';
    for (const char c : bajty) {
        // The backslash is escaped too, so a printed \x is always an escape. Bytes from 0x80 up
        // fail one of the two bounds whether char is signed or not.
        if (c >= 0x20 && c < 0x7F && c != '\\')
            *os << c;
        else
            *os << "\\x" << QByteArray(1, c).toHex().toStdString();
    }
    *os << '"';
}

void PrintTo(const QDate& datum, std::ostream* os)
{
    *os << datum.toString(Qt::ISODate).toStdString();
}

Hudba tovar(const QString& interpret, const QString& album, float stav, const QString& jednotka,
            float jednotkovaCena, std::int8_t nosic)
{
    return TestGoods{.interpret = interpret,
                     .album = album,
                     .nosic = nosic,
                     .jednotkovaCena = jednotkovaCena,
                     .stav = stav,
                     .zarukaDni = -1,
                     .jednotka = jednotka}
        .build();
}

Hudba zadanyTovar()
{
    // The unit and date of manufacture are not set here, so they come from TestGoods.
    return TestGoods{.interpret = "B",
                     .album = "x",
                     .nosic = 0,
                     .zaner = 0,
                     .dph = 0,
                     .nakupnaCena = 0,
                     .predajnaCena = 0,
                     .jednotkovaCena = 5,
                     .stav = 0,
                     .zarukaDni = -1}
        .build();
}

QStringList katalog(const Oddelenie& oddelenie)
{
    QStringList out;
    for (const Hudba* t = oddelenie.PrvyTovar(); t; t = t->Dalsi) {
        std::int32_t dni = 0;
        t->DajZarucnuDobu(AkoDni, &dni);
        // Nine significant digits tell any two floats apart, and 17 any two doubles. The record
        // position comes last, so equal goods stored at different places compare as different.
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13|@%14")
                   .arg(t->DajNazov(), t->DajInterpreta(), t->DajAlbum())
                   .arg(t->DajNosic())
                   .arg(t->DajZaner())
                   .arg(double(t->DajDPH()), 0, 'g', 9)
                   .arg(double(t->DajNakupnuCenu()), 0, 'g', 9)
                   .arg(double(t->DajPredajnuCenu()), 0, 'g', 9)
                   .arg(double(t->DajJednotkovuCenu()), 0, 'g', 9)
                   .arg(double(t->DajStavNaSklade()), 0, 'g', 9)
                   .arg(dni)
                   .arg(t->DajDatumVyroby(), 0, 'g', 17)
                   .arg(t->DajMernuJednotku())
                   .arg(t->PoziciaZaznamu);
    }
    return out;
}

void GoodsPages::spusti(const QByteArray& subor)
{
    // An empty argument leaves an existing tovar.dtb alone, which is what lets restartuj continue
    // with the data of the previous run.
    if (!subor.isEmpty())
        dir.write("tovar.dtb", subor);
    ShownMainWindow::spusti();
    // A failed ASSERT leaves only the function it stands in, so a failed start has to be checked
    // for here.
    if (HasFatalFailure())
        return;
    aktivuj();
}

void GoodsPages::restartuj()
{
    spusti();
}

QStringList GoodsPages::riadky() const
{
    return itemViews::columnTexts(ui->ListBoxZoznamTovaru);
}

bool GoodsPages::kartaViditelna(QWidget* stranka) const
{
    return ui->PageControl->isTabVisible(ui->PageControl->indexOf(stranka));
}

void GoodsPages::klikni(QWidget* tlacidlo)
{
    // A check box reacts only on its box and its text, not on the whole width the layout gives it.
    if (auto* policko = qobject_cast<QCheckBox*>(tlacidlo)) {
        QStyleOptionButton volby;
        volby.initFrom(policko);
        const QRect miesto = policko->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &volby, policko);
        QTest::mouseClick(policko, Qt::LeftButton, {}, miesto.center());
        return;
    }
    QTest::mouseClick(tlacidlo, Qt::LeftButton);
}

void GoodsPages::klikniRiadok(int riadok)
{
    itemViews::clickRow(ui->ListBoxZoznamTovaru, riadok);
}

void GoodsPages::dvojklikRiadok(int riadok)
{
    itemViews::doubleClickRow(ui->ListBoxZoznamTovaru, riadok);
}

void GoodsPages::vyber(QComboBox* zoznam, int index)
{
    zamer(zoznam);
    QTest::keyClick(zoznam, Qt::Key_Home);
    // Index 2 takes Home, Down, Down, so the entries on the way become current in turn. An index
    // past the end fails the check below.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(zoznam, Qt::Key_Down);
    ASSERT_EQ(zoznam->currentIndex(), index);
}

void GoodsPages::vymaz(QLineEdit* pole)
{
    zamer(pole);
    QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pole, Qt::Key_Delete);
}

// Existing text is replaced if the field gains the focus here, since focus by Tab selects it all;
// in an already focused field the text goes in at the cursor.
void GoodsPages::napis(QLineEdit* pole, const QString& text)
{
    zamer(pole);
    for (const QChar znak : text) {
        // The keyboard simulation knows keys for ASCII only; other letters arrive as typed text.
        if (znak.unicode() < 128)
            QTest::keyClick(pole, char(znak.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, pole, Qt::Key_unknown, QString(znak), Qt::NoModifier);
    }
}

void GoodsPages::vloz(QLineEdit* pole, const QString& text)
{
    zamer(pole);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(pole, Qt::Key_V, Qt::ControlModifier);
}

void GoodsPages::zamer(QWidget* pole)
{
    if (!pole->hasFocus())
        pole->setFocus(Qt::TabFocusReason);
    // Fails for a hidden or disabled widget or an inactive window. The calling helper still
    // carries on after the failure.
    ASSERT_TRUE(pole->hasFocus()) << pole->objectName().toStdString();
}

void GoodsPages::vyplnNovy(const QString& interpret, const QString& album, const QString& jednotka,
                           const QString& jednotkovaCena)
{
    klikni(ui->ButtonNovyTovar);
    ASSERT_EQ(rezim(), 1);
    napis(ui->EditInterpret, interpret);
    napis(ui->EditAlbum, album);
    napis(ui->EditMernaJednotka, jednotka);
    vymaz(ui->EditJednotkovaCena);
    napis(ui->EditJednotkovaCena, jednotkovaCena);
    // Moves the focus out of the price field, so that the price is processed as an entry the user
    // has finished.
    zamer(ui->EditInterpret);
}
