#pragma once

#include <QToolButton>

namespace tavrin {

class HelpService;

// The flat 23 x 22 help button of the dialogs: the help glyph, hand cursor, tool tip "Hilfe"
// (msshilfe of the current language once the window is translated, where the window's section
// gives no hint of its own), and a click asks the help service for the button's context number.
// It takes the focus by Tab; its accessible name is its tool tip. Give it the object name
// the window declares (e.g. "SpeedButton1") so that the language files can reach its hint.
class HelpButton : public QToolButton {
    Q_OBJECT
public:
    HelpButton(QWidget *parent, HelpService *help, int context);

    int context() const { return m_context; }

protected:
    bool event(QEvent *event) override;

private:
    void requestHelp();

    HelpService *m_help;
    int m_context;
};

} // namespace tavrin
