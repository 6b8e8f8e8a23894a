/*
 * Turns a GameDisc into one flat list of files, and that list into an image or into the names and
 * sectors expected on it. The images and the names all start from game_disc_files, so a new kind
 * of file belongs there. Archives are built again on each call, so the sectors agree with an image
 * only if the same GameDisc is passed both times.
 */
#include "support/game_disc.h"

namespace zt {

std::string system_cnf(const std::string &boot_file) {
  return "BOOT2 = cdrom0:\\" + boot_file + ";1\r\nVER = 1.00\r\nVMODE = NTSC\r\n";
}

std::vector<IsoFile> game_disc_files(const GameDisc &disc) {
  std::vector<IsoFile> files;
  files.push_back({"SYSTEM.CNF", system_cnf(disc.boot_file), ""});
  std::string boot = disc.boot_data;
  // The first game's boot file is as long as the game reads it; the others' a few sectors.
  if (boot.empty()) boot = disc.boot_file == "SLUS_971.03" ? game1_boot_stand_in() : pattern(3 * 2048 + 100, 71);
  files.push_back({disc.boot_file, boot, ""});
  unsigned seed = 80;
  // The seed sets the length as well as the bytes: the default overlays get 2048 + 80 = 2128 and
  // 2129 bytes, and the modules go on from seed 82.
  for (const auto &o : disc.overlays) files.push_back({o, pattern(2048 + seed, seed), ""}), ++seed;
  for (const auto &m : disc.iop_modules) {
    const auto own = disc.module_bytes.find(m);
    files.push_back({"IOP/" + m, own != disc.module_bytes.end() ? own->second : pattern(700 + seed, seed), ""});
    ++seed;
  }
  for (const auto &a : disc.archives) files.push_back({a.first, archive(a.second, disc.archive_names).bytes, ""});
  for (const auto &f : disc.extra) files.push_back(f);
  return files;
}

std::vector<DiscName> game_disc_names(const GameDisc &disc, const std::string &image_bytes) {
  auto backslashed = [](std::string p) {
    for (char &c : p)
      if (c == '/') c = '\\';
    return p;
  };
  std::vector<DiscName> names;
  for (const auto &f : game_disc_files(disc)) {
    if (f.data.empty() || !f.link_to.empty()) continue;
    const IsoRecord r = iso_record(image_bytes, f.path);
    if (r.found) names.push_back({backslashed(f.path), r.sector});
  }
  for (const auto &a : disc.archives) {
    const IsoRecord r = iso_record(image_bytes, a.first);
    if (!r.found) continue;
    // Entry sectors count from the start of the archive: entry sector 3 in an archive found at 300
    // gives 303.
    for (const auto &e : archive(a.second, disc.archive_names).entries)
      if (e.size) names.push_back({backslashed(e.path), r.sector + e.sector});
  }
  return names;
}

std::string game1_boot_stand_in() { return pattern(GAME1_BOOT_FILE_BYTES, 9); }

size_t game_disc_loose_count(const GameDisc &disc) { return 2 + disc.overlays.size() + disc.iop_modules.size(); }

std::string game_disc_image(const GameDisc &disc) { return iso_image(game_disc_files(disc)); }

DualLayerImage game_disc_dual_image(const GameDisc &disc) {
  std::vector<IsoFile> layer1;
  for (const auto &a : disc.layer1_archives)
    layer1.push_back({a.first, archive(a.second, disc.archive_names).bytes, ""});
  for (const auto &f : disc.layer1_extra) layer1.push_back(f);
  return dual_layer_image(game_disc_files(disc), layer1);
}

}  // namespace zt
