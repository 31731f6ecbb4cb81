#pragma once
// Checks that the loaded tables fit together and that the game can rely on them: parallel
// skin tables, one match value per object, prize values that name real items, names that
// can serve as profile keys, and the minimum sizes the match flow assumes. Every problem is
// reported as "Data/<Table>.json: /<path>: <what is wrong>".
#include <string>
#include <vector>

class StaticDataManagerTolvik;

class CatalogueValidator {
 public:
  struct Report {
    std::vector<std::string> Errors;    // the catalogue cannot be used
    std::vector<std::string> Warnings;  // playable, but probably not what the author meant
  };

  // Pool kinds the code takes by number; a catalogue row must not name one as its model.
  static const std::vector<int>& FixedPoolIds();
  // Every fixed profile key of the game; catalogue names must differ from them.
  static const std::vector<std::string>& FixedPrefKeys();

  // Expects every table to be present.
  static Report Check(const StaticDataManagerTolvik& data);
};
