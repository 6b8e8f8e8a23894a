#include "support/game_disc.h"

namespace zt {

const char game1_boot_file[] = "SLUS_971.03";

std::string game1_disc(const std::vector<IsoFile> &extra) {
  std::vector<IsoFile> files = {
      {"SYSTEM.CNF", std::string("BOOT2 = cdrom0:\\") + game1_boot_file + ";1\r\n", ""},
      {game1_boot_file, pattern(GAME1_BOOT_FILE_BYTES, 9), ""},
  };
  files.insert(files.end(), extra.begin(), extra.end());
  return iso_image(files);
}

}  // namespace zt
