#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QMenu;
class QWidget;

namespace tavrin {

// Accelerator letters (Alt+letter for a button, the letter in an open menu) for the push buttons
// of every window and the items of every menu. The captions stay as the windows and the language
// files give them; the letter is marked with "&" when the window or menu shows, unique within the
// window (its buttons) or the menu (its items). A caption that carries its own "&" keeps that
// letter. Buttons without letters (picture buttons) get none.

// The caption with "&" before the letter it chose, taking that letter (lower case) into `used`.
// The first letters of words come first, then the other letters of the caption, left to right;
// plain Latin letters (A to Z) before any other letter.
// A caption with its own accelerator keeps it (and takes its letter); a caption without a free
// letter stays as it is.
QString withAccelerator(const QString &caption, QSet<QChar> &used);
// The caption as given: each single "&" removed, "&&" read as "&".
QString withoutAccelerator(const QString &caption);
// The letter marked in caption (lower case), or a null QChar.
QChar acceleratorOf(const QString &caption);

// Gives the push buttons of window (those in windows of their own excepted) their letters.
void assignAccelerators(QWidget *window);
// Gives the items of menu their letters.
void assignAccelerators(QMenu *menu);
// Keeps the captions of a window, a menu, a button or a menu item free of letters: for captions
// that are data (desk names) or that a window compares with texts.
void excludeFromAccelerators(QObject *object);

// Installed on the application: marks the letters whenever a window or a menu shows, and again
// after the interface language changed (once the windows have taken their new captions).
class AcceleratorKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tavrin
