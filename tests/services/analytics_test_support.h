#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pqservices/PQAnalyticsSender.h"

// Seconds since the reference date of a calendar time given in UTC.
double reference_time_utc(int year, unsigned month, unsigned day, int hour, int minute);

// What a sender reads of the system, held by the test and changeable between calls.
struct FakeSystem {
  static constexpr std::array<uint8_t, 6> kRandomBytes{0x01, 0x23, 0xab, 0xff, 0x00, 0x9c};

  double now = reference_time_utc(2014, 2, 14, 12, 0);
  int64_t utcOffset = 0;
  bool randomWorks = true;
  int randomCalls = 0;
  std::string osReleasePath = "/nonexistent/os-release";

  // Functions that read this object: it must outlive the sender.
  PQAnalyticsSender::Environment environment();
};
