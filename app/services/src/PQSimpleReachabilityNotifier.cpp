/*
 * Tells whether a TCP connection to a host can be opened and, while notifications are on, asks
 * again at intervals and posts a notification when the answer changes. Probes run on a queue of
 * their own because name lookup blocks; their answers return to the main thread, where they race a
 * time-out. Each answer schedules the next probe, and a generation number cuts off chains that
 * belong to an earlier start.
 */
#include "pqservices/PQSimpleReachabilityNotifier.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "main_thread_post.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/notification_center.h"
#include "pqplatform/reference_time.h"

namespace {

// One question; answered by the probe or by its time-out, whichever comes first.
struct Query {
  std::function<void(bool)> answer;
  bool answered = false;  // main thread only

  void settle(bool reachable) {
    // Both the probe and the time-out end up here; the later one finds the question settled and
    // does nothing.
    if (answered) return;
    answered = true;
    if (const auto executor = pq::main_executor()) executor->cancel(this);
    answer(reachable);
  }
};

// The deadline is a point on the monotonic clock, not a duration, so several attempts can share
// it.
bool connect_within(const addrinfo& address, double deadline) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return false;
  bool connected = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    for (;;) {
      // Worked out afresh in each round, so a poll interrupted by a signal does not lengthen the
      // wait.
      const double left = deadline - pq::monotonic_seconds();
      if (left <= 0) break;
      pollfd waiting{fd, POLLOUT, 0};
      // Rounded up: 0.4 ms left becomes 1, where cutting it to 0 would make poll return at once.
      const int ready = poll(&waiting, 1, static_cast<int>(std::ceil(left * 1000.0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0) {
        int error = 0;
        socklen_t length = sizeof error;
        // A writable socket only means that the attempt has ended; SO_ERROR tells whether it
        // succeeded.
        connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
      }
      break;
    }
  }
  close(fd);
  return connected;
}

}  // namespace

std::shared_ptr<PQSimpleReachabilityNotifier> PQSimpleReachabilityNotifier::create(const std::string& host) {
  return create(host, connectProbe);
}

std::shared_ptr<PQSimpleReachabilityNotifier> PQSimpleReachabilityNotifier::create(const std::string& host,
                                                                                   Probe probe) {
  auto parsed = PQServiceEndpoints::parseHost(host);
  // Callers get null for a host that does not parse or for an empty probe.
  if (!parsed || !probe) return nullptr;
  return std::make_shared<PQSimpleReachabilityNotifier>(Key{}, std::move(*parsed), std::move(probe));
}

PQSimpleReachabilityNotifier::PQSimpleReachabilityNotifier(Key, PQServiceHost host, Probe probe)
    : host_(std::move(host)), probe_(std::move(probe)), queue_("pq.reachability") {}

PQSimpleReachabilityNotifier::~PQSimpleReachabilityNotifier() { stopNotifications(); }

bool PQSimpleReachabilityNotifier::connectProbe(const PQServiceHost& host, double timeout) {
  // One deadline covers all addresses of the host, so a slow first address leaves less time for
  // the next. The name lookup itself is not bounded by it.
  const double deadline = pq::monotonic_seconds() + timeout;
  std::string name = host.name;
  // getaddrinfo wants an IPv6 address without brackets: "[::1]" becomes "::1".
  if (name.size() > 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), std::to_string(host.port).c_str(), &hints, &found) != 0) return false;
  bool reachable = false;
  for (const addrinfo* address = found; address != nullptr && !reachable; address = address->ai_next)
    reachable = connect_within(*address, deadline);
  freeaddrinfo(found);
  return reachable;
}

void PQSimpleReachabilityNotifier::hasConnection(std::function<void(bool)> answer) {
  const auto executor = pq::services::main_executor_or_report("a reachability answer");
  // Without a main executor the answer is never called.
  if (!executor) return;
  auto query = std::make_shared<Query>(Query{std::move(answer)});
  // Bounds the wait for the caller even when the probe is stuck in name lookup; the query pointer
  // is the key that settle cancels.
  executor->postAfter(kProbeTimeout, query.get(), [query] { query->settle(false); });
  // The job takes copies of the probe and the host, so it does not need the notifier to stay
  // alive.
  queue_.async([probe = probe_, host = host_, query] {
    const bool reachable = probe(host, kProbeTimeout);
    pq::services::post_to_main([query, reachable] { query->settle(reachable); }, "a reachability answer");
  });
}

void PQSimpleReachabilityNotifier::startNotifications() {
  if (isNotifying_) return;
  isNotifying_ = true;
  ++generation_;
  probeForChange();
}

void PQSimpleReachabilityNotifier::stopNotifications() {
  if (!isNotifying_) return;
  isNotifying_ = false;
  ++generation_;
  if (const auto executor = pq::main_executor()) executor->cancel(this);
}

void PQSimpleReachabilityNotifier::probeForChange() {
  // A weak pointer, so a waiting answer or timer does not keep the notifier alive.
  const std::weak_ptr<PQSimpleReachabilityNotifier> weak = weak_from_this();
  const uint64_t generation = generation_;
  hasConnection([weak, generation](bool reachable) {
    const auto self = weak.lock();
    // The flag alone would miss a stop followed by a new start: the generation goes from 1 to 3,
    // and the answer belonging to 1 is dropped.
    if (!self || !self->isNotifying_ || self->generation_ != generation) return;
    // The first answer only sets the base for comparison. Stopping does not clear it, so a change
    // during a pause is posted after the next start.
    const bool changed = self->lastKnown_ && *self->lastKnown_ != reachable;
    self->lastKnown_ = reachable;
    if (changed)
      pq::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, self.get());
    // The next probe is timed from this answer, so probes never pile up behind a slow one.
    if (const auto executor = pq::main_executor())
      executor->postAfter(kNotificationInterval, self.get(), [weak, generation] {
        // Checked again, because an observer may have stopped the notifier during the post, before
        // this timer was set.
        const auto again = weak.lock();
        if (again && again->isNotifying_ && again->generation_ == generation) again->probeForChange();
      });
  });
}
