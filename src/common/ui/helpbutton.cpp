#include "common/ui/helpbutton.h"

#include "common/ui/helpservice.h"
#include "common/ui/pictures.h"

namespace tavrin {

HelpButton::HelpButton(QWidget *parent, HelpService *help, int context)
    : QToolButton(parent), m_help(help), m_context(context)
{
    setAutoRaise(true);
    setFixedSize(23, 22);
    setIcon(loadGlyph(pictures::kHelpGlyph));
    setIconSize(QSize(16, 16));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Hilfe"));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &HelpButton::requestHelp);
}

void HelpButton::requestHelp()
{
    if (m_help)
        m_help->showHelpContext(m_context);
}

} // namespace tavrin
