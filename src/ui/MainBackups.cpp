#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileChoices.h"
#include "storage/BackupFolder.h"
#include "storage/DailyBackup.h"
#include "storage/DataHome.h"
#include "ui/ModelPoloziekNakupu.h"
#include "ui/ModelZoznamuNakupov.h"
#include "ui/ModelZoznamuTovaru.h"
#include "ui/ProgressFeedback.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

using platform::Dialogs;

QString zobraz(const QString& cesta)
{
    return QDir::toNativeSeparators(cesta);
}

// When the backup was made, for the question before a restore: as its name tells, or else when
// its goods copy was last written.
QString kedyJeZaloha(const QString& zalohaTovaru)
{
    bool sCasom = false;
    const QDateTime kedy = BackupFolder::momentOf(zalohaTovaru, &sCasom);
    const QLocale miestne;
    if (kedy.isValid())
        return sCasom ? QStringLiteral("z %1").arg(miestne.toString(kedy, QLocale::ShortFormat))
                      : QStringLiteral("zo dňa %1").arg(miestne.toString(kedy.date(), QLocale::ShortFormat));
    const QDateTime zapisana = QFileInfo(zalohaTovaru).lastModified();
    return QStringLiteral("(zapísanou %1)").arg(miestne.toString(zapisana, QLocale::ShortFormat));
}

} // namespace

void TMainForm::ZalohovatdatabazyClick()
{
    const QString priecinok = platform::FileChoices::instance().folder(
        this, QStringLiteral("Zálohovať databázy do priečinka"), Databazy->folder());
    if (priecinok.isEmpty())
        return;

    const QString znacka = BackupFolder::freeStamp(priecinok, BackupFolder::stamp(platform::Clock::now()));
    const QString tovar = BackupFolder::goodsName(znacka);
    const QString nakupy = BackupFolder::purchasesName(znacka);
    // Every write of the databases happens on this thread, so nothing is written between taking
    // the moment and the copy; the live goods are given all the same.
    const Result<std::unique_ptr<BackupSource>> snimka = Databazy->backupSource(HudobneOddelenie->Tovary());
    Result<> hotovo = snimka ? Result<>() : Result<>(Failure{snimka.error()});
    bool zrusene = false;
    if (snimka) {
        const QScopedValueRollback pracuje(PracaVPozadi, true);
        ProgressFeedback priebeh(this, QStringLiteral("Zálohujú sa databázy…"),
                                 ProgressFeedback::Cancel::Offered);
        priebeh.run([&](const ProgressFeedback::Progress& postup, const std::atomic<bool>& zrus) {
            // What a backup into this folder ended part way left goes first.
            BackupFolder::removeLeftovers(priecinok);
            hotovo = (*snimka)->write(priecinok, tovar, nakupy, postup, &zrus);
        });
        zrusene = priebeh.cancelled();
    }
    // A cancelled backup left nothing, and the user knows why; one whose "Zrušiť" came after
    // its last step is there, and told as any other.
    if (zrusene && !hotovo)
        return;
    if (!hotovo) {
        UkazChybu(QStringLiteral("Databázy sa nepodarilo zálohovať."), hotovo.error());
        return;
    }
    Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Zálohovať databázy"),
                                   QStringLiteral("Databázy sú zálohované v priečinku „%1“:\n%2\n%3")
                                       .arg(zobraz(priecinok), tovar, nakupy),
                                   Dialogs::Buttons::Ok);
}

void TMainForm::NaplanujDennuZalohu()
{
    QTimer::singleShot(DailyBackup::StartDelay, this, &TMainForm::ZalohujDenne);
}

