/*
 * Opens the notification service on its file under the data directory, with no game world around
 * it, and prints the schedule to stdout. A build without the service says so on stderr and returns
 * 2 instead of 0.
 */
#include "ListNotifications.h"

#include <cstdio>
#include <filesystem>

#if HS_HAVE_SDK_NOTIFICATIONS
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "sdk/notifications/LocalNotifications.h"
#endif

namespace app {

int ListNotifications(const std::string& dataDir) {
#if HS_HAVE_SDK_NOTIFICATIONS
  eng::Log log;
  eng::SystemClock clock;
  sdk::notifications::LocalNotificationService service(
      std::filesystem::path(dataDir) / sdk::notifications::LocalNotificationService::kFileName, log,
      [&clock] { return clock.Now(); });
  std::fputs(sdk::notifications::FormatScheduled(service.Scheduled()).c_str(), stdout);
  return 0;
#else
  (void)dataDir;
  std::fputs("hideseek: this build has no local-notification service\n", stderr);
  return 2;
#endif
}

}  // namespace app
