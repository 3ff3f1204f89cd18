#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "ItemViews.h"
#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "TestGoods.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "ui/NahladDokladu.h"
#include "ui/UdajeObchodu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using platform::Dialogs;

// The text of a PDF file as poppler reads it, its lines' runs of spaces made one.
QString TextPdf(const QString& cesta)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", cesta, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) must be installed";
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// The width and height of a PDF file's first page in points, as poppler reads them.
QSizeF StranaPdf(const QString& cesta)
{
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {cesta});
    EXPECT_TRUE(pdfinfo.waitForFinished(30000)) << "pdfinfo (poppler-utils) must be installed";
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const QRegularExpressionMatch rozmer =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    EXPECT_TRUE(rozmer.hasMatch()) << info.toStdString();
    return {rozmer.captured(1).toDouble(), rozmer.captured(2).toDouble()};
}

constexpr double BodovNaMm = 72 / 25.4;

// Types a text into a field key by key, as a user does; letters beyond ASCII arrive as typed text.
void Napis(QLineEdit* pole, const QString& text)
{
    pole->selectAll();
    QTest::keyClick(pole, Qt::Key_Delete);
    for (const QChar znak : text) {
        if (znak.unicode() < 128)
            QTest::keyClick(pole, char(znak.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, pole, Qt::Key_unknown, QString(znak), Qt::NoModifier);
    }
}

// The fields of the dialog "Údaje obchodu", in the order of its labels.
struct PoliaObchodu : widgets::Controls {
    using Controls::Controls;
    WIDGETS_CONTROL(QLineEdit, EditNazov);
    WIDGETS_CONTROL(QLineEdit, EditAdresa);
    WIDGETS_CONTROL(QLineEdit, EditICO);
    WIDGETS_CONTROL(QLineEdit, EditDIC);
    WIDGETS_CONTROL(QLineEdit, EditICDPH);
    WIDGETS_CONTROL(QPushButton, ButtonOK);
    WIDGETS_CONTROL(QPushButton, ButtonZrusit);

    QStringList texty() const
    {
        return {EditNazov->text(), EditAdresa->text(), EditICO->text(), EditDIC->text(), EditICDPH->text()};
    }
    void napis(const QStringList& texty) const
    {
        const QList<QLineEdit*> polia = {EditNazov, EditAdresa, EditICO, EditDIC, EditICDPH};
        for (qsizetype i = 0; i < polia.size(); ++i)
            Napis(polia[i], texty.value(i));
    }
};

// What a shop types in, and what it is kept as: the numbers without the spaces between their
// groups, the VAT number's letters in capitals.
const QStringList ZadanyObchod = {QStringLiteral("Hudobniny Žilina s.r.o."),
                                  QStringLiteral("Národná 5, 010 01 Žilina"), QStringLiteral("12 345 678"),
                                  QStringLiteral("2020123456"), QStringLiteral("sk2020123456")};
const QStringList UlozenyObchod = {QStringLiteral("Hudobniny Žilina s.r.o."),
                                   QStringLiteral("Národná 5, 010 01 Žilina"), QStringLiteral("12345678"),
                                   QStringLiteral("2020123456"), QStringLiteral("SK2020123456")};

// Three purchases; the second, of two lines, is the one printed first.
class Receipt : public ShownMainWindow {
protected:
    void SetUp() override
    {
        platform::Clock::set(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        dir.write(
            "nakupy.dtb",
            SuborNakupov({{QDateTime(QDate(2024, 5, 1), QTime(8, 0)), {{"Hex - Tri", 1, 80}}},
                          {QDateTime(QDate(2024, 5, 2), QTime(9, 7, 5)),
                           {{"Žlté Ploty - Čierne ovce", 2, 120}, {"Elán - Hodina slovenčiny", 0.5f, 99.5f}}},
                          {QDateTime(QDate(2024, 5, 3), QTime(10, 0)),
                           {{"Elán - Hodina slovenčiny", 2.5f, 249.5f}, {"Hex - Tri", 1, 459}}}}));
        spusti();
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    }
    NahladDokladu* nahlad() const { return form->findChild<NahladDokladu*>(); }

    // The preview of the second purchase's receipt, active, and its toolbar.
    void otvorNahlad(QToolBar*& lista)
    {
        itemViews::clickRow(ui->ListViewZoznamNakupov, 1);
        ui->ButtonTlacitDoklad->click();
        ASSERT_TRUE(nahlad());
        ASSERT_TRUE(QTest::qWaitForWindowActive(nahlad()));
        lista = nahlad()->findChild<QToolBar*>();
        ASSERT_TRUE(lista);
    }

    // Saves the receipt of the open preview as a PDF and reads its text.
    QString ulozAPrecitaj()
    {
        NahladDokladu* n = nahlad();
        EXPECT_TRUE(n && n->isVisible());
        if (!n)
            return {};
        subory.answerNext(dir.path("doklad"));
        widgets::find<QAction>(*n, "AkciaUlozitPdf")->trigger();
        EXPECT_TRUE(dir.exists("doklad.pdf"));
        return TextPdf(dir.path("doklad.pdf"));
    }

    // Waits until the keyboard goes to `okno`, a window just shown (activated a moment later).
    static bool klavesnicaV(QWidget* okno)
    {
        return QTest::qWaitFor([okno] { return QApplication::activeWindow() == okno; });
    }

    // The dialog "Údaje obchodu" as the menu opens it, active.
    TFormUdajeObchodu* otvorUdajeObchodu()
    {
        ui->Udajeobchodu->trigger();
        auto* dialog = form->findChild<TFormUdajeObchodu*>();
        EXPECT_TRUE(dialog && dialog->isVisible());
        if (dialog) {
            EXPECT_TRUE(klavesnicaV(dialog));
        }
        return dialog;
    }
    // Whether the dialog has closed (and gone, as it does once closed).
    static bool zatvoreny(QPointer<TFormUdajeObchodu> dialog)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !dialog;
    }
    // The shop's data typed into their dialog and confirmed.
    void zadajObchod(const QStringList& texty)
    {
        QPointer<TFormUdajeObchodu> dialog = otvorUdajeObchodu();
        ASSERT_TRUE(dialog);
        PoliaObchodu(*dialog).napis(texty);
        PoliaObchodu(*dialog).ButtonOK->click();
        ASSERT_TRUE(zatvoreny(dialog));
    }

    // Prints the open preview's receipt through its print button into a PDF file, the print
    // dialog confirmed as it is offered, and reads the file's text.
    QString vytlacAPrecitaj(const QString& subor)
    {
        NahladDokladu* n = nahlad();
        EXPECT_TRUE(n && n->isVisible());
        if (!n)
            return {};
        n->printer()->setOutputFormat(QPrinter::PdfFormat);
        n->printer()->setOutputFileName(dir.path(subor));
        QAction* tlac = nullptr;
        for (QAction* akcia : n->findChild<QToolBar*>()->actions())
            if (akcia->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                tlac = akcia;
        EXPECT_TRUE(tlac);
        if (!tlac)
            return {};
        int potvrdene = 0;
        QTimer potvrd;
        potvrd.setInterval(0);
        potvrd.callOnTimeout([&potvrdene] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                ++potvrdene;
                dialog->accept();
            }
        });
        potvrd.start();
        tlac->trigger();
        EXPECT_EQ(potvrdene, 1);
        EXPECT_TRUE(dir.exists(subor));
        return TextPdf(dir.path(subor));
    }

    ScriptedFileChoices subory;
};

