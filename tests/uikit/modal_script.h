#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include "pquikit/modal.h"

namespace pq::test {

// Plays a user's part in a modal session the test is about to open: `steps` runs once the
// session's event loop turns. Should the session still be open after the time-out, the
// test fails and the session is ended, so a faulty dialog cannot hang the tests.
class ModalScript {
 public:
  explicit ModalScript(std::function<void()> steps, int timeoutMs = 10000) {
    start_.setSingleShot(true);
    QObject::connect(&start_, &QTimer::timeout, std::move(steps));
    start_.start(0);
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [] {
      if (!pq::kit::ModalSession::isOpen()) return;
      ADD_FAILURE() << "a modal session was left open";
      pq::kit::ModalSession::stop(pq::kit::kModalResponseAbort);
    });
    guard_.start(timeoutMs);
  }

 private:
  QTimer start_;
  QTimer guard_;
};

}  // namespace pq::test
