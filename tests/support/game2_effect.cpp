#include "support/game2_effect.h"

#include <cstdio>

namespace zt {

namespace {

std::string stem(const char *prefix, int file, int sub = -1) {
  char s[32];
  if (sub < 0)
    snprintf(s, sizeof s, "%s%03d", prefix, file);
  else
    snprintf(s, sizeof s, "%s%03d_%03d", prefix, file, sub);
  return s;
}

const char *prefix_of(int32_t key) {
  static const char *const prefixes[4] = {"pe", "ce", "ee", ""};
  return prefixes[(key >> 28) & 3];
}

}  // namespace

std::string game2_effect_pack(int file) {
  const std::string s = stem("pe", file);
  return effect_file({effect_record(1, 0), effect_image(s + "a", 1, 32, 16, 4, (unsigned)file),
                      effect_palette(s + "a", 2, 4), effect_script(s + "_000", 3, "pack code")});
}

std::string game2_effect_single(int32_t key) {
  const std::string s = stem(prefix_of(key), (key >> 12) & 0x3FF, key & 0x3FF);
  return effect_file({effect_script(s, 1, "single code"), effect_image(s, 2, 16, 16, 8, (unsigned)key),
                      effect_palette(s, 3, 8)});
}

std::string game2_default_pack() {
  return effect_file({effect_image("sys_spark", 1, 64, 64, 8, 7), effect_palette("sys_spark", 2, 8),
                      effect_image("sys_ring", 3, 32, 32, 4, 9), effect_palette("sys_ring", 4, 4),
                      effect_script("default", 5, "default code"),
                      effect_script("pe340_001", 6, game2_effect_key_record()),
                      effect_script("ce200_001", 7, game2_effect_key_record())});
}

std::string game2_effect_key_record() {
  // 16 bytes the lookup skips, '<' and the head's offset; the head: the word
  // before it and five schedule words, all none; one line, the end entry.
  EffectScriptData d;
  d.add(std::vector<uint16_t>(8, 0));
  d.add({'<', 11});
  d.add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0, 0xFFFF});
  return d.bytes();
}

std::vector<ArcFile> game2_effect_files() {
  return {{"esp\\default.esp", game2_default_pack()},
          {"esp\\cfdef.esp", game2_default_pack()},
          {"esp\\" + stem("pe", GAME2_PARTY_PACK) + ".esp", game2_effect_pack(GAME2_PARTY_PACK)},
          {"esp\\" + stem("pe", GAME2_ENEMY_PACK) + ".esp", game2_effect_pack(GAME2_ENEMY_PACK)}};
}

std::vector<ArcFile> game2_effect_entries() {
  std::vector<ArcFile> out;
  for (ArcFile f : game2_effect_files()) {
    f.path = G2_EFFECT_FOLDER + f.path;
    for (char &c : f.path)
      if (c == '\\') c = '/';
    out.push_back(f);
  }
  return out;
}

std::string game2_effect_rows() {
  return std::string("# the effect data folder (fixture row)\nfolder 5 ") + G2_EFFECT_FOLDER + "\n";
}

}  // namespace zt
