#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running copy per user receives the files that later starts hand over. The channel is a
// local socket in the user's private runtime folder; both ends check that the peer process
// belongs to this user.
namespace SingleInstance {

inline constexpr int defaultTimeoutMs = 2000;

// Derived from the registered message name and the user.
QString serverName();

// Hands path to this user's running copy; true once it accepted the path.
bool forwardToRunningCopy(const QString& path, int timeoutMs = defaultTimeoutMs);

} // namespace SingleInstance

class SingleInstanceServer : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceServer(QObject* parent = nullptr);

    // False when another live copy already listens (this copy then runs on its own) or when
    // the channel cannot be opened. A channel left over by a copy that died is taken over.
    bool listen(int timeoutMs = SingleInstance::defaultTimeoutMs);
    bool isListening() const { return server_.isListening(); }

signals:
    void pathReceived(const QString& path);

private:
    void acceptConnections();

    QLocalServer server_;
    int timeoutMs_ = SingleInstance::defaultTimeoutMs;
};
