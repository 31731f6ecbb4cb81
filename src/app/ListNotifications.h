#pragma once
// hideseek --list-notifications: what the reminders have scheduled, without starting the game.
#include <string>

namespace app {

// Prints the local notifications kept in `dataDir`, soonest first, in the machine's local
// time; returns the exit code.
int ListNotifications(const std::string& dataDir);

}  // namespace app
