#pragma once
// One viewer per user: a viewer listens on a local socket in the user's
// runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own, mode
// 0700, in the temporary folder). A second start hands its file to the
// running viewer through that socket and ends. The running viewer takes a
// path only from a process of the same user (the peer's credentials are
// checked) and only a bounded line.
#include <QObject>
#include <QString>

#include <string>

class QLocalServer;
class QLocalSocket;

namespace folium {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// Longest path taken [bytes].
    static constexpr int kMaxPath = 4096;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    /// @brief The socket's path; empty (with the reason) when the user has no
    /// private folder for it.
    static QString socketPath(std::string* why = nullptr);
    /// @brief Hands a path (absolute; may be empty: only show the window) to the
    /// viewer of this user that runs; true when it took it.
    static bool handOver(const QString& path);
    /// @brief Starts to listen; false with the reason (another viewer listens, or
    /// no socket can be made).
    bool listen(std::string* why = nullptr);

signals:
    /// Another start handed over this path (empty: it only asked to be shown).
    void fileReceived(const QString& path);

private:
    void onConnection();
    void onReadable(QLocalSocket* socket);

    QLocalServer* server_;
};

} // namespace folium
