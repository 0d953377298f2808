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

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name) : QStringLiteral("<none>");
}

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
        named->setAccessibleName(QStringLiteral("Bild strecken"));
        namedLabel->setBuddy(named);
    }
};

TEST(ControlNames, ChecksAndListsTakeTheirLabelsAndFieldsTheirButtons)
{
    Window w;
    EXPECT_EQ(accessibleName(w.field), QStringLiteral("Standard Desktop"));
    renewControlNames(&w.window);
    EXPECT_EQ(accessibleName(w.check), QStringLiteral("Beim Start anzeigen"));
    EXPECT_EQ(accessibleName(w.desks), QStringLiteral("Meine Desktops:")) << "not the current value";
    EXPECT_EQ(accessibleName(w.named), QStringLiteral("Bild strecken")) << "a name of its own stays";
}

TEST(ControlNames, NamesFollowTheCaptionsInANewLanguage)
{
    Window w;
    ControlNameKeeper keeper;
    QCoreApplication::instance()->installEventFilter(&keeper);
    w.window.show();
    QTRY_COMPARE(accessibleName(w.check), QStringLiteral("Beim Start anzeigen"));
    w.checkLabel->setText(QStringLiteral("Show at start"));
    w.desksLabel->setText(QStringLiteral("Mis escritorios:"));
    w.button->setText(QStringLiteral("Default desktop"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&w.window, &change);
    QTRY_COMPARE(accessibleName(w.check), QStringLiteral("Show at start"));
    EXPECT_EQ(accessibleName(w.desks), QStringLiteral("Mis escritorios:"));
    EXPECT_EQ(accessibleName(w.field), QStringLiteral("Default desktop"));
    EXPECT_EQ(accessibleName(w.named), QStringLiteral("Bild strecken"));
    QCoreApplication::instance()->removeEventFilter(&keeper);
}

TEST(ControlNames, TextsBecomeNamesWithoutMarksOrLineBreaks)
{
    EXPECT_EQ(nameFromText(QStringLiteral("&Hintergrund")), QStringLiteral("Hintergrund"));
    EXPECT_EQ(nameFromText(QStringLiteral("Fish && Chips")), QStringLiteral("Fish & Chips"));
    EXPECT_EQ(nameFromText(QStringLiteral("Zwei*|*Zeilen\r\nhier")), QStringLiteral("Zwei Zeilen hier"));
}

} // namespace
} // namespace tavrin
