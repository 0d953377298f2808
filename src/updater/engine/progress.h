#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrin {

// What a progress window shows. The engine runs without one in tests.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void showOverallPercent(int percent) = 0;
    virtual void showCurrentPercent(int percent) = 0;
    virtual void showCurrentFileName(const QString &path) = 0;
    // Lets the window system handle pending events during long work.
    virtual void processPendingEvents() = 0;
};

// The progress of applying a package: the whole package content and the current file.
class Progress {
public:
    void setView(ProgressView *view) { m_view = view; }

    qint64 total() const { return m_total; }
    qint64 completed() const { return m_completed; }
    qint64 currentTotal() const { return m_currentTotal; }
    qint64 currentCompleted() const { return m_currentCompleted; }

    void setTotal(qint64 total);
    void setCompleted(qint64 completed);
    void setCurrentTotal(qint64 currentTotal);
    void setCurrentCompleted(qint64 currentCompleted);
    void setCurrentFileName(const QString &path);
    void show();
    void hide();

    // Percentage rounded to the nearest whole number, halves away from zero.
    static int percentOf(qint64 part, qint64 whole);

private:
    void processEvents();

    ProgressView *m_view = nullptr;
    qint64 m_total = 0;
    qint64 m_completed = 0;
    qint64 m_currentTotal = 0;
    qint64 m_currentCompleted = 0;
};

} // namespace tavrin
