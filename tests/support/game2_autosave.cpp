/*
 * Builds the disc by overwriting the scripts of two demo scenes and appending the files of a
 * third. Each replaced script starts as generated source text, gets extra steps spliced into its
 * main loop, and is then assembled into the archive entry of the same path.
 */
#include "support/game2_autosave.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/korg_module.h"
#include "support/sb_asm.h"

namespace zt {

namespace {

// The arguments are value and tag pairs followed by their count, here three (the scene, 1 and 1);
// the drop removes the call's answer.
std::string jump_to(int scene) {
  return " push " + std::to_string(scene) + "\n const1\n push 1\n const1\n push 1\n const1\n push 3\n native jump\n drop\n";
}

// `source` with its main loop's first frame followed by `steps`.
std::string after_first_frame(std::string source, const std::string &steps) {
  // The match is on exact text, so a changed label or spacing in the generated source ends in the
  // throw below.
  const std::string loop = "main:\n yield\n";
  const size_t at = source.find(loop);
  if (at == std::string::npos) throw std::runtime_error("game2_autosave_disc: a scene image without its main loop");
  return source.insert(at + loop.size(), steps);
}

std::string bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

}  // namespace

#if defined(__i386__)
GameDisc game2_autosave_disc() {
  GameDisc d = game2_disc_with_sound(1);
  // The hold loop keeps the thread from running on into the rest of the main loop after the jump
  // call.
  const std::string first = after_first_frame(game2_scene_image_source(7002, 7001, G2_MAP),
                                              jump_to(7002) + "first_hold:\n yield\n jmp first_hold\n");
  // Global 1 counts 7002's frames.
  const std::string high = after_first_frame(
      game2_scene_image_source(7001, 7002, G2_MAP),
      "high:\n pushg 1\n push 1\n add\n push 1\n stg\n yield\n pushg 1\n push " +
          std::to_string(G2_AUTOSAVE_HIGH_FRAMES) + "\n gt\n jz high\n" + jump_to(G2_AUTOSAVE_SCENE) +
          "high_hold:\n yield\n jmp high_hold\n");
  const std::string n = std::to_string(G2_AUTOSAVE_SCENE);
  const std::vector<Game2File> low = {
      {"cf\\cf" + n + ".txt", scn_text({"map\tmap01", "act\tpc001", "mapse\tharbour", "foot\tkon,grs"}, true,
                                       "scene " + n)},
      {"cf\\sc" + n + ".sb", bytes(sb_assemble(game2_scene_image_source(7001, G2_AUTOSAVE_SCENE, G2_MAP)).bytes)},
      {"cf\\en\\sc" + n + ".sbl", bytes(sb_library({"Quay Steps"}))},
  };
  // Without both replacements the chain of scenes would be broken, so a missing path throws.
  bool placed[2] = {};
  for (ArcFile &f : d.archives[0].second) {
    if (f.path == "cf/sc7001.sb") f.data = bytes(sb_assemble(first).bytes), placed[0] = true;
    if (f.path == "cf/sc7002.sb") f.data = bytes(sb_assemble(high).bytes), placed[1] = true;
  }
  if (!placed[0] || !placed[1]) throw std::runtime_error("game2_autosave_disc: the demo disc lacks a scene image");
  for (ArcFile &f : game2_file_entries(low)) d.archives[0].second.push_back(std::move(f));
  return d;
}
#endif

}  // namespace zt
