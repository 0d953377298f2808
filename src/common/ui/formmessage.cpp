#include "common/ui/formmessage.h"

#include "common/ui/keyboard.h"

#include "common/ui/picturearea.h"
#include "common/ui/pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace tavrin {

Formmessage::Formmessage(QWidget *parent)
    : BorderlessDialog(parent, QSize(297, 109), 3, picturePath(pictures::kMessageBackground)),
      m_label1(new QLabel(clientArea())), m_jvXPButton1(new QPushButton(QStringLiteral("OK"), clientArea()))
{
    setObjectName(QStringLiteral("Formmessage"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    // A message must be seen: the window manager keeps it above the program's other windows,
    // whichever of them it activates when the window that showed the message closes.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(8, 28, 281, 45);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    // Messages carry desk names as the user typed them: shown literally, never as markup.
    m_label1->setTextFormat(Qt::PlainText);

    m_jvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));
    m_jvXPButton1->setGeometry(96, 80, 105, 23);
    m_jvXPButton1->setCursor(Qt::PointingHandCursor);
    setConfirmButton(m_jvXPButton1);
    connect(m_jvXPButton1, &QPushButton::clicked, this, &Formmessage::JvXPButton1Click);
}

void Formmessage::ShowMessageWindow(const QString &text)
{
    // Line breaks show as such, whether CR LF (language files) or a bare line feed.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_label1->setText(shown);
    // A modal window blocks every window except its own: the message joins the open modal window
    // instead of turning modal itself, so that the window under it stays usable.
    QWidget *modal = QApplication::activeModalWidget();
    setOwner(modal == this ? nullptr : modal);
    show();
    raise();
    activateWindow();
}

// The message joins its owner as a transient window of the owner's native window, which is what
// modal blocking looks at. The widget itself is never re-parented: that would hide and show a
// window already on screen, and a window manager can lose a window mapped again that quickly.
void Formmessage::setOwner(QWidget *owner)
{
    if (owner != m_owner) {
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_owner = owner;
        if (owner)
            owner->installEventFilter(this);
    }
    if (!windowHandle())
        create();
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

bool Formmessage::eventFilter(QObject *watched, QEvent *event)
{
    // The owner is hidden before it is destroyed: the message leaves it then and stays as it is.
    if (watched == m_owner && event->type() == QEvent::Hide)
        setOwner(nullptr);
    return BorderlessDialog::eventFilter(watched, event);
}

void Formmessage::JvXPButton1Click()
{
    hide();
}

} // namespace tavrin
