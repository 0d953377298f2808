// Every dialog of the desk program with the keyboard alone: its confirming button is the default
// button, Tab visits its controls in the reading order of the layout, and F1 asks for the
// window's help context.
#include "programwindows.h"

#include "common/ui/borderlessdialog.h"
#include "common/ui/keyboard.h"
#include "desk/store/desktable.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}

namespace tavrin::test {
namespace {

struct DialogCase;

class DialogKeyboard : public ProgramWindows {
protected:
    // Shows the dialog, walks its Tab chain, reads its default button and presses F1.
    void check(const DialogCase &entry);
};

// The name a control is known by: its own, or that of the composite control it is part of (the
// line edit of a combo box, the tab bar of a page control).
QString controlName(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(u"qt_"))
            return name;
    }
    return QString();
}

// Shows window, makes it active and presses Tab until the focus comes back: the names of the
// controls visited, from the first focused one.
QStringList tabChain(QWidget *window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("<not active>")};
    QStringList chain;
    QWidget *first = QApplication::focusWidget();
    if (!first) {
        // No control has the focus yet (a shown window whose page changed): the first Tab gives it.
        QTest::keyClick(window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    if (!first)
        return {QStringLiteral("<no focus>")};
    QWidget *current = first;
    do {
        chain << controlName(current);
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
    } while (current && current != first && chain.size() < 40);
    return chain;
}

// The button that Return presses while the focus is in a control that leaves Return alone (a
// focused button would press itself): the focus goes to such a control first, where there is one.
QString defaultButton(QWidget *window)
{
    for (QWidget *control : layoutTabOrder(window))
        if (!qobject_cast<QPushButton *>(control) && control->isVisible() && control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            break;
        }
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        if (button->isDefault() && button->isVisible())
            return button->objectName();
    return QString();
}

struct DialogCase {
    const char *window;
    const char *page; // the page of a page control to show first, or null
    const char *confirm; // the default button; empty for none
    QStringList chain; // enabled controls, in Tab order
    int help; // the context F1 opens; 0 for none
};

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result << QString::fromLatin1(name);
    return result;
}

// Buttons that wait for input (an empty name, no time, no desk chosen) are disabled and left out
// of the chain as Tab leaves them out.
const DialogCase kDialogs[] = {
    {"Formneudesk", nullptr, "Button3", names({"Editdesk", "SpeedButton2", "Button1"}), 400},
    {"Formdeskumb", nullptr, "Button1", names({"Edit1", "SpeedButton1", "Button3"}), 500},
    {"Formloeschendesk", nullptr, "JvXPButton1", names({"JvXPButton1", "JvXPButton2"}), 0},
    {"Formsprache", nullptr, "btnok", names({"cbsprache", "btnok"}), 0},
    {"Formdefaultdesk", nullptr, "LMDShapeButton1", names({"LMDComboBox1", "SpeedButton1", "LMDShapeButton2"}), 800},
    // No picture chosen: "Bild auswählen" and "Übernehmen" wait.
    {"Formback", "TabSheetbild", "Button2",
     names({"PageControl1", "SpeedButton1", "checkboxkeinbild", "CheckBoxstretch", "Button3"}), 600},
    // The default button and F1 follow the page; no colour chosen, its "Übernehmen" waits.
    {"Formback", "TabSheetcolor", "Buttonokcolor",
     names({"PageControl1", "SpeedButton2", "Buttonhinter", "Buttontext", "Button4"}), 700},
    {"Formalarm", nullptr, "btnalarmein", names({"Editname", "SpeedButton1", "editzeit", "LMDShapeButton2"}), 900},
    {"Formshortcut", nullptr, "Buttonweiter",
     names({"Edit1", "LMDShapeButton1", "SpeedButton1", "Buttonanwendungen", "Editparam", "Buttonweiter", "Buttonabbrechen"}), 1000},
    {"Formshortcutordner", nullptr, "Buttonweiter", names({"Edit1", "LMDShapeButton1", "Buttonweiter", "Buttonabbrechen"}),
     0},
    {"Formverkedit", nullptr, "LMDShapeButton1",
     names({"dbeditlabelcapt1", "DBEditpath1", "SpeedButton1", "DBEditparam", "LMDShapeButton1", "btnstop"}), 0},
    {"Formloeschenbest", nullptr, "JvXPButton1", names({"JvXPButton1", "JvXPButton2"}), 0},
    // Return gives the safe answer: "Abbrechen" runs nothing.
    {"Formvertrauen", nullptr, "Button2",
     names({"Editname", "Editdatei", "Memobefehl", "Button1", "Button2", "SpeedButton1"}), 1100},
};

