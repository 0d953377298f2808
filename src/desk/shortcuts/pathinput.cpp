/*
 * Guards a path input by remembering its last text that fits and restoring that text when the
 * user's own edit does not fit; pathTooLongMessage fills the column width into the refusal
 * message.
 */
#include "desk/shortcuts/pathinput.h"

#include "common/lang/languagefile.h"
#include "common/lang/messagekeys.h"
#include "desk/store/deskcolumns.h"

#include <QLineEdit>

#include <algorithm>

namespace tavrin {

// The edit is the parent, so the limit lives exactly as long as its input.
PathInputLimit::PathInputLimit(QLineEdit *edit, std::function<void()> refused)
    : QObject(edit), m_edit(edit), m_refused(std::move(refused)), m_accepted(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (fits(text))
            m_accepted = text;
    });
    // Only what the user types or pastes is refused; textChanged has already run for it.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textChanged ran first and skipped this text, so m_accepted still holds the previous
        // fitting text; setText raises no textEdited, so the restore does not loop.
        if (fits(text))
            return;
        const int cursor = std::min(m_edit->cursorPosition(), int(m_accepted.size()));
        m_edit->setText(m_accepted);
        m_edit->setCursorPosition(cursor);
        if (m_refused)
            m_refused();
    });
}

bool PathInputLimit::fits(const QString &path) const
{
    // A width of 0, the default until setWidth is called, means no limit.
    return m_width <= 0 || fitsColumnWidth(path, m_width);
}

QString pathTooLongMessage(const CurrentLanguage &language, int width)
{
    return language.GetMessageText(msg::msspathlong).replace(QStringLiteral("%1"), QString::number(width));
}

} // namespace tavrin
