#include "game/api/LogEventManager.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace API::LogEvent {

namespace {
std::string FormatValue(const Parameter::ValueType& v) {
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", std::get<double>(v));
  return buf;
}
}  // namespace

void LogEventManager::Awake() {
  if (Ins && Ins != this) {
    // A manager from an earlier scene stays in charge.
    world().log().SetEnabled(IsUseDebug);
    world().Destroy(transform()->root()->gameObject());
    return;
  }
  Ins = this;
  world().DontDestroyOnLoad(transform()->root()->gameObject());
  world().log().SetEnabled(IsUseDebug);
}

void LogEventManager::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

void LogEventManager::Deserialize(const eng::JsonNode& fields, eng::LoadContext&) {
  IsUseFirebaseLogEvent = fields.GetBool("IsUseFirebaseLogEvent", IsUseFirebaseLogEvent);
  IsUseAdjust = fields.GetBool("IsUseAdjust", IsUseAdjust);
  IsUseFacebook = fields.GetBool("IsUseFacebook", IsUseFacebook);
  IsUseDebug = fields.GetBool("IsUseDebug", IsUseDebug);
  AdjustFirstOpenEventId = fields.GetString("AdjustFirstOpenEventId", AdjustFirstOpenEventId);
}

std::string LogEventManager::NormalizeEventName(std::string_view eventName) {
  std::string out;
  out.reserve(eventName.size());
  bool inRun = false;
  for (char c : eventName) {
    bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (lower || upper || digit) {
      out.push_back(upper ? static_cast<char>(c - 'A' + 'a') : c);
      inRun = false;
    } else if (!inRun) {
      out.push_back('_');
      inRun = true;
    }
  }
  return out;
}

void LogEventManager::LogFirebaseEvent(const std::string& eventName) { Send(eventName, nullptr, 0); }

void LogEventManager::LogFirebaseEvent(const std::string& eventName, const std::vector<Parameter>& param) {
  Send(eventName, param.data(), param.size());
}

void LogEventManager::LogFirebaseEvent(const std::string& eventName, std::initializer_list<Parameter> param) {
  Send(eventName, param.begin(), param.size());
}

void LogEventManager::LogFirebaseEvent(const std::string& eventName, const Parameter& param) {
  Send(eventName, &param, 1);
}

void LogEventManager::Send(const std::string& eventName, const Parameter* params, size_t count) {
  std::string line = "LogEvent " + NormalizeEventName(eventName);
  for (size_t i = 0; i < count; ++i) line += " " + params[i].Name + "=" + FormatValue(params[i].Value);
  world().log().Info(line);
}

void RegisterLogEventManager(eng::World& world) {
  world.registry().Register<LogEventManager>();
}

}  // namespace API::LogEvent
