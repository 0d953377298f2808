#pragma once

#include "common/ui/borderlessdialog.h"

#include <QString>

class QPushButton;
class QLabel;

namespace tavrin {

class DeskApplication;
struct MessageKey;

// What the desk-management dialogs share: buttons and labels at their layout places, message
// texts of the current language, and the check mark of a desk in both desk menus.
class DeskDialogBase : public BorderlessDialog {
    Q_OBJECT
public:
    DeskDialogBase(DeskApplication &app, QWidget *parent, QSize clientSize, int borderWidth);

protected:
    QPushButton *addButton(QWidget *parent, const char *name, const QString &text, QRect geometry);
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QPoint pos, QSize size = {});
    QString messageText(const MessageKey &key) const;

    DeskApplication &m_app;
};

} // namespace tavrin
