#pragma once
// Named mixer groups in a tree under "Master", each with a volume in decibels that can be
// exposed as a named parameter ("MusicVol"). −80 dB and below is silence. A source routed
// to a group is heard at the product of the gains from its group up to the master.
#include <string>
#include <vector>

namespace eng {

class AudioMixer {
 public:
  static constexpr float kSilenceDb = -80.0f;

  // The game's default layout: Master ("MasterVol") with Music ("MusicVol") and SFX
  // ("SFXVol") under it, all at 0 dB.
  AudioMixer();

  // Adds a group under `parent` (the master when empty or unknown); returns its index.
  // An existing name returns the existing group.
  int AddGroup(const std::string& name, const std::string& parent = {}, const std::string& exposedParam = {},
               float volumeDb = 0.0f);
  // Index of a group by name, -1 when unknown.
  int FindGroup(const std::string& name) const;
  const std::string& GroupName(int group) const;
  int groupCount() const { return static_cast<int>(groups_.size()); }

  // Exposed parameters, in dB. False when no group exposes `param`.
  bool SetFloat(const std::string& param, float db);
  bool GetFloat(const std::string& param, float* db) const;
  // Back to the authored volume.
  bool ClearFloat(const std::string& param);

  // Linear gain of a group including its ancestors (an unknown group is the master).
  float GroupGain(int group) const;
  // Bumps on every volume change, so the audio system can skip unchanged frames.
  unsigned version() const { return version_; }

  static float DbToGain(float db);
  static float GainToDb(float gain);

 private:
  struct Group {
    std::string name;
    int parent;
    std::string exposed;
    float authoredDb;
    float db;
  };
  std::vector<Group> groups_;
  unsigned version_ = 1;
};

}  // namespace eng
