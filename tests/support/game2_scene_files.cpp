#include "support/game2_scene_files.h"

#include "support/iso.h"
#include "support/sb_asm.h"

namespace zt {

std::string scn_text(const std::vector<std::string> &lines, bool end, const std::string &title) {
  std::string s = "#scn" + (title.empty() ? "" : "\t" + title) + "\r\n";
  for (const std::string &l : lines) s += l + "\r\n";
  if (end) s += "#end\r\n";
  return s;
}

std::string game2_scene_image_source(int target, int map) {
  const std::string change = map == -1 ? ""
                                       : " push " + std::to_string(map) + "\n"
                                         " const1\n"
                                         " push 1\n"
                                         " native mc\n";
  return ".import jump runtime jumpCF\n" + std::string(map == -1 ? "" : ".import mc runtime mapChange\n") +
         ".main main\n"
         ".entry mapjump mapjump\n"
         "main:\n" + change + "frame:\n yield\n jmp frame\n"
         "mapjump:\n jmp cases\n"
         "exit1:\n"
         " push " + std::to_string(target) + "\n"
         " const1\n"   // its tag
         " push 1\n"   // the entry
         " const1\n"
         " push 2\n"   // two arguments
         " native jump\n"
         " end\n"
         "cases:\n switch done, 1:exit1\n"
         "done:\n end\n";
}

std::string game2_scene_name(int scene) { return scene == 7001 ? "Old Harbour" : "Lighthouse Road"; }

const std::vector<Game2File> &game2_scene_files() {
  static const std::vector<Game2File> files = [] {
    std::vector<Game2File> f;
    auto bytes = [](const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); };
    const struct {
      int scene, target;
      std::vector<std::string> lines;
      std::vector<std::string> texts;
    } scenes[] = {
        {7001,
         7002,
         {"; the quay and its keeper", "map\tmap01", "act\tpc01H2", "mot walk", "mapse\tharbour", "foot\tkon",
          "bgm\tharbour", "bgmvol 200"},
         {game2_scene_name(7001), "The keeper waves from the quay."}},
        {7002,
         7001,
         {"map\tmap01", "act\tpc001", "mapse\tharbour", "foot\tkon,grs"},
         {game2_scene_name(7002), "The lamp turns above the rocks."}},
    };
    for (const auto &s : scenes) {
      const std::string n = std::to_string(s.scene);
      f.push_back({"cf\\cf" + n + ".txt", scn_text(s.lines, true, "scene " + n)});
      f.push_back({"cf\\sc" + n + ".sb", bytes(sb_assemble(game2_scene_image_source(s.target, G2_MAP)).bytes)});
      f.push_back({"cf\\en\\sc" + n + ".sbl", bytes(sb_library(s.texts))});
    }
    unsigned seed = 700;
    for (const char *p : {"sound\\vsf\\harbour.vsf", "sound\\vsf\\harbour.prj", "sound\\smf\\harbour.vsf",
                          "sound\\smf\\harbour.prj", "sound\\smf\\harbour.mid"})
      f.push_back({p, pattern(2048 + 300, seed++)});
    return f;
  }();
  return files;
}

std::string game2_scene_rows() {
  return "# the fixture player's footstep group and a floor of our own\n"
         "player_group 0 hro\n"
         "foot_material 14 grs\n";
}

}  // namespace zt
