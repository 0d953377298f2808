/*
 * Sets up the common frame of the desk-management dialogs: a borderless dialog on the dialog
 * background picture with the application's help service, plus helpers for named buttons,
 * plain-text labels and message texts in the current language.
 */
#include "desk/desks/deskwindowbase.h"

#include "common/lang/messagekeys.h"
#include "common/ui/pictures.h"
#include "common/ui/translate.h"
#include "desk/window/deskapplication.h"

#include <QLabel>
#include <QPushButton>

namespace tavrin {

DeskDialogBase::DeskDialogBase(DeskApplication &app, QWidget *parent, QSize clientSize, int borderWidth)
    : BorderlessDialog(parent, clientSize, borderWidth, picturePath(pictures::kDialogBackground),
                       app.helpService()),
      m_app(app)
{
}

QPushButton *DeskDialogBase::addButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    return makeDialogButton(parent, name, geometry, text);
}

QLabel *DeskDialogBase::addLabel(QWidget *parent, const char *name, const QString &text, QPoint pos,
                                 QSize size)
{
    auto *label = new QLabel(text, parent);
    // The object name is the component key by which a language file addresses this label.
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(pos);
    // A default, invalid size makes the label automatic-size, fitted to its text now and to each
    // later caption.
    if (size.isValid())
        label->resize(size);
    else
        setAutoSize(label);
    return label;
}

QString DeskDialogBase::messageText(const MessageKey &key) const
{
    return m_app.language().GetMessageText(key);
}

} // namespace tavrin
