#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavrin {

// Turns SIGTERM, SIGINT and SIGHUP (session end, kill, terminal closed) into a Qt signal delivered
// on the window thread, so that the program can close its main window the ordinary way and keep
// its settings. One instance per process.
class TerminationRequest : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequest(QObject *parent = nullptr);
    ~TerminationRequest() override;

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readPending();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavrin
