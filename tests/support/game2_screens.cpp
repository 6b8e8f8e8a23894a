/*
 * Builds variants of the demo disc by editing entries of its first archive in memory. Two add one
 * line to scene 7002's resource script through a shared helper; the third replaces scene 7001's
 * image with a newly assembled one. A disc that lacks the expected entry makes them throw, so a
 * test does not run on an unchanged disc.
 */
#include "support/game2_screens.h"

#include <stdexcept>

#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/game2_title_files.h"
#include "support/korg_module.h"
#include "support/sb_asm.h"

namespace zt {

namespace {

// The demo disc with `entry` put last in scene 7002's resource script.
GameDisc with_scene_7002_entry(const std::string &entry) {
  GameDisc d = game2_disc_with_sound(1);
  bool script = false;
  for (ArcFile &f : d.archives[0].second)
    if (f.path == "cf/cf7002.txt") {
      // Last, before the script's end.
      const size_t end = f.data.rfind("#end\r\n");
      // A packed file's bytes are not the script's text, so it is left alone. Leaving the loop
      // here keeps `script` false, which leads to the throw below.
      if (end == std::string::npos || f.packed) break;
      f.data.insert(end, entry);
      script = true;
    }
  if (!script) throw std::runtime_error("the demo disc has no resource script for scene 7002");
  return d;
}

}  // namespace

GameDisc game2_intermission_disc() {
  GameDisc d = with_scene_7002_entry("save\t0\r\n");
  d.archives[0].second.push_back({"dovrin/im.bin", game2_offset_table_file({game2_word_jpeg(game2_intermission_word())}),
                                  false, 0});
  return d;
}

GameDisc game2_disc_change_disc() { return with_scene_7002_entry("disk\t2\r\n"); }

GameDisc game2_new_party_disc() {
  GameDisc d = game2_disc_with_sound(1);
  const std::vector<uint8_t> image = sb_assemble(game2_scene_image_source(7002, 7001, G2_MAP, -1, true)).bytes;
  for (ArcFile &f : d.archives[0].second)
    if (f.path == "cf/sc7001.sb") {
      f.data.assign(image.begin(), image.end());
      return d;
    }
  throw std::runtime_error("game2_new_party_disc: the demo disc has no cf/sc7001.sb");
}

}  // namespace zt
