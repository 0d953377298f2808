#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tavrin {

class UpdateLog;

// The log window shown after a failed batch run. Its memo LogMessage holds the update log and
// stays hidden. "Test starten" starts the program "test" from the updater's own folder.
class UpdLogForm : public QDialog {
    Q_OBJECT
public:
    UpdLogForm(const UpdateLog &log, QString programDir, QWidget *parent = nullptr);

    // Takes the current update log into LogMessage and shows the window modally.
    void showModalWithCaption(const QString &caption);
    QString logText() const;

private:
    void OKBtnClick();
    void Button1Click();

    const UpdateLog &m_log;
    QString m_programDir;
    QPlainTextEdit *m_logMessage;
};

} // namespace tavrin
