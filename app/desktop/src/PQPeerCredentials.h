#pragma once

#include <sys/types.h>

#include <optional>

// The user id of the process at the other end of a connected local socket, as
// the kernel recorded it at connect time; none when it cannot tell.
std::optional<uid_t> pq_peer_uid(int socket_fd);
