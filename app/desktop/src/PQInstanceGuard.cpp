#include "pqdesktop/PQInstanceGuard.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "PQPeerCredentials.h"

namespace {

constexpr int kConnectAttemptMs = 250;
constexpr auto kConnectRetryPause = std::chrono::milliseconds(50);

QString qt_path(const std::string& path) { return QString::fromStdString(path); }

bool peer_is_this_user(const QLocalSocket& socket) {
  const auto uid = pq_peer_uid(static_cast<int>(socket.socketDescriptor()));
  return uid && *uid == geteuid();
}

void drop(QLocalSocket* socket) {
  socket->abort();
  socket->deleteLater();
}

}  // namespace

PQInstanceGuard::PQInstanceGuard(std::string folder) : folder_(std::move(folder)), peers_(std::make_shared<int>(0)) {}

PQInstanceGuard::~PQInstanceGuard() {
  // The socket goes before the lock, so whoever takes the lock next finds no listener of ours.
  if (server_) server_->close();
  server_.reset();
  if (lock_) lock_->unlock();
}

std::string PQInstanceGuard::lockPath() const { return folder_.empty() ? folder_ : folder_ + "/instance.lock"; }

std::string PQInstanceGuard::socketPath() const { return folder_.empty() ? folder_ : folder_ + "/instance.socket"; }

bool PQInstanceGuard::listening() const { return server_ && server_->isListening(); }

void PQInstanceGuard::setRaiseHandler(std::function<void()> handler) { raiseHandler_ = std::move(handler); }

PQInstanceGuard::Claim PQInstanceGuard::claim() {
  if (claim_) return *claim_;
  if (folder_.empty()) return *(claim_ = Claim::Unguarded);

  lock_ = std::make_unique<QLockFile>(qt_path(lockPath()));
  // Held for the whole run: only a dead owner makes the lock stale, never its age.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    listen();
    return *(claim_ = Claim::First);
  }
  if (lock_->error() != QLockFile::LockFailedError) return *(claim_ = Claim::Unguarded);
  answered_ = askFirstToRaise();
  return *(claim_ = Claim::AlreadyRunning);
}

void PQInstanceGuard::listen() {
  // A crashed run's socket is still there; only the lock's holder may clear it.
  QLocalServer::removeServer(qt_path(socketPath()));
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { acceptPeers(); });
  // Not listening leaves the lock in force: later starts still end, after their patience.
  server_->listen(qt_path(socketPath()));
}

void PQInstanceGuard::acceptPeers() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (*peers_ >= kMaxPeers || !peer_is_this_user(*socket)) {
      drop(socket);
      continue;
    }
    ++*peers_;
    QObject::connect(socket, &QObject::destroyed, [peers = peers_] { --*peers; });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kIdlePeerMs, socket, [socket] { drop(socket); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      // One message per connection: whatever follows it is not read.
      QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
      const QByteArray message = socket->readAll();
      if (message.size() != 1 || message.front() != kRaiseRequest) {
        drop(socket);
        return;
      }
      socket->write(&kRaiseReply, 1);
      socket->disconnectFromServer();
      if (raiseHandler_) raiseHandler_();
    });
  }
}

bool PQInstanceGuard::askFirstToRaise() const {
  QLocalSocket socket;
  const QDeadlineTimer connectDeadline(kConnectPatienceMs);
  bool connected = false;
  while (!connected && !connectDeadline.hasExpired()) {
    socket.connectToServer(qt_path(socketPath()));
    const int attempt = static_cast<int>(std::min<qint64>(kConnectAttemptMs, connectDeadline.remainingTime()));
    connected = socket.waitForConnected(std::max(attempt, 1));
    if (!connected) {
      socket.abort();
      std::this_thread::sleep_for(kConnectRetryPause);
    }
  }
  // The folder is private, but a listener of another user is not ours to talk to either.
  if (!connected || !peer_is_this_user(socket)) return false;
  if (socket.write(&kRaiseRequest, 1) != 1 || !socket.waitForBytesWritten(kReplyPatienceMs)) return false;
  if (!socket.waitForReadyRead(kReplyPatienceMs)) return false;
  const QByteArray reply = socket.read(1);
  return reply.size() == 1 && reply.front() == kRaiseReply;
}
