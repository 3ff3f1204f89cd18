#pragma once

#include <QTranslator>

namespace gui {

// Qt's own texts (an edit field's context menu, the calendar's buttons, the buttons of a file
// dialog's question "… už existuje. Chcete ho nahradiť?") in Slovak like every other text of the
// program, from the translations installed with Qt (Debian's qt6-translations-l10n). Those lack
// the words of the standard buttons where Qt 6 looks for them (the platform theme's); they are
// taken from where the translations have them (the button box's), with an Alt letter where the
// translations offer one.
class QtTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

// Installs `translator` (which must outlive the application's use of it) and returns true; false,
// with Qt's English texts left in place, when the translations are not installed.
bool installQtTranslations(QtTranslator& translator);

// All of Qt's texts the program shows in Slovak: the installed translations and, over them, the
// program's own for what they lack or get wrong in the dialogs the program opens (printing, page
// setup, the file dialogs). Installed while the object lives.
class QtTexts final {
public:
    QtTexts();
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // Whether the translations installed with Qt were found; the program's own are built in.
    bool installedWithQt() const { return installedWithQt_; }

private:
    QtTranslator installed_;
    QTranslator own_;
    bool installedWithQt_ = false;
    bool ownInstalled_ = false;
};

} // namespace gui
