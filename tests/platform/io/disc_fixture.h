// The disc images the disc and CD call tests share: nested folders, a deep
// folder, a folder spanning several directory sectors, and a dual-layer disc.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/io/disc.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/second_program.h"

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

// The second game's two synthetic discs.
inline const std::string &game2_image(int disc) {
  static const std::string images[2] = {zt::game_disc_image(zt::game2_disc(1)),
                                        zt::game_disc_image(zt::game2_disc(2))};
  return images[disc == 2 ? 1 : 0];
}

// For one scope, the second program on disc 1: ZORV_ISO and ZORV_ISO2 as
// given (null: unset), no image open, no tray change. The choices before,
// no variables and no image afterwards.
class TwoDiscs {
 public:
  TwoDiscs(const char *iso, const char *iso2) {
    set("ZORV_ISO", iso);
    set("ZORV_ISO2", iso2);
    pc_cd_disc = 1;
    pc_tray_changed = 0;
    pc_iso_reset();
  }
  ~TwoDiscs() {
    unsetenv("ZORV_ISO");
    unsetenv("ZORV_ISO2");
    pc_cd_disc = 1;
    pc_tray_changed = 0;
    pc_iso_reset();
  }
  TwoDiscs(const TwoDiscs &) = delete;
  TwoDiscs &operator=(const TwoDiscs &) = delete;

  static void set(const char *name, const char *value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  zt::SecondProgram program_;
};

}  // namespace zt_disc
