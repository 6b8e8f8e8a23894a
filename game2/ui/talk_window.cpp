/*
 * Draws the conversation window and moves its reveal cursor. The texture comes first:
 * talkLoadConversationTexture loads the file and talk_texture_adopt checks it; without a usable
 * one the frame is drawn in plain colour. talkWindowDrawFrame then takes an animated clip and the
 * piece rectangles from the slot, walks talkWindowPieces in order and sends one GS packet. The
 * text goes separately through the font queue, cut at text.reveal, the pointer that the seek and
 * scroll functions move. The texture handle, talk result, pending value and active object are
 * globals, not part of a slot.
 */
#include "game2/ui/talk_window.h"

#include <cstring>

#include "common/formats/ztx.h"
#include "game2/engine/font.h"
#include "game2/engine/packet.h"
#include "game2/engine/render.h"
#include "game2/field/resource.h"
#include "game2/render/gs_queue.h"
#include "game2/ui/glyph_tags.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/msg_widgets.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

// Centres the 512 x 448 screen on 2048, the middle of the GS's coordinate range: 2048 - 256 = 1792
// and 2048 - 224 = 1824.
constexpr s32 GS_X0 = 1792, GS_Y0 = 1824;  // the drawing offset in pixels
constexpr s32 SCREEN_RIGHT = 511, SCREEN_BOTTOM = 447;
constexpr u32 GREY = 0x80808080u;
// An animation is complete at a count of 13: 12 x 0.08 = 0.96, and 13 x 0.08 = 1.04 is held to 1.
constexpr f32 COUNTER_T = 0.08f;  // t a frame of the open counter
constexpr s32 BAND_FIRST = 14, BAND_LAST = 18;

struct TalkState {
  // True only while talkTextureHandle holds a file that passed ztx_check; the handle alone may
  // belong to a rejected file.
  bool textureUsable;
};
TalkState tk;

void add(u32 reg, u64 value) { zglPacketScratchAddQuad(reg, value); }

// Both corners are inclusive on the GS, hence 511 and 447 for the whole screen. The fields are not
// masked, so a negative coordinate would run over its neighbours.
u64 scissor(s32 x0, s32 y0, s32 x1, s32 y1) {
  return (u64)(u32)x0 | (u64)(u32)x1 << 16 | (u64)(u32)y0 << 32 | (u64)(u32)y1 << 48;
}

// Positions are 12.4 fixed point with the drawing offset added: screen (0, 0) becomes (28672,
// 29184).
u64 xyz(s32 x, s32 y, u32 z) { return (u64)((x + GS_X0) * 16) | (u64)((y + GS_Y0) * 16) << 16 | (u64)z << 32; }
u64 uv(s32 u, s32 v) { return (u64)(u * 16) | (u64)(v * 16) << 16; }

// TEX0_1: an 8-bit indexed 32 x 32 piece (64 x 256 for the arrow's sheet)
// of the conversation texture, its 32-bit palette, RGBA, modulate.
u64 piece_tex0(s32 texture, s32 palette, bool sheet) {
  // TEX0 addresses count 64-word blocks, 32 to a page, and the piece offsets count the same
  // blocks. The 1 at bit 61 has the palette loaded with each write, so neighbouring pieces can use
  // different ones.
  const u64 base = 32ull * sRender.sRenderTextureBase;
  const u64 tw = sheet ? 6 : 5, th = sheet ? 8 : 5;
  return (base + (u64)texture) | 1ull << 14 | 0x13ull << 20 | tw << 26 | th << 30 | 1ull << 34 |
         (base + (u64)palette) << 37 | 1ull << 61;
}

// The texture's blocks go up only from a file that passed its check.
bool upload_texture(void) {
  if (!talkTextureHandle || !tk.textureUsable) {
    PC_LOG_ONCE("talk: no usable %s: the conversation frames are drawn untextured", TALK_TEXTURE_FILE);
    return false;
  }
  zglPacketTextureTrans((const void *)(uintptr_t)talkTextureHandle);
  return true;
}

bool is_talk(const MessageSlot *s) { return s && s->kind == MSG_KIND_TEXT; }

// A byte at or above 0x80 leads a two-byte character when one follows.
size_t char_len(const char *p) { return ((u8)p[0] >= 0x80 && p[1]) ? 2 : 1; }

