#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "common/ui/picturearea.h"

class QPushButton;

namespace tavrin {

class HelpButton;
class HelpService;

// A button of a dialog's layout: named, placed at geometry on parent, showing the hand cursor.
// Return presses it while it has the focus; the window's confirming button (setConfirmButton)
// takes Return elsewhere.
QPushButton *makeDialogButton(QWidget *parent, const char *name, const QRect &geometry, const QString &text);

// The base of every dialog of the desk program: no frame, a black border of the given width
// around a client area that carries a background picture stretched over it. A mouse press in
// the top 30 pixels of the client area drags the window. Texts are Verdana 8 point, buttons
// show the hand cursor. The dialog starts centred on the screen.
//
// Controls go on clientArea(), at the client coordinates of the window's layout. The dialog's
// own size is the client size plus the border on every side.
class BorderlessDialog : public QDialog {
    Q_OBJECT
public:
    // backgroundPicture: a picture path (e.g. picturePath(pictures::kDialogBackground)); empty
    // for none. help: where the help buttons send their requests; may be null.
    BorderlessDialog(QWidget *parent, QSize clientSize, int borderWidth, const QString &backgroundPicture,
                     HelpService *help = nullptr);

    PictureArea *clientArea() const { return m_clientArea; }
    int borderWidth() const { return m_borderWidth; }
    HelpService *helpService() const { return m_help; }

    // A flat help button at pos on parent (the client area or a page on it), asking for context.
    HelpButton *addHelpButton(QWidget *parent, const QString &objectName, QPoint pos, int context);

    void centreOnScreen();

    // The help context that F1 opens: the one set here, else that of the first help button
    // shown in the window; 0 when there is none (F1 then does nothing).
    void setHelpContext(int context) { m_helpContext = context; }
    int helpContext() const;

    // The height of the strip at the top of the client area that drags the window.
    static constexpr int kDragStripHeight = 30;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool dragFromClientArea(QEvent *event);

    PictureArea *m_clientArea;
    int m_borderWidth;
    HelpService *m_help;
    QPoint m_dragOffset;
    bool m_dragging = false;
    int m_helpContext = 0;
};

} // namespace tavrin
