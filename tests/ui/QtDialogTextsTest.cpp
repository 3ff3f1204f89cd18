#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "ItemViews.h"
#include "SalesSupport.h"
#include "WorkDir.h"
#include "platform/FileChoices.h"
#include "ui/NahladDokladu.h"
#include "ui/QtTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One text a dialog shows, and where: the chain of its widget's class and name (or place among
// its siblings) and what the text is of (label, item 3, tooltip, ...). The same dialog opened
// twice gives the same places, so the texts of two openings can be paired.
struct Text {
    QString where;
    QString text;
};
using Texts = std::vector<Text>;

void Add(Texts& texts, const QString& where, const QString& what, const QString& text)
{
    if (!text.isEmpty())
        texts.push_back({where + QLatin1Char(' ') + what, text});
}

// The texts of `widget` and of everything in it, hidden widgets too: a text hidden here shows on
// another tab or with another printer. What the user typed or the file system holds (the texts
// of edit fields, paths, file names, sizes and dates) is no text of the dialog.
void Collect(const QWidget& widget, const QString& where, Texts& texts)
{
    if (widget.isWindow())
        Add(texts, where, QStringLiteral("title"), widget.windowTitle());
    Add(texts, where, QStringLiteral("tooltip"), widget.toolTip());
    Add(texts, where, QStringLiteral("whatsThis"), widget.whatsThis());
    Add(texts, where, QStringLiteral("accessibleName"), widget.accessibleName());
    Add(texts, where, QStringLiteral("accessibleDescription"), widget.accessibleDescription());
    for (int i = 0; const QAction* action : widget.actions()) {
        Add(texts, where, QStringLiteral("action %1").arg(i), action->text());
        Add(texts, where, QStringLiteral("action %1 tooltip").arg(i++), action->toolTip());
    }
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        Add(texts, where, QStringLiteral("label"), label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        Add(texts, where, QStringLiteral("button"), button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(&widget))
        Add(texts, where, QStringLiteral("group"), group->title());
    if (auto* tabs = qobject_cast<const QTabWidget*>(&widget))
        for (int i = 0; i < tabs->count(); ++i)
            Add(texts, where, QStringLiteral("tab %1").arg(i), tabs->tabText(i));
    if (auto* combo = qobject_cast<const QComboBox*>(&widget); combo && combo->objectName() != "lookInCombo")
        for (int i = 0; i < combo->count(); ++i)
            Add(texts, where, QStringLiteral("item %1").arg(i), combo->itemText(i));
    if (auto* view = qobject_cast<const QTreeView*>(&widget);
        view && view->model() && !view->isHeaderHidden()) {
        const QAbstractItemModel& model = *view->model();
        for (int c = 0; c < model.columnCount(view->rootIndex()); ++c)
            Add(texts, where, QStringLiteral("header %1").arg(c),
                model.headerData(c, Qt::Horizontal).toString());
        // The file list's kinds of entries ("Priečinok"); names, sizes and dates are the files'.
        if (qobject_cast<const QFileSystemModel*>(&model))
            for (int r = 0; r < model.rowCount(view->rootIndex()); ++r)
                Add(texts, where, QStringLiteral("type %1").arg(r),
                    model.index(r, 2, view->rootIndex()).data().toString());
    }
    QHash<QString, int> seen;
    for (const QObject* child : widget.children())
        if (auto* w = qobject_cast<const QWidget*>(child); w && !qobject_cast<const QLineEdit*>(w)) {
            const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') +
                                 (w->objectName().isEmpty() ? QString() : w->objectName());
            Collect(*w, where + QLatin1Char('/') + name + QString::number(seen[name]++), texts);
        }
}

Texts TextsOf(const QWidget& window)
{
    Texts texts;
    Collect(window, QString::fromLatin1(window.metaObject()->className()), texts);
    return texts;
}

// English words of Qt's dialogs that are no Slovak words, and faulty Slovak of the translations
// installed with Qt.
const char* const EnglishWords[] = {
    "page",      "pages",      "print",     "printer",     "printing",  "preview",  "cancel",      "folder",
    "file",      "files",      "options",   "copies",      "collate",   "reverse",  "sided",       "double",
    "layout",    "sheet",      "order",     "zoom",        "fit",       "width",    "height",      "portrait",
    "landscape", "envelope",   "custom",    "name",        "type",      "size",     "date",        "modified",
    "look",      "back",       "forward",   "detail",      "view",      "new",      "create",      "open",
    "save",      "choose",     "directory", "paper",       "margins",   "margin",   "orientation", "left",
    "right",     "top",        "bottom",    "even",        "odd",       "all",      "output",      "settings",
    "location",  "properties", "local",     "write",       "parent",    "recent",   "places",      "computer",
    "show",      "hidden",     "first",     "last",        "next",      "previous", "facing",      "overview",
    "single",    "setup",      "range",     "current",     "selection", "color",    "grayscale",   "duplex",
    "long",      "short",      "side",      "binding",     "off",       "mode",     "postcard",    "fan",
    "fold",      "german",     "architect", "millimeters", "inches",    "points",   "drive",       "specify",
    "separated", "set",
};
const char* const FaultySlovak[] = {"nová priečinok"};

// The English words and faulty phrases found in `texts`, and words run together ("ZobraziťVeľkosť").
QStringList Flaws(const Texts& texts)
{
    QStringList alternatives;
    for (const char* word : EnglishWords)
        alternatives << QString::fromLatin1(word);
    const QRegularExpression english(QStringLiteral("\\b(%1)\\b").arg(alternatives.join(QLatin1Char('|'))),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression together(QStringLiteral("\\p{Ll}\\p{Lu}"));
    QStringList flaws;
    for (const Text& t : texts) {
        bool flawed = english.match(t.text).hasMatch() || together.match(t.text).hasMatch();
        for (const char* phrase : FaultySlovak)
            flawed = flawed || t.text.contains(QString::fromUtf8(phrase));
        if (flawed)
            flaws << t.text;
    }
    flaws.removeDuplicates();
    return flaws;
}

// Marks every text Qt asks a translation of ("«Pages»"): the dialog opened with it shows which of
// its texts are Qt's and what they are in English, pieces put together included ("«Show »«Size»").
class MarkingTranslator final : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return QStringLiteral("\u00AB%1\u00BB").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

// A text that reads the same in Slovak: numbers, units, abbreviations in capitals (A4, JIS B5,
// PDF) and the names of paper formats and typographic units.
bool SameInSlovak(const QString& text)
{
    static const QStringList names = {"Letter", "Legal",     "Ledger", "Tabloid", "Executive", "Folio",
                                      "Quarto", "Statement", "Note",   "Super",   "Extra",     "Plus",
                                      "Small",  "Big",       "Pica",   "Didot",   "Cicero",    "mm",
                                      "in",     "pt",        "x"};
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    for (const QRegularExpressionMatch& m : word.globalMatch(text)) {
        const QString w = m.captured();
        if (w != w.toUpper() && !names.contains(w))
            return false;
    }
    return true;
}

// The Qt texts of `translated` that are still Qt's English: `marked` is the same dialog opened
// with the marking translator, its texts at the same places.
QStringList Untranslated(const Texts& marked, const Texts& translated)
{
    QStringList left;
    for (size_t i = 0; i < std::min(marked.size(), translated.size()); ++i) {
        if (!marked[i].text.contains(QChar(0xAB)))
            continue; // the program's own text, or the file system's
        QString source = marked[i].text;
        source.remove(QChar(0xAB)).remove(QChar(0xBB));
        if (translated[i].text == source && !SameInSlovak(source))
            left << source;
    }
    left.removeDuplicates();
    return left;
}

// The places of `texts`, to see that two openings of a dialog are alike.
QStringList Places(const Texts& texts)
{
    QStringList places;
    for (const Text& t : texts)
        places << t.where;
    return places;
}

// Which of Qt's texts are installed while a dialog is opened.
enum class Translations { Program, InstalledWithQtOnly, Marking };

class QtDialogs : public ShownMainWindow {
protected:
    void SetUp() override
    {
        // Qt's own dialogs, as on a desktop that offers none of its own.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        dir.write("nakupy.dtb", SuborNakupov({{QDateTime(QDate(2024, 5, 2), QTime(9, 7, 5)),
                                               {{"Žlté Ploty - Čierne ovce", 2, 120}}}}));
        QDir(dir.path(".")).mkdir(QStringLiteral("zalohy"));
        dir.write("tovar-2024-05-02.dtb", QByteArray(100, '\0'));
        ASSERT_NO_FATAL_FAILURE(spusti());
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    }
    void TearDown() override
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
        ShownMainWindow::TearDown();
    }

    // Runs `open` with the translations asked for installed; `read` gets each modal dialog it opens.
    static void WithTranslations(Translations translations, const std::function<void()>& open)
    {
        std::optional<gui::QtTexts> program;
        gui::QtTranslator installed;
        MarkingTranslator marking;
        if (translations == Translations::Program) {
            program.emplace();
            EXPECT_TRUE(program->installedWithQt());
        } else if (translations == Translations::InstalledWithQtOnly) {
            EXPECT_TRUE(gui::installQtTranslations(installed));
        } else {
            QCoreApplication::installTranslator(&marking);
        }
        open();
        QCoreApplication::removeTranslator(&installed);
        QCoreApplication::removeTranslator(&marking);
    }

    // Calls `read` with the modal dialog `start` opens, then closes it.
    static void WhenShown(const std::function<void()>& start, const std::function<void(QDialog&)>& read)
    {
        bool shown = false;
        QTimer wait;
        wait.setInterval(0);
        wait.callOnTimeout([&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->inherits("QPrintPreviewDialog"))
                return;
            wait.stop();
            shown = true;
            read(*dialog);
            dialog->reject();
        });
        wait.start();
        start();
        EXPECT_TRUE(shown);
    }

    NahladDokladu* openPreview()
    {
        itemViews::clickRow(ui->ListViewZoznamNakupov, 0);
        ui->ButtonTlacitDoklad->click();
        auto* preview = form->findChild<NahladDokladu*>();
        EXPECT_TRUE(preview && QTest::qWaitForWindowExposed(preview));
        return preview;
    }

    // Closes the preview and lets it go, as the program does, so that the next one is a new one.
    static void closePreview(NahladDokladu* preview)
    {
        QPointer<NahladDokladu> closed(preview);
        preview->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete closed.data();
    }

    static QAction* previewAction(NahladDokladu& preview, const char* text)
    {
        for (QAction* action : preview.findChild<QToolBar*>()->actions())
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", text))
                return action;
        return nullptr;
    }

