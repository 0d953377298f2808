#include "common/ui/formmessage.h"

#include "common/ui/picturearea.h"
#include "common/ui/pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tavrin {

Formmessage::Formmessage(QWidget *parent)
    : BorderlessDialog(parent, QSize(297, 109), 3, picturePath(pictures::kMessageBackground)),
      m_label1(new QLabel(clientArea())), m_jvXPButton1(new QPushButton(QStringLiteral("OK"), clientArea()))
{
    setObjectName(QStringLiteral("Formmessage"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(8, 28, 281, 45);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    // Messages carry desk names as the user typed them: shown literally, never as markup.
    m_label1->setTextFormat(Qt::PlainText);

    m_jvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));
    m_jvXPButton1->setGeometry(96, 80, 105, 23);
    m_jvXPButton1->setCursor(Qt::PointingHandCursor);
    m_jvXPButton1->setAutoDefault(false);
    connect(m_jvXPButton1, &QPushButton::clicked, this, &Formmessage::JvXPButton1Click);
}

void Formmessage::ShowMessageWindow(const QString &text)
{
    // Line breaks show as such, whether CR LF (language files) or a bare line feed.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_label1->setText(shown);
    // A modal window that is open (a wizard, say) would block a plain window shown after it, and
    // the message could not be closed; then the message goes on top of the modal stack instead.
    const QWidget *modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        hide();
        setWindowModality(modality);
    }
    show();
    raise();
    activateWindow();
}

void Formmessage::JvXPButton1Click()
{
    hide();
}

void Formmessage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        hide();
        return;
    }
    BorderlessDialog::keyPressEvent(event);
}

} // namespace tavrin
