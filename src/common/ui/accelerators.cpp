#include "common/ui/accelerators.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace tavrin {

namespace {

const char kExcludedProperty[] = "tavrinNoAccelerators";

bool excluded(const QObject *object)
{
    return object && object->property(kExcludedProperty).toBool();
}

// The position of the marked letter in caption, or -1.
qsizetype markedPosition(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i; // "&&" is a plain "&"
            continue;
        }
        return i + 1;
    }
    return -1;
}

} // namespace

QChar acceleratorOf(const QString &caption)
{
    const qsizetype position = markedPosition(caption);
    return position < 0 ? QChar() : caption.at(position).toLower();
}

QString withoutAccelerator(const QString &caption)
{
    QString result;
    result.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        result += caption.at(i);
    }
    return result;
}

QString withAccelerator(const QString &caption, QSet<QChar> &used)
{
    if (const QChar own = acceleratorOf(caption); !own.isNull()) {
        used.insert(own);
        return caption;
    }
    // Word starts first, then every other letter; "&&" (a plain "&") is skipped whole.
    QList<qsizetype> wordStarts;
    QList<qsizetype> others;
    bool inWord = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&') {
            ++i;
            inWord = false;
            continue;
        }
        if (c.isLetter()) {
            (inWord ? others : wordStarts) << i;
            inWord = true;
        } else {
            inWord = c.isDigit();
        }
    }
    // Letters every keyboard types with Alt come first: a letter such as "Ü" needs a keyboard
    // that has it.
    QList<qsizetype> order;
    for (const bool plain : {true, false})
        for (const qsizetype i : wordStarts + others)
            if ((caption.at(i).unicode() < 0x80) == plain)
                order << i;
    for (const qsizetype i : order) {
        const QChar letter = caption.at(i).toLower();
        if (used.contains(letter))
            continue;
        used.insert(letter);
        return caption.left(i) + QLatin1Char('&') + caption.mid(i);
    }
    return caption;
}

namespace {

// Marks a letter in each caption of a group that has none yet. Letters already marked are kept,
// so that a second pass (after one caption changed) moves no other caption's letter.
template <typename Item> void markLetters(const QList<Item *> &items)
{
    QSet<QChar> used;
    for (const Item *item : items)
        if (const QChar own = acceleratorOf(item->text()); !own.isNull())
            used.insert(own);
    for (Item *item : items)
        if (acceleratorOf(item->text()).isNull())
            item->setText(withAccelerator(item->text(), used));
}

} // namespace

void assignAccelerators(QWidget *window)
{
    if (!window || excluded(window))
        return;
    QList<QPushButton *> buttons;
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->window() == window && !excluded(button) && !button->text().isEmpty())
            buttons << button;
    markLetters(buttons);
}

void assignAccelerators(QMenu *menu)
{
    if (!menu || excluded(menu))
        return;
    QList<QAction *> items;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && !excluded(action) && !action->text().isEmpty())
            items << action;
    markLetters(items);
}

void excludeFromAccelerators(QObject *object)
{
    object->setProperty(kExcludedProperty, true);
}

bool AcceleratorKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::LanguageChange) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow()) {
            auto assign = [widget = QPointer<QWidget>(widget)] {
                if (!widget)
                    return;
                if (auto *menu = qobject_cast<QMenu *>(widget.data()))
                    assignAccelerators(menu);
                else
                    assignAccelerators(widget.data());
            };
            // Both events come before the window's own handlers, which may set its captions
            // (a window translates itself when it shows; a language change reaches the windows
            // before they take their new captions): the letters are marked after them.
            QTimer::singleShot(0, this, assign);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
