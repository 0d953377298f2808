/*
 * Builds the fixed-size countdown dialog and ties it to one CallerWaiter at a time. follow
 * connects the waiter's countdownChanged to the number label and centres the window on the primary
 * screen. The Abbrechen button, Escape and closing the window each forward to the waiter's cancel.
 * The waiter is held through a QPointer, so once it is destroyed these paths do nothing.
 */
#include "updater/windows/waitmessage.h"

#include "updater/batch/callerwaiter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tavrin {

WaitMessage::WaitMessage(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("WaitMessage"));
    setWindowTitle(QStringLiteral("Waiting"));
    setFixedSize(237, 72);
    auto *text = new QLabel(QStringLiteral("Warten.... Programm beenden"), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->move(16, 16);
    text->adjustSize();
    // Shows 30 only until follow replaces it with the waiter's own count.
    m_countdown = new QLabel(QString::number(30), this);
    m_countdown->setObjectName(QStringLiteral("Label2"));
    m_countdown->setGeometry(208, 16, 24, text->height());
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setGeometry(81, 40, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &WaitMessage::CancelClick);
    cancel->setDefault(true);
    cancel->setAccessibleDescription(text->text());
}

void WaitMessage::follow(CallerWaiter &waiter)
{
    // Dropping the previous waiter's connections keeps its countdown from overwriting the label
    // after a switch to another waiter.
    if (m_waiter)
        disconnect(m_waiter, nullptr, this, nullptr);
    m_waiter = &waiter;
    connect(&waiter, &CallerWaiter::countdownChanged, this, &WaitMessage::showCountdown);
    // Shown at once, without waiting for the first countdownChanged signal.
    showCountdown(waiter.countdown());
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString WaitMessage::countdownText() const
{
    return m_countdown->text();
}

void WaitMessage::closeEvent(QCloseEvent *event)
{
    // The wait is cancelled before the base handler decides what happens to the event.
    if (m_waiter)
        m_waiter->cancel();
    QDialog::closeEvent(event);
}

void WaitMessage::reject()
{
    // Escape hides a dialog without closing it: the wait must end as with the button.
    CancelClick();
    QDialog::reject();
}

void WaitMessage::CancelClick()
{
    if (m_waiter)
        m_waiter->cancel();
}

void WaitMessage::showCountdown(int countdown)
{
    m_countdown->setText(QString::number(countdown));
}

} // namespace tavrin
