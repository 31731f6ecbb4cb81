// mapbuilder: turns map blueprints (content/Maps/*.json) into scene files.
//
//   mapbuilder [--data DIR] [--out DIR] [--check] BLUEPRINT.json...
//
// --data  the content "Data" folder whose MapDatabase and RoomMatchDatabase the maps are
//         checked against (point counts, room types); without it those checks are skipped
// --out   where Map<Name>.json scenes are written (default: the current folder)
// --check only check, write nothing
// Every problem is reported as "file: /path/in/blueprint: what is wrong"; when any
// blueprint has an error nothing is written and the exit status is 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Blueprint.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string dataDir, outDir = ".";
  bool checkOnly = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--data" || a == "--out") && i + 1 < argc) (a == "--data" ? dataDir : outDir) = argv[++i];
    else if (a == "--check") checkOnly = true;
    else if (a == "-h" || a == "--help") {
      std::puts("usage: mapbuilder [--data DIR] [--out DIR] [--check] BLUEPRINT.json...");
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "mapbuilder: unknown option %s (try --help)\n", a.c_str());
      return 2;
    } else files.push_back(a);
  }
  if (files.empty()) {
    std::fputs("mapbuilder: no blueprint given (try --help)\n", stderr);
    return 2;
  }

  mapbuilder::Report report;
  mapbuilder::Catalogue cat;
  if (!dataDir.empty()) cat = mapbuilder::ReadCatalogue(dataDir, report);

  struct Built {
    std::string name, text;
  };
  std::vector<Built> built;
  for (const std::string& f : files) {
    std::ifstream in(f);
    if (!in) {
      report.errors.push_back(f + ": cannot be read");
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    mapbuilder::Report one;
    mapbuilder::Blueprint bp = mapbuilder::ReadBlueprint(ss.str(), f, one);
    if (one.ok()) mapbuilder::Validate(bp, cat, one);
    if (one.ok()) {
      int spots = 0, minFree = 0;
      for (auto& r : bp.rooms) {
        int n = static_cast<int>(r.spots.size());
        spots += n;
        minFree += n - (2 * n) / 3;
      }
      std::printf("%s: %zu rooms, %zu doors, %d spots (at least %d free), %zu jumps -> %s\n", bp.name.c_str(), bp.rooms.size(),
                  bp.doors.size(), spots, minFree, bp.jumps.size(), mapbuilder::ScenePath(bp).c_str());
      built.push_back({bp.name, mapbuilder::WriteScene(bp)});
    }
    report.errors.insert(report.errors.end(), one.errors.begin(), one.errors.end());
    report.warnings.insert(report.warnings.end(), one.warnings.begin(), one.warnings.end());
  }
  for (auto& w : report.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
  for (auto& e : report.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
  if (!report.ok()) {
    std::fprintf(stderr, "mapbuilder: %zu error(s); no scene written\n", report.errors.size());
    return 1;
  }
  if (checkOnly) return 0;
  std::error_code ec;
  fs::create_directories(outDir, ec);
  for (auto& b : built) {
    fs::path p = fs::path(outDir) / ("Map" + b.name + ".json");
    fs::path tmp = p;
    tmp += ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary);
      out << b.text;
      if (!out) {
        std::fprintf(stderr, "mapbuilder: cannot write %s\n", tmp.string().c_str());
        return 1;
      }
    }
    fs::rename(tmp, p, ec);
    if (ec) {
      std::fprintf(stderr, "mapbuilder: cannot write %s: %s\n", p.string().c_str(), ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
