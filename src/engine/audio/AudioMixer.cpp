/*
 * Keeps the mixer groups in a flat list where each names its parent by index, with Master at 0 and
 * parent -1. Volumes change through exposed parameter names, and a group's gain is the product
 * found by walking up its parents.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace eng {

AudioMixer::AudioMixer() {
  groups_.push_back({"Master", -1, "MasterVol", 0.0f, 0.0f});
  AddGroup("Music", "Master", "MusicVol");
  AddGroup("SFX", "Master", "SFXVol");
}

int AudioMixer::AddGroup(const std::string& name, const std::string& parent, const std::string& exposedParam,
                         float volumeDb) {
  if (int existing = FindGroup(name); existing >= 0) return existing;
  int p = FindGroup(parent);
  // The parent is already in the list, so its index is lower than the new one and the walk in
  // GroupGain must end at the master.
  groups_.push_back({name, p < 0 ? 0 : p, exposedParam, volumeDb, volumeDb});
  ++version_;
  return static_cast<int>(groups_.size()) - 1;
}

int AudioMixer::FindGroup(const std::string& name) const {
  if (name.empty()) return -1;
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& AudioMixer::GroupName(int group) const {
  return groups_[group >= 0 && group < groupCount() ? static_cast<size_t>(group) : 0].name;
}

// Sets every group that shares the parameter, whereas GetFloat reads the first. A NaN or infinite
// value becomes silence.
bool AudioMixer::SetFloat(const std::string& param, float db) {
  bool found = false;
  for (auto& g : groups_)
    if (!g.exposed.empty() && g.exposed == param) {
      g.db = std::isfinite(db) ? db : kSilenceDb;
      found = true;
    }
  if (found) ++version_;
  return found;
}

bool AudioMixer::GetFloat(const std::string& param, float* db) const {
  for (auto& g : groups_)
    if (!g.exposed.empty() && g.exposed == param) {
      if (db) *db = g.db;
      return true;
    }
  return false;
}

bool AudioMixer::ClearFloat(const std::string& param) {
  bool found = false;
  for (auto& g : groups_)
    if (!g.exposed.empty() && g.exposed == param) {
      g.db = g.authoredDb;
      found = true;
    }
  if (found) ++version_;
  return found;
}

float AudioMixer::GroupGain(int group) const {
  if (group < 0 || group >= groupCount()) group = 0;
  float gain = 1.0f;
  // A group at -20 dB under a master at -20 dB gives 0.1 × 0.1 = 0.01.
  for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent) gain *= DbToGain(groups_[static_cast<size_t>(g)].db);
  return gain;
}

float AudioMixer::DbToGain(float db) {
  if (db <= kSilenceDb) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
  // 1e-4 is the gain at -80 dB, so this mirrors DbToGain and keeps zero and negative gains out of
  // the logarithm.
  if (gain <= 1e-4f) return kSilenceDb;
  return 20.0f * std::log10(gain);
}

}  // namespace eng
