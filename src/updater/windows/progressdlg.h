#pragma once

#include "updater/engine/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace tavrin {

// The progress window: the current file with its gauge and the gauge of the whole package.
class ProgressDlg : public QDialog, public ProgressView {
    Q_OBJECT
public:
    explicit ProgressDlg(QWidget *parent = nullptr);

    void setProgressVisible(bool visible) override;
    void showOverallPercent(int percent) override;
    void showCurrentPercent(int percent) override;
    void showCurrentFileName(const QString &path) override;
    void processPendingEvents() override;

    QString shownFileName() const;
    int overallPercent() const;
    int currentPercent() const;

private:
    QLabel *m_fileNameLabel;
    QProgressBar *m_progressBar;
    QProgressBar *m_generalProgressBar;
};

// Shortens a path with "..." in place of leading folders (the file name is kept as long as it
// fits) so that it is at most width pixels wide in the given font metrics.
QString minimizeName(const QString &path, const QFontMetrics &metrics, int width);

} // namespace tavrin
