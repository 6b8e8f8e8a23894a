// A disc of the size of the real one for the media listing's cost: a
// 4.3 GB two-layer image (sparse: a few MiB on the disk) with 2,000 files in
// 100 folders and four archive directories of 25,000 entries each, whose
// entries point all over the image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"
#include "support/iso.h"

namespace lt {

struct BigDisc {
  std::string path;
  uint64_t index_bytes = 0;  // the four directories together
  int media = 0;             // entries that are movies or streams
};

inline const BigDisc &big_disc() {
  static const BigDisc disc = [] {
    const uint64_t total = 4300000000ull;
    const uint32_t layer_break = (uint32_t)(total / 2 / 2048);
    static const char *const exts[] = {"pss", "vds", "vdm", "ipu", "bin"};
    BigDisc d;
    std::vector<zt::IsoFile> layer[2];
    for (int l = 0; l < 2; ++l)
      for (int i = 0; i < 1000; ++i) {
        std::string name = "F" + std::to_string(l) + "_" + std::to_string(i) + "." + (i % 5 ? "BIN" : "PSS");
        layer[l].push_back({"D" + std::to_string(l) + "_" + std::to_string(i / 20) + "/" + name, "x", ""});
      }
    layer[0] = [&] {
      zt::GameDisc g;
      std::vector<zt::IsoFile> f = zt::game_disc_files(g);
      f.insert(f.end(), layer[0].begin(), layer[0].end());
      return f;
    }();
    static const char *const index_names[2][2] = {{"ZORVANEL.00", "ZORVANEL.10"}, {"ZORVANEL.20", "ZORVANEL.30"}};
    for (int l = 0; l < 2; ++l)
      for (int k = 0; k < 2; ++k) {
        std::vector<zt::ArcDirEntry> entries;
        for (int i = 0; i < 25000; ++i) {
          int e = i % 5;
          std::string name = "m" + std::to_string(l * 2 + k) + "_" + std::to_string(i) + "." + exts[e];
          // Inside the layer, wherever the index file itself lies.
          uint32_t sector = 100 + (uint32_t)((uint64_t)i * 40 % (layer_break - 20000));
          entries.push_back({"f" + std::to_string(i / 500) + "/" + name, sector, 2048u * 3, false, 0});
          d.media += e < 3;  // an IPU file in an archive folder is not a movie of its own
        }
        std::string dir = zt::archive_directory(entries);
        d.index_bytes += dir.size();
        layer[l].push_back({index_names[l][k], dir, ""});
      }
    // The loose PSS files of both layers.
    d.media += 2 * 200;
    d.path = zt::sparse_dual_layer_image(layer[0], layer[1], layer_break, total).path;
    return d;
  }();
  return disc;
}

}  // namespace lt
