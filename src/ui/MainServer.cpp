/*
 * Lets the user choose between databases in files and on a server, and copy the files' content to
 * a server. Both handlers take a ServerChoice from a TFormServer dialog, try the connection behind
 * a progress display and store the choice in the data folder. The stored choice counts from the
 * next start; the databases already open are not switched here. PracaVPozadi ties the parts
 * together: it is set during the transfer and holds back the password question meanwhile.
 */
#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/Dialogs.h"
#include "storage/DataHome.h"
#include "storage/ServerChoice.h"
#include "storage/ServerHome.h"
#include "storage/ServerTransfer.h"
#include "ui/ProgressFeedback.h"
#include "ui/VolbaServera.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopedValueRollback>
#include <QTimer>

using platform::Dialogs;

namespace {

// An empty host is shown as "(predvolený)". Host "pokladna" with database "obchod" gives "na
// serveri pokladna, databáza obchod", a phrase that fits inside a longer message.
QString naServeri(const ServerChoice& volba)
{
    return QStringLiteral("na serveri %1, databáza %2")
        .arg(volba.host.isEmpty() ? QStringLiteral("(predvolený)") : volba.host, volba.database);
}

std::optional<QString> PytajHeslo(const QString& kde)
{
    // An empty optional means that no password was given and makes the caller give up; an empty
    // text is still a password and is tried.
    return Dialogs::instance().password(QStringLiteral("Heslo"),
                                        QStringLiteral("Server %1 žiada heslo používateľa:").arg(kde));
}

} // namespace

void TMainForm::VyziadajHesloServera()
{
    // The question must not come up over another modal window or in the middle of database work.
    // It is put off by 500 ms, and as the timer calls this same method, all three conditions are
    // checked again each time.
    if (QApplication::activeModalWidget() || PracaVPozadi || Databazy->busy()) {
        QTimer::singleShot(500, this, &TMainForm::VyziadajHesloServera);
        return;
    }
    // Without it, the till goes on with its copy, as without the server.
    if (const std::optional<QString> heslo = Dialogs::instance().password(
            QStringLiteral("Heslo"), QStringLiteral("Databázový server žiada heslo používateľa:")))
        Databazy->usePassword(*heslo);
}

void TMainForm::DatabazovyServerClick()
{
    const QString priecinok = Databazy->folder();
    // One dialog object serves the whole loop: after a failed connection, continue shows it again,
    // while the other outcomes leave the method.
    TFormServer dialog(TFormServer::Ucel::Volba, ServerChoice::read(priecinok), this);
    while (dialog.exec() == QDialog::Accepted) {
        if (!dialog.NaServeri()) {
            if (Result<> zabudnute = ServerChoice::forget(priecinok); !zabudnute) {
                UkazChybu(QStringLiteral("Voľbu servera sa nepodarilo zmeniť."), zabudnute.error());
                return;
            }
            Dialogs::instance().messageBox(
                Dialogs::Icon::Information, QStringLiteral("Databázový server"),
                QStringLiteral("Od ďalšieho spustenia bude program pracovať s databázami v súboroch "
                               "priečinka „%1“.")
                    .arg(QDir::toNativeSeparators(QDir(priecinok).absolutePath())),
                Dialogs::Buttons::Ok);
            return;
        }
        const ServerChoice volba = dialog.Volba();
        Result<> spojenie;
        bool hesloTreba = false;
        {
            ProgressFeedback priebeh(this, QStringLiteral("Overuje sa spojenie so serverom…"));
            priebeh.run([&](const ProgressFeedback::Progress&, const std::atomic<bool>&) {
                // There are three outcomes. A connection made is saved; a failure with hesloTreba
                // set is saved too, since the server did answer; a failure without it shows the
                // error and goes back to the dialog with nothing written.
                spojenie = ServerHome::tryConnect(volba.conninfo(), &hesloTreba);
            });
        }
        // A server that wants a password is there; the password is asked for at each start.
        if (!spojenie && !hesloTreba) {
            UkazChybu(QStringLiteral("So serverom sa nepodarilo spojiť; voľba sa neuložila."),
                      spojenie.error());
            continue;
        }
        if (Result<> ulozene = volba.write(priecinok); !ulozene) {
            UkazChybu(QStringLiteral("Voľbu servera sa nepodarilo uložiť."), ulozene.error());
            return;
        }
        Dialogs::instance().messageBox(
            Dialogs::Icon::Information, QStringLiteral("Databázový server"),
            QStringLiteral("Od ďalšieho spustenia bude program pracovať s databázami %1.%2")
                .arg(naServeri(volba),
                     hesloTreba ? QStringLiteral(" Server žiada heslo; program sa naň opýta pri spustení.")
                                : QString()),
            Dialogs::Buttons::Ok);
        return;
    }
}

