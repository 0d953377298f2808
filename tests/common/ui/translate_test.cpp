/*
 * Tests that TranslateForm takes the section named after the form's object name and writes its
 * values into the captions, hints, item lists and memo lines of the form's components. It matches
 * names without regard to case, turns "*|*" markers into line breaks and leaves alone the
 * components of an owned window. SetPropertyText is checked on its own. ApplyLanguage is run
 * against language files written into a temporary folder, with a CurrentLanguage that keeps the
 * file last loaded. Every test builds its own SampleWindow, so no texts carry over from one test
 * to the next.
 */
#include "common/lang/languagefile.h"
#include "common/ui/translate.h"
#include "common/ui/radiogroup.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Sets the object name that language keys address and returns the same pointer, so each member
// below can be created and named in its own initializer.
template <typename T> T *named(const char *name, T *object)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A window with one component of each kind the language files address.
struct SampleWindow {
    // Declared first because members are initialized in declaration order, and every widget below
    // takes &window as its parent.
    QWidget window;
    QLabel *label = named("Label1", new QLabel(u"Name:"_qs, &window));
    QPushButton *button = named("Button3", new QPushButton(u"Übernehmen"_qs, &window));
    RadioGroup *group = named("RadioGroup1", new RadioGroup(&window));
    QComboBox *combo = named("ComboBox2", new QComboBox(&window));
    QComboBox *deskList = named("ComboBox1", new QComboBox(&window));
    QPlainTextEdit *memo = named("Memo1", new QPlainTextEdit(u"eins\nzwei\ndrei"_qs, &window));
    QTabWidget *tabs = named("PageControl1", new QTabWidget(&window));
    // Created without a parent; addTab in the constructor reparents it into the tab widget.
    QWidget *page = named("TabSheetbild", new QWidget);
    QMenu *menu = named("Tools1", new QMenu(u"Extras"_qs, &window));
    QAction *action = named("Alarm1", new QAction(u"Alarm"_qs, menu));
    // An owned dialog holding a second "Label1", so the tests can tell translating the form's own
    // Label1 apart from reaching into the owned window.
    QDialog *ownedWindow = named("Formback", new QDialog(&window));
    QLabel *ownedLabel = named("Label1", new QLabel(u"fremd"_qs, ownedWindow));

    SampleWindow()
    {
        window.setObjectName(u"Formtest"_qs);
        window.setWindowTitle(u"Test"_qs);
        group->setTitle(u"Farbe"_qs);
        group->setItems({u"Rot"_qs, u"Grün"_qs});
        combo->addItems({u"Montag"_qs, u"Dienstag"_qs});
        deskList->addItems({u"online"_qs, u"Arbeit"_qs});
        // ComboBox1 is excluded, so the "ComboBox1.items[0]" key in the first test must leave
        // "online" in place.
        excludeItemsFromTranslation(deskList);
        tabs->addTab(page, u"Bild"_qs);
        menu->addAction(action);
    }
};

// Parses an in-memory text as a language file, so no test needs a file on disk except the
// ApplyLanguage ones.
LanguageFile fileOf(const char *text)
{
    return LanguageFile::fromBytes(QByteArray(text));
}

