// Synthetic game discs and callback recorders shared by the tests of the
// archive layer and of the read queue.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game1/engine/cd.h"
#include "game1/engine/hdd.h"
#include "game1/engine/thread.h"
#include "platform/io/disc.h"
#include "support/arx_encoder.h"
#include "support/console_memory.h"
#include "support/game_disc.h"

namespace zt_cd {

constexpr u32 DEST = 0x00200000, DEST2 = 0x00400000, DEST3 = 0x00600000;

inline u8 *at(u32 addr) { return zt::bytes_at(addr); }
inline std::string get(u32 addr, size_t n) { return zt::bytes_at(addr, n); }
inline std::string get(const void *p, size_t n) { return std::string((const char *)p, n); }
inline u32 round2048(u32 n) { return (n + 2047) & ~2047u; }

// Words that pack well, with some literals.
inline std::string packable(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  u32 common[24];
  for (u32 &c : common) c = rng();
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i += 4) {
    u32 w = rng() % 4 == 0 ? rng() : common[rng() % 24];
    memcpy(&s[i], &w, n - i < 4 ? n - i : 4);
  }
  return s;
}

// The contents of the main test disc. Archive paths are relative to the
// archive root, which the engine names "data\\".
inline const std::string &font_arc() { static const std::string s = zt::pattern(5000, 1); return s; }
inline const std::string &font_iso() { static const std::string s = zt::pattern(3000, 2); return s; }
inline const std::string &plain_iso() { static const std::string s = zt::pattern(2500, 3); return s; }
inline const std::string &bank() { static const std::string s = packable(30001, 4); return s; }
inline const std::string &big() { static const std::string s = packable(300 * 1024 + 8, 5); return s; }
inline const std::string &deep() { static const std::string s = zt::pattern(100, 6); return s; }
inline const std::string &ten() { static const std::string s = zt::pattern(700, 7); return s; }
inline const std::string &thirty() { static const std::string s = zt::pattern(900, 8); return s; }

inline zt::GameDisc main_disc() {
  zt::GameDisc d;
  d.archives = {
      {"ZORVANEL.00",
       {{"font0.tex", font_arc()},
        zt::arc_packed_file("sound/sed/REGIST.SWD", bank()),
        zt::arc_packed_file("big.bin", big()),
        {"a/b/x.bin", deep()}}},
      {"ZORVANEL.10", {{"ten.bin", ten()}}},
      {"ZORVANEL.30", {{"thirty.bin", thirty()}}},
  };
  d.extra = {{"DATA/FONT0.TEX", font_iso(), ""}, {"DATA/PLAIN.BIN", plain_iso(), ""}};
  return d;
}

inline const std::string &main_image() {
  static const std::string path = zt::game_disc_image(main_disc());
  return path;
}

// A disc whose "zorvanel.00" is the given bytes (a directory made by hand).
inline std::string raw_archive_image(const std::string &archive00) {
  zt::GameDisc d;
  d.extra = {{"ZORVANEL.00", archive00, ""}};
  return zt::game_disc_image(d);
}

// Points the disc layer at `image` and starts the engine's CD layer as main does.
inline void boot_cd(const std::string &image) {
  ASSERT_TRUE(zt::console_windows());
  ASSERT_FALSE(image.empty());
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  WorkEnd = ZGL_WORK_START;
  HddActive = 0;
  zglCdInitial();
}

// The image of a disc whose first archive holds `files` (paths under
// "data"): a suite makes it once, each of its tests boots it.
inline std::string disc_image(const std::vector<zt::ArcFile> &files) {
  zt::GameDisc d;
  d.archives = {{"ZORVANEL.00", files}};
  return zt::game_disc_image(d);
}

// Boots the CD layer on that disc.
inline void disc(const std::vector<zt::ArcFile> &files) { boot_cd(disc_image(files)); }

// Forgets the disc and the archive directories read from it, so a later test
// finds no files.
inline void leave_cd() {
  zglCdReset();
  for (sArcRecord &r : ArcHeader) r.kind = ZGL_CD_ABSENT;
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

// Callback recorders: each keeps the events it was told, in order.
typedef std::vector<std::pair<s32, s32>> Events;
template <int N>
Events &events() {
  static Events e;
  return e;
}
template <int N>
s32 record(s32 event, s32 value) {
  events<N>().push_back({event, value});
  return 0;
}
inline void clear_events() {
  events<0>().clear();
  events<1>().clear();
  events<2>().clear();
  events<3>().clear();
}
// Just the event numbers.
template <int N>
std::vector<s32> kinds() {
  std::vector<s32> k;
  for (const auto &e : events<N>()) k.push_back(e.first);
  return k;
}

// A name the lookup may rewrite in place.
struct Name {
  char text[ZGL_CD_NAME_MAX + 8];
  explicit Name(const std::string &s) { snprintf(text, sizeof text, "%s", s.c_str()); }
  operator char *() { return text; }
};

}  // namespace zt_cd
