// Checks over the language files that ship with the programs (resources/*.ini).

#include "common/ui/accelerators.h"
#include "common/ui/formmessage.h"
#include "common/ui/qapplication_environment.h"
#include "common/lang/languagefile.h"
#include "common/lang/messagekeys.h"
#include "common/ui/translate.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/formloeschenbest.h"
#include "desk/shortcuts/formshortcut.h"
#include "desk/shortcuts/formverkedit.h"
#include "desk/desks/dialogservices.h"
#include "desk/desks/formback.h"
#include "desk/desks/formdefaultdesk.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formsicherung.h"
#include "desk/desks/formsprache.h"
#include "desk/desks/formstart.h"
#include "desk/shortcuts/applicationchooser.h"
#include "desk/tools/bell.h"
#include "desk/tools/calculatordialog.h"
#include "desk/tools/formalarm.h"
#include "desk/tools/tools.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"
#include "desk/window/formvertrauen.h"
#include "desk/window/splashform.h"
#include "updater/engine/updatelog.h"
#include "updater/support/standaloneupdateform.h"
#include "updater/windows/progressdlg.h"
#include "updater/windows/updlogform.h"
#include "updater/windows/waitmessage.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace tavrin {
namespace {

// Every window that a language file may have a section for. To add a window: link its library
// to lang_test (tests/common/lang/CMakeLists.txt) and add a row with its window name and a
// function that creates it; the window must carry that name as its objectName.
struct WindowFactory {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> create;
};

// The desk windows share one application object; building a window reads nothing from it.
DeskApplication &deskApplication()
{
    static DeskApplication app(QDir::tempPath());
    return app;
}

// The desk window that the desk-management windows are built on, and their settings window:
// created once, released before the application object goes.
Formmain *deskWindow = nullptr;
Formstart *settingsWindow = nullptr;
QtDeskDialogs deskDialogs;

class DeskWindowsEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete settingsWindow;
        delete deskWindow;
        settingsWindow = nullptr;
        deskWindow = nullptr;
    }
};
::testing::Environment *const kDeskWindowsEnvironment =
    ::testing::AddGlobalTestEnvironment(new DeskWindowsEnvironment);

Formmain &formmain()
{
    if (!deskWindow)
        deskWindow = new Formmain(deskApplication());
    return *deskWindow;
}

Formstart &formstart()
{
    if (!settingsWindow)
        settingsWindow = new Formstart(deskApplication(), formmain(), deskDialogs);
    return *settingsWindow;
}

// Dialogs that are never asked for.
BrowseService &noBrowsing()
{
    static DialogBrowseService browse;
    return browse;
}

// The alarm window's clock and bell; building the window reads the clock once.
const SystemClock kClock;
class SilentBell : public Bell {
public:
    void ring(int) override {}
};
SilentBell silentBell;

const WindowFactory kWindows[] = {
    {"Formmessage", [] { return std::make_unique<Formmessage>(); }},
    {"Formmain",
     [] {
         // With the calendar panel and its menu, which the tools put on the desk window.
         auto window = std::make_unique<Formmain>(deskApplication());
         const Tools tools(deskApplication(), *window, kClock, silentBell);
         return window;
     }},
    {"SplashForm", [] { return std::make_unique<SplashForm>(deskApplication()); }},
    {"SplashForm1", [] { return std::make_unique<SplashForm1>(); }},
    {"UpdateForm", [] { return std::make_unique<test::StandaloneUpdateForm>(); }},
    {"Formshortcut", [] { return std::make_unique<Formshortcut>(deskApplication(), formmain(), noBrowsing()); }},
    {"Formshortcutordner",
     [] { return std::make_unique<Formshortcutordner>(deskApplication(), formmain(), noBrowsing()); }},
    {"Formverkedit",
     [] { return std::make_unique<Formverkedit>(deskApplication(), formmain(), noBrowsing(), nullptr); }},
    {"Formloeschenbest", [] { return std::make_unique<Formloeschenbest>(deskApplication(), formmain()); }},
    {"Formvertrauen", [] { return std::make_unique<Formvertrauen>(deskApplication()); }},
    {"Formstart", [] { return std::make_unique<Formstart>(deskApplication(), formmain(), deskDialogs); }},
    {"Formdefaultdesk", [] { return std::make_unique<Formdefaultdesk>(deskApplication(), formstart()); }},
    {"Formneudesk",
     [] { return std::make_unique<Formneudesk>(deskApplication(), formmain(), formstart(), deskDialogs); }},
    {"Formdeskumb", [] { return std::make_unique<Formdeskumb>(deskApplication(), formmain(), formstart()); }},
    {"Formloeschendesk",
     [] { return std::make_unique<Formloeschendesk>(deskApplication(), formmain(), formstart()); }},
    {"Formback", [] { return std::make_unique<Formback>(deskApplication(), formmain(), deskDialogs); }},
    {"Formsprache", [] { return std::make_unique<Formsprache>(deskApplication(), formmain(), formstart()); }},
    {"Formsicherung",
     [] { return std::make_unique<Formsicherung>(deskApplication(), formmain(), formstart(), deskDialogs); }},
    {"Formalarm",
     [] { return std::make_unique<Formalarm>(deskApplication(), kClock, silentBell, QStringLiteral("Formalarm")); }},
};

