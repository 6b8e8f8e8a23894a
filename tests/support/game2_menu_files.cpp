#include "support/game2_menu_files.h"

#include <cstdint>
#include <cstring>

#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/txd_table.h"

namespace zt {

std::string game2_card_data() {
  std::string img(4096, '\0');
  for (size_t i = 0; i < img.size(); ++i) img[i] = (char)(i * 7 + 3);
  // The icons' area at 1088; three icons of 512 bytes.
  const uint32_t w[5] = {1088, 0, 512, 1024, 1536};
  memcpy(&img[0], w, sizeof w);
  return img;
}

std::string game2_location_txd() {
  std::vector<std::string> t;
  for (int i = 1; i <= 80; ++i) t.push_back("Place " + std::to_string(i));
  return txd_table(t);
}

std::vector<ArcFile> game2_menu_files() {
  ZhrDesc skeleton;
  skeleton.joints = 2;  // the two roots and nothing more
  skeleton.faces = 0;
  skeleton.dynamics = 0;
  skeleton.locator_ids = {};
  const std::string hierarchy = zhr_file(skeleton);
  const std::string motion = anim_table({zac_file(zac_swaying(2))});
  std::vector<ArcFile> files = {
      {GAME2_MAIN_MENU_TXD_PATH, game2_main_menu_txd(), false, 0},
      {GAME2_TUTORIAL_TXD_PATH, game2_tutorial_txd(), false, 0},
      {GAME2_LOCATION_TXD_PATH, game2_location_txd(), false, 0},
      {"carddata.bin", game2_card_data(), false, 0},
      {"nerumato/model/midle.zhr", hierarchy, false, 0},
      {"nerumato/model/front.zhr", hierarchy, false, 0},
      {"nerumato/model/menubg.zap", motion, false, 0},
  };
  for (const char *name : {"back", "midle", "front"}) {
    files.push_back({std::string("nerumato/model/") + name + ".pxy", pxy_box_model(), false, 0});
    files.push_back({std::string("nerumato/model/") + name + ".txy", txy_box_texture(), false, 0});
  }
  // The party page's two decorations: small dark boxes low in the corners,
  // so the background's boxes show around them and the names over them.
  for (const char *name : {"atk", "rsv"}) {
    files.push_back({std::string("nerumato/model/") + name + ".pxy", pxy_plain_box_model(0x80282828u, 0.05f), false, 0});
    files.push_back({std::string("nerumato/model/") + name + ".txy", txy_box_texture(), false, 0});
  }
  return files;
}

}  // namespace zt