void TMainForm::ZalohujDenne()
{
    // A home of the data that keeps its own copies has no folder for the day's copy.
    if (Databazy->dailyFolder().isEmpty())
        return;
    // A restore may be giving the databases new files: the day's copy waits for it.
    if (PracaVPozadi) {
        NaplanujDennuZalohu();
        return;
    }
    auto* zaloha = findChild<DailyBackup*>();
    if (!zaloha) {
        zaloha = new DailyBackup(this);
        connect(zaloha, &DailyBackup::finished, this, [](const Result<>& vysledok, const QString& oznam) {
            if (!vysledok)
                Dialogs::instance().messageBox(
                    Dialogs::Icon::Warning, QStringLiteral("Automatická záloha"),
                    platform::withReason(QStringLiteral("Automatickú zálohu databáz sa nepodarilo vytvoriť."),
                                         vysledok.error()),
                    Dialogs::Buttons::Ok);
            if (!oznam.isEmpty())
                Dialogs::instance().messageBox(Dialogs::Icon::Information,
                                               QStringLiteral("Automatická záloha"), oznam,
                                               Dialogs::Buttons::Ok);
        });
    }
    zaloha->start(
        Databazy->dailyFolder(), [this] { return Databazy->backupSource(HudobneOddelenie->Tovary()); },
        platform::Clock::now().date());
}

