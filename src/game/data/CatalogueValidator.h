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

  // A catalogue row must not name a fixed pool kind (FixedPoolIds.h) as its model.
  // Catalogue names must also differ from every fixed profile key (PrefKeys::FixedKeys()).

  // Expects every table to be present.
  static Report Check(const StaticDataManagerTolvik& data);
};