TEST(TranslateFormTest, ReplacesEveryKindOfText)
{
    SampleWindow w;
    // Keys read "Form.Component.Property", and "Formtest.Caption" without a component sets the
    // window title; item and line indexes count from zero, so items[1] replaces "Grün" and
    // lines[2] replaces "drei".
    TranslateForm(&w.window, fileOf("[Formtest]\n"
                                    "Formtest.Caption=Test window\n"
                                    "Formtest.Label1.Caption=Name\n"
                                    "Formtest.Label1.Hint=The name of the desk\n"
                                    "Formtest.Button3.Caption=Apply\n"
                                    "Formtest.RadioGroup1.Caption=Colour\n"
                                    "Formtest.RadioGroup1.items[1]=Green\n"
                                    "Formtest.ComboBox2.items[0]=Monday\n"
                                    "Formtest.ComboBox1.items[0]=never\n"
                                    "Formtest.Memo1.lines[2]=three\n"
                                    "Formtest.TabSheetbild.Caption=Picture\n"
                                    "Formtest.Tools1.Caption=Tools\n"
                                    "Formtest.Alarm1.Caption=Alarm clock\n"
                                    "Formtest.Alarm1.Hint=Set an alarm\n"));
    EXPECT_EQ(w.window.windowTitle(), u"Test window"_qs);
    EXPECT_EQ(w.label->text(), u"Name"_qs);
    EXPECT_EQ(w.label->toolTip(), u"The name of the desk"_qs);
    EXPECT_EQ(w.button->text(), u"Apply"_qs);
    EXPECT_EQ(w.group->title(), u"Colour"_qs);
    // Item 0 has no key, so it keeps its original text while item 1 is replaced.
    EXPECT_EQ(w.group->itemText(0), u"Rot"_qs);
    EXPECT_EQ(w.group->itemText(1), u"Green"_qs);
    EXPECT_EQ(w.combo->itemText(0), u"Monday"_qs);
    EXPECT_EQ(w.combo->itemText(1), u"Dienstag"_qs);
    // Still the original text despite the items[0] key, because of excludeItemsFromTranslation.
    EXPECT_EQ(w.deskList->itemText(0), u"online"_qs);
    EXPECT_EQ(w.memo->toPlainText(), u"eins\nzwei\nthree"_qs);
    EXPECT_EQ(w.tabs->tabText(0), u"Picture"_qs);
    EXPECT_EQ(w.menu->title(), u"Tools"_qs);
    EXPECT_EQ(w.action->text(), u"Alarm clock"_qs);
    EXPECT_EQ(w.action->toolTip(), u"Set an alarm"_qs);
}

TEST(TranslateFormTest, LineMarkersInCaptionsAndHintsBreakLines)
{
    SampleWindow w;
    // "*|*" becomes "\n", so "Tavrin Desktop*|*Version 2.5" becomes the two lines checked below,
    // and hints follow the same rule.
    TranslateForm(&w.window, fileOf("[Formtest]\n"
                                    "Formtest.Label1.Caption=Tavrin Desktop*|*Version 2.5\n"
                                    "Formtest.Label1.Hint=Create a*|*new desktop\n"
                                    "Formtest.Button3.Caption=*|**|*Apply\n"));
    EXPECT_EQ(w.label->text(), u"Tavrin Desktop\nVersion 2.5"_qs);
    EXPECT_EQ(w.label->toolTip(), u"Create a\nnew desktop"_qs);
    EXPECT_EQ(w.button->text(), u"\nApply"_qs); // a leading run of markers is one line break
}

TEST(TranslateFormTest, MatchesNamesWithoutRegardToCase)
{
    SampleWindow w;
    // Section header, form, component and property names are written in other cases than the
    // object names, and both values are still applied.
    TranslateForm(&w.window,
                  fileOf("[FORMTEST]\nformtest.label1.caption=Name\nFORMTEST.BUTTON3.CAPTION=Apply\n"));
    EXPECT_EQ(w.label->text(), u"Name"_qs);
    EXPECT_EQ(w.button->text(), u"Apply"_qs);
}

TEST(TranslateFormTest, EmptyOrAbsentValuesLeaveTextsButEmptyLinesEmpty)
{
    SampleWindow w;
    // Empty values for Caption and items keep the old text, but an empty memo line clears that
    // line. The space before '=' in the Button3 key keeps that key from matching. Indexes past the
    // end (items[2], lines[3]) add nothing.
    TranslateForm(&w.window, fileOf("[Formtest]\n"
                                    "Formtest.Caption=\n"
                                    "Formtest.Label1.Caption=\n"
                                    "Formtest.Button3.Caption =Apply\n"
                                    "Formtest.RadioGroup1.items[0]=\n"
                                    "Formtest.Memo1.lines[0]=\n"
                                    "Formtest.Memo1.lines[3]=four\n"
                                    "Formtest.RadioGroup1.items[2]=Blue\n"));
    EXPECT_EQ(w.window.windowTitle(), u"Test"_qs);
    EXPECT_EQ(w.label->text(), u"Name:"_qs);
    EXPECT_EQ(w.button->text(), u"Übernehmen"_qs);
    EXPECT_EQ(w.group->itemText(0), u"Rot"_qs);
    // Still two items, so items[2]=Blue did not append a third.
    EXPECT_EQ(w.group->count(), 2);
    EXPECT_EQ(w.memo->toPlainText(), u"\nzwei\ndrei"_qs);
}

