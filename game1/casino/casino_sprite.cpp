/*
 * Builds GS register writes for textured 2D rectangles straight into the packet at Pkt. A sprite
 * goes from its table row to MakeSprite, which turns the page kind into a TEX0_1 word and sends
 * four UV and XYZ2 pairs; the digit printers, the window and the cursors all end in that call.
 * MakeSprite leaves blending and the alpha test alone, so its result depends on what
 * SetDrawStatus, SetTest or SetRegAD queued before it. The animation counters and the told-once
 * marks share one overlay state block, s.
 */
#include "game1/casino/casino_sprite.h"

#include <cstring>

#include "game1/casino/casino.h"
#include "game1/engine/pad.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/soft_double.h"
#include "platform/console/vif1_packet.h"

PC_OVL_BSS(11) ZglPacket *Pkt;

namespace {

constexpr u32 GS_TEXFLUSH = 0x3F;
constexpr u64 TEST_STATUS = 0x5001D;
constexpr u64 TEX1_LINEAR = 0x20;
// A textured, blended triangle strip with texel coordinates.
constexpr u64 SPRITE_PRIM = 0x154;
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200;
// One more than the ten digits of the largest s32, so no value is cut short.
constexpr s32 MOST_DIGITS = 11;

// TEX0_1 of each page kind: its low word (the base, width, format and
// size) and the high word's fixed bits beside the palette base.
struct PageKind {
  u32 low;
  u32 high;
  bool texture_offset;  // the record's texture offset moves the base
  bool double_rows;     // texel rows 2v + 1
};
constexpr PageKind PAGE_KINDS[] = {
    {0x65323800u, 0x4000000Eu, false, false},
    {0x65440000u, 0x2000000Eu, true, true},
    {0x21343800u, 0x4000000Eu, false, false},
    {0xA9443800u, 0x4000000Eu, false, true},
};

// The sprites' places in their pages are initialised data of the release's
// overlay, not known here: every row starts empty and draws nothing.
CasinoTexture layout[CASINO_SPRITES] = {};

struct SpriteState {
  u32 hand_frame;     // UtlCurPrint's animation
  u32 submenu_frame;  // submenu_select's cursor
  u8 told_kind;
  u8 told_row[CASINO_SPRITES];
};
PC_OVL_BSS(11) SpriteState s;

// Opens a CNT tag with a DIRECT block and an A+D GIF tag for `writes`
// register writes; false (logged once a frame) when the packet lacks room.
bool open_writes(ZglPacket *p, u32 writes) {
  if (!p) return false;
  // One quadword for the DMA tag with its VIF codes, one for the GIF tag and one per register
  // write: 10 writes need 16 + 16 + 160 = 192 bytes. Checking before anything is opened means a
  // refusal leaves no half-built tag behind.
  if (!zgl_packet_fits(p, 16 + 16 + 16 * writes)) return false;
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkOpenDirectCode(&p->pk, 0);
  sceVif1PkOpenGifTag(&p->pk, u128{gif_tag_lo(0, true, GIF_FLG_PACKED, 1), GIF_REG_AD});
  return true;
}

// Call this only after open_writes returned true. The GIF tag lies inside the DIRECT block, so it
// is closed first.
void close_writes(ZglPacket *p) {
  sceVif1PkCloseGifTag(&p->pk);
  sceVif1PkCloseDirectCode(&p->pk);
}

// The fixed factor goes into the upper word and counts for the two FIX statuses only: DEST_FIX
// with 64 gives 0x4000000029. Statuses without a case, CASINO_DRAW_OPAQUE among them, give 0.
u64 status_alpha(s32 status, s32 fix) {
  const u64 f = (u64)(u32)fix << 32;
  switch (status) {
    case CASINO_DRAW_ADD: return 0x48;
    case CASINO_DRAW_BLEND: return 0x44;
    case CASINO_DRAW_DARKEN: return 0x6000000062ull;
    case CASINO_DRAW_SOURCE_ALPHA: return 0x88;
    case CASINO_DRAW_DEST_FIX: return f | 0x29;
    case CASINO_DRAW_SOURCE_FIX: return f | 0x68;
    default: return 0;
  }
}

// Texels go out in sixteenths, 14 bits each, so 1023 is the largest that survives: 1024 * 16 =
// 0x4000 masks to 0.
u64 uv(s32 u, s32 v) { return (u64)((u32)u << 4 & 0x3FFF) | (u64)((u32)v << 4 & 0x3FFF) << 16; }
u64 xyz(s32 x, s32 y) {
  // Unsigned arithmetic keeps positions left of or above the origin valid: x = -1 gives 0x7000 -
  // 16 = 0x6FF0.
  return (u64)(((u32)x * 16 + SCREEN_X0) & 0xFFFF) | (u64)(((u32)y * 16 + SCREEN_Y0) & 0xFFFF) << 16;
}

// 10 to the power n, through the console's double helpers.
double power_of_ten(s32 n) {
  const u64 ten = litodp__u64(10), exponent = litodp__u64(n), r = pow__u64(ten, exponent);
  double d;
  memcpy(&d, &r, 8);
  return d;
}

// The digits of a non-negative value, units at x, `step` apart, each one
// the sprite of its digit from `first`, w x h.
void print_digits(s32 value, s32 digits, s32 x, s32 y, s32 step, s32 first, s32 w, s32 h) {
  if (value < 0) value = 0;
  const double v = litodp(value);
  if (digits < 0) {
    // Counting starts at 1 so that 0 still prints one digit. 1234 reaches 10, 100 and 1000 but not
    // 10000, hence 4 digits.
    digits = 1;
    while (digits < MOST_DIGITS && dpcmp(v, power_of_ten(digits)) >= 0) ++digits;
  }
  if (digits > MOST_DIGITS) digits = MOST_DIGITS;
  // Place i is the value divided by 10^i, truncated, modulo 10: 1234 at i = 2 gives 12, so digit 2
  // lands at x - 2 * step. A fixed count longer than the value pads with zeros, and a count of 0
  // draws nothing.
  for (s32 i = 0; i < digits; ++i) {
    const s32 d = dptoli(dpdiv(v, power_of_ten(i))) % 10;
    const CasinoRect r = {x - i * step, y, w, h};
    MakeSprite(casino_sprite(first + d), &r);
  }
}

}  // namespace

