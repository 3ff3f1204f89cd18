#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/Dialogs.h"
#include "storage/DataHome.h"
#include "ui/ProgressFeedback.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

using platform::Dialogs;

// Whether finishing the load shows no message, so the progress may stay on screen meanwhile.
template <class Block> bool BezOtazok(const Result<Loaded<Block>>& nacitanie)
{
    return nacitanie && !nacitanie->damage;
}

// Damage found at loading: the user decides between a repair (the damaged part is kept in a side
// file) and ending the program with the database untouched. False when the program must end. The
// repair cuts the database, so only a deliberate "Áno" makes it; Enter keeps it as it is.
bool rieseniePoskodenia(DataHome& databazy, Databaza databaza, QWidget* okno)
{
    const auto odpoved =
        Dialogs::instance().messageBox(Dialogs::Icon::Question, QStringLiteral("Poškodená databáza"),
                                       databazy.repairQuestion(databaza), Dialogs::Buttons::YesNoDefaultNo);
    if (odpoved != Dialogs::Answer::Yes)
        return false;
    Result<> opravena;
    {
        ProgressFeedback priebeh(okno,
                                 QStringLiteral("Opravuje sa databáza „%1“…").arg(databazy.name(databaza)));
        opravena = databazy.repair(databaza, priebeh.callback());
    }
    if (!opravena) {
        TMainForm::UkazChybu(opravena.error());
        return false;
    }
    return true;
}

// A load taken over from its thread: a database that could not be read is reported with
// `chybaCitania`, a new one is set up, damage is offered its repair. False when the program must end.
template <class Block>
bool nacitaj(DataHome& databazy, Databaza databaza, Result<Loaded<Block>>& nacitanie,
             const QString& chybaCitania, QWidget* okno)
{
    if (!nacitanie) {
        TMainForm::UkazChybu(chybaCitania, nacitanie.error());
        return false;
    }
    if (Result<> dokoncene = databazy.finishLoad(*nacitanie); !dokoncene) {
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), dokoncene.error());
        return false;
    }
    return !nacitanie->damage || rieseniePoskodenia(databazy, databaza, okno);
}

} // namespace