void TMainForm::PreniestNaServerClick()
{
    if (Databazy->shared())
        return;
    const QString priecinok = Databazy->folder();
    TFormServer dialog(TFormServer::Ucel::Prenos, ServerChoice::read(priecinok), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ServerChoice volba = dialog.Volba();
    QString pripojenie = volba.conninfo();
    bool hesloTreba = false;
    Result<> spojenie;
    {
        ProgressFeedback priebeh(this, QStringLiteral("Overuje sa spojenie so serverom…"));
        priebeh.run([&](const ProgressFeedback::Progress&, const std::atomic<bool>&) {
            spojenie = ServerHome::tryConnect(pripojenie, &hesloTreba);
        });
    }
    if (!spojenie && hesloTreba) {
        const std::optional<QString> heslo = PytajHeslo(naServeri(volba));
        if (!heslo)
            return;
        // The password goes into this connection string alone. volba stays without it, so the
        // choice written to the folder further down does not contain the password typed here.
        pripojenie = ServerChoice::withPassword(pripojenie, *heslo);
    } else if (!spojenie) {
        UkazChybu(QStringLiteral("So serverom sa nepodarilo spojiť; databázy sa nepreniesli."),
                  spojenie.error());
        return;
    }

    // Nothing writes the files while this runs: the window waits for it.
    Result<transfer::Counts> prenesene = Failure{QString()};
    {
        // Set for the transfer and put back when the block ends, whichever way it ends. Until then
        // VyziadajHesloServera keeps postponing its question.
        const QScopedValueRollback pracuje(PracaVPozadi, true);
        ProgressFeedback priebeh(this, QStringLiteral("Databázy sa prenášajú na server…"));
        priebeh.run([&](const ProgressFeedback::Progress& postup, const std::atomic<bool>&) {
            // Index 0 holds the goods and index 1 the purchases, the order in which importPair
            // gets them. Both files are read before anything is sent, so a second file that cannot
            // be opened stops the transfer with the server's data untouched.
            QByteArray subory[2];
            const Databaza databazy[2] = {Databaza::Tovar, Databaza::Nakupy};
            for (int i = 0; i < 2; ++i) {
                QFile subor(QDir(priecinok).filePath(Databazy->name(databazy[i])));
                if (subor.exists() && !subor.open(QIODevice::ReadOnly)) {
                    prenesene =
                        Failure{QStringLiteral("Súbor %1 sa nepodarilo prečítať: %2")
                                    .arg(QDir::toNativeSeparators(subor.fileName()), subor.errorString())};
                    return;
                }
                // A file that does not exist is no error: it goes on as an empty array, unlike one
                // that exists but cannot be opened.
                subory[i] = subor.isOpen() ? subor.readAll() : QByteArray();
            }
            prenesene = transfer::importPair(pripojenie, subory[0], subory[1], postup);
        });
    }
    // prenesene starts out as a failure, so only a result assigned by the work above can get past
    // this check.
    if (!prenesene) {
        UkazChybu(QStringLiteral("Databázy sa nepodarilo preniesť na server."), prenesene.error());
        return;
    }
    // The choice is written after the import, so a failed transfer leaves the stored choice as it
    // was. A failed write does not return: the data are on the server by now, and the window still
    // has to close.
    if (Result<> ulozene = volba.write(priecinok); !ulozene) {
        UkazChybu(
            QStringLiteral("Databázy sú na serveri, voľbu servera sa však nepodarilo uložiť; zvoľte ho v "
                           "ponuke Oddelenie – Databázový server."),
            ulozene.error());
    }
    Dialogs::instance().messageBox(
        Dialogs::Icon::Information, QStringLiteral("Preniesť databázy na server"),
        QStringLiteral("Databázy sú %1: %2 tovarov a %3 nákupov, overené spätným zápisom bajt po bajte.\n"
                       "Súbory %4 a %5 zostávajú v priečinku ako záloha.\n"
                       "Program sa teraz zatvorí; po ďalšom spustení bude pracovať so serverom.")
            .arg(naServeri(volba))
            .arg(prenesene->liveGoods)
            .arg(prenesene->purchases)
            .arg(Databazy->name(Databaza::Tovar), Databazy->name(Databaza::Nakupy)),
        Dialogs::Buttons::Ok);
    // Nothing more may go into the files: the shop's data now live on the server.
    close();
}