extern "C" {

// TEST_1 is overwritten along with the blending, so a caller that wants another test must call
// SetTest after this, not before.
void SetDrawStatus(s32 status, s32 fix) {
  if (!open_writes(Pkt, 4)) return;
  sceVif1PkAddGsAD(&Pkt->pk, GS_REG_TEST_1, TEST_STATUS);
  sceVif1PkAddGsAD(&Pkt->pk, GS_REG_TEX1_1, TEX1_LINEAR);
  sceVif1PkAddGsAD(&Pkt->pk, GS_REG_CLAMP_1, 0);
  sceVif1PkAddGsAD(&Pkt->pk, GS_REG_ALPHA_1, status_alpha(status, fix));
  close_writes(Pkt);
}

void SetTest(u64 value) { SetRegAD(Pkt, GS_REG_TEST_1, value); }

void SetRegAD(ZglPacket *packet, u32 reg, u64 value) {
  if (!open_writes(packet, 1)) return;
  sceVif1PkAddGsAD(&packet->pk, reg, value);
  close_writes(packet);
}

void MakeSprite(const CasinoTexture *t, const CasinoRect *r) {
  if (!t || !r || t->w <= 0 || t->h <= 0) return;
  if (t->kind < 0 || t->kind >= (s32)(sizeof PAGE_KINDS / sizeof PAGE_KINDS[0])) {
    if (!s.told_kind++) pc_log("casino: a sprite of page kind %d, which no page has: not drawn", t->kind);
    return;
  }
  const PageKind &k = PAGE_KINDS[t->kind];
  const u32 base = k.texture_offset ? ((CASINO_TEXTURE_BASE + (u32)t->texOffset) & 0x3FFF) | k.low : k.low;
  const u32 palette = (CASINO_TEXTURE_BASE + (u32)t->palOffset) & 0x3FFF;
  // The palette base starts at bit 5 of the high word. With palOffset 0x400 it is 0x3C00, shifted
  // to 0x78000, and kind 0 gives a high word of 0x4007800E.
  const u64 tex0 = (u64)base | (u64)(palette << 5 | k.high) << 32;
  const s32 u0 = t->u + 1, u1 = t->u + t->w;
  // Only the start row is doubled, not the height: v = 10, h = 24 on a double-row page samples
  // rows 21 to 44.
  const s32 v0 = (k.double_rows ? 2 * t->v : t->v) + 1, v1 = v0 + t->h - 1;
  // TEX0_1, PRIM and two writes for each of four corners make ten; adding a write below means
  // raising this count. Every early return stands above this line because an opened block must be
  // closed.
  if (!open_writes(Pkt, 10)) return;
  Vif1Pk *pk = &Pkt->pk;
  sceVif1PkAddGsAD(pk, GS_REG_TEX0_1, tex0);
  // Writing PRIM restarts the vertex queue, so this strip does not join onto the previous
  // sprite's.
  sceVif1PkAddGsAD(pk, GS_REG_PRIM, SPRITE_PRIM);
  const s32 x0 = r->x, y0 = r->y, x1 = r->x + r->w, y1 = r->y + r->h;
  const s32 corners[4][4] = {{u0, v0, x0, y0}, {u1, v0, x1, y0}, {u0, v1, x0, y1}, {u1, v1, x1, y1}};
  for (const auto &c : corners) {
    // UV must precede XYZ2, because the XYZ2 write is what submits the vertex with the current UV.
    sceVif1PkAddGsAD(pk, GS_REG_UV, uv(c[0], c[1]));
    sceVif1PkAddGsAD(pk, GS_REG_XYZ2, xyz(c[2], c[3]));
  }
  close_writes(Pkt);
}

void decprint(s32 value, s32 digits, s32 x, s32 y) { print_digits(value, digits, x, y, 16, CASINO_SPRITE_DIGIT, 16, 24); }

void SlDecPrintSmall(s32 x, s32 y, s32 step, s32 value) {
  print_digits(value, -1, x, y, step, CASINO_SPRITE_SMALL_DIGIT, 12, 16);
}

void DecPrint2(s32 value, s32 digits, s32 x, s32 y, s32 suffix) {
  print_digits(value, digits, x, y, 14, CASINO_SPRITE_DIGIT2, 14, 24);
  if (suffix != 1) return;
  const CasinoRect r = {x + 16, y, 14, 24};
  MakeSprite(casino_sprite(CASINO_SPRITE_DIGIT2 + 10), &r);
}

void PoMoneyPrint(s32 frame, s32 value) {
  const CasinoRect r = {366, 371, 129, 56};
  MakeSprite(casino_sprite(CASINO_SPRITE_MONEY_FRAME + (frame == 1 ? 1 : 0)), &r);
  decprint(value, -1, 472, 399);
}

// Takes y before x. The blend status set here stays in force, and submenu_select draws its labels
// and cursor with it.
void sub_window(s32 y, s32 x) {
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  const CasinoRect r = {x, y, 184, 112};
  MakeSprite(casino_sprite(CASINO_SPRITE_WINDOW), &r);
}

s32 submenu_select(s32 x, s32 y, s32 count, const CasinoTexture *labels, s32 *cursor) {
  if (count <= 0 || !cursor) return 0;
  if (*cursor < 0 || *cursor >= count) *cursor = 0;
  // Movement reads the repeat bits, confirming the pressed bits. Up wins over Down, and both ends
  // wrap: with count 3 and cursor 0, Up gives 2.
  const sPadButtons &pad = PadData[0].word1;
  if (pad.repeat & ZGL_PAD_UP) {
    *cursor = *cursor ? *cursor - 1 : count - 1;
    RES_SoundEffect(CASINO_SE_SUBMENU_UP);
  } else if (pad.repeat & ZGL_PAD_DOWN) {
    *cursor = *cursor + 1 < count ? *cursor + 1 : 0;
    RES_SoundEffect(CASINO_SE_SUBMENU_DOWN);
  }
  sub_window(y, x);
  // Null labels are allowed: the window and cursor are still drawn.
  for (s32 i = 0; labels && i < count; ++i) {
    const CasinoRect r = {x + 52, y + 12 + 24 * i, 72, 16};
    MakeSprite(&labels[i], &r);
  }
  const CasinoRect c = {x + 36, y + 12 + 24 * *cursor, 16, 16};
  // The counter advances once per call, so the animation runs at the rate of the calls.
  MakeSprite(casino_sprite(CASINO_SPRITE_CURSOR + (s32)(s.submenu_frame++ % CASINO_CURSOR_FRAMES)), &c);
  return (pad.pressed & ZGL_PAD_CIRCLE) ? 1 : 0;
}

void UtlCurPrint(s32 x, s32 y) {
  const CasinoRect r = {x, y, 24, 24};
  MakeSprite(casino_sprite(CASINO_SPRITE_CURSOR + (s32)(s.hand_frame++ % CASINO_CURSOR_FRAMES)), &r);
}

}  // extern "C"

