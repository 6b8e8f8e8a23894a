#include "support/game2_disc.h"

#include "support/adx_file.h"

#include "support/game2_battle.h"
#include "support/game2_effect.h"
#include "support/game2_files.h"
#include "support/game2_menu_files.h"
#include "support/game2_motion.h"
#include "support/game2_scene_files.h"
#include "support/game2_title_files.h"
#include "support/light_pack.h"
#include "support/pxy_model.h"

// The fonts are rendered through the console's texture layout, built only
// for the 32-bit game programs; the launcher's own 64-bit tests read discs
// for their names, layers and files, and get the archive without them.
#if defined(__i386__)
#include "support/game2_font.h"
#include "support/game2_pieces.h"
#include "support/game2_ui_sets.h"
#endif

namespace zt {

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
  std::vector<std::pair<std::string, std::vector<ArcFile>>> archives = {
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
        {PXY_WATER_PATH, pxy_water_model(), false, 0},
#if defined(__i386__)
        font1_us(), font0_us(),
        {"dovrin/synopsis.bin", game2_synopsis_bin(), false, 0},
        {"dovrin/synopsis/01.jpg", game2_word_jpeg(game2_synopsis_picture_word()), false, 0},
        // The disc change prompt's picture.
        {"dovrin/diskchg.jpg", game2_word_jpeg(game2_disc_change_word()), false, 0},
        // The title music: a tone of our own.
        {"dovrin/M-01.adx", adx_tone(2, 44100, 4.0), false, 0},
        // The title's background scene.
        {"dovrin/titlebg2.bin", game2_titlebg2_bin(), false, 0},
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
  // The file groups' sets: models, a map, motions and an enemy file.
  for (ArcFile &f : game2_file_entries()) archives[0].second.push_back(std::move(f));
  // The field scenes' scripts, images and sounds.
  for (ArcFile &f : game2_file_entries(game2_scene_files())) archives[0].second.push_back(std::move(f));
  // A skeleton, an animation and a package an actor binds.
  for (ArcFile &f : game2_motion_entries()) archives[0].second.push_back(std::move(f));
  // The battle designer folder's files and the battle's models.
  for (ArcFile &f : game2_battle_entries()) archives[0].second.push_back(std::move(f));
  // The main menu's texts, background layers and models.
  for (ArcFile &f : game2_menu_files()) archives[0].second.push_back(std::move(f));
  // The effect folder: the default pack and the battle units' packs.
  for (ArcFile &f : game2_effect_entries()) archives[0].second.push_back(std::move(f));
#if defined(__i386__)
  // The UI's texture sets, their text cells rendered from the TrueType face.
  for (ArcFile &f : game2_ui_set_files()) archives[0].second.push_back(std::move(f));
#endif
  return archives;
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
  // The rows of the release tables this build does not carry.
  std::string rows = game2_table_rows();
#if defined(__i386__)
  // Disc 1's boot file carries the program's pieces the build leaves empty
  // (the fill's `disc_piece` rows place them); the launcher's 64-bit tests
  // have no VU1 to make them and keep the plain stand-in.
  if (disc != 2) {
    const PlacedPieces p = place_disc_pieces(pattern(3 * 2048 + 100, 71), d.boot_file, game2_disc_pieces());
    d.boot_data = p.boot;
    rows += p.rows;
  }
  rows += game2_ui_set_rows();
  // The logo slides: a word on each.
  d.extra.push_back({"CREDIT.BIN", game2_credit_bin(), ""});
#endif
  d.extra.push_back({"ZORVTEST.TBL", rows, ""});
  return d;
}

// Each fixture that stands in for a release table adds its rows here.
std::string game2_table_rows() {
  std::string rows = game2_file_rows() + game2_scene_rows() + game2_battle_rows() + game2_effect_rows();
#if defined(__i386__)
  rows += game2_title_rows();  // the title's background scene, on the 32-bit programs' disc alone
#endif
  return rows;
}

}  // namespace zt