const QStringList kFiles = {u"German.ini"_qs, u"English.ini"_qs, u"Spanish.ini"_qs};
const QString kMisc = u"Misc"_qs;

// The shipped file, read once; an empty file when it is missing (the first test reports that).
const LanguageFile &shipped(const QString &fileName)
{
    static std::map<QString, std::shared_ptr<const LanguageFile>> files;
    auto &file = files[fileName];
    if (!file)
        file = LoadLanguageFile(QStringLiteral(TAVRIN_SOURCE_DIR "/resources"), fileName);
    if (!file)
        file = std::make_shared<const LanguageFile>();
    return *file;
}

const WindowFactory *factoryFor(const QString &window)
{
    for (const WindowFactory &factory : kWindows) {
        if (window.compare(QString::fromLatin1(factory.name), Qt::CaseInsensitive) == 0)
            return &factory;
    }
    return nullptr;
}

// The property part of a component key: Caption, Hint, lines[i] or items[i].
bool isTranslatedProperty(const QString &property)
{
    static const QRegularExpression pattern(u"^(Caption|Hint|lines\\[\\d+\\]|items\\[\\d+\\])$"_qs,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(property).hasMatch();
}

// The problems of one window section: keys that name no component or no property.
QStringList checkWindowSection(const LanguageFile::Section &section)
{
    const WindowFactory *factory = factoryFor(section.name);
    if (!factory)
        return {u"section [%1] names no window"_qs.arg(section.name)};
    const std::unique_ptr<QWidget> window = factory->create();
    if (window->objectName() != QString::fromLatin1(factory->name))
        return {u"window %1 carries the object name %2"_qs.arg(section.name, window->objectName())};
    QSet<QString> components;
    forEachComponent(window.get(), [&](QObject *c) { components.insert(c->objectName().toLower()); });

    QStringList problems;
    const QString prefix = window->objectName() + u'.';
    for (const LanguageFile::Entry &entry : section.entries) {
        const QString where = u"[%1] %2"_qs.arg(section.name, entry.key);
        if (!entry.key.startsWith(prefix, Qt::CaseInsensitive)) {
            problems << where + u": does not begin with the window name"_qs;
            continue;
        }
        const QString rest = entry.key.mid(prefix.size());
        if (rest.compare(u"Caption"_qs, Qt::CaseInsensitive) == 0)
            continue;
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0 || !components.contains(rest.left(dot).toLower()))
            problems << where + u": names no component of the window"_qs;
        else if (!isTranslatedProperty(rest.mid(dot + 1)))
            problems << where + u": names no translated property"_qs;
    }
    return problems;
}

TEST(LanguageFilesTest, EveryWindowKeyNamesAWindowAndAComponent)
{
    for (const QString &fileName : kFiles) {
        ASSERT_NE(LoadLanguageFile(QStringLiteral(TAVRIN_SOURCE_DIR "/resources"), fileName), nullptr)
            << fileName.toStdString();
        for (const LanguageFile::Section &section : shipped(fileName).sections()) {
            if (section.name.compare(kMisc, Qt::CaseInsensitive) == 0)
                continue;
            for (const QString &problem : checkWindowSection(section))
                ADD_FAILURE() << fileName.toStdString() << ": " << problem.toStdString();
        }
    }
}

