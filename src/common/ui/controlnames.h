#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace tavrin {

// Names for screen readers: every control carries the name a sighted user reads beside it. Qt
// names a line edit after its label's buddy, but not a check box without a text of its own nor
// a combo box (which it names after its current value); these take the label's text as their
// accessible name, renewed whenever their window shows or the language changes. Combo boxes are
// read through an interface of ours that gives that name (the value stays their value).

// Names `control` after the text of `source` (a label, or a button whose caption stands above a
// field), for controls that are no label's buddy.
void nameAfter(QWidget *control, QWidget *source);
// The text a source shows, as a name: accelerator marks and line breaks taken out.
QString nameFromText(const QString &text);
// Renews the names of the controls of `window` that are named after a text: the buddies of its
// labels and those given to nameAfter(). A name that the program set otherwise is kept.
void renewControlNames(QWidget *window);

// Installed on the application: renews the names of a window when it shows and after the
// interface language changed (once the windows have taken their new captions).
class ControlNameKeeper : public QObject {
public:
    explicit ControlNameKeeper(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tavrin
