#include "ui/Main.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "ui/Find.h"
#include "ui/QtTranslations.h"
#include "ui/ShortcutLettersStyle.h"

#include "storage/FileHome.h"
#include "storage/ServerHome.h"

#include <QApplication>
#include <QCommandLineParser>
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

} // namespace

int main(int argc, char* argv[])
{
    Aplikacia app(argc, argv);
    app.setStyle(new gui::ShortcutLettersStyle);
    // The desktop entry the window belongs to, for the desktop's task bar and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("oddelenie-hudba"));
    platform::useProgramLocale();
    gui::QtTranslator qtTexty;
    gui::installQtTranslations(qtTexty);
    QCommandLineParser volby;
    volby.setApplicationDescription(QStringLiteral("Nákupno-predajné oddelenie - Hudba"));
    volby.addHelpOption();
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral(
            "Databázy sú na serveri PostgreSQL; PRIPOJENIE je reťazec pripojenia knižnice libpq "
            "(napr. \"host=server dbname=obchod user=pokladna1\"). Bez neho sú databázy v súboroch "
            "tovar.dtb a nakupy.dtb v pracovnom priečinku."),
        QStringLiteral("PRIPOJENIE"));
    volby.addOption(server);
    volby.process(app);
    std::unique_ptr<DataHome> databazy;
    if (volby.isSet(server))
        databazy = std::make_unique<ServerHome>(volby.value(server));
    else
        databazy = std::make_unique<FileHome>();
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
