// The second game's field scenes on the demo disc: the resource scripts
// ("#scn") of scenes 7001 and 7002, their script images and English
// libraries (texts of our own), the sound banks and music they name, and
// the rows of the player's footstep group and a floor of our own.
#pragma once
#include <string>
#include <vector>

#include "support/game2_files.h"

namespace zt {

// A resource script: "#scn" with `title` on its first line, the lines, and
// "#end" unless `end` is false.
std::string scn_text(const std::vector<std::string> &lines, bool end = true, const std::string &title = "");
// The source (support/sb_asm.h) of a scene image: a main thread that yields
// each frame (after "mapChange" with `map` when that is not -1) and a
// "mapjump" entry whose one case (key 1) calls "jumpCF" with `target`.
std::string game2_scene_image_source(int target, int map = -1);
// The scene files: cf\cfNNNN.txt, cf\scNNNN.sb, cf\en\scNNNN.sbl for 7001
// and 7002, sound\vsf\harbour.{vsf,prj}, sound\smf\harbour.{vsf,prj,mid}.
const std::vector<Game2File> &game2_scene_files();
// The first text of scene n's library (its name).
std::string game2_scene_name(int scene);
// Rows of `player_group` and `foot_material`.
std::string game2_scene_rows();

}  // namespace zt
