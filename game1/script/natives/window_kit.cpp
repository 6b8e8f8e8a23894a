/*
 * Keeps a fixed pool of window components and draws them in two passes. EW_draw queues
 * EW_sendPacket with the font printer and then walks the visible top-level parts for text and for
 * the clips and masks ordered among the text; the queued callback walks the same parts again and
 * sends the graphics packets. ew_send_mode tells EW_drawComoponent which pass is running. Packets
 * are assembled in one shared work area, so each must be sent before the next is begun. Parts held
 * by a container are drawn through it and not by the top-level walk.
 */
#include "game1/script/natives/window_kit.h"

#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/menu/open_close.h"
#include "platform/console/log.h"
#include "platform/console/ps2_tags.h"

extern "C" {
// The default style of text lines. Its bytes are the release program's; this
// one sets the blend the window system's style sets, so text printed after an
// ordered mask does not keep the mask's blend (which leaves the frame as it
// was and would hide every glyph).
const u8 labelFontStyleTable[] = {0x0F, 0x00, 0x00, 0x80, 0};
u8 mutableFontColorCommand[5] = {0x0F, 0x00, 0x00, 0x80, 0x00};
// Bit 0 allows graphics packets, bit 1 allows text printing; it is 0 between passes, when drawing
// a part other than a container does nothing.
s32 ew_send_mode;
}

namespace {

constexpr u32 PRIM_GOURAUD_STRIP = zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | zgs::PRIM_ABE;
constexpr u32 PRIM_TEXTURED_SPRITE = zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;

constexpr u64 CLAMP_PANEL = 0x7F0007FF, CLAMP_PIECES = 5, CLAMP_SPRITE = 0x7F1FC200;
// Source minus destination, times source alpha, plus destination. Alpha 0x80 counts as 1, so the
// border pieces' 0x60 covers three quarters.
constexpr u64 ALPHA_BLEND = zgs::alpha(0, 1, 0, 1, 0);

// 816 bytes, of which the first 48 are set aside, leaving 768 bytes or 48 quadwords for one
// packet.
constexpr u32 kWorkBytes = 48 + 16 * 48;
constexpr u32 kPacketOffset = 48;

struct Rgba {
  u8 r, g, b, a;
};
constexpr Rgba kPieceColour{0x80, 0x80, 0x80, 0x60};
constexpr Rgba kSpriteColour{0x80, 0x80, 0x80, 0x80};

// The top edge of 2048 by 256 units is thus 128 by 16 texels.
struct UvRect {
  u16 u0, v0, u1, v1;
};
// Border pieces of the font texture in sixteenths of a texel.
const UvRect frameUV[8] = {
    {0, 2048, 2048, 2304},     // top edge
    {0, 2304, 2048, 2560},     // bottom edge
    {2048, 0, 2304, 2048},     // left edge
    {2304, 0, 2560, 2048},     // right edge
    {2048, 2048, 2304, 2304},  // top-left
    {2304, 2048, 2560, 2304},  // top-right
    {2048, 2304, 2304, 2560},  // bottom-left
    {2304, 2304, 2560, 2560},  // bottom-right
};

struct KitState {
  ewComponent parts[EW_PARTS];
  alignas(16) u8 area[kWorkBytes];
  bool too_big_told = false;
};
KitState ks;

// GS coordinates count sixteenths of a pixel. The offsets put the middle of a 512 by 448 screen at
// 2048, the centre of the GS range; pixel x 10 becomes 1802 * 16 = 28832.
u32 gs_x(s32 x) { return (u32)(x + 1792) * 16; }
u32 gs_y(s32 y) { return (u32)(y + 1824) * 16; }

// One GIF packet assembled in a work area, checked against its size.
struct WorkArea {
  u128 *at;
  u32 qwc;
  ZglPacket *packet;
};
// The area begins with the pointer to the packet that receives the data; building starts 48 bytes
// in, rounded up to a 16-byte boundary. A work area too small for that yields 0 quadwords, and a
// missing one yields nulls, with which send does nothing.
WorkArea area_of(const ewWork *w) {
  if (!w || !w->base) return WorkArea{nullptr, 0, nullptr};
  const uintptr_t start = ((uintptr_t)w->base + kPacketOffset + 15) & ~(uintptr_t)15;
  const uintptr_t end = (uintptr_t)w->base + w->bytes;
  return WorkArea{(u128 *)start, end > start ? (u32)((end - start) / 16) : 0, *(ZglPacket **)w->base};
}

class Packet : public ZglGifPacketBuild {
 public:
  explicit Packet(const ewWork *w) : Packet(area_of(w)) {}
  void rgba(Rgba c) { ZglGifBuild::rgba(c.r, c.g, c.b, c.a); }
  // A packet that outgrew its area is dropped whole, since its data is incomplete. The message is
  // given once for the whole kit.
  void send() {
    if (!data() || !size()) return;
    if (over()) {
      if (!ks.too_big_told)
        pc_log("ew: a packet of %u quadwords does not fit its %u-quadword work area and is not drawn", size(),
               area_.qwc);
      ks.too_big_told = true;
      return;
    }
    ZglGifPacketBuild::send(area_.packet);
  }

