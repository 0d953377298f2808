/*
 * Builds the fixed-size progress window by hand: a sunken frame, a label for the current file, and
 * two gauges running from 0 to 100, one for the current file and one for the whole package. The
 * engine drives it through the ProgressView calls, which clamp percentages and shorten the file
 * name to the label's width with minimizeName. The read-back methods return what is currently
 * shown.
 */
#include "updater/windows/progressdlg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace tavrin {
namespace {

constexpr int kBevelLeft = 8;
constexpr int kBevelWidth = 377;
constexpr int kFileNameLeft = 40;

QProgressBar *makeGauge(QWidget *parent, const char *name, int top)
{
    auto *gauge = new QProgressBar(parent);
    gauge->setObjectName(QString::fromLatin1(name));
    gauge->setGeometry(32, top, 329, 25);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                                        "QProgressBar::chunk { background: blue; }"));
    return gauge;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

QString minimizeName(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QString ellipsis = QStringLiteral("...");
    const QStringList parts = path.split(QLatin1Char('/'));
    // Keep the first folder and the file name; replace ever more folders between them by "...".
    const qsizetype head = parts.first().isEmpty() ? 2 : 1;
    // Each round drops one more folder after the head: first "/a/.../c/f.txt", then
    // "/a/.../f.txt". The first candidate that fits is returned.
    for (qsizetype firstKept = head + 1; firstKept < parts.size(); ++firstKept) {
        const QString candidate =
            QStringList(parts.mid(0, head) << ellipsis << parts.mid(firstKept)).join(QLatin1Char('/'));
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // When even the head with the file name is too wide, or the path has no folder between head
    // and file name to drop, only the file name after ".../" is kept and cut at its right end to
    // fit.
    return metrics.elidedText(ellipsis + QLatin1Char('/') + parts.constLast(), Qt::ElideRight, width);
}

ProgressDlg::ProgressDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowTitle(QStringLiteral("Update Verlauf"));
    setFixedSize(394, 180);
    setStyleSheet(QStringLiteral("QDialog#ProgressDlg { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 white, stop:1 #a0a0a0); }"));
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(kBevelLeft, 8, kBevelWidth, 161);
    makeLabel(this, "Label1", QStringLiteral("Aktuelle Datei"), 24, 24);
    m_fileNameLabel = makeLabel(this, "FileNameLabel", QString(), kFileNameLeft, 40);
    // The label spans from its left edge to the frame's width, which is the same width
    // showCurrentFileName shortens to.
    m_fileNameLabel->setFixedWidth(kBevelWidth - kFileNameLeft);
    m_progressBar = makeGauge(this, "ProgressBar", 64);
    makeLabel(this, "Label2", QStringLiteral("Alle Dateien"), 24, 108);
    m_generalProgressBar = makeGauge(this, "GeneralProgressBar", 128);
}

void ProgressDlg::setProgressVisible(bool visible)
{
    if (visible) {
        // The window is centred on the primary screen at every showing; without a screen it keeps
        // its place.
        if (const QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    } else {
        hide();
    }
}

void ProgressDlg::showOverallPercent(int percent)
{
    // Out-of-range values are clamped, e.g. 130 shows as 100 and -5 as 0.
    m_generalProgressBar->setValue(qBound(0, percent, 100));
}
void ProgressDlg::showCurrentPercent(int percent)
{
    m_progressBar->setValue(qBound(0, percent, 100));
}

void ProgressDlg::showCurrentFileName(const QString &path)
{
    m_fileNameLabel->setText(minimizeName(path, QFontMetrics(font()), kBevelWidth - kFileNameLeft));
}

void ProgressDlg::processPendingEvents()
{
    QApplication::processEvents();
}

QString ProgressDlg::shownFileName() const
{
    return m_fileNameLabel->text();
}
int ProgressDlg::overallPercent() const
{
    return m_generalProgressBar->value();
}
int ProgressDlg::currentPercent() const
{
    return m_progressBar->value();
}

} // namespace tavrin
