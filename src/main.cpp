#include "Dialogs.h"
#include "Find.h"
#include "Main.h"

#include <QApplication>

#include <exception>

namespace {

void ukazVynimku(const char* text)
{
    platform::Dialogs::instance().messageBox(platform::Dialogs::Icon::Error, QGuiApplication::applicationDisplayName(),
                                             QString::fromLocal8Bit(text), platform::Dialogs::Buttons::Ok);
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
            ukazVynimku(e.what());
        } catch (...) {
            ukazVynimku("Neznáma chyba.");
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    Aplikacia app(argc, argv);
    try {
        TMainForm MainForm;
        if (!MainForm.Spustene())
            return 1;
        TFormFind FormFind(MainForm);
        MainForm.NastavFormFind(&FormFind);
        MainForm.show();
        app.exec();
    } catch (const std::exception& e) {
        ukazVynimku(e.what());
    } catch (...) {
        ukazVynimku("Neznáma chyba.");
    }
    return 0;
}