 private:
  explicit Packet(WorkArea a) : ZglGifPacketBuild(a.at, a.qwc), area_(a) {}
  WorkArea area_;
};

void set_two(const ewWork *w, u64 clamp) {
  Packet p(w);
  // The tag announces the number of register writes before they come, so this count must match the
  // ad calls that follow.
  p.ad_tag(2);
  p.ad(zgs::CLAMP_1, clamp);
  p.ad(zgs::ALPHA_1, ALPHA_BLEND);
  p.send();
}

void set_clamp(const ewWork *w, u64 clamp) {
  Packet p(w);
  p.ad_tag(1);
  p.ad(zgs::CLAMP_1, clamp);
  p.send();
}

// Four bits per register, in the order sprites() emits them: colour, then texture and position for
// each of two corners. The count of 5 in its tag has to agree with this list.
constexpr u64 kSpriteRegs = zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8 | zgs::UV << 12 | zgs::XYZ2 << 16;

struct Sprite {
  u32 x0, y0, x1, y1;  // GS units
  u32 u0, v0, u1, v1;  // sixteenths
  Rgba colour;
  u32 z;
};

void sprites(const ewWork *w, const Sprite *s, u32 n) {
  Packet p(w);
  p.tag(n, PRIM_TEXTURED_SPRITE, 5, kSpriteRegs);
  for (u32 i = 0; i < n; ++i) {
    p.rgba(s[i].colour);
    p.uv_sprite(s[i].u0, s[i].v0, s[i].x0, s[i].y0, s[i].u1, s[i].v1, s[i].x1, s[i].y1, s[i].z);
  }
  p.send();
}

// The border piece `k` around the rectangle (X, Y) - (X + W, Y + H) in GS units.
Sprite piece(int k, u32 X, u32 Y, u32 W, u32 H, u32 z) {
  // Border pieces are 16 pixels thick, 256 GS units. For piece 0 with Y = 29184, screen row 0, the
  // strip runs from 28928 to 29184, the 16 rows above the rectangle.
  const u32 t = 16 * 16;
  u32 x0 = X, y0 = Y, x1 = X + W, y1 = Y + H;
  switch (k) {
    case 0: y0 = Y - t, y1 = Y; break;
    case 1: y0 = Y + H, y1 = Y + H + t; break;
    case 2: x0 = X - t, x1 = X; break;
    case 3: x0 = X + W, x1 = X + W + t; break;
    case 4: x0 = X - t, x1 = X, y0 = Y - t, y1 = Y; break;
    case 5: x0 = X + W, x1 = X + W + t, y0 = Y - t, y1 = Y; break;
    case 6: x0 = X - t, x1 = X, y0 = Y + H, y1 = Y + H + t; break;
    default: x0 = X + W, x1 = X + W + t, y0 = Y + H, y1 = Y + H + t; break;
  }
  const UvRect &uv = frameUV[k & 7];
  return Sprite{x0, y0, x1, y1, uv.u0, uv.v0, uv.u1, uv.v1, kPieceColour, z};
}

void draw_panel(const ewWork *w, const ewComponent *c) {
  set_two(w, CLAMP_PANEL);
  u32 W = (u32)c->width * 16, H = (u32)c->height * 16;
  // A side that is a power of two from 2 up gets one extra pixel: 64 gives 65 * 16 = 1040 units. A
  // side of 1 is not widened, because checkN2 answers 0 for it.
  if (checkN2((u32)c->width)) W += 16;
  if (checkN2((u32)c->height)) H += 16;
  const u32 X = gs_x(c->x), Y = gs_y(c->y);
  constexpr Rgba left{0x50, 0x40, 0x70, 0x60}, right{0x20, 0x20, 0x50, 0x60};
  {
    Packet p(w);
    p.tag(4, PRIM_GOURAUD_STRIP, 2, zgs::RGBAQ | zgs::XYZ2 << 4);
    // The strip goes top left, top right, bottom left, bottom right, so alternating the colours
    // makes a left-to-right gradient.
    p.rgba(left);
    p.xyz(X, Y, c->depth);
    p.rgba(right);
    p.xyz(X + W, Y, c->depth);
    p.rgba(left);
    p.xyz(X, Y + H, c->depth);
    p.rgba(right);
    p.xyz(X + W, Y + H, c->depth);
    p.send();
  }
  set_clamp(w, CLAMP_PIECES);
  // The top edge, both sides and the two top corners; a panel has no bottom border.
  const int ks_pieces[5] = {0, 2, 3, 4, 5};
  Sprite s[5];
  for (int i = 0; i < 5; ++i) s[i] = piece(ks_pieces[i], X, Y, W, H, c->depth);
  sprites(w, s, 5);
}

void draw_frame(const ewWork *w, const ewComponent *c) {
  set_two(w, CLAMP_PANEL);
  const u32 X = gs_x(c->x), Y = gs_y(c->y), W = (u32)c->width * 16, H = (u32)c->height * 16;
  // Positions and texture coordinates both count sixteenths, so W and H serve for both and the
  // texture is laid on one texel per pixel.
  const Sprite body{X, Y, X + W, Y + H, 0, 0, W, H, kPieceColour, c->depth};
  sprites(w, &body, 1);
  set_clamp(w, CLAMP_PIECES);
  Sprite s[8];
  for (int k = 0; k < 8; ++k) s[k] = piece(k, X, Y, W, H, 0);
  sprites(w, s, 8);
}

void draw_sprite(const ewWork *w, const ewComponent *c) {
  set_two(w, CLAMP_SPRITE);
  const u32 X = gs_x(c->x), Y = gs_y(c->y);
  const u32 u = (u32)c->sprite.u * 16, v = (u32)c->sprite.v * 16;
  const Sprite s{X,     Y, X + (u32)c->width * 16, Y + (u32)c->height * 16, u, v, u + (u32)c->width * 16,
                 v + (u32)c->height * 16, kSpriteColour, c->depth};
  sprites(w, &s, 1);
}

bool line_empty(const u8 *line) { return !line || !*line; }

void draw_text(const ewComponent *c) {
  const ewTextData &t = c->text;
  if (!t.lines) return;
  const u32 slots = t.line_slots;
  u32 end;
  if (t.count == -1) {
    end = t.first;
    if (end < slots && !line_empty(t.lines[end])) {
      ++end;
      while (end < slots && !line_empty(t.lines[end])) ++end;
    }
  } else {
    end = (u32)t.first + (u32)(t.count < 0 ? 0 : t.count);
    if (end > slots) end = slots;
  }
  const u32 depth = c->depth & 0xFFFFFF;
  // The style goes out as a string of its own, so it must precede the lines it applies to.
  if (t.style) zglFontPrint(c->x, c->y, depth, (const char *)t.style);
  if (t.brightness != 128) {
    mutableFontColorCommand[1] = 0x11;
    zglFontPrint(0, 0, depth, (const char *)mutableFontColorCommand);
  }
  s32 y = c->y;
  // The step down is in the loop header, so an empty line is skipped but still takes up its
  // spacing.
  for (u32 i = t.first; i < end; ++i, y += t.spacing) {
    const u8 *line = t.lines[i];
    if (line_empty(line)) continue;
    s32 x = c->x;
    if (t.widths) x = c->x + c->width / 2 - t.widths[i] / 2;
    zglFontPrint(x, y, depth, (const char *)line);
  }
}

// Puts the font renderer's packet pointer at the head of the shared area, where area_of reads it
// back. Each call reuses that area.
ewWork work_of(sFontRender *r) {
  if (!r) return ewWork{nullptr, 0};
  memcpy(ks.area, &r->packet, sizeof r->packet);
  return ewWork{ks.area, sizeof ks.area};
}

void clip_callback(sFontRender *r, u32 index) {
  const ewWork w = work_of(r);
  set_clip(&w, ew_part((s32)index));
}

void mask_callback(sFontRender *r, u32 index) {
  const ewWork w = work_of(r);
  mask_put(&w, ew_part((s32)index));
}

}  // namespace