TEST(LanguageFilesTest, NoSectionOrKeyIsWrittenTwice)
{
    for (const QString &fileName : kFiles) {
        QSet<QString> sections;
        for (const LanguageFile::Section &section : shipped(fileName).sections()) {
            EXPECT_FALSE(sections.contains(section.name.toLower()))
                << fileName.toStdString() << ": [" << section.name.toStdString() << "]";
            sections.insert(section.name.toLower());
            QSet<QString> keys;
            for (const LanguageFile::Entry &entry : section.entries) {
                EXPECT_FALSE(keys.contains(entry.key.toLower()))
                    << fileName.toStdString() << ": " << entry.key.toStdString();
                keys.insert(entry.key.toLower());
            }
        }
    }
}

// All three files translate the same texts, so that no language falls back to another.
TEST(LanguageFilesTest, AllFilesHaveTheSameKeys)
{
    auto keysOf = [](const QString &fileName) {
        QSet<QString> keys;
        for (const LanguageFile::Section &section : shipped(fileName).sections()) {
            for (const LanguageFile::Entry &entry : section.entries)
                keys.insert(section.name.toLower() + u'/' + entry.key.toLower());
        }
        return keys;
    };
    const QSet<QString> german = keysOf(kFiles.first());
    for (const QString &fileName : kFiles.mid(1)) {
        const QSet<QString> other = keysOf(fileName);
        for (const QString &key : german - other)
            ADD_FAILURE() << fileName.toStdString() << " lacks " << key.toStdString();
        for (const QString &key : other - german)
            ADD_FAILURE() << fileName.toStdString() << " has more than German.ini: " << key.toStdString();
    }
}

// The window manager shows the titles (task lists, Alt+Tab): no window is titled with its internal
// name, neither as built nor in any language.
TEST(LanguageFilesTest, EveryWindowHasAReadableTitleInEveryLanguage)
{
    for (const WindowFactory &factory : kWindows) {
        const std::unique_ptr<QWidget> window = factory.create();
        EXPECT_FALSE(window->windowTitle().isEmpty()) << factory.name;
        EXPECT_NE(window->windowTitle(), window->objectName()) << factory.name << " as built";
        for (const QString &fileName : kFiles) {
            TranslateForm(window.get(), shipped(fileName));
            EXPECT_NE(window->windowTitle(), window->objectName())
                << factory.name << " in " << fileName.toStdString();
        }
    }
}

// The problems of one group of captions (a window's buttons, a menu's items) after the letters
// were marked: a caption with letters but no accelerator, a letter taken twice, a caption that
// reads otherwise than before.
QStringList checkAccelerators(const QStringList &before, const QStringList &after)
{
    QStringList problems;
    QSet<QChar> letters;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (withoutAccelerator(after[i]) != withoutAccelerator(before[i]))
            problems << u"\"%1\" reads \"%2\""_qs.arg(before[i], withoutAccelerator(after[i]));
        const QChar letter = acceleratorOf(after[i]);
        if (letter.isNull()) {
            if (std::any_of(after[i].begin(), after[i].end(), [](QChar c) { return c.isLetter(); }))
                problems << u"\"%1\" has no accelerator"_qs.arg(after[i]);
        } else if (letters.contains(letter)) {
            problems << u"\"%1\" takes a letter taken before"_qs.arg(after[i]);
        }
        letters.insert(letter);
    }
    return problems;
}