// One sprite over a rectangle, its texels spanning the rectangle's size; a
// mirrored rectangle counts them backwards.
void piece_sprite(const TalkRect &r, u32 z) {
  // Mirroring lets one corner texture serve both sides. With x0 = 96 and x1 = 68 the sprite runs
  // from 68 to 96, and U counts from 28 down to 0.
  const bool mx = r.x0 > r.x1, my = r.y0 > r.y1;
  const s32 w = mx ? r.x0 - r.x1 : r.x1 - r.x0, h = my ? r.y0 - r.y1 : r.y1 - r.y0;
  const s32 left = mx ? r.x1 : r.x0, top = my ? r.y1 : r.y0;
  add(GS_REG_UV, uv(mx ? w : 0, my ? h : 0));
  add(GS_REG_XYZ2, xyz(left, top, z));
  add(GS_REG_UV, uv(mx ? 0 : w, my ? 0 : h));
  add(GS_REG_XYZ2, xyz(left + w, top + h, z));
}

void flush_packet(void) {
  // The scissor goes back to the whole screen so that later draws are not cut to this window. The
  // tag is patched after the last register write, as the count is not known before.
  add(GS_REG_TEXFLUSH, 0);
  add(GS_REG_SCISSOR_1, scissor(0, 0, SCREEN_RIGHT, SCREEN_BOTTOM));
  zglPacketScratchPatchTag();
  zglPacketScratchAddDirect();
}

void packet_head(const UiClipRect &clip, bool textured) {
  zglPacketScratchBegin();
  zglPacketScratchAddQuad(GIF_REG_AD, gif_tag_lo(0, true, GIF_FLG_PACKED, 1));
  add(GS_REG_TEXFLUSH, 0);
  add(GS_REG_PABE, 0);
  add(GS_REG_COLCLAMP, 1);
  add(GS_REG_ZBUF_1, 0 | 1ull << 24 | 1ull << 32);  // 24-bit, writes masked
  add(GS_REG_TEX1_1, 0);
  add(GS_REG_SCISSOR_1, scissor(clip.x0, clip.y0, clip.x1, clip.y1));
  // With the tests off and depth writes masked, later pieces simply cover earlier ones, so the
  // table's order is the painting order.
  add(GS_REG_TEST_1, 0);
  add(GS_REG_TEXA, 0);
  add(GS_REG_ALPHA_1, gsMakeAlpha(0));
  add(GS_REG_FRAME_1, (gsMakeFrame(0) & ~(0x3Full << 16)) | 8ull << 16);
  // Sprite, Gouraud, blended, UV coordinates; textured when the texture is there.
  add(GS_REG_PRIM, 6 | 1 << 3 | (textured ? 1 << 4 : 0) | 1 << 6 | 1 << 8);
}

// The more-text arrow at the end of the revealed text, bobbing on the
// reveal counter, inside the window's text rows.
void draw_arrow(const MessageSlot *s) {
  s32 x = 0, y = 0;
  talkWindowCursorPos(&x, &y, s);
  add(GS_REG_SCISSOR_1, scissor(0, s->y + 33, SCREEN_RIGHT, s->y + s->height - 32));
  add(GS_REG_ALPHA_1, gsMakeAlpha(0));
  add(GS_REG_RGBAQ, GREY);
  // The first part stays put; the second is drawn over it, 4 pixels higher while blink is 8 to 15,
  // half of its 16-step cycle.
  struct Part {
    s32 u, palette, lift;
  } parts[] = {{20, 552, 0}, {0, 512, s->text.blink > 7 ? 4 : 0}};
  for (const Part &p : parts) {
    add(GS_REG_TEX0_1, piece_tex0(520, p.palette, true));
    add(GS_REG_UV, uv(p.u, 165));
    add(GS_REG_XYZ2, xyz(x, y - p.lift, (u32)s->z));
    add(GS_REG_UV, uv(p.u + 20, 181));
    add(GS_REG_XYZ2, xyz(x + 20, y + 15 - p.lift, (u32)s->z));
  }
}

void draw_frames(const MessageSlot *s, void (*after_open)(const MessageSlot *)) {
  if (!s) return;
  // Both animations read the same counter, and t = 1 is the full window in either, so a closing
  // window shrinks only as its counter runs down.
  if (s->flags & MSG_CLOSING) talkWindowDrawFrame(s, TALK_FRAME_CLOSING, (f32)s->counter * COUNTER_T);
  if (s->flags & MSG_OPENING) talkWindowDrawFrame(s, TALK_FRAME_OPENING, (f32)s->counter * COUNTER_T);
  if (s->flags & MSG_SHOWN) {
    talkWindowDrawFrame(s, TALK_FRAME_FULL, 1.0f);
    if (after_open) after_open(s);
  }
}

}  // namespace

