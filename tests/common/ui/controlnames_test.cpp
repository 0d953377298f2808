// Controls are named for screen readers after the text a sighted user reads beside them: a check
// box and a combo box after their labels, a field after the button above it; the names follow
// the captions when the window shows again or the language changes; a name of its own stays.
#include "common/ui/controlnames.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

std::string accessibleName(QWidget *widget)
{
    // The interface belongs to Qt's accessibility cache; it is not deleted here.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return (interface ? interface->text(QAccessible::Name) : QStringLiteral("<none>")).toStdString();
}

// Members are built in declaration order as children of `window`, so they are deleted with it. The
// labels are tied to their controls by setBuddy, and the field to the button by nameAfter.
struct Window {
    QWidget window;
    QCheckBox *check = new QCheckBox(&window);
    QLabel *checkLabel = new QLabel(QStringLiteral("Beim Start anzeigen"), &window);
    QComboBox *desks = new QComboBox(&window);
    QLabel *desksLabel = new QLabel(QStringLiteral("Meine &Desktops:"), &window);
    QPushButton *button = new QPushButton(QStringLiteral("&Standard Desktop"), &window);
    QLineEdit *field = new QLineEdit(&window);
    QCheckBox *named = new QCheckBox(&window);
    QLabel *namedLabel = new QLabel(QStringLiteral("Gestreckt"), &window);

    Window()
    {
        desks->addItems({QStringLiteral("Trabajo"), QStringLiteral("Casa")});
        checkLabel->setBuddy(check);
        desksLabel->setBuddy(desks);
        nameAfter(field, button);
        // The own name is set before the label is tied to the check box; both tests expect it to
        // survive every renewControlNames call.
        named->setAccessibleName(QStringLiteral("Bild strecken"));
        namedLabel->setBuddy(named);
    }
};

TEST(ControlNames, ChecksAndListsTakeTheirLabelsAndFieldsTheirButtons)
{
    Window w;
    // The field already has its name straight after nameAfter, before any renewControlNames call.
    EXPECT_EQ(accessibleName(w.field), std::string("Standard Desktop"));
    renewControlNames(&w.window);
    EXPECT_EQ(accessibleName(w.check), std::string("Beim Start anzeigen"));
    // The combo box's name is the label's text without its "&" mark, not its current item
    // "Trabajo".
    EXPECT_EQ(w.desks->accessibleName().toStdString(), std::string("Meine Desktops:")) << "not the current value";
    EXPECT_EQ(accessibleName(w.named), std::string("Bild strecken")) << "a name of its own stays";
}

TEST(ControlNames, NamesFollowTheCaptionsInANewLanguage)
{
    Window w;
    renewControlNames(&w.window);
    w.checkLabel->setText(QStringLiteral("Show at start"));
    w.desksLabel->setText(QStringLiteral("Mis escritorios:"));
    w.button->setText(QStringLiteral("Default desktop"));
    // The second call picks up the changed captions, so names are not fixed by the first call.
    renewControlNames(&w.window);
    EXPECT_EQ(accessibleName(w.check), std::string("Show at start"));
    EXPECT_EQ(w.desks->accessibleName().toStdString(), std::string("Mis escritorios:"));
    EXPECT_EQ(accessibleName(w.field), std::string("Default desktop"));
    EXPECT_EQ(accessibleName(w.named), std::string("Bild strecken"));
}

TEST(ControlNames, TextsBecomeNamesWithoutMarksOrLineBreaks)
{
    EXPECT_EQ(nameFromText(QStringLiteral("&Hintergrund")), QStringLiteral("Hintergrund"));
    EXPECT_EQ(nameFromText(QStringLiteral("Fish && Chips")), QStringLiteral("Fish & Chips"));
    // The "*|*" marker and the CR LF pair each become a single space.
    EXPECT_EQ(nameFromText(QStringLiteral("Zwei*|*Zeilen\r\nhier")), QStringLiteral("Zwei Zeilen hier"));
}

} // namespace
} // namespace tavrin