void TMainForm::ObnovitzozalohyClick()
{
    const QString nadpis = QStringLiteral("Obnoviť zo zálohy");
    // A basket or an entry in progress refers to the present files.
    if (JeKartaViditelna(ui->TabSheetNovyNakup) || DajRezimUdajov() != RezimUdajov::Prehliadanie) {
        Dialogs::instance().messageBox(
            Dialogs::Icon::Information, nadpis,
            QStringLiteral("Pred obnovením zo zálohy dokončite alebo zrušte rozpracovaný "
                           "nákup a zadávanie tovaru."),
            Dialogs::Buttons::Ok);
        return;
    }

    Result<std::unique_ptr<Restoration>> mozna = Databazy->restoration();
    if (!mozna) {
        UkazChybu(QStringLiteral("Databázy sa zo zálohy nedajú obnoviť."), mozna.error());
        return;
    }
    const std::unique_ptr<Restoration> obnova = std::move(*mozna);

    const QString databazy = Databazy->folder();
    // A restore starts looking among the day's copies.
    const QString denne = Databazy->dailyFolder();
    const QString zalohaTovaru = platform::FileChoices::instance().fileToOpen(
        this, QStringLiteral("Obnoviť zo zálohy: záloha databázy tovaru"),
        QFileInfo(denne).isDir() ? denne : databazy,
        QStringLiteral("Zálohy databázy tovaru (%1)").arg(BackupFolder::goodsName(QStringLiteral("*"))));
    if (zalohaTovaru.isEmpty())
        return;
    const QString zalohaNakupov = BackupFolder::purchasesFor(zalohaTovaru);
    if (zalohaNakupov.isEmpty()) {
        UkazChybu(QStringLiteral("Súbor „%1“ nie je záloha databázy tovaru; jej názov má tvar „%2“.")
                      .arg(zobraz(zalohaTovaru), BackupFolder::goodsName(QStringLiteral("…"))));
        return;
    }
    if (!QFileInfo::exists(zalohaNakupov)) {
        UkazChybu(QStringLiteral("K zálohe „%1“ chýba záloha databázy nákupov „%2“.")
                      .arg(zobraz(zalohaTovaru), zobraz(zalohaNakupov)));
        return;
    }

    const QString znacka = BackupFolder::freeStamp(databazy, QStringLiteral("pred-obnovou-") +
                                                                 BackupFolder::stamp(platform::Clock::now()));
    // The question names what it concerns, and its default answer replaces nothing.
    const QString otazka =
        Databazy->shared()
            ? QStringLiteral("Nahradiť databázy tovaru a nákupov na serveri (%1) zálohou „%2“ a „%3“ %4?\n\n"
                             "Súčasný obsah servera sa ponechá na serveri v schéme „oddelenie_%5“. "
                             "Všetky pokladnice potom načítajú databázy znova.")
                  .arg(Databazy->home(), QFileInfo(zalohaTovaru).fileName(),
                       QFileInfo(zalohaNakupov).fileName(), kedyJeZaloha(zalohaTovaru),
                       QString(znacka).replace(QLatin1Char('-'), QLatin1Char('_')))
            : QStringLiteral("Nahradiť databázy tovaru a nákupov zálohou „%1“ a „%2“ %3?\n\n"
                             "Nahradia sa súbory „%4“ a „%5“. "
                             "Súčasné databázy sa ponechajú vedľa nich ako „%6“ a „%7“.")
                  .arg(QFileInfo(zalohaTovaru).fileName(), QFileInfo(zalohaNakupov).fileName(),
                       kedyJeZaloha(zalohaTovaru), Databazy->location(Databaza::Tovar),
                       Databazy->location(Databaza::Nakupy), BackupFolder::goodsName(znacka),
                       BackupFolder::purchasesName(znacka));
    const auto odpoved = Dialogs::instance().messageBox(Dialogs::Icon::Question, nadpis, otazka,
                                                        Dialogs::Buttons::YesNoDefaultNo);
    if (odpoved != Dialogs::Answer::Yes)
        return;

    // The backup is read, checked, loaded and made a department on a thread of its own, and put in
    // the databases' place there too; this thread only swaps the department in at the end.
    const bool zoradit = ui->CheckBoxZoraditTovar->isChecked();
    const std::int32_t poradie = ui->RadioButtonDatumu->group()->checkedId();
    std::unique_ptr<Oddelenie> nove;
    Result<> pripravena;
    Result<> nahradena = Failure{QString()};
    bool zrusena = false;
    {
        const QScopedValueRollback pracuje(PracaVPozadi, true);
        ProgressFeedback priebeh(this, QStringLiteral("Overuje sa záloha…"),
                                 ProgressFeedback::Cancel::Offered);
        priebeh.run([&](const ProgressFeedback::Progress& postup, const std::atomic<bool>& zrus) {
            pripravena = obnova->prepare(zalohaTovaru, zalohaNakupov, postup, &zrus);
            if (!pripravena)
                return;
            if (obnova->givesData()) {
                nove = std::make_unique<Oddelenie>();
                nove->PridajTovary(std::move(obnova->takeGoods().records));
                nove->PridajNakupy(std::move(obnova->takePurchases().records));
                nove->NastavZoradenie(zoradit);
                nove->NastavPoradieNakupov(poradie);
            }
            if (!priebeh.passPointOfNoReturn(QStringLiteral("Nahrádzajú sa databázy…")))
                return;
            nahradena = obnova->replace(znacka);
        });
        zrusena = priebeh.cancelled();
    }
    // Cancelled: nothing was replaced, and the user knows why.
    if (zrusena)
        return;
    if (!pripravena) {
        UkazChybu(QStringLiteral("Zo zálohy sa nepodarilo obnoviť databázy; zostali tak, ako boli."),
                  pripravena.error());
        return;
    }
    if (!nahradena) {
        // A failure the program cannot go on after says itself what the next start does.
        if (obnova->failedForGood()) {
            UkazChybu(nahradena.error());
            close();
        } else {
            UkazChybu(QStringLiteral("Zo zálohy sa nepodarilo obnoviť databázy."), nahradena.error());
        }
        return;
    }

    if (!nove) {
        // Restored on a server: loaded from there with the rows the server gave it, as every other
        // till loads it.
        if (!NacitajZnova(QStringLiteral("Načítavajú sa obnovené databázy…")))
            return;
        Dialogs::instance().messageBox(
            Dialogs::Icon::Information, nadpis,
            QStringLiteral("Databázy na serveri sú obnovené zo zálohy „%1“.\nPredchádzajúci obsah servera je "
                           "uložený na serveri v schéme „%2“.")
                .arg(zobraz(zalohaTovaru), obnova->keptGoods()),
            Dialogs::Buttons::Ok);
        return;
    }
    PouziOddelenie(std::move(nove));

    Dialogs::instance().messageBox(
        Dialogs::Icon::Information, nadpis,
        QStringLiteral(
            "Databázy sú obnovené zo zálohy „%1“.\nPredchádzajúce databázy sú uložené ako „%2“ a „%3“.")
            .arg(zobraz(zalohaTovaru), QFileInfo(obnova->keptGoods()).fileName(),
                 QFileInfo(obnova->keptPurchases()).fileName()),
        Dialogs::Buttons::Ok);
}