// The settings window confirms nothing: "Schließen" is its default button. Return in its desk
// list stays with the list.
const DialogCase kSettingsWindow = {
    "Formstart", nullptr, "btnclose",
    names({"btndeskadd", "btnhintergrund", "btnhilfe", "ComboBox1", "btnstandard", "btnupdate", "Edit1",
           "btnsprache", "checkscreens", "btnclose", "checkstart"}),
    100};

void DialogKeyboard::check(const DialogCase &entry)
{
    SCOPED_TRACE(std::string(entry.window) + (entry.page ? std::string(" ") + entry.page : std::string()));
    auto *dialog = qobject_cast<BorderlessDialog *>(window(QString::fromLatin1(entry.window)));
    ASSERT_NE(dialog, nullptr);
    if (entry.page) {
        // The page is chosen with the arrow keys on the tab bar, as a keyboard user does.
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The offscreen platform keeps a hidden window as its focus window; shown again, the window
        // gets no activation of its own, so the widgets are told here.
        if (!dialog->isActiveWindow())
            QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(dialog->isActiveWindow());
        auto *tabs = dialog->findChild<QTabWidget *>();
        ASSERT_NE(tabs, nullptr);
        QWidget *page = dialog->findChild<QWidget *>(QString::fromLatin1(entry.page));
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < tabs->count() && tabs->currentWidget() != page; ++i)
            QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
        ASSERT_EQ(tabs->currentWidget(), page);
    }
    // The round is read from the first control of the layout, wherever the focus starts (a
    // dialog whose first control is a button starts on its default button).
    if (!entry.chain.isEmpty()) {
        QStringList chain = tabChain(dialog);
        if (const qsizetype first = chain.indexOf(entry.chain.front()); first > 0)
            chain = chain.mid(first) + chain.mid(0, first);
        EXPECT_EQ(chain, entry.chain);
    }
    EXPECT_EQ(defaultButton(dialog), QString::fromLatin1(entry.confirm));

    const std::size_t before = help.requests().size();
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : dialog, Qt::Key_F1);
    if (entry.help == 0) {
        EXPECT_EQ(help.requests().size(), before);
    } else {
        ASSERT_EQ(help.requests().size(), before + 1);
        EXPECT_EQ(help.requests().back(), entry.help);
    }
    dialog->hide();
}

TEST_F(DialogKeyboard, ConfirmingButtonTabOrderAndHelpKeyOfEveryDialog)
{
    for (const DialogCase &entry : kDialogs)
        check(entry);
}

TEST_F(DialogKeyboard, TheSettingsWindowClosesOnReturnAndHasTabOrderAndHelpKey)
{
    // With desks in the table the settings window shows alone (no new-desk window on top).
    app->table().open(app->dataFolder());
    for (const char *name : {"online", "Arbeit"}) {
        app->table().insert();
        app->table().setField(QStringLiteral("desktop"), QString::fromLatin1(name));
        app->table().post();
    }
    check(kSettingsWindow);
}

// Return in a name field presses the confirming button once (the field does not confirm a second
// time by itself).
TEST_F(DialogKeyboard, ReturnInTheRenameFieldConfirmsOnce)
{
    Formdeskumb &rename = deskWindows->formdeskumb();
    rename.show();
    rename.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rename));
    rename.Edit1->setFocus();
    rename.Edit1->setText(QStringLiteral("Büro"));
    int presses = 0;
    QObject::connect(rename.Button1, &QPushButton::clicked, [&] { ++presses; });
    QTest::keyClick(rename.Edit1, Qt::Key_Return);
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace tavrin::test
