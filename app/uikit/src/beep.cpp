/*
 * Sounds the system beep through QApplication unless a handler is installed, which then runs
 * instead; installing an empty function restores the beep.
 */
#include "pquikit/beep.h"

#include <QApplication>

namespace pq::kit {

namespace {

std::function<void()>& beepHandler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void beep() {
  if (const auto& handler = beepHandler()) {
    handler();
    return;
  }
  QApplication::beep();
}

void setBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

}  // namespace pq::kit