ewComponent *ew_part(s32 index) { return index >= 0 && index < EW_PARTS ? &ks.parts[index] : nullptr; }

s32 ew_index(const ewComponent *part) {
  if (part < ks.parts || part >= ks.parts + EW_PARTS) return -1;
  return (s32)(part - ks.parts);
}

extern "C" {

void EW_init(void) {
  for (ewComponent &c : ks.parts) c.flags = 0;
}

// Part -1 takes the first free slot, or gives null when the pool is full; a given index is taken
// over even if in use. Position, size and depth keep what the slot held before, and the part is
// not yet visible, so the caller sets these.
ewComponent *EW_create(s32 part, s32 type) {
  if (part == -1) {
    for (part = 0; part < EW_PARTS && (ks.parts[part].flags & EW_ALLOCATED); ++part) {
    }
  }
  if (part < 0 || part >= EW_PARTS) return nullptr;
  ewComponent &c = ks.parts[part];
  c.type = (s16)type;
  c.flags = EW_ALLOCATED;
  if (type == EW_CONTAINER) {
    c.container.count = 0;
    c.container.children = nullptr;
  } else if (type == EW_TEXT) {
    c.text = ewTextData{24, -1, 0, 0, 128, nullptr, labelFontStyleTable, nullptr};
  } else if (type == EW_MASK || type == EW_ORDERED_MASK) {
    // As mask_put reads it, this default fades from 0 at the left to 0x80 at the right.
    c.mask.blend = 0x0000800000000060ull;
  }
  return &c;
}

void EW_dispose(ewComponent *part) {
  if (ew_index(part) < 0) return;
  // Children are released along with their container, but just one level down: a child container's
  // own children stay allocated. The children array belongs to the caller and is not freed.
  if (part->type == EW_CONTAINER && part->container.children)
    for (u32 i = 0; i < part->container.count; ++i)
      if (ewComponent *child = part->container.children[i]) child->flags = 0;
  part->flags = 0;
}

// A slot from 0 up is used as given and replaces what was there; -1 takes the first empty slot
// from the front, lower values the first from the back. With slots 0 and 3 of four filled, -1
// gives 1 and -2 gives 2.
s32 EW_addComponent(ewComponent *container, s32 slot, ewComponent *part) {
  if (!container || container->type != EW_CONTAINER || !container->container.children || !part) return -1;
  ewComponent **children = container->container.children;
  const s32 n = container->container.count;
  if (slot >= 0) {
    if (slot >= n) return -1;
  } else if (slot == -1) {
    for (slot = 0; slot < n && children[slot]; ++slot) {
    }
    if (slot == n) return -1;
  } else {
    for (slot = n - 1; slot >= 0 && children[slot]; --slot) {
    }
    if (slot < 0) return -1;
  }
  part->flags |= EW_HELD;
  children[slot] = part;
  return slot;
}

void EW_drawComoponent(const ewWork *w, ewComponent *c) {
  if (!c) return;
  const bool packet = ew_send_mode & 1, text = ew_send_mode & 2;
  switch (c->type) {
    case EW_PANEL:
      if (packet) draw_panel(w, c);
      break;
    case EW_FRAME:
      if (packet) draw_frame(w, c);
      break;
    case EW_CONTAINER: EW_drawContainer(w, c); break;
    case EW_SPRITE:
      if (packet) draw_sprite(w, c);
      break;
    case EW_CLIP:
      if (packet) set_clip(w, c);
      break;
    case EW_TEXT:
      if (text) draw_text(c);
      break;
    case EW_MASK:
      if (packet) mask_put(w, c);
      break;
    case EW_ORDERED_CLIP:
      // The index is passed because the callback carries a number, not a pointer. A component
      // outside the pool has index -1, which ew_part turns back into null, so the callback draws
      // nothing.
      if (text) zglFontPrintExtFunc(c->depth & 0xFFFFFF, (u32)ew_index(c), clip_callback);
      break;
    case EW_ORDERED_MASK:
      if (text) zglFontPrintExtFunc(c->depth & 0xFFFFFF, (u32)ew_index(c), mask_callback);
      break;
    default: break;
  }
}

void EW_drawContainer(const ewWork *w, ewComponent *c) {
  if (!c || c->type != EW_CONTAINER || !c->container.children) return;
  for (u32 i = 0; i < c->container.count; ++i) {
    ewComponent *child = c->container.children[i];
    if (child && (child->flags & EW_VISIBLE)) EW_drawComoponent(w, child);
  }
}

}  // extern "C"

