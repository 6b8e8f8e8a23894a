/*
 * Makes the title's data files from words, boxes and camera paths generated here. Words become
 * JPEGs, by way of picture files cached in the fixtures folder, or raw pixel panels; camera paths
 * become fixed-size records. game2_offset_table_file then packs each list of blocks behind one
 * table, so a block is found by its place in the list and the order must hold.
 */
#include "support/game2_title_files.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "support/ffmpeg_fixture.h"
#include "support/pxy_model.h"
#include "support/temp_dir.h"
#include "support/text_font.h"

namespace zt {

namespace {

constexpr int W = 512, H = 448;
constexpr float WORD_PX = 72;

}  // namespace

const std::vector<std::string> &game2_logo_words() {
  static const std::vector<std::string> words = {"Harbour", "Lantern"};
  return words;
}

// The cached picture is named by the word alone, so a change to the size, colours or lettering
// here has no effect until the old file is deleted.
std::string game2_word_jpeg(const std::string &word) {
  const std::string dir = fixtures_dir();
  const std::string src = dir + "/game2_word_" + word + ".ppm", out = dir + "/game2_word_" + word + ".jpg";
  if (!path_exists(src)) {
    std::vector<uint8_t> cover;
    const int tw = text_width(word, WORD_PX);
    text_coverage(word, WORD_PX, (W - tw) / 2, H / 2 - (int)WORD_PX / 2, W, H, &cover);
    std::string px(W * H * 3, '\0');
    for (int i = 0; i < W * H; ++i) {
      // Without coverage the picture is plain background. Otherwise coverage blends towards white:
      // red is 16 at 0, 135 at 128 and 255 at 255.
      const int c = cover.empty() ? 0 : cover[(size_t)i];
      // Dark blue under white letters.
      px[3 * i + 0] = (char)(16 + (239 * c) / 255);
      px[3 * i + 1] = (char)(24 + (231 * c) / 255);
      px[3 * i + 2] = (char)(72 + (183 * c) / 255);
    }
    // Written under a name of this process's own and then renamed, so another test process never
    // finds a half-written picture under the final name.
    const std::string tmp = src + ".part-" + std::to_string(getpid());
    write_file(tmp, "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n" + px);
    rename(tmp.c_str(), src.c_str());
  }
  if (!ffmpeg_fixture({"-i", src, "-frames:v", "1", "-pix_fmt", "yuvj444p", "-q:v", "2"}, "mjpeg", out)) return "";
  return read_file(out);
}

// For two blocks, the first 100 bytes long, the table size is 8 and the head's 12 bytes are padded
// to 64. The first block is padded to 128, so the offsets are 0 and 128 and the second block
// starts at byte 192 of the file. Numbers are stored in the host's byte order.
std::string game2_offset_table_file(const std::vector<std::string> &blocks) {
  const uint32_t table = (uint32_t)(4 * blocks.size());
  std::string offsets, data;
  for (const std::string &b : blocks) {
    const uint32_t at = (uint32_t)data.size();
    offsets.append((const char *)&at, 4);
    data += b;
    data.resize((data.size() + 63) & ~(size_t)63, '\0');
  }
  std::string f((const char *)&table, 4);
  f += offsets;
  f.resize((f.size() + 63) & ~(size_t)63, '\0');
  return f + data;
}

std::string game2_credit_bin() {
  std::vector<std::string> slides;
  // A failed JPEG still adds an empty block, so the slides after it keep their numbers.
  for (const std::string &w : game2_logo_words()) slides.push_back(game2_word_jpeg(w));
  return game2_offset_table_file(slides);
}

const std::vector<std::string> &game2_synopsis_words() {
  static const std::vector<std::string> words = {"Prologue", "Crossing"};
  return words;
}

std::string game2_synopsis_bin() {
  constexpr int PW = 512, PH = 64, HEAD = 80;
  constexpr float PANEL_PX = 40;
  std::vector<std::string> panels;
  for (const std::string &word : game2_synopsis_words()) {
    std::vector<uint8_t> cover;
    text_coverage(word, PANEL_PX, (PW - text_width(word, PANEL_PX)) / 2, (PH - (int)PANEL_PX) / 2, PW, PH, &cover);
    std::string panel(HEAD, '\0');
    panel.resize(HEAD + PW * PH * 4);
    for (int i = 0; i < PW * PH; ++i) {
      const int c = cover.empty() ? 0 : cover[(size_t)i];
      char *px = &panel[HEAD + 4 * (size_t)i];
      px[0] = (char)(16 + (239 * c) / 255);
      px[1] = (char)(64 + (191 * c) / 255);
      px[2] = (char)(24 + (231 * c) / 255);
      // 0x80 is full opacity here, not half.
      px[3] = (char)0x80;
    }
    panels.push_back(panel);
  }
  return game2_offset_table_file(panels);
}

std::string game2_title_camera_record(int first, int last, const Game2TitleCameraKey &from,
                                      const Game2TitleCameraKey &to) {
  // The two frames take 16 bits each, so they must lie within 0 to 65535. The four points of 12
  // bytes fill bytes 16 to 63 exactly; what is not written stays zero.
  std::string r(64, '\0');
  const uint16_t f = (uint16_t)first, l = (uint16_t)last;
  memcpy(&r[8], &f, 2);
  memcpy(&r[10], &l, 2);
  memcpy(&r[16], from.eye, 12);
  memcpy(&r[28], from.look, 12);
  memcpy(&r[40], to.eye, 12);
  memcpy(&r[52], to.look, 12);
  return r;
}

std::string game2_titlebg2_bin() {
  const std::string texture = txy_box_texture();
  std::vector<std::string> blocks = {
      pxy_plain_box_model(GAME2_TITLE_GROUND, 24.0f), texture,  // 0, 1: the ground
      pxy_plain_box_model(GAME2_TITLE_SKY, 20.0f), texture,     // 2, 3: the sky
      pxy_box_model(), texture,                                // 4, 5: the box
      // 6: cut 0 looks at the box from the front, drawing nearer.
      game2_title_camera_record(0, 240, {{0.0f, 2.0f, -9.0f}, {0.0f, -1.5f, 0.0f}}, {{0.0f, 2.0f, -7.5f}, {0.0f, -1.5f, 0.0f}}),
  };
  // Fillers hold places 7 to 10, so that cut 1's camera record lands at 11. Each is filled with
  // its own number.
  for (int i = 7; i < 11; ++i) blocks.push_back(std::string(64, (char)i));
  // 11: cut 1 passes before the box from left to right.
  blocks.push_back(
      game2_title_camera_record(0, 240, {{-3.0f, 2.0f, -9.0f}, {0.0f, -1.5f, 0.0f}}, {{3.0f, 2.0f, -9.0f}, {0.0f, -1.5f, 0.0f}}));
  blocks.push_back(std::string(64, (char)12));
  return game2_offset_table_file(blocks);
}

// Placements 0 to 2 follow the order of the models in game2_titlebg2_bin, so the two lists change
// together.
std::string game2_title_rows() {
  return "title_cut 0 0 7 0 2 4 255 0 0 2 1 4 2 255\n"
         "title_cut 1 5 12 0 2 4 255 0 0 2 1 4 2 255\n"
         // The ground under the box, the sky behind it, the box; each wholly
         // before the cameras (a polygon reaching behind the eye is not drawn
         // well).
         "title_place 0 0 -25 17 0 0 0\n"
         "title_place 1 0 0 34 0 0 0\n"
         "title_place 2 0 0 0 0 0.6 0\n";
}

}  // namespace zt
