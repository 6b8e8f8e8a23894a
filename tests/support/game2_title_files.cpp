#include "support/game2_title_files.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "support/ffmpeg_fixture.h"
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

std::string game2_word_jpeg(const std::string &word) {
  const std::string dir = fixtures_dir();
  const std::string src = dir + "/game2_word_" + word + ".ppm", out = dir + "/game2_word_" + word + ".jpg";
  if (!path_exists(src)) {
    std::vector<uint8_t> cover;
    const int tw = text_width(word, WORD_PX);
    text_coverage(word, WORD_PX, (W - tw) / 2, H / 2 - (int)WORD_PX / 2, W, H, &cover);
    std::string px(W * H * 3, '\0');
    for (int i = 0; i < W * H; ++i) {
      const int c = cover.empty() ? 0 : cover[(size_t)i];
      // Dark blue under white letters.
      px[3 * i + 0] = (char)(16 + (239 * c) / 255);
      px[3 * i + 1] = (char)(24 + (231 * c) / 255);
      px[3 * i + 2] = (char)(72 + (183 * c) / 255);
    }
    const std::string tmp = src + ".part-" + std::to_string(getpid());
    write_file(tmp, "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n" + px);
    rename(tmp.c_str(), src.c_str());
  }
  if (!ffmpeg_fixture({"-i", src, "-frames:v", "1", "-pix_fmt", "yuvj444p", "-q:v", "2"}, "mjpeg", out)) return "";
  return read_file(out);
}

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
      px[3] = (char)0x80;
    }
    panels.push_back(panel);
  }
  return game2_offset_table_file(panels);
}

}  // namespace zt