public:
    // The texts of the preview, of its print dialog (with its options shown) and of its page setup.
    std::vector<Texts> printingTexts()
    {
        std::vector<Texts> all;
        NahladDokladu* preview = openPreview();
        if (!preview)
            return all;
        all.push_back(TextsOf(*preview));
        WhenShown([&] { previewAction(*preview, "Print")->trigger(); },
                  [&](QDialog& dialog) {
                      EXPECT_TRUE(qobject_cast<QPrintDialog*>(&dialog));
                      QPushButton* options = nullptr;
                      for (QPushButton* button : dialog.findChildren<QPushButton*>())
                          if (button->text() == QCoreApplication::translate("QPrintDialog", "&Options >>"))
                              options = button;
                      ASSERT_TRUE(options);
                      options->click();
                      all.push_back(TextsOf(dialog));
                  });
        QAction* pageSetup = previewAction(*preview, "Page setup");
        EXPECT_TRUE(pageSetup && pageSetup->isEnabled());
        if (pageSetup)
            WhenShown([&] { pageSetup->trigger(); },
                      [&](QDialog& dialog) {
                          EXPECT_TRUE(qobject_cast<QPageSetupDialog*>(&dialog));
                          all.push_back(TextsOf(dialog));
                      });
        closePreview(preview);
        return all;
    }

    // The texts of the file dialogs the program asks for a folder, a file to open and one to save
    // with, each showing the working folder (a folder and a backup in it).
    std::vector<Texts> fileDialogTexts()
    {
        std::vector<Texts> all;
        const auto read = [&all](QDialog& dialog) {
            auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_TRUE(files);
            EXPECT_TRUE(
                QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) > 0; }));
            all.push_back(TextsOf(dialog));
        };
        platform::FileChoices& choices = platform::FileChoices::instance();
        const QString start = dir.path(".");
        WhenShown([&] { choices.folder(form.get(), QStringLiteral("Priečinok zálohy"), start); }, read);
        WhenShown(
            [&] {
                choices.fileToOpen(form.get(), QStringLiteral("Obnoviť zo zálohy"), start,
                                   QStringLiteral("Zálohy (tovar-*.dtb)"));
            },
            read);
        WhenShown(
            [&] {
                choices.fileToSave(form.get(), QStringLiteral("Export"), dir.path("nakupy.csv"),
                                   QStringLiteral("Súbory CSV (*.csv)"));
            },
            read);
        return all;
    }

