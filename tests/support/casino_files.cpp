/*
 * Builds the casino's files in memory and lists them as archive entries. CASINO.res starts as a
 * zero-filled block of fixed size, and each field is written at the offset its header function
 * gives, while a texture page follows from its seed alone. casino_files joins both with the effect
 * bank and passes the list on with o.extra, and casino_game_disc puts the result into one archive.
 */
#include "support/casino_files.h"
#include "support/bytes.h"

#include <cstring>
#include <utility>

#include "support/sound_fixture.h"
#include "support/ztx.h"

namespace zt {

namespace {

constexpr uint32_t PAGE = 512;
constexpr uint32_t AREA_BLOCK = 0x3800, PALETTE_BLOCK = 0x3C00;

// A text field: at most `n` bytes, zero-filled after the text.
void put_text(std::string &s, size_t at, const std::string &t, size_t n) {
  // Text of n bytes or more fills the field with no zero after it. Shorter text relies on the
  // target being zero already.
  memcpy(&s[at], t.data(), t.size() < n ? t.size() : n);
}

std::string bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

}  // namespace

CasinoResFile::CasinoResFile() {
  for (int e = 0; e < 51; ++e)
    shop.push_back({10 * (e + 1), "Prize " + std::to_string(e), "About prize " + std::to_string(e)});
  exchange = {{100, "10 coins"}, {1000, "100 coins"}, {5000, "500 coins"}, {10000, "1000 coins"}};
  for (int i = 0; i < 256; ++i) sound.push_back(casino_fixture_sound(i));
}

std::string casino_res_file(const CasinoResFile &f) {
  std::string out(CASINO_RES_BYTES, '\0');
  put_u32(out, 0, f.modeDuration);
  put_u32(out, 4, f.reelSpeed);
  // The blocks meet without gaps: 51 items of 124 bytes from 8 end at 6332, 4 exchange rows of 32
  // at 6460, 256 sound words at 7484. Surplus rows are dropped and absent ones stay zero.
  for (size_t e = 0; e < f.shop.size() && e < 51; ++e) {
    const size_t at = casino_res_shop((int)e);
    put_u32(out, at, f.shop[e].price);
    put_text(out, at + 4, f.shop[e].name, 40);
    put_text(out, at + 44, f.shop[e].info, 80);
  }
  for (size_t r = 0; r < f.exchange.size() && r < 4; ++r) {
    put_u32(out, casino_res_exchange((int)r), f.exchange[r].first);
    put_text(out, casino_res_exchange((int)r) + 4, f.exchange[r].second, 28);
  }
  for (size_t i = 0; i < f.sound.size() && i < 256; ++i) put_u32(out, casino_res_sound((int)i), f.sound[i]);
  put_u32(out, CASINO_RES_GRANT, f.debugGrant);
  for (const auto &p : f.pokes) {
    // A poke past the end lengthens the file, with zeros in the gap.
    if (p.first + p.second.size() > out.size()) out.resize(p.first + p.second.size(), '\0');
    memcpy(&out[p.first], p.second.data(), p.second.size());
  }
  // The cut comes after the pokes, so it can remove poked bytes too.
  if (f.cut) out.resize(f.cut);
  return out;
}

uint32_t casino_page_colour(uint32_t seed, uint32_t index) {
  // Red tells the indices apart and green the seeds: seed 1, index 33 gives r 33, g 60, b 222, so
  // 0x80DE3C21.
  const uint32_t r = index & 0xFF, g = (40 * seed + 20) & 0xFF, b = 255 - r;
  return 0x80000000u | b << 16 | g << 8 | r;
}

std::string casino_page_file(uint32_t seed) {
  std::vector<u8> texels(PAGE * PAGE);
  for (uint32_t v = 0; v < PAGE; ++v)
    for (uint32_t u = 0; u < PAGE; ++u) texels[u + PAGE * v] = (u8)casino_page_index(u, v);
  std::vector<u32> palette(256);
  for (uint32_t i = 0; i < 256; ++i) palette[i] = casino_page_colour(seed, i);
  // A GS block is 64 words, so the texels start at word 0xE0000 and their 0x10000 words end where
  // the palette begins.
  const u32 area = AREA_BLOCK * 64;
  return ztx_file({ztx_indexed(ZTX_PSMT8, area, AREA_BLOCK, PAGE / 64, PAGE, PAGE, texels),
                   ztx_palette(area, PALETTE_BLOCK * 64, palette)});
}

std::vector<ArcFile> casino_files(const CasinoFiles &o) {
  std::vector<ArcFile> files;
  if (o.res_present) files.push_back({"wendrik/CASINO.res", casino_res_file(o.res)});
  files.push_back({"wendrik/BG.ztx", casino_page_file(CASINO_BG_SEED)});
  files.push_back({"wendrik/window.ztx", casino_page_file(CASINO_WINDOW_SEED)});
  // Seeds follow the list order, slot_1 with 3 to help_all with 7, so reordering the names changes
  // the pages' colours.
  uint32_t seed = CASINO_SLOT_SEED;
  for (const char *page : {"slot_1", "slot_2", "base", "w1", "help_all"})
    files.push_back({std::string("wendrik/") + page + ".ztx", casino_page_file(seed++)});
  seed = CASINO_POKER_SEED;
  for (const char *page : {"spade", "clover", "heart", "dia", "poker_1", "poker_2"})
    files.push_back({std::string("wendrik/") + page + ".ztx", casino_page_file(seed++)});
  files.push_back({"sound/sed/Minislot.sed", bytes(sound_fixture_effects())});
  files.push_back({"sound/sed/Minislot.swd", bytes(sound_fixture_bank())});
  return arc_files_with(std::move(files), o.extra);
}

GameDisc casino_game_disc(const CasinoFiles &o) {
  GameDisc disc;
  disc.archives = {{"ZORVANEL.00", casino_files(o)}};
  return disc;
}

}  // namespace zt