// Every push button of every window and every item of its menus gets a letter of its own in
// every language; the captions themselves stay as the language files give them.
TEST(LanguageFilesTest, EveryButtonAndMenuItemHasAnAcceleratorOfItsOwnInEveryLanguage)
{
    for (const WindowFactory &factory : kWindows) {
        for (const QString &fileName : QStringList{QString()} + kFiles) {
            const std::unique_ptr<QWidget> window = factory.create();
            if (!fileName.isEmpty())
                TranslateForm(window.get(), shipped(fileName));
            const std::string where = std::string(factory.name) + " " +
                                      (fileName.isEmpty() ? std::string("built in") : fileName.toStdString());
            QList<QPushButton *> buttons;
            for (QPushButton *button : window->findChildren<QPushButton *>())
                if (button->window() == window.get() && !button->text().isEmpty())
                    buttons << button;
            QStringList before;
            for (const QPushButton *button : std::as_const(buttons))
                before << button->text();
            assignAccelerators(window.get());
            QStringList after;
            for (const QPushButton *button : std::as_const(buttons))
                after << button->text();
            EXPECT_EQ(checkAccelerators(before, after), QStringList()) << where;

            for (QMenu *menu : window->findChildren<QMenu *>()) {
                QList<QAction *> items;
                for (QAction *action : menu->actions())
                    if (!action->isSeparator() && !action->text().isEmpty())
                        items << action;
                before.clear();
                for (const QAction *item : std::as_const(items))
                    before << item->text();
                assignAccelerators(menu);
                after.clear();
                for (const QAction *item : std::as_const(items))
                    after << item->text();
                EXPECT_EQ(checkAccelerators(before, after), QStringList())
                    << where << " menu " << menu->objectName().toStdString();
            }
        }
    }
}

// What of a control's text does not fit inside it at its font: empty when the whole text fits.
// Labels need their size hint (their text's extent with the label's margins; a label that wraps its
// words needs its longest word across and all its lines down); check boxes and radio buttons their
// size hint (box, spacing and text). A push button draws its text centred inside its frame (and
// its default indicator): the text needs that room and the focus frame's margin on either side,
// so that it neither is cut nor touches the frame.
QString textOverflow(QWidget *control)
{
    control->ensurePolished();
    const QSize size = control->size();
    auto tooSmall = [&](QSize needed) {
        return needed.width() > size.width() || needed.height() > size.height()
                   ? u"needs %1 x %2, has %3 x %4"_qs.arg(needed.width())
                         .arg(needed.height())
                         .arg(size.width())
                         .arg(size.height())
                   : QString();
    };
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap())
            return tooSmall({label->minimumSizeHint().width(), label->heightForWidth(size.width())});
        return tooSmall(label->sizeHint());
    }
    if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) {
        if (static_cast<QAbstractButton *>(control)->text().isEmpty())
            return {};
        return tooSmall(control->sizeHint());
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->autoDefault() || button->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const QStyle *style = button->style();
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize frame = size - contents.size();
        const int clearance = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, button);
        return tooSmall(text + frame + QSize(clearance, 0));
    }
    return {};
}

// Every caption of every window fits inside its control in every language, at the window's font:
// nothing is cut off and no text touches its button's edges. The first text that does not fit
// fails the test, naming window, control and language.
TEST(LanguageFilesTest, EveryTextFitsInsideItsControlInEveryLanguage)
{
    for (const WindowFactory &factory : kWindows) {
        for (const QString &fileName : kFiles) {
            const std::unique_ptr<QWidget> window = factory.create();
            TranslateForm(window.get(), shipped(fileName));
            window->ensurePolished();
            for (QWidget *control : window->findChildren<QWidget *>()) {
                if (control->window() != window.get())
                    continue;
                const QString overflow = textOverflow(control);
                ASSERT_TRUE(overflow.isEmpty())
                    << factory.name << " " << control->objectName().toStdString() << " in "
                    << fileName.toStdString() << ": \""
                    << (qobject_cast<QLabel *>(control) ? qobject_cast<QLabel *>(control)->text()
                                                        : static_cast<QAbstractButton *>(control)->text())
                           .toStdString()
                    << "\" " << overflow.toStdString();
            }
        }
    }
}

// The windows without a section in the language files (the updater's wait, progress and log
// windows, the calculator, the application chooser) show the same texts in every language: each is
// checked once.
TEST(LanguageFilesTest, EveryTextOfTheWindowsWithoutASectionFitsInsideItsControl)
{
    const UpdateLog log;
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"WaitMessage", [] { return std::make_unique<WaitMessage>(); }},
        {"ProgressDlg", [] { return std::make_unique<ProgressDlg>(); }},
        {"UpdLogForm", [&log] { return std::make_unique<UpdLogForm>(log, QDir::tempPath()); }},
        {"CalculatorDialog", [] { return std::make_unique<CalculatorDialog>(); }},
        {"ApplicationChooser",
         [] { return std::make_unique<ApplicationChooser>(QList<InstalledApplication>{}, u"Anwendungen"_qs); }},
    };
    for (const auto &[name, create] : windows) {
        const std::unique_ptr<QWidget> window = create();
        window->ensurePolished();
        for (QWidget *control : window->findChildren<QWidget *>()) {
            if (control->window() != window.get())
                continue;
            const QString overflow = textOverflow(control);
            ASSERT_TRUE(overflow.isEmpty()) << name << " " << control->objectName().toStdString() << ": "
                                            << overflow.toStdString();
        }
    }
}