TEST_F(Receipt, TheSelectedPurchaseIsPreviewedAndSavedAsAPdf)
{
    itemViews::clickRow(ui->ListViewZoznamNakupov, 1);
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    ASSERT_TRUE(nahlad());
    EXPECT_TRUE(nahlad()->isModal());
    EXPECT_EQ(nahlad()->windowTitle(), "Doklad o nákupe");

    const QString text = ulozAPrecitaj();
    for (const char* cast :
         {"Nákupno-predajné oddelenie - Hudba", "Doklad o nákupe", "Dátum nákupu: 2.5.2024 9:07:05",
          "Tovar Množstvo Cena/1 Cena", "Žlté Ploty - Čierne ovce 2,00 120,00 240,00",
          "Elán - Hodina slovenčiny 0,50 99,50 49,80", "Spolu: 289,80 Sk"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cast))) << cast << " in: " << text.toStdString();
    EXPECT_FALSE(text.contains("Hex - Tri")) << text.toStdString();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("doklad.pdf")) << dialogs.shown[0].text.toStdString();
    ASSERT_EQ(subory.asked.size(), 1u);
    EXPECT_EQ(subory.asked[0].kind, ScriptedFileChoices::Kind::Save);
}

// The customer reads on paper the amounts the till showed: money rounded to ten halers.
TEST_F(Receipt, ShowsTheAmountsOfTheScreen)
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    itemViews::clickRow(nakupy, 2);
    EXPECT_EQ(itemViews::cellText(nakupy, 2, 1), "1082,80");
    EXPECT_EQ(itemViews::rowTexts(ui->ListViewPolozkyNakupu, 0),
              (QStringList{"Elán - Hodina slovenčiny", "2,50", "249,50"}));
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);

    const QString text = ulozAPrecitaj();
    for (const char* cast :
         {"Elán - Hodina slovenčiny 2,50 249,50 623,80", "Hex - Tri 1,00 459,00 459,00", "Spolu: 1082,80 Sk"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cast))) << cast << " in: " << text.toStdString();
}

