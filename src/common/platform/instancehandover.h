#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tavrin {

// The hand-over from a second start to the running copy of a program, through a local socket of
// the user's (beside the single-instance lock): the running copy listens; a second start asks it
// to show itself and ends once it has answered. The request is the line "show", the answer the
// line "shown", sent after the copy has acted on it.
class InstanceHandOver : public QObject {
    Q_OBJECT
public:
    explicit InstanceHandOver(QObject *parent = nullptr);
    ~InstanceHandOver() override;

    // The running copy: listens at `path`. A socket file there is left over from a copy that has
    // ended (the caller holds the lock, so no copy listens there): it is replaced. Only the user
    // can connect. False when the socket cannot be made; a second start then finds no one.
    bool listen(const QString &path);
    bool isListening() const;

    // A second start: asks the copy listening at `path` to show itself. True when it answered
    // within `timeoutMs`; false when no one listens or the copy does not answer in time.
    static bool askRunningCopy(const QString &path, int timeoutMs = 1000);

Q_SIGNALS:
    // A second start asked for the running copy's window.
    void showRequested();

private:
    void answer(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};

} // namespace tavrin