void talk_texture_adopt(u32 address, u32 bytes) {
  // The handle is kept even when the check fails, so talkCloseTexture can still free the block and
  // later load calls do not fetch the file again.
  talkTextureHandle = address;
  const ZtxFault f = address ? ztx_check((const void *)(uintptr_t)address, bytes, true) : ZTX_SHORT;
  tk.textureUsable = f == ZTX_USABLE;
  if (address && !tk.textureUsable)
    PC_LOG_ONCE("talk: %s is no usable texture (fault %d): the frames are drawn untextured", TALK_TEXTURE_FILE, (int)f);
}

extern "C" {

// -1 means no result; talk_check puts it back whenever it reads one.
s32 talkResult = -1;
// Non-zero keeps the more-text arrow from being drawn.
s32 talkActive;
u32 talkTextureHandle;
void *talkPendingValue;
void *mapActiveObject;

#define TALK_PIECES(tex, pal, k0, k1, k2, k3, k4, k5, k6, k7, k8, t0, t1, t2, t3, t4, t5, t6, t7, t8) \
  {k0, t0, pal, 1, 31, 31, 0, 0}, {k1, t1, pal, 1, 31, 31, 0, 0}, {k2, t2, pal, 1, 31, 31, 0, 0},     \
      {k3, t3, pal, 1, 31, 31, 0, 0}, {k4, t4, pal, 1, 31, 31, 0, 0}, {k5, t5, pal, 1, 31, 31, 0, 0}, \
      {k6, t6, pal, 1, 31, 31, 0, 0}, {k7, t7, pal, 1, 31, 31, 0, 0}, {k8, t8, pal, 1, 31, 31, 0, 0}

// Kinds 0 to 18 are rectangle indices from talkWindowRects; 19 to 23 draw nothing and set colour
// or blending for the rows after them, so moving a row can change how it is blended. The walk runs
// until TALK_PIECE_END, which must stay last.
const TalkWindowPiece talkWindowPieces[] = {
    {19, 0, 0, 0, 0, 0, 0, 0},
    TALK_PIECES(0, 32, 0, 1, 2, 3, 6, 4, 8, 7, 5, 0, 0, 0, 0, 8, 4, 12, 8, 4),
    {20, 0, 0, 0, 0, 0, 0, 0},
    TALK_PIECES(0, 40, 0, 1, 2, 3, 6, 4, 8, 7, 5, 16, 16, 16, 16, 24, 20, 28, 24, 20),
    {21, 0, 0, 0, 0, 0, 0, 0},
    {9, 516, 544, 0, 31, 31, 0, 5},
    {13, 528, 544, 0, 31, 31, 0, 5},
    {11, 532, 544, 0, 31, 31, 6, 5},
    {12, 284, 544, 0, 31, 31, 6, 0},
    {10, 276, 544, 0, 31, 31, 6, 0},
    {22, 0, 0, 0, 0, 0, 0, 0},
    {9, 512, 288, 0, 31, 31, 0, 5},
    {6, 264, 288, 0, 31, 31, 0, 0},
    {0, 256, 288, 0, 31, 31, 0, 0},
    {4, 260, 288, 0, 31, 31, 0, 0},
    {10, 272, 288, 0, 31, 31, 6, 0},
    {23, 0, 0, 0, 0, 0, 0, 0},
    {14, 536, 296, 1, 31, 3, 0, 0},
    {15, 524, 296, 1, 31, 3, 0, 0},
    {16, 520, 296, 1, 31, 3, 0, 0},
    {17, 524, 296, 1, 31, 3, 0, 0},
    {18, 536, 296, 1, 31, 3, 0, 0},
    {TALK_PIECE_END, 0, 0, 0, 0, 0, 0, 0},
};
#undef TALK_PIECES

void talkStateReset(void) {
  mapActiveObject = nullptr;
  talkResult = -1;
}
void talkSetResult(s32 v) { talkResult = v; }
void talkSetActive(void) { talkActive = 1; }
void talkActivate(void) { talkSetActive(); }
void talkDeactivate(void) { talkActive = 0; }

void talkLoadConversationTexture(void) {
  if (talkTextureHandle) return;
  u32 address = 0, bytes = 0;
  if (msg_conversation_file_load(TALK_TEXTURE_FILE, &address, &bytes)) talk_texture_adopt(address, bytes);
}

void talkStartTextureLoad(void) { talkLoadConversationTexture(); }

void talkCloseTexture(void) {
  if (talkTextureHandle) GameResBlockFreeByBuffer(talkTextureHandle);
  // Handle and usable flag are cleared together, so a second close frees nothing and
  // upload_texture cannot send the freed block.
  talkTextureHandle = 0;
  tk = {};
}

void talkEndTexture(void) {
  talkCloseTexture();
  talkActive = 0;
}

void talkSetPending(void *p) { talkPendingValue = p; }
void *talkTakePending(void) {
  void *p = talkPendingValue;
  talkPendingValue = nullptr;
  return p;
}

void talkAdvanceCounter(MessageSlot *s) {
  if (is_talk(s)) s->text.blink = (s->text.blink + 1) % 16;
}

s32 talkHasMoreLines(const MessageSlot *s) {
  return is_talk(s) && s->text.firstLine + s->text.visibleLines - 1 < s->text.totalLines;
}

void talkSetScanFlag(MessageSlot *s) {
  if (is_talk(s)) s->flags |= MSG_REVEALING;
}

void talkSeekToWindowEnd(MessageSlot *s) {
  if (!is_talk(s) || !s->text.start) return;
  s->text.reveal = textSkipLines(s->text.start, s->text.firstLine + s->text.visibleLines - 1);
}

// The reveal never goes back into the style head.
static void set_reveal(MessageSlot *s, const char *p) {
  // strnlen stops at the terminator, so a text shorter than the head gives its own end and not a
  // place beyond it.
  const char *first = s->text.start + strnlen(s->text.start, TEXT_STYLE_PREFIX_BYTES + TEXT_PROP_BYTES);
  s->text.reveal = p < first ? first : p;
}

void talkSeekToLimit(MessageSlot *s) {
  if (is_talk(s) && s->text.start) set_reveal(s, textSkipLines(s->text.start, s->text.totalLines));
}

void talkScrollLines(MessageSlot *s, s32 n) {
  if (!is_talk(s) || !s->text.start || !s->text.reveal) return;
  // To the end of the line n lines on from the one the reveal is on.
  const s32 line = textCountLinesBefore(s->text.start, s->text.reveal) + 1;
  const s32 to = line + n > s->text.totalLines ? s->text.totalLines : line + n;
  set_reveal(s, textSkipLines(s->text.start, to));
}

// The setting word is the slot's hold: non-zero stops the reveal.
void talkSetSetting(MessageSlot *s, s32 v) {
  if (is_talk(s)) s->text.hold = v;
}

const char *textSkipTwoUnits(const char *p) {
  if (!p) return p;
  for (s32 i = 0; i < 2 && *p; ++i) {
    s32 len = 0;
    p = (const char *)zglFontCopyTextUnit(nullptr, (const u8 *)p, &len);
  }
  return p;
}

void talkWindowRects(const MessageSlot *s, TalkRect o[TALK_RECTS]) {
  const s32 x = s->x, y = s->y, r = s->x + s->width, b = s->y + s->height;
  // The indices are the kinds in talkWindowPieces. Corners given right to left or bottom to top
  // ask piece_sprite for a mirrored texture; 9 to 13 cover some of the same places with plain
  // corners. 14 to 18 form the band across the middle.
  const TalkRect rects[TALK_RECTS] = {
      {x + 4, y + 7, x + 32, y + 32},      {x + 4, b - 4, x + 32, b - 32},      {r - 4, y + 7, r - 32, y + 32},
      {r - 4, b - 4, r - 32, b - 32},      {x + 32, y + 7, r - 32, y + 32},     {x + 32, b - 4, r - 32, b - 32},
      {x + 4, y + 32, x + 32, b - 32},     {r - 4, y + 32, r - 32, b - 32},     {x + 32, y + 32, r - 32, b - 32},
      {x + 4, b - 32, x + 32, b - 4},      {r - 32, y + 7, r - 4, y + 32},      {r - 32, b - 32, r - 4, b - 4},
      {r - 32, y + 32, r - 4, b - 32},     {x + 32, b - 32, r - 32, b - 4},     {x + 4, y + 20, x + 32, b - 20},
      {x + 32, y + 20, x + 64, b - 20},    {x + 64, y + 20, r - 62, b - 20},    {r - 32, y + 20, r - 62, b - 20},
      {r - 4, y + 20, r - 32, b - 20},
  };
  memcpy(o, rects, sizeof rects);
  // Too narrow for the middle band: its two ramps meet in the middle.
  if (!(x + 64 < r - 62)) {
    // Reached at a width of 126 or less. For x = 0 and width 100 the middle is 50: the ramps run
    // 32 to 50 and 68 to 50, and the piece between them has no width.
    const s32 mid = (x + r) / 2;
    o[15].x1 = mid;
    o[17].x1 = mid;
    o[16] = {mid, y + 20, mid, b - 20};
  }
}

UiClipRect talkWindowFrameRect(const MessageSlot *s, s32 kind, f32 t) {
  const s32 hw = s->width >> 1, hh = s->height >> 1;
  const s32 cx = s->x + hw, cy = s->y + hh;
  s32 p[3][2] = {{hw, hh}, {hw, hh}, {hw, hh}};
  if (kind == TALK_FRAME_OPENING) {
    p[0][0] = p[0][1] = 0;
    p[1][1] = s->height / 4 + s->height / 16;
  } else if (kind == TALK_FRAME_CLOSING || kind == TALK_FRAME_SECOND) {
    p[0][0] = hw / 2 + hw / 4 + hw / 16, p[0][1] = 0;
    p[1][0] = 0, p[1][1] = 1;
  }
  if (t > 1.0f) t = 1.0f;
  if (t < 0.0f) t = 0.0f;
  // The weights add up to 1. Opening a 200 x 100 window at t = 0.5, a and c are 0.125 and b is
  // 0.75, so dx = 87 and dy = 29: the width runs ahead of the height.
  const f32 a = (1 - t) * (1 - t) * (1 - t), c = t * t * t, b = 1 - a - c;
  const s32 dx = (s32)(a * (f32)p[0][0] + b * (f32)p[1][0] + c * (f32)p[2][0]);
  const s32 dy = (s32)(a * (f32)p[0][1] + b * (f32)p[1][1] + c * (f32)p[2][1]);
  UiClipRect clip;
  clip.x0 = cx - dx < 0 ? 0 : cx - dx;
  clip.x1 = cx + dx > SCREEN_RIGHT ? SCREEN_RIGHT : cx + dx;
  clip.y0 = cy - dy < 0 ? 0 : cy - dy;
  clip.y1 = cy + dy > SCREEN_BOTTOM ? SCREEN_BOTTOM : cy + dy;
  return clip;
}

u32 talkColorFadeAlpha(u32 colour, f32 t) {
  const s32 alpha = (s32)(colour >> 24);
  // t scales the colour's own alpha and cannot raise it: 0x80 at 0.5 gives 0x40, and at 1.04 stays
  // 0x80.
  s32 faded = (s32)((f32)alpha * t);
  if (faded < 0) faded = 0;
  if (faded > alpha) faded = alpha;
  return (colour & 0xFFFFFF) | (u32)faded << 24;
}

void talkWindowDrawFrame(const MessageSlot *s, s32 kind, f32 t) {
  if (!s) return;
  const UiClipRect clip = talkWindowFrameRect(s, kind, t);
  // A clip of no size shows nothing (the GS would still draw its one row).
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  TalkRect rects[TALK_RECTS];
  talkWindowRects(s, rects);
  const u32 faded = talkColorFadeAlpha(s->frameColor, t), z = (u32)s->z;
  // The upload goes out before packet_head, whose TEXFLUSH then makes the GS drop the old texels
  // it has buffered.
  const bool textured = upload_texture();
  packet_head(clip, textured);
  const bool narrow = !(s->x + 64 < s->x + s->width - 62);
  s32 states = 0;  // state records passed
  for (const TalkWindowPiece *p = talkWindowPieces; p->kind != TALK_PIECE_END; ++p) {
    if (p->kind >= TALK_RECTS) ++states;
    if (p->kind == 19) {
      add(GS_REG_RGBAQ, faded);
      add(GS_REG_ALPHA_1, gsMakeAlpha(0));
    } else if (p->kind == 21) {
      add(GS_REG_ALPHA_1, gsMakeAlpha(0));
    } else if (p->kind >= 20 && p->kind <= 23) {
      add(GS_REG_ALPHA_1, gsMakeAlpha(1));
    } else if (p->kind >= 0 && p->kind < TALK_RECTS) {
      if (p->kind == 16 && narrow) continue;
      // Untextured, the first nine pieces alone fill the window in its colour.
      if (!textured && states != 1) continue;
      if (textured) {
        add(GS_REG_TEX0_1, piece_tex0(p->textureOffset, p->paletteOffset, false));
        const u64 clamp = p->repeat ? 3ull | 3ull << 2 | (u64)p->maskU << 4 | (u64)p->maskV << 14
                                    : 2ull | 2ull << 2 | (u64)p->offsetU << 4 | (u64)p->maskU << 14 |
                                          (u64)p->offsetV << 24 | (u64)p->maskV << 34;
        add(GS_REG_CLAMP_1, clamp);
      }
      if (p->kind >= BAND_FIRST && p->kind <= BAND_LAST) add(GS_REG_RGBAQ, faded);
      piece_sprite(rects[p->kind], z);
    }
  }
  // The arrow waits until the reveal is over. It narrows the scissor for itself, so it has to come
  // after the pieces.
  if ((s->flags & (MSG_SHOWN | MSG_REVEALING)) == MSG_SHOWN && is_talk(s) && !talkActive && textured) draw_arrow(s);
  flush_packet();
}

void talkDrawFramesBasic(const MessageSlot *s) { draw_frames(s, nullptr); }
void talkDrawFramesWithBox(const MessageSlot *s) { draw_frames(s, nullptr); }
void talkDrawFramesWithCursor(const MessageSlot *s) { draw_frames(s, nullptr); }

void talkDrawFramesWithFade(const MessageSlot *s) {
  draw_frames(s, nullptr);
  if (s && (s->flags & MSG_ITEM_REPLACED)) {
    // One frame grows while the other shrinks, from the same counter: highlight 5 gives 0.4 and
    // 0.6. From 13 on the second clip has no height left and is not drawn.
    const f32 t = (f32)s->item.highlight * COUNTER_T;
    talkWindowDrawFrame(s, TALK_FRAME_OPENING, t);
    talkWindowDrawFrame(s, TALK_FRAME_SECOND, 1.0f - t);
  }
}

void talkDrawFadeRect(f32 t, s32 x0, s32 y0, s32 x1, s32 y1, u32 colour) {
  if (t < 1.0f) {
    // Growing from the centre.
    const s32 w = x1 - x0, h = y1 - y0, cx = x0 + w / 2, cy = y0 + h / 2;
    // The width gets a head start through b: 200 x 100 at t = 0.5 gives dx = 50 and dy = 6. From t
    // = 1 on, the given corners are used as they are.
    const f32 tt = t < 0 ? 0 : t, a = (1 - tt) * (1 - tt) * (1 - tt), c = tt * tt * tt, b = 1 - a - c;
    const s32 dx = (s32)(b * (f32)(w / 4) + c * (f32)(w / 2)), dy = (s32)(c * (f32)(h / 2));
    x0 = cx - dx, x1 = cx + dx, y0 = cy - dy, y1 = cy + dy;
  }
  if (x1 <= x0 || y1 <= y0) return;
  const f32 tt = t < 0 ? 0 : t > 1 ? 1 : t;
  packet_head({0, 0, SCREEN_RIGHT, SCREEN_BOTTOM}, false);
  // Alpha tops out at 64, half of the GS's 128 for full strength; the colour's own top byte is
  // ignored.
  add(GS_REG_RGBAQ, (colour & 0xFFFFFF) | (u32)(tt * 64) << 24);
  add(GS_REG_XYZ2, xyz(x0, y0, 0));
  add(GS_REG_XYZ2, xyz(x1, y1, 0));
  flush_packet();
}

void talkDrawFrameRects(const MessageSlot *s) {
  if (!s) return;
  const s32 x1 = s->x + s->width, y1 = s->y + s->height;
  if (s->flags & (MSG_CLOSING | MSG_OPENING)) talkDrawFadeRect((f32)s->counter * COUNTER_T, s->x, s->y, x1, y1, 0);
  if (s->flags & MSG_SHOWN) talkDrawFadeRect(1.0f, s->x, s->y, x1, y1, 0);
}

s32 talkCopySpeakerName(char *buffer, const MessageSlot *s) {
  if (!buffer) return 0;
  // The buffer must hold TALK_SPEAKER_BYTES + 1 bytes. The name ends at ']' or the terminator, and
  // a two-byte character that would cross the limit is dropped whole.
  buffer[0] = 0;
  if (!s || !s->text.speaker) return 0;
  const char *p = s->text.speaker;
  s32 n = 0;
  while (*p && *p != ']') {
    const size_t len = char_len(p);
    if (n + (s32)len > TALK_SPEAKER_BYTES) {
      PC_LOG_ONCE("talk: a speaker name longer than %d bytes is cut", TALK_SPEAKER_BYTES);
      break;
    }
    memcpy(buffer + n, p, len);
    n += (s32)len;
    p += len;
  }
  buffer[n] = 0;
  return n;
}

s32 talkVisibleText(const MessageSlot *s, char *out, s32 size) {
  if (!out || size < 1) return 0;
  out[0] = 0;
  if (!is_talk(s) || !s->text.start || !s->text.reveal) return 0;
  s32 n = 0;
  bool full = false;
  // Whole pieces only: a character or an argument that does not fit is left out.
  auto put = [&](const char *p, size_t len) {
    // Once one piece is refused all later ones are too, or a shorter piece could land after the
    // gap.
    if (full || len > (size_t)(size - 1 - n)) {
      full = true;
      return;
    }
    memcpy(out + n, p, len);
    n += (s32)len;
  };
  put(fontStylePrefix, TEXT_STYLE_PREFIX_BYTES);
  put("$prop1;", TEXT_PROP_BYTES);
  put(TALK_TEXT_COLOUR, strlen(TALK_TEXT_COLOUR));
  const char *end = s->text.reveal;
  s32 arg = 0;
  for (const char *p = s->text.start; p < end && *p && !full;) {
    if (textIsValueEscape(p)) {
      // Values are taken in order, one for each two-byte escape. A missing one prints nothing but
      // still counts, so those after it keep their places.
      const char *a = arg < MSG_TEXT_ARGS ? s->text.args[arg] : nullptr;
      ++arg;
      if (a) put(a, strlen(a));
      p += 2;
      continue;
    }
    const size_t len = char_len(p);
    if (p + len > end) break;  // the cursor inside a two-byte character: cut before it
    put(p, len);
    p += len;
  }
  if (full) PC_LOG_ONCE("talk: a window's text longer than %d bytes is shown up to there", size - 1);
  out[n] = 0;
  return n;
}

void talkDrawTextBox(const MessageSlot *s) {
  if (!is_talk(s) || !s->text.start) return;
  static char text[ZGL_FONT2_QUEUE_BYTES];
  const u32 z = (u32)s->z + 7;
  char name[TALK_SPEAKER_BYTES + 1];
  if (s->text.speaker && talkCopySpeakerName(name, s) > 0) drawShadowedText(s->x + 32, s->y - 18, (s32)z, name);
  // The callbacks go in at the text's own z, one ahead of it with the slot and one after it with
  // 1, so they bracket the text alone. The name sits 18 pixels above the window and is queued
  // before them.
  zglFontPrintExtFunc(z, talkBoxScissorCallback, (u32)(uintptr_t)s);
  if (talkVisibleText(s, text, sizeof text) > 0) zglFontPrint(s->x + 32, textSlotFirstRowY(s), z, text);
  zglFontPrintExtFunc(z, talkBoxScissorCallback, 1);
  zglFontFlush();
}

s32 talkGetBoxLayoutX(const MessageSlot *s) { return s ? talkBoxContentX(s) + s->entry.cursorX : 0; }
s32 talkGetBoxLayoutY(const MessageSlot *s) { return s ? talkBoxContentY(s) : 0; }

void talkWindowCursorPos(s32 *x, s32 *y, const MessageSlot *s) {
  s32 mx = 0, my = 0;
  // Measures from the start of the text to the reveal; the window's corner and 15 rows are then
  // added and the scrolled distance taken off. Either output may be null, and a null slot gives 0,
  // 0.
  if (s && s->text.start && s->text.reveal) textBoxMeasure(&mx, &my, s->text.start, nullptr, s->text.reveal);
  if (x) *x = s ? mx + s->x : 0;
  if (y) *y = s ? my + s->y - s->text.scrollY + 15 : 0;
}
}
