// The casino's 2D sprite layer: every casino screen draws straight into the
// frame's GS packet (`Pkt`), one DMA CNT tag with a DIRECT block of GIF
// data a call; texture pages, the number printers and the small menu
// widgets; the layout table of the sprites' places in their pages.
#pragma once
#include "game1/engine/packet.h"
#include "platform/console/types.h"

// Where a sprite's texels lie: a rectangle of a texture page of one kind.
struct CasinoTexture {
  s32 u, v, w, h;
  s32 texOffset;  // added to the texture base (kind 1 only)
  s32 palOffset;  // added to the palette base
  s32 kind;       // CASINO_PAGE_*
};
static_assert(sizeof(CasinoTexture) == 28);

// Screen pixels of the 512 x 448 frame, origin top left.
struct CasinoRect {
  s32 x, y, w, h;
};
static_assert(sizeof(CasinoRect) == 16);

// Page kinds.
enum : s32 {
  CASINO_PAGE_8BIT_512 = 0,
  CASINO_PAGE_4BIT_512 = 1,  // several pages apart by their texture offsets
  CASINO_PAGE_8BIT_256 = 2,
  CASINO_PAGE_4BIT_1024 = 3,
};

// Draw statuses (ALPHA_1).
enum : s32 {
  CASINO_DRAW_ADD = 0,
  CASINO_DRAW_BLEND = 1,
  CASINO_DRAW_DARKEN = 2,
  CASINO_DRAW_OPAQUE = 3,
  CASINO_DRAW_SOURCE_ALPHA = 4,
  CASINO_DRAW_DEST_FIX = 5,
  CASINO_DRAW_SOURCE_FIX = 6,
};

// TEST_1 words: alpha above 0 with depth greater-or-equal, and depth always.
constexpr u64 CASINO_TEST_DEPTH = 0x5000D, CASINO_TEST_ALWAYS = 0x3000D;

// GS pages the sprite layer points at: the texture area and its palettes.
constexpr u32 CASINO_TEXTURE_BASE = 0x3800;
// The palette of the casino's 8-bit 512-wide pages: the block after them.
constexpr s32 CASINO_PAGE_PALETTE = 0x400;

// Sprites of the layout table.
enum : s32 {
  CASINO_SPRITE_BG = 0,                             // BG page
  CASINO_SPRITE_CURSOR = 1,                         // window page: 8 frames
  CASINO_SPRITE_WINDOW = CASINO_SPRITE_CURSOR + 8,  // 184 x 112
  CASINO_SPRITE_EXCHANGE_LABEL,                     // 3 labels
  CASINO_SPRITE_LEVEL_LABEL = CASINO_SPRITE_EXCHANGE_LABEL + 3,  // 4 labels
  CASINO_SPRITE_DIGIT = CASINO_SPRITE_LEVEL_LABEL + 4,           // 10, 16 x 24
  CASINO_SPRITE_SMALL_DIGIT = CASINO_SPRITE_DIGIT + 10,          // 10, 12 x 16
  CASINO_SPRITE_DIGIT2 = CASINO_SPRITE_SMALL_DIGIT + 10,         // 10 and the suffix, 14 x 24
  CASINO_SPRITE_MONEY_FRAME = CASINO_SPRITE_DIGIT2 + 11,         // balance, pot
  CASINO_SPRITE_EXCHANGE_BG = CASINO_SPRITE_MONEY_FRAME + 2,     // exchange2 page
  CASINO_SPRITE_SHOP_BG,                                         // exchange1 page
  CASINO_SPRITE_VIEWER_BG,                                       // dataviewer page
  CASINO_SPRITE_VIEWER_KEYS,                                     // dataviewer page: the key help, 480 x 64
  CASINO_SPRITE_PICTURE_PAGE,                                    // a viewer picture's page, 512 x 448
  CASINO_SPRITE_THUMBNAIL,                                       // sam page: 30, 256 x 168
  CASINO_SPRITES = CASINO_SPRITE_THUMBNAIL + 30,
};
constexpr s32 CASINO_CURSOR_FRAMES = 8;

extern "C" {
// The frame packet the current screen draws into.
extern ZglPacket *Pkt;

// TEST_1, TEX1_1, CLAMP_1 and ALPHA_1 by status (fix: the fixed factor of 5 and 6).
void SetDrawStatus(s32 status, s32 fix);
void SetTest(u64 value);
void SetRegAD(ZglPacket *packet, u32 reg, u64 value);
// TEX0_1 for the texture's page, then one textured strip over the rectangle.
void MakeSprite(const CasinoTexture *texture, const CasinoRect *rectangle);

// Right-aligned decimal digits (units at x); digits -1: as many as the value has.
void decprint(s32 value, s32 digits, s32 x, s32 y);
void SlDecPrintSmall(s32 x, s32 y, s32 step, s32 value);
// Suffix 1: the suffix picture at x + 16.
void DecPrint2(s32 value, s32 digits, s32 x, s32 y, s32 suffix);
// Frame 0 the balance, 1 the pot.
void PoMoneyPrint(s32 frame, s32 value);

void sub_window(s32 y, s32 x);
// The window, `count` labels and the cursor on *cursor, moved by Up and
// Down; 1 when Circle was pressed this frame.
s32 submenu_select(s32 x, s32 y, s32 count, const CasinoTexture *labels, s32 *cursor);
// The animated hand cursor, 24 x 24.
void UtlCurPrint(s32 x, s32 y);
}

// Sprite `id` of the layout table; null outside it or for a row with no place
// (logged once a visit; MakeSprite draws nothing for null or a sizeless row).
const CasinoTexture *casino_sprite(s32 id);
// Lays rows over the fixture pages; the program has none (the release's own
// rows are its overlay's data).
void casino_sprite_rows_for_tests(const CasinoTexture *rows, s32 count);
// Row `id` of a layout table of `count` rows, null when it has no size (told
// once per row through `told`; `what` goes before "sprite" in the line).
const CasinoTexture *casino_layout_row(const CasinoTexture *table, s32 count, s32 id, u8 *told, const char *what);
// The table's rows from `rows` (n of them), the rest empty.
void casino_layout_fill(CasinoTexture *table, s32 count, const CasinoTexture *rows, s32 n);
// Texture page `buffer` (a loaded texture file) uploaded and flushed.
void casino_page(ps2addr buffer);