protected:
    std::vector<Texts> texts(Translations translations, std::vector<Texts> (QtDialogs::*dialogs)())
    {
        std::vector<Texts> all;
        WithTranslations(translations, [&] { all = (this->*dialogs)(); });
        return all;
    }

    // What is left English or wrong in the dialogs, with the program's translations.
    void expectSlovak(std::vector<Texts> (QtDialogs::*dialogs)(), size_t count)
    {
        const std::vector<Texts> marked = texts(Translations::Marking, dialogs);
        const std::vector<Texts> translated = texts(Translations::Program, dialogs);
        ASSERT_EQ(marked.size(), count);
        ASSERT_EQ(translated.size(), count);
        for (size_t d = 0; d < count; ++d) {
            ASSERT_EQ(Places(marked[d]), Places(translated[d])) << d;
            EXPECT_EQ(Untranslated(marked[d], translated[d]).join(" | ").toStdString(), "") << d;
            EXPECT_EQ(Flaws(translated[d]).join(" | ").toStdString(), "") << d;
        }
    }

    // Every flaw found in the dialogs with only the translations installed with Qt.
    QStringList flawsWithoutTheProgramsOwn(std::vector<Texts> (QtDialogs::*dialogs)())
    {
        QStringList flaws;
        for (const Texts& t : texts(Translations::InstalledWithQtOnly, dialogs))
            flaws << Flaws(t);
        return flaws;
    }
};