TEST(TranslateFormTest, LeavesTheComponentsOfAnOwnedWindowAlone)
{
    SampleWindow w;
    // Both the form's Label1 and the owned window's Label1 answer to "Formtest.Label1", yet only
    // the form's own one is expected to change.
    TranslateForm(&w.window,
                  fileOf("[Formtest]\nFormtest.Label1.Caption=Name\nFormtest.Formback.Caption=Back\n"));
    EXPECT_EQ(w.label->text(), u"Name"_qs);
    EXPECT_EQ(w.ownedLabel->text(), u"fremd"_qs);
    // The owned window itself still counts as a component of the form, so its caption is set.
    EXPECT_EQ(w.ownedWindow->windowTitle(), u"Back"_qs);
}

TEST(TranslateFormTest, OtherSectionsAndUnknownNamesAreIgnored)
{
    SampleWindow w;
    // The first key names Formtest but sits under [Formother], so it is ignored; "Missing" names
    // no component and "Text" is no known property.
    TranslateForm(&w.window, fileOf("[Formother]\nFormtest.Label1.Caption=wrong section\n"
                                    "[Formtest]\nFormtest.Missing.Caption=x\nFormtest.Label1.Text=y\n"));
    EXPECT_EQ(w.label->text(), u"Name:"_qs);
}

TEST(SetPropertyTextTest, IgnoresEmptyTextsAndUnknownProperties)
{
    QLabel label(u"alt"_qs);
    // An empty text, the unknown property "Text" and a null object each leave the label as it was.
    SetPropertyText(&label, u"Caption"_qs, QString());
    SetPropertyText(&label, u"Text"_qs, u"neu"_qs);
    SetPropertyText(nullptr, u"Caption"_qs, u"neu"_qs);
    EXPECT_EQ(label.text(), u"alt"_qs);
    // The property name matches without regard to case, so "caption" sets the text.
    SetPropertyText(&label, u"caption"_qs, u"neu"_qs);
    EXPECT_EQ(label.text(), u"neu"_qs);
}

// Applying the language with files in a temporary program folder.
class ApplyLanguageTest : public ::testing::Test {
protected:
    // Writes a language file into the temporary program folder; a failed open aborts only this
    // helper, not the calling test.
    void write(const QString &fileName, const char *content)
    {
        QFile file(m_dir.filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir m_dir;
    // Lives across the ApplyLanguage calls of one test and holds the file last loaded.
    CurrentLanguage m_language;
    SampleWindow m_window;
};

TEST_F(ApplyLanguageTest, SwitchingBackRetranslatesOnlyWhatTheFileProvides)
{
    // The test expects code EN to read English.ini and GE to read German.ini from the given
    // folder.
    write(u"English.ini"_qs, "[Formtest]\nFormtest.Label1.Caption=Name\nFormtest.Button3.Caption=Apply\n");
    write(u"German.ini"_qs, "[Formtest]\nFormtest.Button3.Caption=Übernehmen\n");
    EXPECT_TRUE(ApplyLanguage(&m_window.window, u"EN"_qs, m_dir.path(), m_language));
    EXPECT_TRUE(ApplyLanguage(&m_window.window, u"GE"_qs, m_dir.path(), m_language));
    EXPECT_EQ(m_window.button->text(), u"Übernehmen"_qs);
    // German.ini has no Label1 key, so the label keeps the English "Name" rather than going back
    // to "Name:".
    EXPECT_EQ(m_window.label->text(), u"Name"_qs);
}

TEST_F(ApplyLanguageTest, UnknownCodeChangesNothingAndMissingFileLeavesNone)
{
    write(u"English.ini"_qs, "[Formtest]\nFormtest.Button3.Caption=Apply\n[Misc]\nk=en\n");
    ASSERT_TRUE(ApplyLanguage(&m_window.window, u"EN"_qs, m_dir.path(), m_language));
    // Kept so that the failing calls below can be compared against the loaded file.
    const auto english = m_language.file();

    // No file is written for FR; the call returns false and the English file stays loaded.
    EXPECT_FALSE(ApplyLanguage(&m_window.window, u"FR"_qs, m_dir.path(), m_language));
    EXPECT_EQ(m_language.file(), english);

    // No file is written for SP either, yet here the current file is expected to be dropped; the
    // button still shows the English text applied before.
    EXPECT_FALSE(ApplyLanguage(&m_window.window, u"SP"_qs, m_dir.path(), m_language));
    EXPECT_EQ(m_language.file(), nullptr);
    EXPECT_EQ(m_window.button->text(), u"Apply"_qs);
}

} // namespace
} // namespace tavrin
