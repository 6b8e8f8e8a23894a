// Layout rows for the casino's sprite tables, laid over the fixture pages
// (tests/support/casino_files): the program has none of its own, as the
// release keeps them in its overlay's data.
#pragma once
#include "game1/casino/casino_poker.h"
#include "game1/casino/casino_slot.h"
#include "game1/casino/casino_sprite.h"

namespace casino_rig {

constexpr s32 P = CASINO_PAGE_PALETTE, K = CASINO_PAGE_8BIT_512;
#define ROW(u, v, w, h) {u, v, w, h, 0, P, K}
inline const CasinoTexture CASINO_ROWS[CASINO_SPRITES] = {
    ROW(0, 0, 512, 448),  // background
    ROW(0, 0, 24, 24), ROW(24, 0, 24, 24), ROW(48, 0, 24, 24), ROW(72, 0, 24, 24),  // cursor
    ROW(96, 0, 24, 24), ROW(120, 0, 24, 24), ROW(144, 0, 24, 24), ROW(168, 0, 24, 24),
    ROW(0, 32, 184, 112),  // window
    ROW(192, 32, 72, 16), ROW(192, 48, 72, 16), ROW(192, 64, 72, 16),  // exchange labels
    ROW(272, 32, 72, 16), ROW(272, 48, 72, 16), ROW(272, 64, 72, 16), ROW(272, 80, 72, 16),  // level labels
    ROW(0, 160, 16, 24), ROW(16, 160, 16, 24), ROW(32, 160, 16, 24), ROW(48, 160, 16, 24),  // digits
    ROW(64, 160, 16, 24), ROW(80, 160, 16, 24), ROW(96, 160, 16, 24), ROW(112, 160, 16, 24),
    ROW(128, 160, 16, 24), ROW(144, 160, 16, 24),
    ROW(0, 192, 12, 16), ROW(12, 192, 12, 16), ROW(24, 192, 12, 16), ROW(36, 192, 12, 16),  // small digits
    ROW(48, 192, 12, 16), ROW(60, 192, 12, 16), ROW(72, 192, 12, 16), ROW(84, 192, 12, 16),
    ROW(96, 192, 12, 16), ROW(108, 192, 12, 16),
    ROW(0, 224, 14, 24), ROW(14, 224, 14, 24), ROW(28, 224, 14, 24), ROW(42, 224, 14, 24),  // digits 2, suffix
    ROW(56, 224, 14, 24), ROW(70, 224, 14, 24), ROW(84, 224, 14, 24), ROW(98, 224, 14, 24),
    ROW(112, 224, 14, 24), ROW(126, 224, 14, 24), ROW(140, 224, 14, 24),
    ROW(0, 256, 129, 56), ROW(160, 256, 129, 56),  // money frames
};
inline const CasinoTexture SLOT_ROWS[SLOT_SPRITES] = {
    // slot_1: the symbols, four a row, and their small pictures
    ROW(0, 0, 112, 64), ROW(112, 0, 112, 64), ROW(224, 0, 112, 64), ROW(336, 0, 112, 64), ROW(0, 64, 112, 64),
    ROW(112, 64, 112, 64), ROW(224, 64, 112, 64), ROW(336, 64, 112, 64), ROW(0, 128, 112, 64),
    ROW(0, 192, 28, 16), ROW(28, 192, 28, 16), ROW(56, 192, 28, 16), ROW(84, 192, 28, 16), ROW(112, 192, 28, 16),
    ROW(140, 192, 28, 16), ROW(168, 192, 28, 16), ROW(196, 192, 28, 16), ROW(224, 192, 28, 16),
    // base
    ROW(0, 0, 112, 196),                                          // reel window
    ROW(0, 0, 512, 448),                                          // machine frame
    ROW(224, 0, 64, 32), ROW(224, 32, 64, 32), ROW(224, 64, 64, 32),  // spin
    ROW(288, 0, 48, 32), ROW(288, 32, 48, 32), ROW(288, 64, 48, 32),  // stop buttons
    ROW(336, 0, 96, 24), ROW(336, 24, 96, 24),                    // mode labels
    ROW(336, 48, 180, 8),                                         // timer bar
    ROW(0, 464, 8, 8), ROW(8, 464, 8, 8), ROW(16, 464, 8, 8), ROW(24, 464, 8, 8), ROW(32, 464, 8, 8),  // guide
    ROW(40, 464, 8, 8), ROW(48, 464, 8, 8), ROW(56, 464, 8, 8), ROW(64, 464, 8, 8), ROW(72, 464, 8, 8),
    ROW(336, 64, 16, 16), ROW(352, 64, 16, 16),                   // bet lamps
    ROW(336, 96, 64, 16), ROW(336, 112, 64, 16), ROW(336, 128, 64, 16),  // special labels
    ROW(400, 96, 112, 64),                                        // cell lamp
    ROW(112, 268, 112, 196),                                      // shutter
    // w1: the banners
    ROW(0, 64, 256, 64), ROW(0, 192, 256, 64), ROW(0, 128, 256, 64),
    // help_all
    ROW(0, 0, 480, 256), ROW(0, 256, 256, 256),
    // slot_2: the nine-panel game
    ROW(0, 0, 48, 64), ROW(48, 0, 48, 64),                        // tiles: miss, hit
    ROW(0, 64, 512, 384),                                         // frame
    ROW(96, 0, 32, 32), ROW(128, 0, 32, 32),                      // rate lamps
    ROW(160, 0, 64, 32), ROW(160, 32, 64, 32), ROW(224, 0, 64, 32),  // spin
    ROW(288, 0, 64, 32), ROW(288, 32, 64, 32), ROW(352, 0, 64, 32),  // cash out
    ROW(416, 0, 32, 16), ROW(416, 16, 32, 16), ROW(416, 32, 32, 16),  // stop buttons
    ROW(224, 32, 188, 8),                                         // time bar
};
// Poker: the cards lie six a row on their suit's page (codes 52 and 53 after
// the diamonds on theirs); the rest on poker_2 but the double-up board, on
// poker_1 beside the table.
constexpr ps2addr POKER_1 = 0x138F000, POKER_2 = 0x13CF800;
inline const CasinoTexture *poker_rows() {
  static CasinoTexture rows[POKER_SPRITES] = {};
  static bool made = false;
  if (made) return rows;
  made = true;
  rows[POKER_SPRITE_TABLE] = ROW(0, 0, 512, 448);
  for (s32 code = 0; code < 54; ++code) {
    const s32 k = code < 52 ? code % 13 : 13 + code - 52;
    rows[POKER_SPRITE_CARD + code] = ROW(80 * (k % 6), 120 * (k / 6), 80, 120);
  }
  rows[POKER_SPRITE_LABEL] = ROW(0, 360, 80, 16);
  rows[POKER_SPRITE_LABEL + 1] = ROW(80, 360, 80, 16);
  for (s32 i = 0; i < 3; ++i) rows[POKER_SPRITE_WINDOW + i] = ROW(160 + 8 * i, 360, 8, 48);
  rows[POKER_SPRITE_DIALOG] = ROW(184, 360, 144, 88);
  rows[POKER_SPRITE_DIALOG + 1] = ROW(328, 336, 144, 112);
  rows[POKER_SPRITE_CHOICES] = ROW(0, 376, 64, 64);
  rows[POKER_SPRITE_CHOICES + 1] = ROW(64, 352, 64, 96);
  for (s32 i = 0; i < 8; ++i) rows[POKER_SPRITE_CURSOR + i] = ROW(24 * i, 0, 24, 24);
  rows[POKER_SPRITE_RANK_TABLE] = ROW(0, 24, 352, 176);
  for (s32 i = 0; i < 4; ++i) rows[POKER_SPRITE_LAMP + i] = ROW(352, 24 + 32 * i, 160, 32);
  for (s32 i = 4; i < 9; ++i) rows[POKER_SPRITE_LAMP + i] = ROW(0, 200 + 32 * (i - 4), 244, 32);
  rows[POKER_SPRITE_BOARD] = ROW(0, 0, 352, 176);
  rows[POKER_SPRITE_MARKER] = ROW(256, 200, 64, 80);
  rows[POKER_SPRITE_ARROW] = ROW(320, 200, 24, 24);
  return rows;
}
inline const ps2addr *poker_pages() {
  static ps2addr pages[POKER_SPRITES] = {};
  for (s32 id = POKER_SPRITE_LABEL; id < POKER_SPRITES; ++id) pages[id] = POKER_2;
  pages[POKER_SPRITE_BOARD] = POKER_1;
  return pages;
}
#undef ROW

// Every table given its fixture rows.
inline void lay_out() {
  casino_sprite_rows_for_tests(CASINO_ROWS, CASINO_SPRITES);
  slot_sprite_rows_for_tests(SLOT_ROWS, SLOT_SPRITES);
  poker_sprite_rows_for_tests(poker_rows(), poker_pages(), POKER_SPRITES);
}

}  // namespace casino_rig
