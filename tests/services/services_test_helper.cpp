// A second process for the test over two launches:
//   launch   starts like the application: fills the platform values, makes the
//            notification manager and waits for its feed; prints
//            "launch-count=N picked=NAME" (or "picked=none") and records the
//            picked notification as shown. Exit status 1 when no feed came.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "pqplatform/main_executor.h"
#include "pqplatform/notification_center.h"
#include "pqplatform/run_loop_executor.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqservices/PQPullNotificationStorage.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) != "launch") {
    std::fprintf(stderr, "usage: %s launch\n", argv[0]);
    return 2;
  }
  auto executor = std::make_shared<pq::RunLoopExecutor>();
  pq::set_main_executor(executor);

  bool ready = false;
  pq::NotificationCenter::defaultCenter().addObserver(PQPullNotificationManager::kReadyNotification, &ready,
                                                      [&](const void*) {
                                                        ready = true;
                                                        executor->stop();
                                                      });
  PQPullNotificationManager::platformInformationDictionary()["product"] = pq_platform_product_code();
  PQPullNotificationManager::platformInformationDictionary()["build"] = pq_bundle_build_number();
  PQPullNotificationManager& manager = PQPullNotificationManager::sharedManager();

  int watchdog = 0;
  executor->postAfter(20.0, &watchdog, [&] { executor->stop(); });
  executor->run();
  if (!ready) {
    std::printf("no feed (status %" PRIu64 ")\n", manager.statusCode());
    return 1;
  }
  const auto picked = manager.evaluateNotifications();
  std::printf("launch-count=%" PRId64 " picked=%s\n",
              PQPullNotificationStorage::sharedStorage()->storageValueForKey("launch-count"),
              picked ? picked->name().value_or("").c_str() : "none");
  if (picked) picked->didRun();
  return 0;
}