// The name of the desk to delete is shown in this label; no language may replace it.
TEST(LanguageFilesTest, NoFileHasAnEntryForTheDeskNameOfTheDeleteWindow)
{
    for (const QString &fileName : kFiles) {
        for (const LanguageFile::Section &section : shipped(fileName).sections()) {
            for (const LanguageFile::Entry &entry : section.entries)
                EXPECT_FALSE(entry.key.startsWith(u"Formloeschendesk.Label3."_qs, Qt::CaseInsensitive))
                    << fileName.toStdString() << ": " << entry.key.toStdString();
        }
    }
}

// Message keys written as literals anywhere in the program sources ("mss..." and "M01"/"M02").
QSet<QString> messageKeysInSources()
{
    static const QRegularExpression literal(u"\"(mss[A-Za-z0-9]+|[Mm]0[12])\""_qs);
    QSet<QString> keys;
    QDirIterator it(QStringLiteral(TAVRIN_SOURCE_DIR "/src"), {u"*.cpp"_qs, u"*.h"_qs}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile source(it.next());
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();)
            keys.insert(match.next().captured(1));
    }
    return keys;
}

TEST(LanguageFilesTest, EveryMessageKeyIsInEveryFile)
{
    QSet<QString> keys = messageKeysInSources();
    for (const MessageKey &key : kAllMessageKeys)
        keys.insert(key.name());
    for (const QString &fileName : kFiles) {
        for (const QString &key : keys) {
            const std::optional<QString> text = shipped(fileName).find(kMisc, key);
            EXPECT_TRUE(text && !text->isEmpty()) << fileName.toStdString() << " lacks " << key.toStdString();
        }
    }
}

// The table of message keys is the whole of section Misc: a text in the files that the program
// does not know of, or one the table lacks, is a fault of one or the other.
TEST(LanguageFilesTest, MiscHoldsExactlyTheKnownMessageKeys)
{
    QSet<QString> known;
    for (const MessageKey &key : kAllMessageKeys)
        known.insert(key.name().toLower());
    for (const QString &fileName : kFiles) {
        QSet<QString> inFile;
        for (const LanguageFile::Section &section : shipped(fileName).sections()) {
            if (section.name.compare(kMisc, Qt::CaseInsensitive) != 0)
                continue;
            for (const LanguageFile::Entry &entry : section.entries)
                inFile.insert(entry.key.toLower());
        }
        for (const QString &key : inFile - known)
            ADD_FAILURE() << fileName.toStdString() << ": " << key.toStdString() << " is no known message key";
        for (const QString &key : known - inFile)
            ADD_FAILURE() << fileName.toStdString() << " lacks " << key.toStdString();
    }
}

// The values a message is filled with (%1, %2, ...) appear in every language's text, so that no
// language drops the path or the reason of an error.
TEST(LanguageFilesTest, EveryLanguageKeepsTheValuesOfAMessage)
{
    static const QRegularExpression marker(u"%[1-9]"_qs);
    auto markersOf = [](const QString &text) {
        QSet<QString> markers;
        for (auto match = marker.globalMatch(text); match.hasNext();)
            markers.insert(match.next().captured());
        return markers;
    };
    for (const QString &fileName : kFiles) {
        for (const MessageKey &key : kAllMessageKeys) {
            const QString text = shipped(fileName).readString(kMisc, key.name(), QString());
            EXPECT_EQ(markersOf(text), markersOf(key.german())) << fileName.toStdString() << ": " << key.key;
        }
    }
}

TEST(LanguageFilesTest, GermanFileHoldsTheBuiltInGermanTexts)
{
    CurrentLanguage language;
    language.replace(std::make_shared<const LanguageFile>(shipped(u"German.ini"_qs)));
    for (const MessageKey &key : kAllMessageKeys)
        EXPECT_EQ(language.GetMessageText(QString(), key.name()), key.german()) << key.key;
}

} // namespace
} // namespace tavrin
