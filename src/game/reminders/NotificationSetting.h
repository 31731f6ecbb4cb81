#pragma once
// The authored daily reminders: a text and the local time of day it is shown at. The list
// is authored on the AlarmManager and can be replaced by the remote setting, both as
//   {"settings": [{"NotificationString": "...", "Hour": 20, "Minute": 0}, ...]}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class JsonNode;
}

struct NotificationSetting {
  std::string NotificationString;
  int Hour = 0;    // 0-23, local
  int Minute = 0;  // 0-59
};

struct ListNotificationSetting {
  std::vector<NotificationSetting> settings;

  // Throws eng::ContentError naming the member when `node` is not a settings list: every
  // entry needs a text, an hour 0-23 and a minute 0-59.
  static ListNotificationSetting FromJson(const eng::JsonNode& node);
  // The same over a text; nullopt with *error filled when it is not JSON of a settings list.
  static std::optional<ListNotificationSetting> Parse(std::string_view text, const std::string& source,
                                                      std::string* error);
  std::string ToJson() const;
};