bool TMainForm::OtvorDatabazy()
{
    const Result<QString> otvorene = Databazy->open();
    if (!otvorene) {
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), otvorene.error());
        return false;
    }
    SuborTovar = &Databazy->goods();
    SuborNakupy = &Databazy->purchases();
    // Where the data are, for a till that may work on a server as well as on files.
    auto* domov = new QLabel(Databazy->home(), statusBar());
    domov->setObjectName(QStringLiteral("DomovUdajov"));
    statusBar()->addWidget(domov);
    // A server's line that broke is told while it is being mended, and the sales that wait for it
    // while there are any.
    QLabel* stav[3];
    for (QLabel*& label : stav) {
        label = new QLabel(statusBar());
        QFont tucne = label->font();
        tucne.setBold(true);
        label->setFont(tucne);
        statusBar()->addPermanentWidget(label);
    }
    QLabel* spojenie = stav[0];
    spojenie->setObjectName(QStringLiteral("SpojenieSoServerom"));
    spojenie->setText(QStringLiteral("Bez spojenia so serverom"));
    // What the till cannot do now matters more than where its data live: a narrow window cuts the
    // home, never these.
    spojenie->setMinimumWidth(spojenie->sizeHint().width());
    spojenie->setVisible(!Databazy->reachable());
    connect(Databazy.get(), &DataHome::reachableChanged, spojenie,
            [spojenie](bool dosiahnutelne) { spojenie->setVisible(!dosiahnutelne); });
    QLabel* cakajuce = stav[1];
    cakajuce->setObjectName(QStringLiteral("NakupyNaOdoslanie"));
    const auto ukazCakajuce = [this, cakajuce] {
        const std::size_t pocet = Databazy->waitingSales();
        cakajuce->setText(QStringLiteral("Nákupy na odoslanie: %1").arg(pocet));
        cakajuce->setMinimumWidth(cakajuce->sizeHint().width());
        cakajuce->setVisible(pocet > 0);
    };
    ukazCakajuce();
    connect(Databazy.get(), &DataHome::waitingSalesChanged, cakajuce, ukazCakajuce);
    // An answer that is long in coming is shown as awaited: the window paints, but takes no input
    // until it comes.
    QLabel* caka = stav[2];
    caka->setObjectName(QStringLiteral("CakaNaServer"));
    caka->setText(QStringLiteral("Čaká sa na odpoveď servera…"));
    caka->setMinimumWidth(caka->sizeHint().width());
    caka->hide();
    connect(Databazy.get(), &DataHome::answerAwaited, caka, [caka](bool cakame) {
        caka->setVisible(cakame);
        if (cakame)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    ui->PreniestNaServer->setEnabled(!Databazy->shared());
    // What opening put in order (a restore ended part way) is told before anything else.
    if (!otvorene->isEmpty())
        Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Obnoviť zo zálohy"),
                                       *otvorene, Dialogs::Buttons::Ok);
    connect(Databazy.get(), &DataHome::changedElsewhere, this, &TMainForm::PrevezmiZmeny);
    connect(Databazy.get(), &DataHome::passwordNeeded, this, &TMainForm::VyziadajHesloServera,
            Qt::QueuedConnection);
    connect(Databazy.get(), &DataHome::reloadNeeded, this, [this] {
        if (!NacitanieCaka)
            NacitajZnovaKedMozno();
    });

    // The two databases are independent: each is read on a thread of its own, the goods with their
    // ordering keys. Nothing is written and nothing reaches the department before they are taken
    // in their order here, so a fatal error in the first still leaves the second untouched.
    const std::unique_ptr<DataLoad> nacitanie = Databazy->load();

    // A long start shows that the program works; the progress goes before any message, with the
    // program's name as its title. That name is the application's: a display name of its own would
    // be appended by Qt on X11 to every other window's title ("Chyba — Nákupno-predajné oddelenie -
    // Hudba"); without one, the display name is this name and the titles read as they are given.
    QCoreApplication::setApplicationName(PracovnyTovar.NazovOddelenia());
    const QString cinnost = QStringLiteral("Načítavajú sa databázy tovaru a nákupov…");
    const auto cakaj = [&] {
        if (!Priebeh)
            Priebeh = std::make_unique<ProgressFeedback>(this, cinnost);
        Priebeh->report(nacitanie->read() * 9 / 10, nacitanie->total());
    };

    Result<Loaded<GoodsBlock>> nacitaneTovary = nacitanie->takeGoods(cakaj);
    if (!BezOtazok(nacitaneTovary))
        Priebeh.reset();
    if (!nacitaj(*Databazy, Databaza::Tovar, nacitaneTovary,
                 QStringLiteral("Chyba pri čítaní z databázy TOVAR!"), this)) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajTovary(std::move(nacitaneTovary->records));

    Result<Loaded<PurchaseBlock>> nacitaneNakupy = nacitanie->takePurchases(cakaj);
    if (!BezOtazok(nacitaneNakupy))
        Priebeh.reset();
    if (!nacitaj(*Databazy, Databaza::Nakupy, nacitaneNakupy,
                 QStringLiteral("Chyba pri čítaní z databázy NAKUP!"), this)) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajNakupy(std::move(nacitaneNakupy->records));
    return true;
}

void TMainForm::ZatvorDatabazy()
{
    if (Databazy)
        Databazy->close();
}

void TMainForm::VycistitdatabazuClick()
{
    Result<> vycistena;
    {
        ProgressFeedback priebeh(this, QStringLiteral("Čistí sa databáza tovaru…"));
        vycistena = SuborTovar->Vycisti(HudobneOddelenie->Tovary(), PracovnyTovar, priebeh.callback());
    }
    if (!vycistena) {
        // The previous file is still whole and in use, so the work goes on with it.
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa vytvoriť databázu programu!"), vycistena.error());
        return;
    }
    Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Odelenie - Hudba"),
                                   QStringLiteral("Databáza tovaru je vyčistená!"), Dialogs::Buttons::Ok);
}
