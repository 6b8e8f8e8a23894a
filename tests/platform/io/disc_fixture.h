// The disc images the disc and CD call tests share: nested folders, a deep
// folder, a folder spanning several directory sectors, and a dual-layer disc.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/io/disc.h"
#include "support/iso.h"

namespace zt_disc {

using zt::pattern;

inline const std::vector<zt::IsoFile> &disc_files() {
  static const std::vector<zt::IsoFile> files = [] {
    std::vector<zt::IsoFile> f = {
        {"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_971.03;1\r\n", ""},
        {"MOVIE/OPEN.PSS", pattern(3 * 2048 + 700, 1), ""},
        {"MOVIE/END.PSS", pattern(2048, 2), ""},
        {"A/B/C/D/E/F/G/DEEP.BIN", pattern(5000, 3), ""},
    };
    // Enough records that the folder takes several directory sectors.
    for (int i = 0; i < 40; ++i) f.push_back({"MANY/FILE" + std::to_string(100 + i) + ".DAT", pattern(100, 10 + i), ""});
    return f;
  }();
  return files;
}

inline const zt::IsoFile &disc_file(const std::string &path) {
  for (const auto &f : disc_files())
    if (f.path == path) return f;
  abort();
}

inline const std::vector<zt::IsoFile> &layer0_files() {
  static const std::vector<zt::IsoFile> f = {{"SYSTEM.CNF", "layer zero\n", ""}, {"L0.BIN", pattern(4096, 4), ""}};
  return f;
}

inline const std::vector<zt::IsoFile> &layer1_files() {
  static const std::vector<zt::IsoFile> f = {{"MOVIE/L1.PSS", pattern(2 * 2048 + 10, 5), ""},
                                             {"L1.BIN", pattern(300, 6), ""}};
  return f;
}

// Points the disc module at `path` (opened again on next use).
inline void use_image(const std::string &path) {
  setenv("ZORV_ISO", path.c_str(), 1);
  pc_iso_reset();
}

// A path where no image is.
inline const char *missing_image() { return "/nonexistent/zorv-no-disc.iso"; }

inline void no_image() { use_image(missing_image()); }

}  // namespace zt_disc
