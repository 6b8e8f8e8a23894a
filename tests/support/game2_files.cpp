#include "support/game2_files.h"

#include "support/game2_collision.h"
#include "support/iso.h"
#include "support/pxy_model.h"

namespace zt {

std::string game2_file_rows() {
  return "# the second game's file groups (fixture rows: group/position base-name)\n"
         "file_group 0/1 pc001\n"
         "file_group 0/2 pc01H2\n"
         "file_group 0/3 npc7\n"
         "file_group 0/4 pc004\n"
         "file_group 0/5 pc005\n"
         "file_group 0/6 pc006\n"
         "file_group 0/8 pc008\n"
         "file_group 9/1 map01\n"
         "file_group 10/1 walk\n"
         "file_group 10/65 common\n"
         "file_group 12/1 box01\n"
         "file_group 12/2 lamp01\n"
         "file_group 13/1 cf7001\n"
         "zap_group 0 share.zap 0x10004 -1\n";
}

std::string game2_map_model() {
  PxyModelDesc map;
  map.name = "MAP01";
  map.nodes = {PxyNodeDesc{"ground"}};
  map.parts.clear();
  return pxy_with_second_model(pxy_model(map), pxy_box_model());
}

const std::vector<Game2File> &game2_files() {
  static const std::vector<Game2File> files = [] {
    std::vector<Game2File> f;
    unsigned seed = 400;
    auto add = [&](const std::string &path, size_t n) { f.push_back({path, pattern(n, seed++)}); };
    for (const char *pc : {"pc001", "pc01H2", "npc7", "pc004", "pc005"}) {
      const std::string base = std::string("model\\char\\pc\\") + pc;
      add(base + ".pxy", 3000);
      if (std::string(pc) != "pc005") add(base + ".txy", 700);
      add(base + ".zhr", 130);
      add(base + ".epf", 64);
    }
    // Larger than a player slot by its directory entry alone: the disc
    // stays small, and nothing ever reads it whole.
    add("model\\char\\pc\\pc006.pxy", 100);
    f.back().claimed = 900000;
    add("model\\char\\pc\\pc008.pxy", 2000);
    add("model\\char\\pc\\pc008.txy", 500);
    f.back().claimed = 0xFFFFFF;  // the most a directory entry can claim
    add("motion\\pc001.zap", 100);
    add("motion\\pc0100.zap", 200);
    add("motion\\man.zap", 300);
    add("motion\\share.zap", 400);
    add("motion\\walk.fap", 2100);
    add("motion\\common.zap", 5000);
    add("model\\mobj\\box01.pxy", 2500);
    add("model\\mobj\\box01.txy", 260);
    add("model\\map\\map01.bin", 1000);
    add("model\\map\\en\\map01.sbl", 90);
    f.push_back({"model\\map\\map01.id", game2_map7001_id()});  // the ground under scene 7001
    ++seed;
    ++seed;
    f.push_back({"model\\map\\map01.txy", txy_box_texture()});
    ++seed;
    f.push_back({"model\\map\\map01.pxy", game2_map_model()});
    add("cf\\cf7001.ene", 333);
    // The cut-scene's actor: the box as a model of its own.
    f.push_back({"model\\mobj\\lamp01.pxy", pxy_box_model()});
    f.push_back({"model\\mobj\\lamp01.txy", txy_box_texture()});
    return f;
  }();
  return files;
}

std::string game2_file(const std::string &path) {
  for (const Game2File &f : game2_files())
    if (f.path == path) return f.data;
  return "";
}

std::vector<ArcFile> game2_file_entries() { return game2_file_entries(game2_files()); }

std::vector<ArcFile> game2_file_entries(const std::vector<Game2File> &files) {
  std::vector<ArcFile> entries;
  for (const Game2File &f : files) {
    std::string p = f.path;
    for (char &c : p)
      if (c == '\\') c = '/';
    entries.push_back({p, f.data, f.claimed != 0, f.claimed});
  }
  return entries;
}

}  // namespace zt
