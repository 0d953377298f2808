#include "common/ui/helpbutton.h"

#include "common/lang/messagekeys.h"
#include "common/ui/helpservice.h"
#include "common/ui/pictures.h"

#include <QEvent>

namespace tavrin {

HelpButton::HelpButton(QWidget *parent, HelpService *help, int context)
    : QToolButton(parent), m_help(help), m_context(context)
{
    setAutoRaise(true);
    setFixedSize(23, 22);
    setIcon(loadGlyph(pictures::kHelpGlyph));
    setIconSize(QSize(16, 16));
    setCursor(Qt::PointingHandCursor);
    setToolTip(msg::msshilfe.german());
    // Tab reaches it and Space presses it, as any button.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &HelpButton::requestHelp);
}

bool HelpButton::event(QEvent *event)
{
    // A screen reader reads the button by its tip, in the language the tip is in.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QToolButton::event(event);
}

void HelpButton::requestHelp()
{
    if (m_help)
        m_help->showHelpContext(m_context);
}

} // namespace tavrin
