// The print list and its primitives. Each primitive assembles its GIF data
// (the 2D state, then the primitive) in the list's own area and appends it to
// the flush's packet in one call; the direct calls assemble in the
// scratchpad. Counts that come with a record (digits, label characters, strip
// points, disc segments) are bounded by what the area holds: what lies
// beyond is not drawn, and that is logged once a frame.
#include "game1/menu/print.h"

#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
sPrintEntry PrintFunc[PRINT_ENTRIES];
// Points at the end mark, the entry whose func is null, which is also where the next entry goes.
sPrintEntry *pPrintFuncTop = PrintFunc;
}

namespace {

constexpr u32 AREA_QWC = 1024;
// The scratchpad's 0x4000 bytes are 1,024 quadwords, the same as AREA_QWC, so the limits on points
// and segments derived from the area hold for the direct calls too.
constexpr u32 SCRATCHPAD = 0x70000000, SCRATCHPAD_QWC = 0x4000 / 16;
constexpr u32 LABEL_BYTES = 256;  // the longest label read

// The menu texture: 8-bit indexed 1024 x 256 at block 0x3C00.
constexpr u32 MENU_TEX_BLOCK = 0x3C00;
// Word addresses, 64 to a block: 0xF0000 / 64 is block 0x3C00, the menu texture. The palettes
// below use the same unit.
constexpr u32 MENU_TEX_WORDS = 0xF0000;
constexpr u32 PALETTE_WIN = 0xFDE00, PALETTE_NUM = 0xFDB00;
constexpr u32 PICTURE_BLOCK = 0x3800;  // thumbnails and JPEG halves

constexpr u64 ALPHA_BLEND = zgs::alpha(0, 1, 0, 1, 0);  // (source - destination) x source alpha + destination
constexpr u64 CLAMP_REPEAT = 0x3FFFF0;
constexpr u32 TEST_2D = 0x5000D;        // depth greater-or-equal
constexpr u32 TEST_DISC = 0x5200D;      // a failing pixel would write depth only
constexpr u32 TEST_Z_ONLY = 0x32001;    // every pixel fails and writes depth
constexpr u32 TEST_FB_ONLY = 0x31001;   // every pixel fails and writes colour
constexpr u64 TEST_THUMB = 0x50003;
constexpr u64 TEST_BACK = 0x3000D, TEST_BACK_QUAD = 0x30000;
constexpr u64 TEX1_BILINEAR = 0x60;
constexpr u64 ZBUF_MASKED = 1ull << 32;

constexpr u32 PRIM_TEX_SPRITE = zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;
constexpr u64 REGS_COLOUR_SPRITE = zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8 | zgs::UV << 12 | zgs::XYZ2 << 16;
constexpr u64 REGS_SPRITE = zgs::UV | zgs::XYZ2 << 4 | zgs::UV << 8 | zgs::XYZ2 << 12;
constexpr u64 REGS_GOURAUD = zgs::RGBAQ | zgs::XYZ2 << 4;
constexpr u64 REGS_TEX_GOURAUD = zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8;

struct PrintState {
  // Shared by every Gif that is built for a font context's packet, so one must be sent before the
  // next is started.
  alignas(16) u128 area[AREA_QWC];
  bool full_told = false;  // both reset by endPrintInit, once a frame
  bool cut_told = false;
};
PrintState ps;

ZglPacket *packet_of(sFontRender *c) { return c ? c->packet : nullptr; }

// Only the first cut since the last endPrintInit is logged. `asked` may be just one more than
// `kept`, where the caller stopped counting at the limit.
void tell_cut(const char *what, u32 asked, u32 kept) {
  if (ps.cut_told) return;
  ps.cut_told = true;
  pc_log("print: %s of %u cut to %u: the rest is not drawn", what, asked, kept);
}

struct Gif : ZglGifPacketBuild {
  explicit Gif(ZglPacket *packet) : ZglGifPacketBuild(packet, ps.area, AREA_QWC) {}
  explicit Gif(u32 scratchpad) : ZglGifPacketBuild((u128 *)(uintptr_t)scratchpad, SCRATCHPAD_QWC) {}
};

// The 2D state: `extra` more writes follow in the same tag.
u64 menu_tex0(u32 palette) {
  // Palette 0 selects a 32-bit texture of 128 x 128 texels (2 to the 7th each way) at the same
  // block. Otherwise the palette's word address becomes a block number: 0xFDE00 / 64 = 0x3F78.
  if (!palette) return zgs::tex0(MENU_TEX_BLOCK, 2, zgs::PSMCT32, 7, 7, 1, 0, 0, 0, 0);
  return zgs::tex0(MENU_TEX_BLOCK, 16, zgs::PSMT8, 10, 8, 1, 0, palette / 64, 0, 1);
}
[[gnu::always_inline]] inline void state_2d(Gif &g, bool textured, u32 palette, u32 extra = 0, u32 test = TEST_2D) {
  // The tag announces its number of register writes in advance. A caller that passes `extra` must
  // add exactly that many writes right after this call, or the GIF would take the next tag for
  // data.
  g.ad_tag((textured ? 5 : 4) + extra, false);
  g.ad(zgs::TEXFLUSH, 0);
  g.ad(zgs::ALPHA_1, ALPHA_BLEND);
  g.ad(zgs::CLAMP_1, CLAMP_REPEAT);
  if (textured) g.ad(zgs::TEX0_1, menu_tex0(palette));
  g.ad(zgs::TEST_1, test);
}

// Keeps the low 24 bits, so a value out of range wraps instead of being clamped: 0x1000001 becomes
// 1.
u32 depth(u32 z) { return z & 0xFFFFFF; }

bool drawable(const sUvCell *c) { return c && c->w > 0 && c->h > 0; }

// Sprites that fit the area after a state and a tag.
constexpr u32 MAX_SPRITES = (AREA_QWC - 8) / 5;

// One sprite loop: the cell shifted by whole cells, drawn w x h at (x, y).
[[gnu::always_inline]] inline void sprite_loop(Gif &g, const u8 *rgba, const sUvCell &c, u32 fx, u32 fy, s32 x, s32 y, s32 w, s32 h, u32 z) {
  // Texture coordinates count sixteenths of a texel. A cell at u 32 and 16 wide, with fx 3, starts
  // at texel 80, which is 1280. The drawn size is separate from the cell's size, so a sprite can
  // be stretched.
  const u32 u = (u32)(c.u + c.w * (s32)fx) * 16, v = (u32)(c.v + c.h * (s32)fy) * 16;
  g.rgba(rgba);
  g.uv_sprite(u, v, print_gs_x(x), print_gs_y(y), u + (u32)c.w * 16, v + (u32)c.h * 16, print_gs_x(x + w),
              print_gs_y(y + h), depth(z));
}

// Glyphs of a number or label: up to MAX_SPRITES loops, drawn at once.
struct Glyphs {
  struct G {
    const sUvCell *cell;
    u32 fx;
    s32 x, y;
  } g[MAX_SPRITES];
  u32 n = 0;
  // False means only that the list is full; a cell with nothing to draw is skipped and counts as
  // added.
  bool add(const sUvCell *c, u32 fx, s32 x, s32 y) {
    if (!drawable(c)) return true;
    if (n == MAX_SPRITES) return false;
    g[n++] = G{c, fx, x, y};
    return true;
  }
  // The worst case fits the area: 6 quadwords of state, 1 tag and 203 sprites of 5 quadwords make
  // 1,022 of 1,024.
  void draw(sFontRender *ctx, const u8 *rgba, u32 z) {
    Gif gif(packet_of(ctx));
    state_2d(gif, true, PALETTE_NUM);
    gif.tag(n, PRIM_TEX_SPRITE, 5, REGS_COLOUR_SPRITE);
    for (u32 i = 0; i < n; ++i) sprite_loop(gif, rgba, *g[i].cell, g[i].fx, 0, g[i].x, g[i].y, g[i].cell->w, g[i].cell->h, z);
    gif.send(packet_of(ctx));
  }
};
// One shared list, too large to build afresh for each record; its users set n to 0 before adding.
Glyphs glyphs;

// Points of a strip up to its end mark, bounded by the area.
template <class P, class End>
u32 strip_count(const P *p, u32 most, End ended) {
  // The end mark is not counted: points with z 5, 5, 0 give 2. A null pointer or an end mark in
  // first place gives 0.
  if (!p || ended(p[0])) return 0;
  u32 n = 1;
  while (n < most && !ended(p[n])) ++n;
  // Looks one point past the limit, to tell a strip that fits exactly from one that is cut.
  if (n == most && !ended(p[n])) tell_cut("a strip", n + 1, n);
  return n;
}
constexpr u32 MAX_POINTS = (AREA_QWC - 8) / 2;

u32 point_strip(Gif &g, const sPrintPoint *p, u32 prim) {
  const u32 n = strip_count(p, MAX_POINTS, [](const sPrintPoint &q) { return q.z == 0; });
  g.tag(n, prim, 2, REGS_GOURAUD);
  for (u32 i = 0; i < n; ++i) {
    g.rgba(&p[i].r);
    // The whole strip takes its depth from the first point. The z of the later points serves only
    // to find the end, so they need a non-zero value there.
    g.xyz(print_gs_x(p[i].x), print_gs_y(p[i].y), depth(p[0].z));
  }
  return n;
}

void gs_strip(Gif &g, const sPrintGsPoint *p, u32 prim, bool z_ends) {
  // Two end rules: Z 0, or `more` 0, which leaves 0 usable as a depth. Under both rules the point
  // that carries the mark is not drawn itself.
  const u32 n = z_ends ? strip_count(p, MAX_POINTS, [](const sPrintGsPoint &q) { return q.Z == 0; })
                       : strip_count(p, MAX_POINTS, [](const sPrintGsPoint &q) { return q.more == 0; });
  g.tag(n, prim, 2, REGS_GOURAUD);
  for (u32 i = 0; i < n; ++i) {
    g.rgba(&p[i].r);
    // These points already hold GS coordinates, so unlike point_strip nothing is converted, and
    // each point keeps its own depth.
    g.xyz(p[i].X, p[i].Y, depth(p[i].Z));
  }
}

// One point fewer than a strip may have, since the fan's centre takes a place as well: 508 - 1 =
// 507.
constexpr u32 MAX_SEGMENTS = (AREA_QWC - 8) / 2 - 1;

void disc(Gif &g, const sPrintCircle *c) {
  g.ad_tag(2, false);
  g.ad(zgs::ALPHA_1, ALPHA_BLEND);
  g.ad(zgs::TEST_1, TEST_DISC);
  u32 n = c->segments < 0 ? 0 : (u32)c->segments;
  // One segment would make the step below a division by zero, so fewer than 2 draw nothing; the
  // tag is then written with no loops.
  if (n < 2) {
    tell_cut("a disc's segment count", n, 0);
    n = 0;
  } else if (n > MAX_SEGMENTS) {
    tell_cut("a disc's segment count", n, MAX_SEGMENTS);
    n = MAX_SEGMENTS;
  }
  g.tag(n ? n + 1 : 0, zgs::PRIM_TRIFAN | zgs::PRIM_IIP | zgs::PRIM_ABE, 2, REGS_GOURAUD);
  if (!n) return;
  const u32 z = depth(c->z);
  g.rgba(&c->r);
  g.xyz(print_gs_x(c->x), print_gs_y(c->y), z);
  // The last rim point falls on the first to close the circle, so n points make n - 1 slices: with
  // 5 the step is a quarter turn and the fan has four slices.
  const f32 step = 6.2831855f / (f32)(n - 1), r = (f32)c->radius;
  for (u32 i = 0; i < n; ++i) {
    const f32 a = step * (f32)i;
    // Worked out in floats up to the sixteenth of a pixel, so the rim is not rounded to whole
    // pixels. An x of 0 gives 1792 x 16 - 8 = 28664.
    const f32 x = (f32)c->x + 1792.0f + r * zglSin(a), y = (f32)c->y + 1824.0f + r * zglCos(a);
    g.rgba(&c->rim_r);
    g.xyz((u32)(F2I(x * 16.0f) - 8), (u32)(F2I(y * 16.0f) - 8), z);
  }
}

// Window and frame: the inside in bands of up to 128 rows, then the border.
constexpr u32 MAX_BANDS = 8;  // twice the screen's height
void window(sFontRender *ctx, const sPrintFrame *f, bool inside) {
  struct Piece {
    const sUvCell *c;
    s32 x, y, w, h, rows;  // rows: a band's texel rows (0: the cell's own)
  } pieces[MAX_BANDS + 8];
  u32 n = 0;
  const s32 x = f->x, y = f->y, w = f->w, h = f->h;
  if (inside && h > 6) {
    const sUvCell *bg = &win_uv[8];
    if (h - 6 > (s32)MAX_BANDS * 128) tell_cut("a window's inside rows", (u32)h - 6, MAX_BANDS * 128);
    // A window 300 high has 294 inside rows, drawn as bands of 128, 128 and 38. Each band reads as
    // many texel rows as it covers, so the background repeats downwards instead of stretching.
    for (s32 top = 0; top < h - 6 && n < MAX_BANDS; top += 128) {
      const s32 rows = h - 6 - top < 128 ? h - 6 - top : 128;
      pieces[n++] = Piece{bg, x + 3, y + 3 + top, w - 6, rows, rows};
    }
  }
  const Piece border[8] = {
      {&win_uv[0], x, y, 3, 3, 0},                 {&win_uv[1], x + 3, y, w - 6, 3, 0},
      {&win_uv[2], x + w - 3, y, 3, 3, 0},         {&win_uv[3], x, y + 3, 3, h - 6, 0},
      {&win_uv[4], x + w - 3, y + 3, 3, h - 6, 0}, {&win_uv[5], x, y + h - 3, 3, 3, 0},
      {&win_uv[6], x + 3, y + h - 3, w - 6, 3, 0}, {&win_uv[7], x + w - 3, y + h - 3, 3, 3, 0},
  };
  for (const Piece &p : border) pieces[n++] = p;
  u32 shown = 0;
  // The tag needs the number of sprites before they are written, so this test must stay the same
  // as the skip in the loop below. Windows no more than 6 wide or high have pieces of zero or
  // negative size.
  for (u32 i = 0; i < n; ++i) shown += drawable(pieces[i].c) && pieces[i].w > 0 && pieces[i].h > 0;
  Gif g(packet_of(ctx));
  state_2d(g, true, PALETTE_WIN, 1);
  // One colour is set for the whole window in the state's extra write, which is why its sprites
  // carry four registers and not five.
  g.ad(zgs::RGBAQ, (u64)f->r | (u64)f->g << 8 | (u64)f->b << 16 | (u64)f->a << 24);
  g.tag(shown, PRIM_TEX_SPRITE, 4, REGS_SPRITE);
  for (u32 i = 0; i < n; ++i) {
    const Piece &p = pieces[i];
    if (!drawable(p.c) || p.w <= 0 || p.h <= 0) continue;
    const u32 u = (u32)p.c->u * 16, v = (u32)p.c->v * 16;
    const u32 th = (u32)(p.rows ? p.rows : p.c->h) * 16;
    g.uv_sprite(u, v, print_gs_x(p.x), print_gs_y(p.y), u + (u32)p.c->w * 16, v + th, print_gs_x(p.x + p.w),
                print_gs_y(p.y + p.h), depth(f->z));
  }
  g.send(packet_of(ctx));
}

// The scissor rectangle clamped to the screen; false when it lies beyond
// the right or bottom edge.
bool clamp_axis(s32 at, s32 size, s32 screen, s32 &from, s32 &to) {
  // The bounds are inclusive. On a 512 wide screen, 500 with size 100 gives 500 to 511, and -10
  // with size 50 gives 0 to 39. A range wholly before the screen, such as -50 with size 20, keeps
  // the single position 0.
  if (at >= screen) return false;
  s32 n = size;
  if (at < 0) {
    n = at + size > 1 ? at + size : 1;
    at = 0;
  }
  if (at + n >= screen) n = screen - at;
  from = at;
  to = at + n - 1;
  return true;
}

// Closes the flush's open direct block for a DMA tag of its own, and opens
// it again after.
struct OutsideDirect {
  // Image uploads bring DMA tags that cannot sit inside a direct block. Send any GIF data built
  // before creating this, and let it go out of scope before sending more.
  ZglPacket *p;
  explicit OutsideDirect(ZglPacket *packet) : p(packet) { zgl_packet_direct_close(p); }
  ~OutsideDirect() { zgl_packet_direct_open(p); }
};

u64 gs_frame(u32 page) { return zgs::frame(page, 8, zgs::PSMCT32); }
// Colour only: the kept picture's alpha is what the model renderer left in
// the frame (1 nearly everywhere), and it would make the picture see-through.
u64 back_tex0() { return zgs::tex0((u32)sRender.spare_page * zgs::PAGE_BLOCKS, 8, zgs::PSMCT32, 9, 9, 0, 0, 0, 0, 0); }

void back_state(Gif &g, u64 test) {
  g.ad_tag(6, false);
  g.ad(zgs::TEXFLUSH, 0);
  g.ad(zgs::ALPHA_1, ALPHA_BLEND);
  g.ad(zgs::CLAMP_1, CLAMP_REPEAT);
  g.ad(zgs::TEX1_1, TEX1_BILINEAR);
  g.ad(zgs::TEX0_1, back_tex0());
  g.ad(zgs::TEST_1, test);
}

// The state of the direct strips: drawn over everything, depth untouched.
void direct_state(Gif &g) {
  g.ad_tag(3, false);
  g.ad(zgs::TEXFLUSH, 0);
  g.ad(zgs::ALPHA_1, ALPHA_BLEND);
  g.ad(zgs::TEST_1, TEST_FB_ONLY);
}

// Rows 100-105 of the font stream: the same functions with the record as
// the call's argument.
template <PrintPrim F>
void inline_call(sFontRender *context, u32 argument) {
  // The font stream carries a 32-bit argument, so the record's address has to fit in 32 bits.
  F(context, (void *)(uintptr_t)argument);
}
const ZglFontExtFunc inline_table[6] = {
    inline_call<PrintFlush>,    inline_call<ScissorSet>,    inline_call<ScissorReset>,
    inline_call<FontTexChange>, inline_call<FontTexReload>, inline_call<ZScissor>,
};

}  // namespace