TEST_F(Receipt, TheContextMenuPrintsThePurchaseUnderTheMouse)
{
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    itemViews::clickRow(nakupy, 1);
    // A right click on the first purchase: it becomes the selected one, its lines shown.
    const QPoint miesto = nakupy->visualRect(nakupy->model()->index(0, 0)).center();
    QTest::mouseClick(nakupy->viewport(), Qt::RightButton, {}, miesto);
    QContextMenuEvent udalost(QContextMenuEvent::Mouse, miesto, nakupy->viewport()->mapToGlobal(miesto));
    QApplication::sendEvent(nakupy->viewport(), &udalost);
    EXPECT_EQ(itemViews::selectedRows(nakupy), QList<int>{0});
    EXPECT_EQ(itemViews::columnTexts(ui->ListViewPolozkyNakupu), QStringList{"Hex - Tri"});

    auto* menu = nakupy->findChild<QMenu*>("MenuNakupu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(widgets::caption(menu->actions()[0]->text()), "Tlačiť doklad...");
    menu->actions()[0]->trigger();
    menu->close();

    const QString text = ulozAPrecitaj();
    EXPECT_TRUE(text.contains("Hex - Tri 1,00 80,00 80,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Spolu: 80,00 Sk")) << text.toStdString();
}

// The print dialog a print action opens, closed unanswered; whether one opened.
class TlacovyDialog final {
public:
    TlacovyDialog()
    {
        hladaj_.setInterval(0);
        hladaj_.callOnTimeout([this] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                ++otvorene;
                dialog->reject();
            }
        });
        hladaj_.start();
    }
    int otvorene = 0;

private:
    QTimer hladaj_;
};

