// The casino's disc files for tests: CASINO.res (prices, names, the
// exchange rows, the sound table and the debug-grant word; short and
// missing variants), its texture pages as ZTX files (the entry menu's
// background and window pages, the slot's five pages) and the "Minislot"
// effect bank, as archive entries under "data\".
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"

namespace zt {

struct CasinoResShopItem {
  int32_t price;
  std::string name, info;  // written up to their 40 and 80 bytes
};

struct CasinoResFile {
  int32_t modeDuration = 600;
  int32_t reelSpeed = 24;
  std::vector<CasinoResShopItem> shop;        // 51: price 10 (e + 1), "Prize e", "About prize e"
  std::vector<std::pair<int32_t, std::string>> exchange;  // 4: money, label
  std::vector<int32_t> sound;                 // 256: casino_fixture_sound(i)
  int32_t debugGrant = 0;
  size_t cut = 0;  // non-zero: the file ends after this many bytes
  // Bytes written over the file last: {offset, bytes}.
  std::vector<std::pair<size_t, std::string>> pokes;
  CasinoResFile();
};

constexpr size_t CASINO_RES_BYTES = 7488;
// Where the fields lie in the file.
constexpr size_t casino_res_shop(int item) { return 8 + 124 * (size_t)item; }
constexpr size_t casino_res_exchange(int row) { return 6332 + 32 * (size_t)row; }
constexpr size_t casino_res_sound(int number) { return 6460 + 4 * (size_t)number; }
constexpr size_t CASINO_RES_GRANT = 7484;
// The effect the fixture's sound number i plays: effect slot 1, effect i + 32.
constexpr int32_t casino_fixture_sound(int number) { return 1 << 16 | (number + 32); }

std::string casino_res_file(const CasinoResFile &f = {});

// A texture page of the casino: an 8-bit indexed 512 x 512 texture at the
// GS texture area (block 0x3800) with its palette in the block after it
// (0x3C00); each 32 x 32 cell of texels its own palette index (16 cells a
// row), each index its own colour, the page's seed telling pages apart.
constexpr uint32_t CASINO_PAGE_CELL = 32;
inline uint32_t casino_page_index(uint32_t u, uint32_t v) {
  return v / CASINO_PAGE_CELL * 16 + u / CASINO_PAGE_CELL;
}
uint32_t casino_page_colour(uint32_t seed, uint32_t index);  // ABGR, alpha 128
std::string casino_page_file(uint32_t seed);

// The pages' seeds.
enum : uint32_t { CASINO_BG_SEED = 1, CASINO_WINDOW_SEED = 2, CASINO_SLOT_SEED = 3, CASINO_POKER_SEED = 8 };

struct CasinoFiles {
  CasinoResFile res;
  bool res_present = true;
  std::vector<ArcFile> extra;  // more entries, or replacements by path
};

// Archive entries (paths under "data\"): wendrik/CASINO.res, wendrik/BG.ztx,
// wendrik/window.ztx, the slot's pages wendrik/slot_1.ztx, slot_2, base, w1
// and help_all (seeds CASINO_SLOT_SEED on), the poker's spade, clover, heart,
// dia, poker_1 and poker_2 (seeds CASINO_POKER_SEED on), sound/sed/Minislot.sed and .swd.
std::vector<ArcFile> casino_files(const CasinoFiles &o = {});
// A game disc holding them in its first archive.
GameDisc casino_game_disc(const CasinoFiles &o = {});

}  // namespace zt
