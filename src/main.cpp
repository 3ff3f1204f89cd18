#include "ui/Main.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "ui/Find.h"
#include "ui/QtTranslations.h"
#include "ui/ShortcutLettersStyle.h"

#include "storage/FileHome.h"
#include "storage/ServerChoice.h"
#include "storage/ServerHome.h"
#include "storage/ServerTransfer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTranslator>

#include <exception>
#include <new>

namespace {

// What went wrong, in the user's words; the library's own text (English) says nothing to a user.
void ukazVynimku(const std::exception* vynimka)
{
    const QString text =
        dynamic_cast<const std::bad_alloc*>(vynimka)
            ? QStringLiteral("Programu nestačí pamäť počítača. Zatvorte iné programy a skúste to znova.")
            : QStringLiteral("V programe nastala neočakávaná chyba.");
    platform::Dialogs::instance().messageBox(platform::Dialogs::Icon::Error, QStringLiteral("Chyba"), text,
                                             platform::Dialogs::Buttons::Ok);
}

// An exception thrown by an event handler is shown and the program goes on, as a user expects of
// a desktop program; Qt itself cannot carry exceptions through its event loop.
class Aplikacia final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ukazVynimku(&e);
        } catch (...) {
            ukazVynimku(nullptr);
        }
        return false;
    }
};

QCommandLineOption volbaServera()
{
    return QCommandLineOption(
        QStringLiteral("server"),
        QStringLiteral(
            "Databázy sú na serveri PostgreSQL; PRIPOJENIE je reťazec pripojenia knižnice libpq "
            "(napr. \"host=server dbname=obchod user=pokladna1\"). Bez neho sú databázy v súboroch "
            "tovar.dtb a nakupy.dtb v pracovnom priečinku."),
        QStringLiteral("PRIPOJENIE"));
}

const QString VolbaExportu = QStringLiteral("export-zo-servera");

// Writes the server's shop as a file pair into a folder, for scripts: no window, no display; the
// exit code is 0 only when the pair is written and read back whole.
int exportujZoServera(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    platform::useProgramLocale();
    QCommandLineParser volby;
    volby.setApplicationDescription(QStringLiteral("Nákupno-predajné oddelenie - Hudba"));
    volby.addHelpOption();
    const QCommandLineOption server = volbaServera();
    const QCommandLineOption export_(VolbaExportu,
                                     QStringLiteral("Zapíše databázy zo servera do PRIEČINKA ako súbory "
                                                    "tovar.dtb a nakupy.dtb a skončí."),
                                     QStringLiteral("PRIEČINOK"));
    volby.addOption(server);
    volby.addOption(export_);
    volby.process(app);
    QTextStream chyby(stderr);
    if (!volby.isSet(server)) {
        chyby << QStringLiteral("Voľba --%1 potrebuje aj --server PRIPOJENIE.").arg(VolbaExportu) << Qt::endl;
        return 2;
    }
    const QString priecinok = volby.value(export_);
    if (!QFileInfo(priecinok).isDir()) {
        chyby << QStringLiteral("Priečinok %1 neexistuje.").arg(QDir::toNativeSeparators(priecinok))
              << Qt::endl;
        return 2;
    }
    const Result<transfer::Counts> zapisane = transfer::exportToFolder(
        volby.value(server), priecinok, QStringLiteral("tovar.dtb"), QStringLiteral("nakupy.dtb"));
    if (!zapisane) {
        chyby << zapisane.error() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << QStringLiteral("Zapísané do %1: %2 záznamov tovaru (%3 platných), %4 nákupov.")
                               .arg(QDir::toNativeSeparators(priecinok))
                               .arg(zapisane->goodsVersions)
                               .arg(zapisane->liveGoods)
                               .arg(zapisane->purchases)
                        << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "--" + VolbaExportu.toUtf8() || arg.startsWith("--" + VolbaExportu.toUtf8() + "="))
            return exportujZoServera(argc, argv);
    }
    Aplikacia app(argc, argv);
    app.setStyle(new gui::ShortcutLettersStyle);
    // The desktop entry the window belongs to, for the desktop's task bar and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("oddelenie-hudba"));
    platform::useProgramLocale();
    const gui::QtTexts qtTexty;
    QCommandLineParser volby;
    volby.setApplicationDescription(QStringLiteral("Nákupno-predajné oddelenie - Hudba"));
    volby.addHelpOption();
    const QCommandLineOption server = volbaServera();
    volby.addOption(server);
    volby.process(app);
    // The server named on the command line, else the one the till was pointed at, else the files.
    QString pripojenie;
    if (volby.isSet(server))
        pripojenie = volby.value(server);
    else if (const std::optional<ServerChoice> volba = ServerChoice::read(QStringLiteral(".")))
        pripojenie = volba->conninfo();
    std::unique_ptr<DataHome> databazy;
    if (!pripojenie.isEmpty()) {
        // Without a password file, the password is asked for; the program keeps it only in memory.
        // A till with a copy of the shop starts from it without waiting for the server, and is
        // asked once the server turns out to want one.
        auto naServeri = std::make_unique<ServerHome>(pripojenie, QStringLiteral("."));
        bool hesloTreba = false;
        if (!naServeri->hasCopy() && !ServerHome::tryConnect(pripojenie, &hesloTreba) && hesloTreba) {
            const std::optional<QString> heslo = platform::Dialogs::instance().password(
                QStringLiteral("Heslo"), QStringLiteral("Databázový server žiada heslo používateľa:"));
            if (!heslo)
                return 1;
            // The copy's folder is let go before the till with the password takes it.
            naServeri.reset();
            naServeri = std::make_unique<ServerHome>(ServerChoice::withPassword(pripojenie, *heslo),
                                                     QStringLiteral("."));
        }
        databazy = std::move(naServeri);
    } else {
        databazy = std::make_unique<FileHome>();
    }
    try {
        TMainForm MainForm(std::move(databazy));
        if (!MainForm.Spustene())
            return 1;
        TFormFind FormFind(MainForm, &MainForm);
        MainForm.NastavFormFind(&FormFind);
        MainForm.show();
        MainForm.NaplanujDennuZalohu();
        app.exec();
    } catch (const std::exception& e) {
        ukazVynimku(&e);
        return 1;
    } catch (...) {
        ukazVynimku(nullptr);
        return 1;
    }
    return 0;
}