TEST_F(Receipt, CtrlPPrintsAsThePrintButtonDoes)
{
    QToolBar* lista = nullptr;
    ASSERT_NO_FATAL_FAILURE(otvorNahlad(lista));
    // Which of the toolbar's actions ran.
    std::vector<QAction*> spustene;
    for (QAction* akcia : lista->actions())
        QObject::connect(akcia, &QAction::triggered, nahlad(),
                         [&spustene, akcia] { spustene.push_back(akcia); });

    TlacovyDialog tlac;
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(tlac.otvorene, 1);
    ASSERT_EQ(spustene.size(), 1u);
    EXPECT_EQ(spustene[0]->text(), QCoreApplication::translate("QPrintPreviewDialog", "Print"));
    EXPECT_EQ(spustene[0]->shortcut(), QKeySequence(QKeySequence::Print));
    // The same action as the button shows.
    auto* tlacidlo = qobject_cast<QToolButton*>(lista->widgetForAction(spustene[0]));
    ASSERT_TRUE(tlacidlo);
    EXPECT_EQ(tlacidlo->defaultAction(), spustene[0]);
}

TEST_F(Receipt, TabReachesThePreviewsButtons)
{
    QToolBar* lista = nullptr;
    ASSERT_NO_FATAL_FAILURE(otvorNahlad(lista));
    for (const Qt::Key klavesa : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // Round the whole dialog once: every button of the toolbar on the way.
        QSet<QAction*> dosiahnute;
        QWidget* prvy = widgets::keyboardTarget();
        ASSERT_TRUE(prvy);
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(widgets::keyboardTarget(), klavesa,
                            klavesa == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* fokus = widgets::keyboardTarget();
            if (auto* tlacidlo = qobject_cast<QToolButton*>(fokus); tlacidlo && lista->isAncestorOf(tlacidlo))
                dosiahnute.insert(tlacidlo->defaultAction());
            if (fokus == prvy)
                break;
        }
        for (QAction* akcia : lista->actions()) {
            auto* tlacidlo = qobject_cast<QToolButton*>(lista->widgetForAction(akcia));
            if (tlacidlo && tlacidlo->isVisible() && tlacidlo->isEnabled()) {
                EXPECT_TRUE(dosiahnute.contains(akcia)) << akcia->text().toStdString() << " by " << klavesa;
            }
        }
    }

    // Space on the print button prints.
    QAction* tlac = nullptr;
    for (QAction* akcia : lista->actions())
        if (akcia->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
            tlac = akcia;
    ASSERT_TRUE(tlac);
    lista->widgetForAction(tlac)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lista->widgetForAction(tlac)->hasFocus());
    TlacovyDialog dialog;
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_Space);
    EXPECT_EQ(dialog.otvorene, 1);
}

TEST_F(Receipt, WithoutASelectedPurchaseItSaysWhatToDo)
{
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    EXPECT_FALSE(nahlad());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.shown[0].text.contains("Vyberte v zozname nákup"))
        << dialogs.shown[0].text.toStdString();
}

TEST_F(Receipt, AFailedSaveSaysWhyAndLeavesNoFile)
{
    itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
    ui->ButtonTlacitDoklad->click();
    ASSERT_TRUE(nahlad());
    subory.answerNext(dir.path("chyba/doklad.pdf"));
    widgets::find<QAction>(*nahlad(), "AkciaUlozitPdf")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Doklad sa nepodarilo uložiť.\n"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains("súbor alebo priečinok neexistuje"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(dir.exists("chyba"));
}

