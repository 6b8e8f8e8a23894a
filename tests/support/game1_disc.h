// The first game's synthetic disc as its flow reads it, grown issue by
// issue: the boot file's stand-in and, in the first archive, the engine
// font, the title's texture and picture, the effect files, the first scene,
// the dummy map, the main menu's files and the battle data folder. With it
// the memory-card folders of the game's saves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"

namespace zt {

// The title texture: one image of three menu rows of 120 x 18 32-bit texels
// (row k all TITLE_ROW_RGB[k], alpha 128), stacked from texel row 0 of the
// 512-wide texture area; its packet is a VIF DIRECT code, the GIF tag and
// the pixels, so the third row's pixels begin at byte 17,360.
extern const uint8_t TITLE_ROW_RGB[3][3];
std::string title_texture();
// The title picture: a 512 x 448 baseline JPEG of flat 8 x 8 blocks, each
// the grey title_picture_grey gives for a pixel inside it.
std::string title_picture();
int title_picture_grey(int x, int y);

// The disc: GameDisc's loose files, the boot file's stand-in with the
// model renderer's test microprograms (zt::nml_vu1_program_packet) in the
// pieces the program's fill table reads them from,
// and in ZORVANEL.00 "font1.tex", "oskavi/title_obj.ztx", "title.jpg", the
// effect folder "tavrosi/" (zt::effect_disc_files, effect_file.h), the first
// scene's command file "scene/ev1000.txt" (zt::first_scene_text) with the
// files it loads (the map MC_ELS01 drawn as zt::first_map_model, its
// collision block zt::els01_collision), event 1001's "scene/ev1001.txt", the
// dummy map's files and the battle data folder "keldrosa/"
// (zt::keldrosa_files, battle_data.h). Its archive twin holds
// "scene/ev1000.a" in place of the scene's loose files (the rest stay).
// Both carry the main menu's files (game1_menu_files).
// Also in ZORVANEL.00: the field radar's texture "oskavi/cf_rader00.ztx"
// (one RADAR_TEXTURE_W x RADAR_TEXTURE_H image, every texel
// RADAR_PLATE_ABGR), the game-over picture "oskavi/gameov.jpg" (flat
// GAMEOVER_RGB) and its music "oskavi/gameover.vds" (a third of a second).
constexpr unsigned RADAR_TEXTURE_W = 256, RADAR_TEXTURE_H = 144;
constexpr uint32_t RADAR_PLATE_ABGR = 0x80804020;
constexpr uint8_t GAMEOVER_RGB[3] = {40, 90, 200};
GameDisc game1_disc();
// Writes the model renderer's test microprograms into a boot file's disc
// pieces; `clip`: the demo disc's, which leave out triangles at or behind
// the eye or off the GS's range (nml_vu1.h). False when a piece is missing.
bool put_test_microprograms(std::string &boot, bool clip);
GameDisc game1_disc_with_scene_archive();

// The main menu's files in "velkard/": "menu01.ztx" (zt::menu_fixture_pack),
// "menu02.ztx" (patterned bytes, seed MENU02_SEED), "mapex.bin" (its first
// information text MAPEX_FIRST_TEXT) and the formation models' four files
// in "poly/"; the save screen's "savemap.bin" (savemap_file), "carddata.new"
// (card_icon_file) and placeholder pictures "new_d.jpg",
// "n_use.jpg" and "brk_d.jpg" (128 x 112, flat grey 0x40, 0x80, 0xC0); the
// Ether page's "ether/etree.bin" (ether 27 evolves into 28 and 29) and the
// Skill page's "skill/skilldat.bin" (accessory 3: level 1, 30 S.Pts); the
// terminal's "oxa/oxa00.ztx", "oxa/cube.ztx" and "oxa/cube.lex" (patterned
// bytes, seeds MENU02_SEED + 6 to 8) and "oxa/oxatxt.bin"
// (terminal_texts_file).
constexpr unsigned MENU02_SEED = 71;
constexpr int ETREE_ROOT = 27, ETREE_FIRST = 28, ETREE_SECOND = 29;
constexpr const char *MAPEX_FIRST_TEXT = "Old Mines";
constexpr unsigned CARD_DATA_BYTES = 3000, CARD_ICON_MODEL_BYTES = 1900;
// The card icon data of a save folder: CARD_DATA_BYTES patterned bytes with
// the words of an icon model of CARD_ICON_MODEL_BYTES at byte 1088.
std::string card_icon_file();
std::vector<ArcFile> game1_menu_files();
// The terminal's plug-in texts: entry n names "Plug-in n", described
// "About plug-in n".
std::string terminal_texts_file();
// One record of the terminal's "oxa/header.lst": mail number, three reply
// numbers, attachment, reply deadline, discount byte, price, then the
// subject and sender texts (their labels included); `length` < 0 gives the
// record's own length word.
std::string mail_header_record(uint32_t mail, const std::string &subject, const std::string &sender,
                               uint8_t attach = 0, std::string replies = std::string(3, '\0'), uint16_t deadline = 0,
                               uint8_t discount = 0, int32_t price = 0, int64_t length = -1);
// The save screen's map names: one record, map 0, its lines
// SAVEMAP_FIRST_LINE and "Line 2".
constexpr const char *SAVEMAP_FIRST_LINE = "Old Mines Gate";
std::string savemap_file();

// Save slot `slot`'s folder in memory card 1's folder `card`, with a save
// file (a zt::save_record of that scene) unless scene_id is negative.
bool game1_card_folder(const std::string &card, int slot, int64_t scene_id = -1);

}  // namespace zt
