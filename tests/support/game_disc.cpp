#include "support/game_disc.h"

#include "support/light_pack.h"
#include "support/pxy_model.h"

// The fonts are rendered through the console's texture layout, built only
// for the 32-bit game programs; the launcher's own 64-bit tests read discs
// for their names, layers and files, and get the archive without them.
#if defined(__i386__)
#include "support/game2_font.h"
#endif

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

IpuColour game2_movie_colour(int disc, int frame, int column, int row) {
  const int shade = disc == 2 ? 40 : 0;
  return IpuColour{(uint8_t)(60 + 50 * frame + shade), (uint8_t)(90 + 20 * column), (uint8_t)(160 - 30 * row)};
}

std::string game2_flat_movie(int disc) {
  return ipu_flat_stream(GAME2_MOVIE_W, GAME2_MOVIE_H, GAME2_MOVIE_FRAMES,
                         [disc](int f, int c, int r) { return game2_movie_colour(disc, f, c, r); });
}

std::vector<std::pair<std::string, std::vector<ArcFile>>> game2_archives(int disc) {
  const unsigned seed = disc == 2 ? 300 : 200;
  return {
      {"ZORVANEL.00",
       {{"SYSTEM.DAT", pattern(600, seed), false, 0},
        {"FOLDER/SUB/NAME.EXT", pattern(2048 + 5, seed + 1), false, 0},
        {"FOLDER/SUB/NAME2.EXT", pattern(300, seed + 2), false, 0},
        {"FOLDER/SUB/NAME3.EXT", pattern(301, seed + 3), false, 0},
        arc_packed_file("FOLDER/PACKED.BIN", pattern(5000, seed + 4)),
        {"MOVIE/FLAT.IPU", game2_flat_movie(disc), false, 0},
        {LXY_ROOM_PATH, lxy_room_pack(), false, 0},
        {PXY_BOX_PATH, pxy_box_model(), false, 0},
        {TXY_BOX_PATH, txy_box_texture(), false, 0},
#if defined(__i386__)
        font1_us(), font0_us(),
#endif
       }},
      {"ZORVANEL.10",
       {{"BGM/A/ONE.ADX", pattern(900, seed + 5), false, 0},
        {"BGM/B/TWO.ADX", pattern(901, seed + 6), false, 0},
        {"SE/C/D/SE0001.VAG", pattern(902, seed + 7), false, 0},
        {"SE/C/D/SE0002.VAG", pattern(903, seed + 8), false, 0},
        {"SE/C/D/SE0010.VAG", pattern(904, seed + 9), false, 0},
        // The system sound bank main loads at start-up.
        {"sound/vsf/SYS_SE.vsf", pattern(20480, seed + 10), false, 0},
        {"sound/vsf/SYS_SE.prj", pattern(1200, seed + 11), false, 0}}},
  };
}

GameDisc game2_dual_disc(int disc) {
  GameDisc d = game2_disc(disc);
  d.layer1_archives = {{"ZORVANEL.20", {{"LAYER1/TWENTY.BIN", pattern(3000, disc == 2 ? 320 : 220), false, 0}}}};
  return d;
}

GameDisc game2_disc(int disc) {
  GameDisc d;
  d.boot_file = disc == 2 ? "SLUS_972.06" : "SLUS_972.05";
  d.overlays = {"OV01.OVL", "OV02.OVL"};
  d.iop_modules = {"IOPRP271.IMG", "SIO2MAN.IRX", "MCMAN.IRX",   "MCSERV.IRX",  "PADMAN.IRX",
                   "CDVDSTM.IRX",  "LIBSD.IRX",   "CRI_ADXI.IRX", "KORGIVAG.IRX"};
  d.archives = game2_archives(disc);
  d.archive_names = ArcNames::coded;
  return d;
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