namespace {
void draw_top_level(const ewWork *w) {
  // Slot order is drawing order. Without the EW_HELD test a container's children would be drawn
  // twice.
  for (ewComponent &c : ks.parts) {
    const u16 f = c.flags;
    if ((f & EW_ALLOCATED) && (f & EW_VISIBLE) && !(f & EW_HELD)) EW_drawComoponent(w, &c);
  }
}
}  // namespace

extern "C" {

void EW_draw(void) {
  zglFontPrintExtFunc(0xFFFFF0, 0, EW_sendPacket);
  ew_send_mode = 2;
  // No work area is needed, since the text pass builds no packets itself.
  draw_top_level(nullptr);
  ew_send_mode = 0;
}

void EW_sendPacket(sFontRender *state, u32) {
  zglFontReloadTexture(state, 2);
  ew_send_mode = 1;
  const ewWork w = work_of(state);
  {
    // The braces end this packet before the walk below, which builds its own packets in the same
    // area.
    Packet p(&w);
    p.ad_tag(6);
    p.ad(zgs::ALPHA_1, ALPHA_BLEND);
    p.ad(zgs::TEXFLUSH, 0);
    p.ad(zgs::TEXA, 0);
    p.ad(zgs::TEX1_1, 0x41);
    p.ad(zgs::TEX0_1, 0x2007EF0669343C00ull);
    p.ad(zgs::TEST_1, 0x31001);
    p.send();
  }
  draw_top_level(&w);
  zglFontReloadTexture(state, 1);
  ew_send_mode = 0;
}

// Frames lie 16 texels apart: style 2 at frame 3 gives u 48, v 176. A style outside 1 to 3 uses
// the default row. Just u is returned, so a caller passing null does not learn v.
s32 EW_sprtSetCursorUV(ewComponent *s, s32 style, s32 phase) {
  const bool arrow = style >= 1 && style <= 3;
  const s32 frame = (s32)cursol_frame(arrow ? (u32)style : 0, (u32)phase);
  s32 u, v;
  switch (style) {
    case 1: v = 160, u = 64 + 16 * frame; break;
    case 2: v = 176, u = 16 * frame; break;
    case 3: v = 176, u = 64 + 16 * frame; break;
    default: v = 192, u = 16 * frame; break;
  }
  if (s) {
    s->sprite.u = (s16)u;
    s->sprite.v = (s16)v;
  }
  return u;
}

void set_clip(const ewWork *w, ewComponent *c) {
  if (!c) return;
  const s32 x0 = c->x > 0 ? c->x : 0;
  // Scissor edges are inclusive, hence the -1, and are held to the screen: x -10 with width 100
  // gives 0 to 89. The bottom is raised by two more lines, so a full 448-line part ends at 445.
  const s32 x1 = c->x + c->width - 1 < 511 ? c->x + c->width - 1 : 511;
  const s32 y0 = c->y > 0 ? c->y : 0;
  const s32 y1 = (c->y + c->height - 1 < 447 ? c->y + c->height - 1 : 447) - 2;
  Packet p(w);
  p.ad_tag(1);
  p.ad(zgs::SCISSOR_1,
       (u64)(x0 & 0x7FF) | (u64)(x1 & 0x7FF) << 16 | (u64)(y0 & 0x7FF) << 32 | (u64)(y1 & 0x7FF) << 48);
  p.send();
}

void mask_put(const ewWork *w, ewComponent *c) {
  if (!c) return;
  // One word carries the blend and the gradient: bits 40-47 and 48-55 are the two end shades and
  // bit 8 the direction. The ALPHA register does not use those bits, so the word is sent whole.
  // The blend stays in force afterwards, which is why panels, frames and sprites set their own
  // first.
  const u64 blend = c->mask.blend;
  const u32 L = gs_x(c->x), T = gs_y(c->y), R = L + (u32)c->width * 16, B = T + (u32)c->height * 16;
  const u8 a = (u8)(blend >> 40), b = (u8)(blend >> 48);
  const bool vertical = (blend >> 8) & 1;
  Packet p(w);
  p.ad_tag(1);
  p.ad(zgs::ALPHA_1, blend);
  p.tag(4, PRIM_GOURAUD_STRIP, 2, zgs::RGBAQ | zgs::XYZ2 << 4);
  // Shade b lies along the first edge, the top if vertical and the left otherwise; shade a lies
  // along the opposite one.
  p.rgba(Rgba{b, b, b, b});
  p.xyz(L, T, c->depth);
  p.rgba(Rgba{b, b, b, b});
  if (vertical)
    p.xyz(R, T, c->depth);
  else
    p.xyz(L, B, c->depth);
  p.rgba(Rgba{a, a, a, a});
  if (vertical)
    p.xyz(L, B, c->depth);
  else
    p.xyz(R, T, c->depth);
  p.rgba(Rgba{a, a, a, a});
  p.xyz(R, B, c->depth);
  p.send();
}

// The exponent of an exact power of two, otherwise 0: 64 gives 6, 96 gives 0. The value 1 also
// gives 0, so the answer does not tell it from a non-power. Zero must be refused before the loop,
// which would not end on it.
s32 checkN2(u32 value) {
  value &= 0x7FFFFFFF;
  if (!value || (value & (value - 1))) return 0;
  s32 i = 0;
  while (!(value & 1)) value >>= 1, ++i;
  return i;
}

}  // extern "C"