extern "C" {

// endPrintExtFunc indexes this with the print index itself, so the order must follow the PRINT_
// values.
const PrintPrim PrintPrimTable[23] = {
    PrintLine,     PrintWindow,   PrintSprite00,  PrintRibbon,   PrintPoint,       ScissorSet,
    ScissorReset,  PrintTagFont,  PrintSprite01,  PrintFrame,    PrintNumber,      PrintLine2,
    ZScissor,      PrintThumbnail, FontTexChange, FontTexReload, PrintEtherLine,   PrintCircle,
    DrawBackSet,   DrawBackReset, ScreenClear,    PrintBackSprite, PrintBackSprite2,
};

void endPrintInit(void) {
  pPrintFuncTop = PrintFunc;
  PrintFunc[0].func = nullptr;
  ps.full_told = false;
  ps.cut_told = false;
  eMessageSpriteReset();
}

sPrintEntry *endPrintExtFuncPack(PrintPrim func, void *record) {
  // The last slot is kept for the end mark, so PRINT_ENTRIES - 1 entries can be used. Testing both
  // ends also keeps a stray top pointer from writing outside the list.
  if (pPrintFuncTop < PrintFunc || pPrintFuncTop >= PrintFunc + PRINT_ENTRIES - 1) {
    if (!ps.full_told) pc_log("print: the print list is full (%u entries): further entries are dropped", PRINT_ENTRIES - 1);
    ps.full_told = true;
    return pPrintFuncTop;
  }
  pPrintFuncTop->func = func;
  // Only the address is kept, so the record must stay valid and hold its final values until
  // PrintFlush runs. A null func would end the list at this entry.
  pPrintFuncTop->record = record;
  ++pPrintFuncTop;
  pPrintFuncTop->func = nullptr;
  return pPrintFuncTop;
}

void endPrintExtFunc(u32 layer, s32 index, void *record) {
  // Primitives wait in the print list, where `layer` plays no part. The other range goes into the
  // font stream of `layer` and runs when that stream is drawn; an index outside both is ignored.
  if (index >= PRINT_LINE && index <= PRINT_CIRCLE) {
    endPrintExtFuncPack(PrintPrimTable[index], record);
  } else if (index >= PRINT_FLUSH && index <= PRINT_IN_Z_SCISSOR) {
    zglFontPrintExtFunc(layer, (u32)(uintptr_t)record, inline_table[index - PRINT_FLUSH]);
  }
}

void PrintFlush(sFontRender *context, void *) {
  zglFontReloadTexture(context, 2);
  // Entries run in the order they were added. With the 2D depth test passing equal depths, a later
  // entry covers an earlier one at the same z.
  for (const sPrintEntry *e = PrintFunc; e < PrintFunc + PRINT_ENTRIES - 1 && e->func; ++e) e->func(context, e->record);
  // Empties the list, so a second flush draws nothing until new entries are added.
  endPrintInit();
  zglFontReloadTexture(context, 1);
  eMessageSpriteReset();
}

sPrintSprite *endSpriteSet(sPrintSprite *s, u32 flags) {
  if (!s) return s;
  if (flags & SPRITE_SET_SIZE) {
    // Must run after uv is set, because the size comes from its cell; a uv without a cell gives
    // size 0.
    const sUvCell *c = print_uv_cell(s->uv);
    s->w = c ? c->w : 0;
    s->h = c ? c->h : 0;
  }
  if (flags & SPRITE_SET_WHITE) s->r = s->g = s->b = s->a = 128;
  if (flags & SPRITE_SET_FRAME0) s->frame_x = s->frame_y = 0;
  return s;
}

void PrintLine(sFontRender *ctx, void *record) {
  Gif g(packet_of(ctx));
  state_2d(g, false, 0);
  point_strip(g, (const sPrintPoint *)record, zgs::PRIM_LINESTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE | zgs::PRIM_AA1);
  g.send(packet_of(ctx));
}

void PrintRibbon(sFontRender *ctx, void *record) {
  Gif g(packet_of(ctx));
  state_2d(g, false, 0);
  point_strip(g, (const sPrintPoint *)record, zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE);
  g.send(packet_of(ctx));
}

void PrintLine2(sFontRender *ctx, void *record) {
  Gif g(packet_of(ctx));
  state_2d(g, false, 0);
  gs_strip(g, (const sPrintGsPoint *)record, zgs::PRIM_LINESTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE | zgs::PRIM_AA1, false);
  g.send(packet_of(ctx));
}

void PrintPoint(sFontRender *ctx, void *record) {
  const sPrintPoint *p = (const sPrintPoint *)record;
  if (!p) return;
  Gif g(packet_of(ctx));
  state_2d(g, false, 0);
  g.tag(1, zgs::PRIM_POINT | zgs::PRIM_ABE, 2, REGS_GOURAUD);
  g.rgba(&p->r);
  g.xyz(print_gs_x(p->x), print_gs_y(p->y), depth(p->z));
  g.send(packet_of(ctx));
}

void PrintWindow(sFontRender *ctx, void *record) {
  if (record) window(ctx, (const sPrintFrame *)record, true);
}

void PrintFrame(sFontRender *ctx, void *record) {
  if (record) window(ctx, (const sPrintFrame *)record, false);
}

void PrintSprite00(sFontRender *ctx, void *record) {
  const sPrintSprite *s = (const sPrintSprite *)record;
  if (!s) return;
  const sUvCell *c = print_uv_cell(s->uv);
  if (!drawable(c)) return;
  Gif g(packet_of(ctx));
  // The high byte of uv picks the table and its palette. It is used as an index only after the
  // cell lookup above has succeeded.
  state_2d(g, true, uv_clut[s->uv >> 8].palette);
  g.tag(1, PRIM_TEX_SPRITE, 5, REGS_COLOUR_SPRITE);
  sprite_loop(g, &s->r, *c, s->frame_x, s->frame_y, s->x, s->y, s->w, s->h, s->z);
  g.send(packet_of(ctx));
}

void PrintNumber(sFontRender *ctx, void *record) {
  const sPrintNumber *nr = (const sPrintNumber *)record;
  if (!nr || !nr->count) return;
  u32 count = nr->count;
  if (count > MAX_SPRITES) {
    tell_cut("a number's digit count", count, MAX_SPRITES);
    count = MAX_SPRITES;
  }
  const bool right = nr->style & PRINT_NUMBER_RIGHT;
  glyphs.n = 0;
  if (nr->value < 0) {
    const sUvCell *minus = &num_uv[6];
    // A negative value shows no digits, just a minus sign in every place: -1 with count 3 prints
    // "---".
    const s32 x0 = right ? nr->x - minus->w * (s32)count : nr->x;
    for (u32 i = 0; i < count; ++i) glyphs.add(minus, 0, x0 + minus->w * (s32)i, nr->y);
  } else {
    const sUvCell *strip = print_uv_cell(uv_index(UV_NUM, nr->style & PRINT_NUMBER_STRIP));
    if (!drawable(strip)) return;
    // Digits go from the units leftwards. With x 100, cells 8 wide and count 3, the value 42 puts
    // 2 at 116, 4 at 108 and a leading 0 at 100; aligned right, the three end at 100 instead.
    // Digits beyond the count are dropped, so 1234 shows 234.
    s32 x = nr->x + strip->w * (s32)(count - 1) - (right ? strip->w * (s32)count : 0);
    u32 v = (u32)nr->value;
    for (u32 i = 0; i < count; ++i, x -= strip->w, v /= 10) glyphs.add(strip, v % 10, x, nr->y);
  }
  glyphs.draw(ctx, &nr->r, nr->z);
}

void PrintTagFont(sFontRender *ctx, void *record) {
  const sPrintTag *t = (const sPrintTag *)record;
  if (!t || !t->text) return;
  const u8 *p = t->text;
  // A leading byte 1 asks for right alignment: t->x is then the label's right end.
  const bool right = *p == 1;
  if (right) ++p;
  // The cell of a label character: 0 for none; advance: its width or a space.
  struct Step {
    const sUvCell *cell;
    u32 fx;
    s32 advance;
    bool digit;
  };
  auto step_at = [](const u8 *&q, const u8 *end) {
    const u8 c = *q++;
    // Byte 3 moves the pen by the number in the byte after it. The check against `end` keeps a 3
    // in last place from reading past the label.
    if (c == 3) return Step{nullptr, 0, q < end && *q ? (s32)*q++ : 0, false};
    if (c == ' ') return Step{nullptr, 0, 8, false};
    const sUvCell *cell = nullptr;
    u32 fx = 0;
    if (c == '-') cell = &num_uv[6];
    if (c == '.') cell = &num_uv[9];
    if (c == '/') cell = &num_uv[3];
    if (c == ':') cell = &num_uv[4];
    if (c >= '0' && c <= '9') cell = &num_uv[0], fx = c - '0';
    if (c >= 'A' && c <= 'Z') cell = &tag_uv[c - 'A'];
    if (c >= 'a' && c <= 'z') cell = &tag_uv[26 + c - 'a'];
    return Step{cell, fx, cell ? cell->w : 0, c >= '0' && c <= '9'};
  };
  const u8 *end = p;
  while ((u32)(end - p) < LABEL_BYTES && *end) ++end;
  if ((u32)(end - p) == LABEL_BYTES && *end) tell_cut("a label's length", LABEL_BYTES + 1, LABEL_BYTES);
  s32 pen = t->x;
  if (right) {
    s32 width = 0;
    // Measures with the same step function that draws, so both passes agree on every character's
    // advance.
    for (const u8 *q = p; q < end;) width += step_at(q, end).advance;
    pen -= width;
  }
  const s32 capital = tag_uv[0].h;
  glyphs.n = 0;
  for (const u8 *q = p; q < end;) {
    const Step s = step_at(q, end);
    // Glyphs stand on a common base line: with capitals 12 high, a cell 8 high starts 4 rows
    // lower.
    if (s.cell && !glyphs.add(s.cell, s.fx, pen, t->y + capital - s.cell->h)) {
      tell_cut("a label's glyph count", MAX_SPRITES + 1, MAX_SPRITES);
      break;
    }
    pen += s.advance;
    // Drawing ends after the first digit, so "LV12" shows "LV1".
    if (s.digit) break;
  }
  glyphs.draw(ctx, &t->r, t->z - 1);
}

void PrintSprite01(sFontRender *ctx, void *record) {
  sPrintQuad *q = (sPrintQuad *)record;
  if (!q) return;
  const sUvCell *c = print_uv_cell(q->uv);
  if (!drawable(c)) return;
  sPrintCorner *k = q->corner;
  if (q->mode == 0) {
    // Corners run top left, bottom left, top right, bottom right, the order both the strip and the
    // uv table below rely on.
    k[1] = sPrintCorner{k[0].x, k[0].y + c->h, k[0].z};
    k[2] = sPrintCorner{k[0].x + c->w, k[0].y, k[0].z};
    k[3] = sPrintCorner{k[0].x + c->w, k[0].y + c->h, k[0].z};
  }
  if (q->mode <= 1) {
    // Modes 0 and 1 replace the record's pixel positions with GS coordinates in place, so the
    // owner must fill in pixels again before queueing it once more. Higher modes are taken as
    // converted already.
    for (int i = 0; i < 4; ++i) k[i].x = (s32)print_gs_x(k[i].x), k[i].y = (s32)print_gs_y(k[i].y);
    if (q->flags & PRINT_QUAD_WHITE) memset(q->colour, 128, sizeof q->colour);
  }
  const u32 u0 = (u32)c->u * 16, v0 = (u32)c->v * 16, u1 = u0 + (u32)c->w * 16, v1 = v0 + (u32)c->h * 16;
  const u32 uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
  Gif g(packet_of(ctx));
  state_2d(g, true, uv_clut[q->uv >> 8].palette);
  g.tag(4, zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST, 3, REGS_TEX_GOURAUD);
  for (int i = 0; i < 4; ++i) {
    g.rgba(q->colour[i]);
    g.uv(uv[i][0], uv[i][1]);
    g.xyz((u32)k[i].x, (u32)k[i].y, depth((u32)k[i].z));
  }
  g.send(packet_of(ctx));
}

void PrintEtherLine(sFontRender *ctx, void *record) {
  const sPrintEtherLine *l = (const sPrintEtherLine *)record;
  if (!l) return;
  auto gx = [](f32 x) { return (u32)(F2I((x + 1792.0f) * 16.0f) - 8); };
  auto gy = [](f32 y) { return (u32)(F2I((y + 1824.0f) * 16.0f) - 8); };
  const u32 z0 = depth((u32)F2I(l->z0)), z1 = depth((u32)F2I(l->z1));
  Gif g(packet_of(ctx));
  g.ad_tag(2, false);
  g.ad(zgs::ALPHA_1, ALPHA_BLEND);
  g.ad(zgs::TEST_1, TEST_2D);
  g.tag(2, zgs::PRIM_LINESTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE, 2, REGS_GOURAUD);
  g.rgba(&l->r0);
  g.xyz(gx(l->x0), gy(l->y0), z0);
  g.rgba(&l->r1);
  g.xyz(gx(l->x1), gy(l->y1), z1);
  const bool level = l->y0 == l->y1;
  for (int i = 0; i < 8; ++i) {
    const f32 d = (f32)i;
    // Eight quads, each wider than the one before, lie over each other with halved alpha, so an
    // end alpha of 128 goes 128, 64, 32 down to 1 and the glow fades outwards.
    const u8 a0 = (u8)(l->a0 >> i), a1 = (u8)(l->a1 >> i);
    const f32 p[4][2] = {
        {l->x0 - d, l->y0 - d},
        {level ? l->x0 - d : l->x0 + d, level ? l->y0 + d : l->y0 - d},
        {level ? l->x1 + d : l->x1 - d, level ? l->y1 - d : l->y1 + d},
        {l->x1 + d, l->y1 + d},
    };
    g.tag(4, zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE, 2, REGS_GOURAUD);
    for (int k = 0; k < 4; ++k) {
      if (k < 2)
        g.rgba(l->r0, l->g0, l->b0, a0);
      else
        g.rgba(l->r1, l->g1, l->b1, a1);
      g.xyz(gx(p[k][0]), gy(p[k][1]), k < 2 ? z0 : z1);
    }
  }
  g.send(packet_of(ctx));
}

void PrintCircle(sFontRender *ctx, void *record) {
  if (!record) return;
  Gif g(packet_of(ctx));
  disc(g, (const sPrintCircle *)record);
  g.send(packet_of(ctx));
}

void ZScissor(sFontRender *ctx, void *record) {
  const sPrintRect *r = (const sPrintRect *)record;
  if (!r) return;
  Gif g(packet_of(ctx));
  // Writes depth without touching colour. Later primitives with the 2D depth test then show inside
  // this rectangle only if their z is at least r->z.
  state_2d(g, false, 0, 0, TEST_Z_ONLY);
  g.tag(1, zgs::PRIM_SPRITE, 3, zgs::RGBAQ | zgs::XYZ2 << 4 | zgs::XYZ2 << 8);
  g.rgba(0, 0, 0, 0);
  g.xyz(print_gs_x(r->x), print_gs_y(r->y), depth(r->z));
  g.xyz(print_gs_x(r->x + r->w), print_gs_y(r->y + r->h), depth(r->z));
  g.send(packet_of(ctx));
}

void ScissorSet(sFontRender *ctx, void *record) {
  const sPrintRect *r = (const sPrintRect *)record;
  if (!r) return;
  s32 x0, x1, y0, y1;
  // A rectangle beyond the right or bottom edge sends nothing, and the scissor set before stays in
  // force.
  if (!clamp_axis(r->x, r->w, 512, x0, x1) || !clamp_axis(r->y, r->h, 448, y0, y1)) return;
  Gif g(packet_of(ctx));
  g.ad_tag(1, false);
  g.ad(zgs::SCISSOR_1, zgs::scissor((u32)x0, (u32)x1, (u32)y0, (u32)y1));
  g.send(packet_of(ctx));
}

void ScissorReset(sFontRender *ctx, void *) {
  Gif g(packet_of(ctx));
  g.ad_tag(1, false);
  g.ad(zgs::SCISSOR_1, zgs::scissor(0, (u32)sRender.width - 1, 0, (u32)sRender.height - 1));
  g.send(packet_of(ctx));
}

void FontTexChange(sFontRender *ctx, void *record) {
  const sPrintTexPack *t = (const sPrintTexPack *)record;
  ZglPacket *p = packet_of(ctx);
  if (!t || !t->pack || !p) return;
  Gif g(packet_of(ctx));
  g.ad_tag(1, false);
  g.ad(zgs::TEXFLUSH, 0);
  // The flush has to be in the packet before the direct block is closed for the upload. The upload
  // replaces the texture that menu_tex0 reads, so it affects the primitives that follow.
  g.send(p);
  OutsideDirect outside(p);
  zgl_packet_texture_upload(p, t->pack, t->bytes, MENU_TEX_WORDS);
}

void FontTexReload(sFontRender *ctx, void *) { zglFontReloadTexture(ctx, 2); }

void PrintThumbnail(sFontRender *ctx, void *record) {
  const sPrintRect *r = (const sPrintRect *)record;
  ZglPacket *p = packet_of(ctx);
  constexpr u32 THUMB_QWC = 3586;
  // Room is checked before anything is written, so a packet that is too full is left as it was.
  if (!r || !r->pixels || !p || !zgl_packet_fits(p, 16 * 12)) return;
  {
    OutsideDirect outside(p);
    // The packet refers to the pixels instead of holding a copy, so they must stay in memory until
    // the transfer has run.
    sceVif1PkRefLoadImage(&p->pk, PICTURE_BLOCK, zgs::PSMCT32, 2, r->pixels, THUMB_QWC, 0, 0, 128, 112);
  }
  Gif g(packet_of(ctx));
  g.ad_tag(3, false);
  g.ad(zgs::TEXFLUSH, 0);
  g.ad(zgs::TEX0_1, zgs::tex0(PICTURE_BLOCK, 2, zgs::PSMCT32, 7, 7, 1, 0, 0, 0, 0));
  g.ad(zgs::TEST_1, TEST_THUMB);
  g.tag(1, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST, 5, REGS_COLOUR_SPRITE);
  g.rgba(128, 128, 128, 128);
  // Shows texel rows 8 to 101 of the 112 uploaded, 94 rows drawn at their own size.
  g.uv_sprite(0, 8 * 16, print_gs_x(r->x), print_gs_y(r->y), 128 * 16, 102 * 16, print_gs_x(r->x + 128),
              print_gs_y(r->y + 94), depth(r->z));
  g.send(p);
}

void DrawBackSet(sFontRender *ctx, void *) {
  Gif g(packet_of(ctx));
  g.ad_tag(3, false);
  g.ad(zgs::TEXFLUSH, 0);
  // Drawing goes to the spare page, with depth writes masked, until DrawBackReset points both back
  // at the display.
  g.ad(zgs::FRAME_1, gs_frame(sRender.spare_page));
  g.ad(zgs::ZBUF_1, zgs::zbuf(0, 1) | ZBUF_MASKED);
  g.send(packet_of(ctx));
}

void DrawBackReset(sFontRender *ctx, void *) {
  Gif g(packet_of(ctx));
  g.ad_tag(2, false);
  g.ad(zgs::FRAME_1, gs_frame(sRender.disp_page));
  g.ad(zgs::ZBUF_1, zgs::zbuf(0, 1));
  g.send(packet_of(ctx));
}

void ScreenClear(sFontRender *ctx, void *) {
  Gif g(packet_of(ctx));
  g.ad_tag(1, false);
  // Clears colour only; the depth buffer keeps its contents.
  g.ad(zgs::TEST_1, TEST_FB_ONLY);
  g.tag(1, zgs::PRIM_SPRITE, 3, zgs::RGBAQ | zgs::XYZ2 << 4 | zgs::XYZ2 << 8);
  g.rgba(0, 0, 0, 0);
  g.xyz(print_gs_x(0), print_gs_y(0), 0);
  g.xyz(print_gs_x(512), print_gs_y(448), 0);
  g.send(packet_of(ctx));
}

void PrintBackSprite(sFontRender *ctx, void *record) {
  const sPrintBackQuad *q = (const sPrintBackQuad *)record;
  if (!q) return;
  const f32 st[4][2] = {{q->s0, q->t0}, {q->s0, q->t1}, {q->s1, q->t0}, {q->s1, q->t1}};
  Gif g(packet_of(ctx));
  back_state(g, TEST_BACK_QUAD);
  g.tag(4, zgs::PRIM_TRISTRIP | zgs::PRIM_TME | zgs::PRIM_ABE, 3, zgs::ST | zgs::RGBAQ << 4 | zgs::XYZ2 << 8);
  for (int i = 0; i < 4; ++i) {
    // ST comes before the colour because the GIF holds its Q and writes it out with the next
    // RGBAQ.
    g.st(st[i][0], st[i][1], 1.0f);
    g.rgba(128, 128, 128, 128);
    g.xyz(q->corner[i].X, q->corner[i].Y, q->corner[i].Z);
  }
  g.send(packet_of(ctx));
}

void PrintBackSprite2(sFontRender *ctx, void *record) {
  const sPrintBackSprite *s = (const sPrintBackSprite *)record;
  if (!s) return;
  Gif g(packet_of(ctx));
  back_state(g, TEST_BACK);
  g.tag(1, PRIM_TEX_SPRITE, 5, REGS_COLOUR_SPRITE);
  g.rgba(&s->r);
  g.uv_sprite(0, 0, print_gs_x(s->x), print_gs_y(s->y), (u32)s->src_w * 16, (u32)s->src_h * 16,
              print_gs_x(s->x + s->w), print_gs_y(s->y + s->h), depth(s->z));
  g.send(packet_of(ctx));
}

void endPrintDirectRibbon(const sPrintPoint *points) {
  // The direct calls write to the current packet at once instead of waiting for the flush, so the
  // points are read during the call.
  Gif g(SCRATCHPAD);
  direct_state(g);
  point_strip(g, points, zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE);
  g.send(zglPacketGetCurrent());
}

void endPrintDirectLine(const sPrintGsPoint *points) {
  Gif g(SCRATCHPAD);
  direct_state(g);
  gs_strip(g, points, zgs::PRIM_LINESTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE | zgs::PRIM_AA1, true);
  g.send(zglPacketGetCurrent());
}

void endPrintDirectCircle(const sPrintCircle *circle) {
  if (!circle) return;
  Gif g(SCRATCHPAD);
  // The disc brings its own state, so unlike the direct strips it is still tested against depth.
  disc(g, circle);
  g.send(zglPacketGetCurrent());
}

ZglPacket *endPrintDirectFrameCopy(ZglPacket *packet, u32 from, u32 to) {
  if (!packet) return nullptr;
  const u128 q[5] = {
      zgs::ad_tag(4),
      zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(from, 8, zgs::PSMCT32, to, 8, zgs::PSMCT32)),
      zgs::ad(zgs::TRXPOS, 0),
      zgs::ad(zgs::TRXREG, zgs::trxreg(512, 448)),
      zgs::ad(zgs::TRXDIR, zgs::TRXDIR_LOCAL_TO_LOCAL),
  };
  zglPrimAddGifTagDirect(packet, q, 5);
  return packet;
}