TEST_F(Receipt, TheShopsDataAreEnteredOnceAndKept)
{
    QPointer<TFormUdajeObchodu> dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Údaje obchodu");
    EXPECT_TRUE(dialog->isModal());
    const PoliaObchodu polia(*dialog);
    EXPECT_EQ(polia.texty(), QStringList(5));
    // Each field is named by its label, whose letter (Alt+letter) reaches it.
    const std::vector<std::pair<const char*, QLineEdit*>> popisy = {{"LabelNazov", polia.EditNazov},
                                                                    {"LabelAdresa", polia.EditAdresa},
                                                                    {"LabelICO", polia.EditICO},
                                                                    {"LabelDIC", polia.EditDIC},
                                                                    {"LabelICDPH", polia.EditICDPH}};
    for (const auto& [meno, pole] : popisy) {
        const QLabel* popis = widgets::find<QLabel>(*dialog, meno);
        EXPECT_EQ(popis->buddy(), pole) << meno;
        QTest::keyClick(widgets::keyboardTarget(), QKeySequence::mnemonic(popis->text())[0].key(),
                        Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), pole) << meno;
    }
    EXPECT_EQ(widgets::caption(polia.ButtonOK->text()), "OK");
    EXPECT_EQ(widgets::caption(polia.ButtonZrusit->text()), "Zrušiť");

    polia.napis(ZadanyObchod);
    QTest::mouseClick(polia.ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(zatvoreny(dialog));
    EXPECT_TRUE(dialogs.shown.empty());
    // In the settings file beside the databases, in one group of its own.
    ASSERT_TRUE(dir.exists("oddelenie.ini"));
    EXPECT_EQ(QSettings(dir.path("oddelenie.ini"), QSettings::IniFormat).childGroups(),
              QStringList{"obchod"});

    // Reopened, after the program started again too: what was stored.
    for (const bool znovaSpustene : {false, true}) {
        if (znovaSpustene) {
            ASSERT_NO_FATAL_FAILURE(spusti());
        }
        dialog = otvorUdajeObchodu();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PoliaObchodu(*dialog).texty(), UlozenyObchod) << znovaSpustene;
        // Escape leaves them as they were, whatever was typed.
        Napis(PoliaObchodu(*dialog).EditNazov, QStringLiteral("Iný obchod"));
        QTest::keyClick(widgets::keyboardTarget(), Qt::Key_Escape);
        EXPECT_TRUE(zatvoreny(dialog));
    }

    // Enter confirms as OK does; "Zrušiť" keeps what is stored. Everything may be left empty.
    dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    PoliaObchodu(*dialog).napis({QStringLiteral("Hudobniny"), {}, {}, {}, {}});
    QTest::keyClick(PoliaObchodu(*dialog).EditICDPH, Qt::Key_Return);
    EXPECT_TRUE(zatvoreny(dialog));
    dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PoliaObchodu(*dialog).texty(), (QStringList{"Hudobniny", {}, {}, {}, {}}));
    PoliaObchodu(*dialog).napis({});
    QTest::mouseClick(PoliaObchodu(*dialog).ButtonZrusit, Qt::LeftButton);
    EXPECT_TRUE(zatvoreny(dialog));
    dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PoliaObchodu(*dialog).EditNazov->text(), "Hudobniny");
    PoliaObchodu(*dialog).napis({});
    QTest::mouseClick(PoliaObchodu(*dialog).ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(zatvoreny(dialog));
    dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PoliaObchodu(*dialog).texty(), QStringList(5));
    EXPECT_TRUE(dialogs.shown.empty());
}

// A number given in a wrong form is not stored: the field says what it needs and keeps the focus,
// and nothing typed is lost.
struct ZleCislo {
    const char* pripad;
    int pole;
    const char* text;
    const char* sprava;
};
void PrintTo(const ZleCislo& c, std::ostream* os)
{
    *os << c.pripad;
}

class WrongShopNumber : public Receipt, public ::testing::WithParamInterface<ZleCislo> {};

