/*
 * Lays out a fixed-size tool dialog with a blue heading, an OK button, a button that starts a test
 * program and a read-only memo that stays hidden. The memo's text is set only in
 * showModalWithCaption, from the update log's lines, just before the modal loop starts. logText
 * therefore returns the log as it stood at the last showing, or an empty text before the first. OK
 * accepts the dialog; the test button leaves it open.
 */
#include "updater/windows/updlogform.h"

#include "common/platform/programstart.h"
#include "updater/engine/updatelog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tavrin {

UpdLogForm::UpdLogForm(const UpdateLog &log, QString programDir, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_log(log), m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("UpdLogForm"));
    setWindowTitle(QStringLiteral("Update"));
    setFixedSize(519, 285);

    auto *complete = new QLabel(QStringLiteral("Update vollständig"), this);
    complete->setObjectName(QStringLiteral("Label1"));
    QFont heading(QStringLiteral("Arial"));
    heading.setBold(true);
    heading.setPixelSize(16);
    complete->setFont(heading);
    complete->setStyleSheet(QStringLiteral("color: blue;"));
    complete->move(176, 48);
    complete->adjustSize();

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setGeometry(128, 158, 89, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &UpdLogForm::OKBtnClick);

    auto *test = new QPushButton(QStringLiteral("Test starten"), this);
    test->setObjectName(QStringLiteral("Button1"));
    test->setGeometry(288, 160, 89, 25);
    connect(test, &QPushButton::clicked, this, &UpdLogForm::Button1Click);

    m_logMessage = new QPlainTextEdit(this);
    m_logMessage->setObjectName(QStringLiteral("LogMessage"));
    m_logMessage->setReadOnly(true);
    m_logMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo is never shown and gets no geometry; it serves only as the store that logText
    // reads.
    m_logMessage->hide();
}

void UpdLogForm::showModalWithCaption(const QString &caption)
{
    setWindowTitle(caption);
    // Filled here rather than in the constructor, so entries added to the log after construction
    // are included; each log line becomes one memo line.
    m_logMessage->setPlainText(m_log.lines().join(QLatin1Char('\n')));
    exec();
}

QString UpdLogForm::logText() const
{
    return m_logMessage->toPlainText();
}

// The batch run ends once this window is closed; OK only closes it.
void UpdLogForm::OKBtnClick()
{
    accept();
}

void UpdLogForm::Button1Click()
{
    // The program path is built from the updater's folder, which is also passed as the second
    // argument; the dialog stays open afterwards.
    startDetachedProgram(m_programDir + QStringLiteral("/test"), m_programDir);
}

} // namespace tavrin
