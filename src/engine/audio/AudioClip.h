#pragma once
// A decoded sound: 16-bit PCM, interleaved, at the file's own rate and channel count.
// Clips load from WAV (PCM 8/16/24/32-bit or 32-bit float) and Ogg Vorbis files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  // frames × channels; empty for a clip read for its length only
  size_t framesWithoutSamples = 0;  // the length of a clip read without its samples (ReadInfo)

  size_t frames() const {
    if (samples.empty()) return framesWithoutSamples;
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  // Length in seconds.
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }

  // Decodes a whole file's bytes; null with *error filled when it is not a clip we read.
  static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string* error);
  static std::shared_ptr<AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                              std::string* error);
  static std::shared_ptr<AudioClip> DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                              std::string* error);
  // Reads a file's format and length and leaves its samples out, for runs whose output
  // plays nothing (the audio system keeps time from the length). Refuses what Decode
  // refuses, except an Ogg stream damaged after its headers (found only by decoding).
  static std::shared_ptr<AudioClip> ReadInfo(const std::vector<uint8_t>& bytes, const std::string& name,
                                             std::string* error);
  // Writes 16-bit PCM WAV bytes (used by the sound generator and tests).
  static std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels);
};

}  // namespace eng
