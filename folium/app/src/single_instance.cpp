#include "single_instance.h"

#include "platform/folders.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium {
namespace {

/// Name of the socket in the runtime folder.
constexpr const char* kSocketName = "folium.socket";
/// Wait for the running viewer's answer [ms].
constexpr int kAnswerMs = 5000;
/// The request and the answer.
constexpr const char* kRequest = "OPEN ";
constexpr const char* kAnswer = "OK\n";

/// True when `folder` is a real folder (no link) of this user that nobody else may enter.
bool privateFolder(const std::string& folder, std::string* why)
{
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (why != nullptr) *why = folder + ": " + platform::errorText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        if (why != nullptr) *why = folder + ": not a folder of this user alone";
        return false;
    }
    return true;
}

/// The user id of the process at the other end of a connected local socket; -1 if unknown.
long peerUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
    return static_cast<long>(credentials.uid);
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(8);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance()
{
    server_->close();
}

QString SingleInstance::socketPath(std::string* why)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') {
        folder = platform::withSlash(runtime);
    } else {
        // A folder of the user's own in the temporary folder, never a shared one.
        folder = platform::tempFolder() + "folium-" + std::to_string(::getuid()) + "/";
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            if (why != nullptr) *why = folder + ": " + platform::errorText(errno);
            return {};
        }
    }
    if (!privateFolder(folder, why)) return {};
    return QString::fromStdString(folder + kSocketName);
}

bool SingleInstance::handOver(const QString& path)
{
    const QString socketFile = socketPath();
    if (socketFile.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketFile);
    if (!socket.waitForConnected(kAnswerMs)) return false;
    const QByteArray request = QByteArray(kRequest) + path.toUtf8() + '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    QByteArray answer;
    while (answer.size() < static_cast<int>(sizeof "OK\n") - 1 && socket.waitForReadyRead(kAnswerMs))
        answer += socket.readAll();
    return answer.startsWith(kAnswer);
}

bool SingleInstance::listen(std::string* why)
{
    const QString socketFile = socketPath(why);
    if (socketFile.isEmpty()) return false;
    if (server_->listen(socketFile)) return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // A socket file with nobody behind it is what a viewer that ended badly left.
        QLocalSocket probe;
        probe.connectToServer(socketFile);
        if (probe.waitForConnected(500)) {
            if (why != nullptr) *why = "another viewer listens on " + socketFile.toStdString();
            return false;
        }
        QLocalServer::removeServer(socketFile);
        if (server_->listen(socketFile)) return true;
    }
    if (why != nullptr) *why = socketFile.toStdString() + ": " + server_->errorString().toStdString();
    return false;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (peerUser(socket->socketDescriptor()) != static_cast<long>(::getuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(kAnswerMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) onReadable(socket);
    }
}

void SingleInstance::onReadable(QLocalSocket* socket)
{
    const qint64 limit = static_cast<qint64>(std::char_traits<char>::length(kRequest)) + kMaxPath + 1;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > limit) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(limit + 1);
    if (!line.startsWith(kRequest) || !line.endsWith('\n')) {
        socket->abort();
        return;
    }
    const QString path = QString::fromUtf8(line.mid(static_cast<int>(std::char_traits<char>::length(kRequest))).chopped(1));
    if (!path.isEmpty() && !path.startsWith('/')) {
        socket->abort(); // only absolute paths: the sender's folder is not ours
        return;
    }
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    // Opened once the answer is on its way: running a script may take a while.
    QTimer::singleShot(0, this, [this, path] { emit fileReceived(path); });
}

} // namespace folium