TEST_P(WrongShopNumber, IsRefusedWithAMessage)
{
    QPointer<TFormUdajeObchodu> dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    QStringList texty = UlozenyObchod;
    texty[GetParam().pole] = QString::fromUtf8(GetParam().text);
    const PoliaObchodu polia(*dialog);
    polia.napis(texty);
    QTest::mouseClick(polia.ButtonOK, Qt::LeftButton);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.shown[0].title, "Chyba");
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(GetParam().sprava));
    EXPECT_FALSE(zatvoreny(dialog));
    EXPECT_EQ(polia.texty(), texty);
    const QList<QLineEdit*> cisla = {polia.EditNazov, polia.EditAdresa, polia.EditICO, polia.EditDIC,
                                     polia.EditICDPH};
    EXPECT_EQ(QApplication::focusWidget(), cisla[GetParam().pole]);
    EXPECT_FALSE(dir.exists("oddelenie.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongShopNumber,
    ::testing::Values(ZleCislo{"IcoShort", 2, "1234567", "IČO musí mať 8 číslic."},
                      ZleCislo{"IcoLong", 2, "123456789", "IČO musí mať 8 číslic."},
                      ZleCislo{"IcoLetter", 2, "1234567O", "IČO musí mať 8 číslic."},
                      ZleCislo{"DicShort", 3, "202012345", "DIČ musí mať 10 číslic."},
                      ZleCislo{"DicLetter", 3, "20201234S6", "DIČ musí mať 10 číslic."},
                      ZleCislo{"IcDphWithoutSK", 4, "2020123456",
                               "IČ DPH musí mať tvar SK a 10 číslic, napríklad SK2020123456."},
                      ZleCislo{"IcDphShort", 4, "SK202012345",
                               "IČ DPH musí mať tvar SK a 10 číslic, napríklad SK2020123456."},
                      ZleCislo{"IcDphOtherCountry", 4, "CZ2020123456",
                               "IČ DPH musí mať tvar SK a 10 číslic, napríklad SK2020123456."}),
    [](const auto& info) { return std::string(info.param.pripad); });

TEST_F(Receipt, ShopsDataThatCannotBeStoredStayInTheDialog)
{
    // A folder where the settings file would be: no file can take its name.
    ASSERT_TRUE(QDir().mkdir(dir.path("oddelenie.ini")));
    QPointer<TFormUdajeObchodu> dialog = otvorUdajeObchodu();
    ASSERT_TRUE(dialog);
    PoliaObchodu(*dialog).napis(ZadanyObchod);
    QTest::mouseClick(PoliaObchodu(*dialog).ButtonOK, Qt::LeftButton);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Údaje obchodu sa nepodarilo uložiť.\n"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains(QDir::toNativeSeparators(dir.path("oddelenie.ini"))))
        << dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(zatvoreny(dialog));
    EXPECT_EQ(PoliaObchodu(*dialog).texty(), ZadanyObchod);
}

// The receipt printed on either paper says what the screen shows: the shop, the receipt's number,
// the date and time, the lines with the unit the catalogue gives, and the total.
class ReceiptOnPaper : public Receipt, public ::testing::WithParamInterface<PapierDokladu> {};

TEST_P(ReceiptOnPaper, ShowsTheShopTheNumberTheLinesAndTheTotal)
{
    const bool pasik = GetParam() == PapierDokladu::Pokladna80mm;
    // The catalogue knows the unit of one of the goods sold; the other is no longer in it.
    dir.write("tovar.dtb", SuborTovaru({TestGoods{.interpret = QStringLiteral("Žlté Ploty"),
                                                  .album = QStringLiteral("Čierne ovce"),
                                                  .jednotka = QStringLiteral("ks")}
                                            .build()}));
    ASSERT_NO_FATAL_FAILURE(spusti());
    ASSERT_NO_FATAL_FAILURE(zadajObchod(ZadanyObchod));
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);

    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    itemViews::clickRow(nakupy, 1);
    const QString datum = itemViews::cellText(nakupy, 1, 0);
    const QString celkom = itemViews::cellText(nakupy, 1, 1);
    const QStringList prvy = itemViews::rowTexts(ui->ListViewPolozkyNakupu, 0);
    const QStringList druhy = itemViews::rowTexts(ui->ListViewPolozkyNakupu, 1);
    ASSERT_EQ(prvy.size(), 3);
    ASSERT_EQ(druhy.size(), 3);
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    ASSERT_TRUE(nahlad());
    // A4 until another paper is chosen.
    auto* a4 = widgets::find<QAction>(*nahlad(), "AkciaPapierA4");
    auto* uzky = widgets::find<QAction>(*nahlad(), "AkciaPapier80mm");
    EXPECT_TRUE(a4->isChecked());
    EXPECT_FALSE(uzky->isChecked());
    if (pasik)
        uzky->trigger();
    EXPECT_EQ(uzky->isChecked(), pasik);

    const QString text = vytlacAPrecitaj(QStringLiteral("doklad.pdf"));
    // The second line's price: 0,5 x 99,50 is 49,75, shown 49,80 as the screen shows money.
    const QString krat = pasik ? QStringLiteral(" × ") : QStringLiteral(" ");
    const QStringList casti = {UlozenyObchod[0],
                               UlozenyObchod[1],
                               "IČO: " + UlozenyObchod[2],
                               "DIČ: " + UlozenyObchod[3],
                               "IČ DPH: " + UlozenyObchod[4],
                               "Nákupno-predajné oddelenie - Hudba",
                               "Doklad o nákupe č. 2 ",
                               "Dátum nákupu: " + datum,
                               prvy[0] + " " + prvy[1] + " ks" + krat + prvy[2] + " 240,00",
                               druhy[0] + " " + druhy[1] + krat + druhy[2] + " 49,80",
                               "Spolu: " + celkom + " Sk"};
    for (const QString& cast : casti)
        EXPECT_TRUE(text.contains(cast)) << cast.toStdString() << " in: " << text.toStdString();
    EXPECT_EQ(datum, "2.5.2024 9:07:05");
    EXPECT_EQ(celkom, "289,80");
    EXPECT_FALSE(text.contains("Hex - Tri")) << text.toStdString();

    // One page of the paper chosen: a sheet of A4, or the roll's width cut as long as the receipt.
    const QSizeF strana = StranaPdf(dir.path("doklad.pdf"));
    if (pasik) {
        EXPECT_NEAR(strana.width(), 80 * BodovNaMm, 1);
        EXPECT_GT(strana.height(), 60 * BodovNaMm);
        EXPECT_LT(strana.height(), 200 * BodovNaMm);
    } else {
        EXPECT_NEAR(strana.width(), 210 * BodovNaMm, 1);
        EXPECT_NEAR(strana.height(), 297 * BodovNaMm, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, ReceiptOnPaper,
                         ::testing::Values(PapierDokladu::A4, PapierDokladu::Pokladna80mm),
                         [](const auto& info) {
                             return std::string(info.param == PapierDokladu::A4 ? "A4" : "Till80mm");
                         });

// The number is where the purchase stands among those stored, whichever order the list shows.
TEST_F(Receipt, KeepsItsNumberWhenPrintedAgainInAnotherOrder)
{
    // Stored first, second and third; by date the second comes first, by price the first does.
    dir.write("nakupy.dtb",
              SuborNakupov({{QDateTime(QDate(2024, 5, 3), QTime(8, 0)), {{"Hex - Tri", 1, 100}}},
                            {QDateTime(QDate(2024, 5, 1), QTime(8, 0)), {{"Hex - Tri", 1, 500}}},
                            {QDateTime(QDate(2024, 5, 2), QTime(8, 0)), {{"Hex - Tri", 1, 300}}}}));
    ASSERT_NO_FATAL_FAILURE(spusti());
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    QTreeView* nakupy = ui->ListViewZoznamNakupov;

    // Row and the number of its receipt, by date and then by price.
    for (const auto& [cena, riadok] : {std::pair{false, 0}, std::pair{true, 2}}) {
        if (cena)
            QTest::mouseClick(ui->RadioButtonCeny, Qt::LeftButton);
        itemViews::clickRow(nakupy, riadok);
        ASSERT_EQ(itemViews::cellText(nakupy, riadok, 1), "500,00");
        QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
        const QString text = ulozAPrecitaj();
        EXPECT_TRUE(text.contains("Doklad o nákupe č. 2 ")) << text.toStdString();
        EXPECT_TRUE(text.contains("Spolu: 500,00 Sk")) << text.toStdString();
        nahlad()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(nahlad());
    }
}

TEST_F(Receipt, ThePaperChosenIsKeptForTheNextReceipt)
{
    itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    ASSERT_TRUE(nahlad());
    widgets::find<QAction>(*nahlad(), "AkciaPapier80mm")->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(
        QSettings(dir.path("oddelenie.ini"), QSettings::IniFormat).value("obchod/papierDokladu").toString(),
        "80mm");
    nahlad()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(nahlad());

    // The next receipt, after a new start too, is on the roll, and so is its PDF.
    ASSERT_NO_FATAL_FAILURE(spusti());
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    ASSERT_TRUE(nahlad());
    EXPECT_TRUE(widgets::find<QAction>(*nahlad(), "AkciaPapier80mm")->isChecked());
    EXPECT_FALSE(widgets::find<QAction>(*nahlad(), "AkciaPapierA4")->isChecked());
    const QString text = ulozAPrecitaj();
    EXPECT_TRUE(text.contains("Hex - Tri 1,00 × 80,00 80,00")) << text.toStdString();
    EXPECT_NEAR(StranaPdf(dir.path("doklad.pdf")).width(), 80 * BodovNaMm, 1);

    // Back to A4 the same way.
    widgets::find<QAction>(*nahlad(), "AkciaPapierA4")->trigger();
    EXPECT_EQ(Settings(QDir::currentPath()).receiptPaper(), PapierDokladu::A4);
}

TEST_F(Receipt, APaperChoiceThatCannotBeKeptIsStillUsed)
{
    ASSERT_TRUE(QDir().mkdir(dir.path("oddelenie.ini")));
    itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
    QTest::mouseClick(ui->ButtonTlacitDoklad, Qt::LeftButton);
    ASSERT_TRUE(nahlad());
    widgets::find<QAction>(*nahlad(), "AkciaPapier80mm")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Voľbu papiera sa nepodarilo uložiť.\n"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(widgets::find<QAction>(*nahlad(), "AkciaPapier80mm")->isChecked());
    ulozAPrecitaj();
    EXPECT_NEAR(StranaPdf(dir.path("doklad.pdf")).width(), 80 * BodovNaMm, 1);
}

// Ctrl+P on the purchase list opens the preview of the selected purchase's receipt; there, Ctrl+P
// prints and Escape closes it.
TEST_F(Receipt, CtrlPOnThePurchaseListOpensThePreviewAndEscapeClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(aktivuj());
    itemViews::clickRow(ui->ListViewZoznamNakupov, 2);
    ASSERT_TRUE(ui->ListViewZoznamNakupov->hasFocus());
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(nahlad());
    ASSERT_TRUE(klavesnicaV(nahlad()));
    EXPECT_TRUE(dialogs.shown.empty());

    TlacovyDialog tlac;
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(tlac.otvorene, 1);

    const QString text = ulozAPrecitaj();
    EXPECT_TRUE(text.contains("Doklad o nákupe č. 3 ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Spolu: 1082,80 Sk")) << text.toStdString();

    // Back in the preview, as a click on it brings the user back when a dialog over it closed.
    nahlad()->activateWindow();
    ASSERT_TRUE(klavesnicaV(nahlad()));
    QPointer<NahladDokladu> otvoreny = nahlad();
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_Escape);
    EXPECT_FALSE(otvoreny && otvoreny->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(nahlad());
    ASSERT_NO_FATAL_FAILURE(aktivuj());

    // Without a purchase selected, it says what to do; on another page, Ctrl+P does nothing.
    QTest::mouseClick(ui->RadioButtonCeny, Qt::LeftButton);
    ASSERT_TRUE(itemViews::selectedRows(ui->ListViewZoznamNakupov).isEmpty());
    ui->ListViewZoznamNakupov->setFocus();
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(nahlad());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].text.contains("Vyberte v zozname nákup"))
        << dialogs.shown[1].text.toStdString();

    itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    QTest::keyClick(widgets::keyboardTarget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(nahlad());
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

} // namespace