const CasinoTexture *casino_layout_row(const CasinoTexture *table, s32 count, s32 id, u8 *told, const char *what) {
  if (!table || id < 0 || id >= count) return nullptr;
  if (table[id].w > 0 && table[id].h > 0) return &table[id];
  // A null `told` silences the message; otherwise it needs an entry for each table row, since id
  // indexes both.
  if (told && !told[id]) pc_log("casino: %ssprite %d has no place in its page: not drawn", what, id);
  if (told) told[id] = 1;
  return nullptr;
}

void casino_layout_fill(CasinoTexture *table, s32 count, const CasinoTexture *rows, s32 n) {
  // Rows beyond count are ignored, and null rows clear the whole table.
  for (s32 i = 0; i < count; ++i) table[i] = rows && i < n ? rows[i] : CasinoTexture{};
}

const CasinoTexture *casino_sprite(s32 id) { return casino_layout_row(layout, CASINO_SPRITES, id, s.told_row, ""); }

void casino_sprite_rows_for_tests(const CasinoTexture *rows, s32 count) {
  casino_layout_fill(layout, CASINO_SPRITES, rows, count);
}

void casino_page(ps2addr buffer) {
  zglPacketTextureTrans((const void *)(uintptr_t)buffer);
  // The flush has to follow the upload, or the GS could sample texels of the former page still
  // held in its texture buffer.
  SetRegAD(Pkt, GS_TEXFLUSH, 0);
}
