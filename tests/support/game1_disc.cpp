/*
 * Builds the disc that tests of the first game run from, with small generators making most of its
 * assets at fixed sizes, colours and texts. game1_disc_with gathers them into one archive around
 * the scene it is handed, so the two public discs differ just in how that scene is packed.
 * Microprograms go into the boot file at offsets looked up in the program's own fill table.
 * game1_card_folder stands apart and writes a save folder to the real file system.
 */
#include "support/game1_disc.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "game1/nml/nml_microcode.h"
#include "game1/nml/nml_packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/program.h"
#include "support/battle_data.h"
#include "support/effect_file.h"
#include "support/font_file.h"
#include "support/jpeg_fixture.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/scene_files.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"
#include "support/vds.h"
#include "support/ztx.h"

namespace zt {

const uint8_t TITLE_ROW_RGB[3][3] = {{220, 40, 40}, {40, 220, 40}, {40, 40, 220}};

namespace {
constexpr u32 ROW_W = 120, ROW_H = 18, ROWS = 3;
constexpr u32 PICTURE_W = 512, PICTURE_H = 448, BLOCK = 8;
}  // namespace

std::string title_texture() {
  // Four texels fill a quadword: 6,480 texels make 1,620, and the DIRECT code counts 1,621 with
  // the GIF tag. The three zero words put that code last in its quadword, so that the tag starts
  // on a 16-byte boundary, as DIRECT needs.
  const u32 pixels = ROW_W * ROW_H * ROWS, qwc = pixels / 4;
  // The image's packet as the VIF takes it: a DIRECT code for the GIF tag
  // and the pixels, then those.
  std::vector<u32> data = {0, 0, 0, 0x50000000u | (qwc + 1)};
  data.push_back((u32)gif_tag_lo(qwc, true, GIF_FLG_IMAGE, 0));
  data.push_back((u32)(gif_tag_lo(qwc, true, GIF_FLG_IMAGE, 0) >> 32));
  data.push_back(0);
  data.push_back(0);
  for (u32 i = 0; i < pixels; ++i) {
    const uint8_t *c = TITLE_ROW_RGB[i / (ROW_W * ROW_H)];
    data.push_back(c[0] | (u32)c[1] << 8 | (u32)c[2] << 16 | 0x80u << 24);
  }
  // Buffer width 8: the texels lie where the title samples a 512-wide texture.
  return ztx_file({ZtxImageDesc{8u << 16 | ROW_W, ROW_H * ROWS, 0, data}});
}

int title_picture_grey(int x, int y) {
  // Blocks count row by row, 64 to a row. The grey steps by 7 and wraps at 160, staying in 32 to
  // 191: pixel (8, 8) lies in block 65, 455 % 160 = 135, grey 167.
  const int block = (y / BLOCK) * (PICTURE_W / BLOCK) + x / BLOCK;
  return 32 + block * 7 % 160;
}

std::string title_picture() {
  FlatJpeg j;
  j.width = PICTURE_W;
  j.height = PICTURE_H;
  return flat_jpeg(j, [](int mcu) {
    // Turns the block number back into the block's top left pixel: 65 gives (8, 8).
    return title_picture_grey(mcu % (PICTURE_W / BLOCK) * BLOCK, mcu / (PICTURE_W / BLOCK) * BLOCK);
  });
}

namespace {

// The save screen's placeholder pictures: flat grey.
template <int G>
void placeholder_pixel(int, int, uint8_t *rgb) {
  rgb[0] = rgb[1] = rgb[2] = (uint8_t)G;
}

// The boot file offset of the disc piece that fills `destination`, or -1.
long piece_offset(const void *destination) {
  for (const pc_retail_fill_row *r = pc_retail_fill_table(); r->destination; ++r)
    if (r->destination == destination) return (long)r->offset;
  return -1;
}

// Overwrites the whole piece, zeros filling what `words` leaves, and grows a boot file that ends
// before it. An unlisted destination or too many words returns false with the boot file untouched.
// `bytes` must be a multiple of 4, since the padded vector holds bytes / 4 words.
bool put_piece(std::string &boot, const void *destination, std::vector<u32> words, u32 bytes) {
  const long at = piece_offset(destination);
  if (at < 0 || 4 * words.size() > bytes) return false;
  words.resize(bytes / 4, 0);
  if (boot.size() < (size_t)at + bytes) boot.resize((size_t)at + bytes, '\0');
  memcpy(&boot[(size_t)at], words.data(), bytes);
  return true;
}

}  // namespace

// The model renderer's seven microcode pieces and their size records: the
// test microprograms, so the program draws fixture models.
bool put_test_microprograms(std::string &boot, bool clip) {
  for (u32 t = 1; t <= NML_PROGRAMS; ++t) {
    const NmlProgramPacket &sl = nml_program_packets[t - 1];
    const std::vector<u32> w = nml_vu1_program_packet((s32)t, clip);
    // The size record counts the program's quadwords before padding: 40 words give 10. The first
    // failure returns at once and leaves the pieces already written in place.
    if (!put_piece(boot, sl.packet, w, sl.bytes) || !put_piece(boot, sl.size, {(u32)w.size() / 4}, 16)) return false;
  }
  return true;
}

namespace {

std::string radar_texture() {
  ZtxImageDesc d;
  // Texel width in the low half, buffer width in units of 64 texels in the high half: 256 / 64 = 4
  // gives 0x00040100.
  d.width_word = RADAR_TEXTURE_W | (RADAR_TEXTURE_W / 64) << 16;
  d.height = RADAR_TEXTURE_H;
  std::vector<u32> px(RADAR_TEXTURE_W * RADAR_TEXTURE_H, RADAR_PLATE_ABGR);
  d.data = ztx_image_packet(px);
  return ztx_file({d});
}

void gameover_pixel(int, int, uint8_t *rgb) { rgb[0] = GAMEOVER_RGB[0], rgb[1] = GAMEOVER_RGB[1], rgb[2] = GAMEOVER_RGB[2]; }

std::string gameover_stream() {
  // A third of a second of a quiet tone on both channels.
  std::vector<int16_t> pcm(14000);
  // A square wave that changes sign every 40 samples, starting at -800.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)((i / 40) % 2 ? 800 : -800);
  const std::vector<uint8_t> lines = adpcm_channel(pcm).bytes;
  return vds_stream(lines, lines);
}

// `scene` is either the first scene's loose files or one archive of them; the command file
// ev1000.txt is added loose in both cases. A microprogram without a piece is reported on stderr
// and the disc is still returned.
GameDisc game1_disc_with(const std::vector<ArcFile> &scene) {
  GameDisc disc;
  disc.boot_data = game1_boot_stand_in();
  // The model renderer's microcode pieces: the test microprograms.
  if (!put_test_microprograms(disc.boot_data, false)) fprintf(stderr, "game1_disc: no disc piece for a test microprogram\n");
  std::vector<ArcFile> files = {font1_tex(), {"oskavi/title_obj.ztx", title_texture()}, {"title.jpg", title_picture()},
                                cfwin_ztx(), font0_tex()};
  for (ArcFile &f : effect_disc_files()) files.push_back(std::move(f));
  files.push_back({"scene/ev1000.txt", first_scene_text()});
  files.push_back({"scene/ev1001.txt", second_scene_text()});
  files.insert(files.end(), scene.begin(), scene.end());
  LexModelDesc dummy = rigid_model(1);
  dummy.name = "map_dummy";
  for (const ArcFile &f : model_files("map/dummy", dummy, "")) files.push_back(f);
  files.push_back({"map/dummy.id", pattern(300, 60)});
  for (ArcFile &f : game1_menu_files()) files.push_back(std::move(f));
  for (ArcFile &f : keldrosa_files()) files.push_back(std::move(f));
  files.push_back({"oskavi/cf_rader00.ztx", radar_texture()});
  files.push_back({"oskavi/gameov.jpg", jpeg_picture(512, 448, gameover_pixel, 90)});
  files.push_back({"oskavi/gameover.vds", gameover_stream()});
  disc.archives = {{"ZORVANEL.00", files}};
  return disc;
}

}  // namespace

std::vector<ArcFile> game1_menu_files() {
  std::string etree(320, '\0');
  // Four bytes to an ether, counted from 1: ether 27 starts at byte 104, and its first two bytes
  // name 28 and 29.
  etree[4 * (ETREE_ROOT - 1)] = (char)ETREE_FIRST, etree[4 * (ETREE_ROOT - 1) + 1] = (char)ETREE_SECOND;
  std::string skilldat(392, '\0');
  // Accessory 3 has its level at byte 2 and its points at byte 132, in a table of two-byte steps
  // from byte 128. The loop below puts 20, 40, 60 and 80 at bytes 384 to 390.
  skilldat[3 - 1] = 1, skilldat[128 + 2 * (3 - 1)] = 30;
  for (int level = 1; level <= 4; ++level) skilldat[382 + 2 * level] = (char)(20 * level);
  std::string mapex(8192, '\0');
  mapex.replace(0, strlen(MAPEX_FIRST_TEXT), MAPEX_FIRST_TEXT);
  return {
      {"velkard/menu01.ztx", ztx_file(menu_fixture_pack())},
      {"velkard/menu02.ztx", pattern(40000, MENU02_SEED)},
      {"velkard/mapex.bin", mapex},
      {"velkard/poly/tai00.ztx", pattern(0x2F00, MENU02_SEED + 1)},
      {"velkard/poly/tai01.ztx", pattern(0x700, MENU02_SEED + 2)},
      {"velkard/poly/tai01.lex", pattern(0xF00, MENU02_SEED + 3)},
      {"velkard/poly/tai00.lex", pattern(0x600, MENU02_SEED + 4)},
      {"velkard/savemap.bin", savemap_file()},
      {"velkard/ether/etree.bin", etree},
      {"velkard/skill/skilldat.bin", skilldat},
      {"carddata.new", card_icon_file()},
      {"velkard/new_d.jpg", jpeg_picture(128, 112, placeholder_pixel<0x40>, 60)},
      {"velkard/n_use.jpg", jpeg_picture(128, 112, placeholder_pixel<0x80>, 60)},
      {"velkard/brk_d.jpg", jpeg_picture(128, 112, placeholder_pixel<0xC0>, 60)},
      {"velkard/oxa/oxa00.ztx", pattern(0x4000, MENU02_SEED + 6)},
      {"velkard/oxa/cube.ztx", pattern(0x800, MENU02_SEED + 7)},
      {"velkard/oxa/cube.lex", pattern(0x400, MENU02_SEED + 8)},
      {"velkard/oxa/oxatxt.bin", terminal_texts_file()},
      // No mail has a history or a header: a tree of empty entries, a list
      // that ends at once.
      {"velkard/oxa/histree.bin", std::string(2048, '\xFF')},
      {"oxa/header.lst", std::string(4, '\0')},
  };
}

std::string mail_header_record(uint32_t mail, const std::string &subject, const std::string &sender, uint8_t attach,
                               std::string replies, uint16_t deadline, uint8_t discount, int32_t price,
                               int64_t length) {
  auto le32 = [](uint32_t v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; };
  // `replies` must be exactly 3 bytes: the fixed part is then 100 bytes long and the subject
  // starts at byte 100 of the body. Another size shifts every field after it.
  const std::string body = le32(mail) + std::string(8, 'x') + replies + (char)attach + (char)deadline +
                           (char)(deadline >> 8) + (char)discount + '\0' + le32((uint32_t)price) +
                           std::string(76, '\0') + subject + '\0' + sender + '\0';
  // The length word leaves out its own 4 bytes: subject "A" and sender "B" give 100 + 2 + 2 = 104.
  // A `length` of 0 or more is written as it stands, even if it disagrees with the body.
  return le32(length < 0 ? (uint32_t)body.size() : (uint32_t)length) + body;
}

std::string terminal_texts_file() {
  // Six entries of 128 bytes: a name, and 32 bytes on its description.
  std::string f(2048, '\0');
  for (int n = 0; n < 6; ++n) {
    const std::string name = "Plug-in " + std::to_string(n), about = "About plug-in " + std::to_string(n);
    // Names must stay under 32 bytes, so that a zero is left before the description.
    f.replace(128 * n, name.size(), name);
    f.replace(128 * n + 32, about.size(), about);
  }
  return f;
}

std::string card_icon_file() {
  std::string f = pattern(CARD_DATA_BYTES, MENU02_SEED + 5);
  // The icon model's length from two words (less 40), and its two counts
  // placing the float the card patches well inside it.
  auto put = [&f](size_t at, uint32_t v) { f.replace(at, 4, (const char *)&v, 4); };
  put(4, 16);
  // 1,956 - 16 - 40 = 1,900, the model's length; from byte 1,088 it ends at 2,988, inside the
  // file's 3,000.
  put(8, 16 + 40 + CARD_ICON_MODEL_BYTES);
  put(1088 + 4, 1);
  put(1088 + 16, 2);
  return f;
}

std::string savemap_file() {
  // Records of 70 bytes: two 33-byte lines and the map id.
  std::string f(4096, '\0');
  f.replace(0, strlen(SAVEMAP_FIRST_LINE), SAVEMAP_FIRST_LINE);
  // The id at byte 66 keeps its zero fill, which makes this map 0; zeros also end both lines.
  f.replace(33, 6, "Line 2");
  return f;
}

GameDisc game1_disc() { return game1_disc_with(first_scene_files()); }

GameDisc game1_disc_with_scene_archive() {
  return game1_disc_with({{"scene/ev1000.a", scene_archive(first_scene_files(true))}});
}

bool game1_card_folder(const std::string &card, int slot, int64_t scene_id) {
  char name[32];
  snprintf(name, sizeof name, "BASLUS-97103Zorv%02d", slot);
  const std::string folder = card + "/" + name;
  // mkdir makes one level and fails on an existing folder, so `card` must exist and each slot can
  // be made once.
  if (mkdir(folder.c_str(), 0755) != 0) return false;
  // A negative id leaves the folder empty and still returns true; 0 writes a record.
  return scene_id < 0 || write_file(folder + "/" + name, save_record((uint32_t)scene_id, 1));
}

}  // namespace zt