void TMainForm::PouziOddelenie(std::unique_ptr<Oddelenie> nove)
{
    QTabWidget* stranky = ui->PageControl;
    // The lists read the department through the window, so they read the restored one from now
    // on; the purchase lines shown belong to the old one. Nothing is drawn in between.
    ModelPoloziek->Zobraz(nullptr);
    SetTag(ui->ListViewPolozkyNakupu, -1);
    HudobneOddelenie = std::move(nove);
    PracovnyTovar = Hudba();
    IndexTovaru = HudobneOddelenie->Tovary().empty() ? -1 : 0;
    {
        const QScopedValueRollback ticho(VyberaProgram, true);
        ModelTovarov->Prestav();
        ModelNakupov->Prestav();
    }
    SetTag(ui->ListBoxZoznamTovaru, 1);
    SetTag(ui->ListViewZoznamNakupov, -1);
    // Back on the goods list, as after a start.
    if (stranky->currentWidget() != ui->TabSheetZoznamTovaru)
        stranky->setCurrentWidget(ui->TabSheetZoznamTovaru);
    else
        TabSheetZoznamTovaruShow();
    if (IndexTovaru < 0)
        UkazKartu(ui->TabSheetUdajeoTovare, false);
}

bool TMainForm::NacitajZnova(const QString& cinnost)
{
    const std::unique_ptr<DataLoad> nacitanie = Databazy->load();
    std::unique_ptr<ProgressFeedback> priebeh;
    const auto cakaj = [&] {
        if (!priebeh)
            priebeh = std::make_unique<ProgressFeedback>(this, cinnost);
        priebeh->report(nacitanie->read(), nacitanie->total());
    };
    Result<Loaded<GoodsBlock>> tovary = nacitanie->takeGoods(cakaj);
    Result<Loaded<PurchaseBlock>> nakupy =
        tovary ? nacitanie->takePurchases(cakaj) : Result<Loaded<PurchaseBlock>>(Failure{tovary.error()});
    priebeh.reset();
    if (!nakupy) {
        // Told once; the program goes on trying without a box each time.
        if (!ChybaNacitaniaUkazana)
            UkazChybu(
                QStringLiteral("Databázy sa nepodarilo načítať znova; program to bude skúšať, kým sa to "
                               "nepodarí."),
                nakupy.error());
        ChybaNacitaniaUkazana = true;
        NacitanieCaka = true;
        QTimer::singleShot(std::chrono::seconds(10), this, &TMainForm::NacitajZnovaKedMozno);
        return false;
    }
    auto nove = std::make_unique<Oddelenie>();
    nove->PridajTovary(std::move(tovary->records));
    nove->PridajNakupy(std::move(nakupy->records));
    nove->NastavZoradenie(ui->CheckBoxZoraditTovar->isChecked());
    nove->NastavPoradieNakupov(ui->RadioButtonDatumu->group()->checkedId());
    PouziOddelenie(std::move(nove));
    NacitanieCaka = false;
    ChybaNacitaniaUkazana = false;
    return true;
}

void TMainForm::NacitajZnovaKedMozno()
{
    // A dialog, an entry or a basket refers to what the till holds now: the load waits for them.
    // What is typed is never lost; a change stored meanwhile is refused and told.
    NacitanieCaka = true;
    if (QApplication::activeModalWidget() || PracaVPozadi || Databazy->busy() ||
        JeKartaViditelna(ui->TabSheetNovyNakup) || DajRezimUdajov() != RezimUdajov::Prehliadanie) {
        QTimer::singleShot(500, this, [this] {
            if (NacitanieCaka)
                NacitajZnovaKedMozno();
        });
        return;
    }
    NacitajZnova(
        QStringLiteral("Databázy na serveri boli obnovené zo zálohy alebo vyčistené; načítavajú sa znova…"));
}
