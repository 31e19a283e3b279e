// A second process for the settings tests:
//   get KEY            prints the stored value as JSON, or "absent"
//   set KEY JSON       stores the value
//   launch IN OUT SAVE starts like a program, prints the score keeper's
//                      launch count and totals, adds IN/OUT, saves when SAVE is 1
//   fill PREFIX N      stores PREFIX0 = 0 ... PREFIX<N-1> = N-1, one save each
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pqcore/PQLog.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "get" && argc == 3) {
    const auto value = pq::UserDefaults::standard()->objectForKey(argv[2]);
    std::printf("%s\n", value ? value->dump().c_str() : "absent");
    return 0;
  }
  if (command == "set" && argc == 4) {
    const auto value = nlohmann::json::parse(argv[3], nullptr, false);
    if (value.is_discarded()) return 2;
    pq::UserDefaults::standard()->setObject(argv[2], value);
    return pq::UserDefaults::standard()->lastSaveSucceeded() ? 0 : 1;
  }
  if (command == "launch" && argc == 5) {
    pq_stamp_launch_time();
    pq_setup_logging();
    const auto keeper = PQScoreKeeper::sharedScoreKeeper();
    const PQIOCount totals = keeper->totals();
    std::printf("launch=%llu in=%llu out=%llu\n", static_cast<unsigned long long>(keeper->launchCount()),
                static_cast<unsigned long long>(totals.totalInput),
                static_cast<unsigned long long>(totals.totalOutput));
    keeper->addInputBytes(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
    if (std::string(argv[4]) == "1") keeper->saveScore();
    return 0;
  }
  if (command == "fill" && argc == 4) {
    const auto store = pq::UserDefaults::standard();
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < count; ++i) store->setInteger(argv[2] + std::to_string(i), i);
    return store->lastSaveSucceeded() ? 0 : 1;
  }
  std::fprintf(stderr, "usage: %s get KEY | set KEY JSON | launch IN OUT SAVE | fill PREFIX N\n", argv[0]);
  return 2;
}
