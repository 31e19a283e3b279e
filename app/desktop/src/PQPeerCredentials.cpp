/*
 * Reads the peer's credentials through the SO_PEERCRED socket option; a failed or short answer
 * gives no user id.
 */
#include "PQPeerCredentials.h"

#include <sys/socket.h>

std::optional<uid_t> pq_peer_uid(int socket_fd) {
  if (socket_fd < 0) return std::nullopt;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}