void endPrintWinTexLoad(ZglPacket *packet) {
  if (packet) zgl_packet_texture_upload(packet, WindowTexAddrGet(0), 0, MENU_TEX_WORDS);
}

s32 endDecodeJpeg(sPrintJpeg *j) {
  if (!j) return -1;
  j->w = 512;
  j->h = 448;
  j->decode = sJpegInfo{};
  j->decode.src = j->data;
  // The result field carries the size of the compressed data into the decoder.
  j->decode.result = j->size;
  j->decode.dst = (u8 *)j->pixels;
  j->decode.width = 512;
  j->decode.height = 448;
  return zglJpegDecode(&j->decode);
}

void endPrintJpeg(sPrintJpeg *j) {
  ZglPacket *p = zglPacketGetCurrent();
  if (!j || !j->pixels || !p) return;
  constexpr u32 HALF_QWC = 0x7000, HALF_BYTES = 0x70000;
  // A half is 512 x 224 x 4 = 0x70000 bytes, or 0x700 blocks; the whole picture from block 0x3800
  // would run past the end of GS memory at 0x4000. Both halves use the same blocks, so the first
  // must be drawn before the second is uploaded. Each also covers the menu texture from 0x3C00,
  // which must be loaded again before it is used.
  for (u32 half = 0; half < 2; ++half) {
    if (!zgl_packet_fits(p, 16 * 12)) return;
    zgl_packet_direct_close(p);
    sceVif1PkRefLoadImage(&p->pk, PICTURE_BLOCK, zgs::PSMCT32, 8, (const u8 *)j->pixels + half * HALF_BYTES, HALF_QWC,
                          0, 0, 512, 224);
    // The second half ends at the full height instead of adding h / 2 twice, so an odd height
    // loses no row: 301 splits into 0 to 150 and 150 to 301.
    const s32 x = j->x + j->ox, top = j->y + j->oy + (half ? j->h / 2 : 0), bottom = half ? j->y + j->oy + j->h : top + j->h / 2;
    Gif g(SCRATCHPAD);
    g.ad_tag(4, false);
    g.ad(zgs::TEXFLUSH, 0);
    g.ad(zgs::TEX1_1, 0);
    g.ad(zgs::TEX0_1, zgs::tex0(PICTURE_BLOCK, 8, zgs::PSMCT32, 9, 8, 1, 0, 0, 0, 0));
    g.ad(zgs::CLAMP_1, zgs::clamp(1, 1, 0, 0, 0, 0));
    g.tag(1, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST, 5, REGS_COLOUR_SPRITE);
    g.rgba(128, 128, 128, 128);
    g.uv_sprite(0, 0, print_gs_x(x), print_gs_y(top), 512 * 16, 224 * 16, print_gs_x(x + j->w), print_gs_y(bottom),
                depth(j->z));
    g.send(p);
  }
}

void *ePrintWHGet(void) { return nullptr; }

}  // extern "C"