TEST_F(QtDialogs, PrintingSpeaksSlovak)
{
    expectSlovak(&QtDialogs::printingTexts, 3);
}

TEST_F(QtDialogs, FileDialogsSpeakSlovak)
{
    expectSlovak(&QtDialogs::fileDialogTexts, 3);
}

// What the installed translations alone leave: the checks above find it.
TEST_F(QtDialogs, TheTranslationsInstalledWithQtAloneLeaveEnglish)
{
    const QStringList printing = flawsWithoutTheProgramsOwn(&QtDialogs::printingTexts);
    for (const char* text : {"Pages", "Page Set:", "All Pages", "Double Sided Printing", "Page Layout",
                             "Pages per sheet:", "Envelope C5"})
        EXPECT_TRUE(printing.contains(QString::fromLatin1(text)))
            << text << " in " << printing.join(" | ").toStdString();
    const QStringList files = flawsWithoutTheProgramsOwn(&QtDialogs::fileDialogTexts);
    for (const char* text : {"Folder", "Vytvoriť nová priečinok", "ZobraziťVeľkosť"})
        EXPECT_TRUE(files.contains(QString::fromUtf8(text)))
            << text << " in " << files.join(" | ").toStdString();
}

TEST_F(QtDialogs, TheFileListSaysFolderAndTheNewFolderButtonIsRight)
{
    WithTranslations(Translations::Program, [&] {
        WhenShown(
            [&] {
                platform::FileChoices::instance().folder(form.get(), QStringLiteral("Priečinok"),
                                                         dir.path("."));
            },
            [](QDialog& dialog) {
                auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_TRUE(files);
                ASSERT_TRUE(
                    QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) == 1; }));
                const QModelIndex folder = files->model()->index(0, 0, files->rootIndex());
                EXPECT_EQ(folder.data().toString(), "zalohy");
                EXPECT_EQ(folder.siblingAtColumn(2).data().toString(), "Priečinok");
                auto* newFolder = dialog.findChild<QAbstractButton*>(QStringLiteral("newFolderButton"));
                ASSERT_TRUE(newFolder);
                EXPECT_EQ(newFolder->toolTip(), "Vytvoriť nový priečinok");
                EXPECT_EQ(newFolder->accessibleName(), "Vytvoriť nový priečinok");
            });
    });
}

// The preview's zoom reads as Slovak numbers do, and a zoom chosen from its list applies.
TEST_F(QtDialogs, TheZoomReadsTheSlovakWay)
{
    WithTranslations(Translations::Program, [&] {
        NahladDokladu* preview = openPreview();
        ASSERT_TRUE(preview);
        auto* zoom = preview->findChild<QToolBar*>()->findChild<QComboBox*>();
        auto* page = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(zoom && page);
        const QRegularExpression slovak(QStringLiteral("^\\d+,\\d %$"));
        // Fitting the page, as it opens.
        EXPECT_TRUE(slovak.match(zoom->currentText()).hasMatch()) << zoom->currentText().toStdString();
        EXPECT_EQ(zoom->currentText(), QLocale().toString(page->zoomFactor() * 100, 'f', 1) + " %");
        EXPECT_EQ(zoom->itemText(0), "12,5 %");
        EXPECT_EQ(zoom->itemText(2), "50 %");

        for (const auto& [item, factor] : {std::pair{2, 0.5}, std::pair{0, 0.125}}) {
            zoom->setCurrentIndex(item);
            EXPECT_DOUBLE_EQ(page->zoomFactor(), factor) << item;
            EXPECT_EQ(zoom->currentText(), zoom->itemText(item)) << item;
        }
        // Zooming in from there: Qt's own step, written the Slovak way.
        auto* zoomIn = previewAction(*preview, "Zoom in");
        ASSERT_TRUE(zoomIn);
        qobject_cast<QAbstractButton*>(preview->findChild<QToolBar*>()->widgetForAction(zoomIn))->click();
        EXPECT_GT(page->zoomFactor(), 0.125);
        EXPECT_TRUE(slovak.match(zoom->currentText()).hasMatch()) << zoom->currentText().toStdString();
        // Fitting the page again lets go of the zoom chosen.
        previewAction(*preview, "Fit page")->trigger();
        EXPECT_EQ(page->zoomMode(), QPrintPreviewWidget::FitInView);
        EXPECT_TRUE(slovak.match(zoom->currentText()).hasMatch()) << zoom->currentText().toStdString();
        closePreview(preview);
    });
}

} // namespace
