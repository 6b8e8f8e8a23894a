/*
 * Places, remembers and draws small button pictures inside message text. While a text is wrapped,
 * textTagAdd records where pictures go in a table; at draw time the tags the reveal cursor has
 * passed are cut from one texture and drawn as GS sprites. A batch needs its order: texture
 * upload, frame state, colour and sprites, then grFlushQuadBatch. The texture's handle is kept
 * apart from the result of its check, so a file that fails is still held and freed but not drawn
 * from.
 */
#include "game2/ui/glyph_tags.h"

#include <cstdio>
#include <cstring>

#include "common/formats/ztx.h"
#include "game2/data_folders.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/packet.h"
#include "game2/engine/render.h"
#include "game2/field/file_sets.h"
#include "game2/field/movie.h"
#include "game2/field/resource.h"
#include "game2/render/gs_queue.h"
#include "game2/ui/msg_widgets.h"
#include "game2/ui/msg_window.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

constexpr s32 GS_X0 = 1792, GS_Y0 = 1824;  // the drawing offset in pixels
// Modulation takes 0x80 as one, so GREY leaves the texture's colours as they are and DIM halves
// them.
constexpr u32 GREY = 0x80808080u, DIM = 0x80404040u;

struct TagState {
  u32 botanBytes;  // of the loaded file
  bool botanUsable;
  s32 listIconCalls;
};
TagState ts;

void add(u32 reg, u64 value) { zglPacketScratchAddQuad(reg, value); }

// TEX0_1: the button texture at the texture area, buffer width 16, 8-bit
// indexed 64 x 64, RGBA, modulate, its 32-bit palette 16 blocks on, loaded.
u64 botan_tex0(void) {
  // A 64 x 64 picture of one byte per texel fills 4096 bytes, or 16 blocks of 256, so the palette
  // starts right behind it.
  const u64 block = 32ull * sRender.sRenderTextureBase;
  return block | 16ull << 14 | 0x13ull << 20 | 6ull << 26 | 6ull << 30 | 1ull << 34 | (block + 16) << 37 | 1ull << 61;
}

// Opens the packet and sets the registers the sprites rely on; y0 and y1 are the first and last
// row drawn, as the GS counts both scissor bounds in.
void frame_state(s32 y0, s32 y1) {
  zglPacketScratchBegin();
  // The head: end of packet, packed A+D; its loop count is patched at the flush.
  zglPacketScratchAddQuad(GIF_REG_AD, gif_tag_lo(0, true, GIF_FLG_PACKED, 1));
  add(GS_REG_TEXFLUSH, 0);
  add(GS_REG_PABE, 0);
  add(GS_REG_SCISSOR_1, (u64)0 | (u64)512 << 16 | (u64)(u32)y0 << 32 | (u64)(u32)y1 << 48);
  add(GS_REG_COLCLAMP, 1);
  add(GS_REG_CLAMP_1, 0);
  add(GS_REG_ZBUF_1, 0 | 1ull << 24 | 1ull << 32);  // 24-bit, writes masked
  add(GS_REG_TEX1_1, 0);
  add(GS_REG_TEST_1, 0);
  add(GS_REG_TEXA, 0);
  add(GS_REG_ALPHA_1, gsMakeAlpha(0));
  add(GS_REG_FRAME_1, (gsMakeFrame(1) & ~(0x3Full << 16)) | 8ull << 16);
  add(GS_REG_TEX0_1, botan_tex0());
  // Sprite, Gouraud, textured, blended, UV coordinates.
  add(GS_REG_PRIM, 6 | 1 << 3 | 1 << 4 | 1 << 6 | 1 << 8);
  add(GS_REG_RGBAQ, GREY);
}

// The button texture's blocks go up only from a file that passed its check.
bool upload_botan(void) {
  if (!msgBotanHandle || !ts.botanUsable) return false;
  zglPacketTextureTrans((const void *)(uintptr_t)msgBotanHandle);
  return true;
}

}  // namespace

bool msg_conversation_file_load(const char *name, u32 *address, u32 *bytes) {
  const char *folder = data_folder(DATA_FOLDER_CONVERSATION);
  if (!folder[0]) return false;
  char path[128];
  snprintf(path, sizeof path, "%s%s", folder, name);
  s32 size = 0;
  *address = 0;
  if (GameResLoadName(path, address, &size, nullptr) < 0 || !*address) {
    PC_LOG_ONCE("talk: %s did not load", path);
    return false;
  }
  while (zglCdServiceIfPending()) {
  }
  *bytes = size > 0 ? (u32)size : 0;
  return true;
}

void msg_botan_adopt(u32 address, u32 bytes) {
  // Taken over even when the check below fails, so that msgWindowUnloadBotanZtx can free it.
  msgBotanHandle = address;
  ts.botanBytes = bytes;
  const ZtxFault f = address ? ztx_check((const void *)(uintptr_t)address, bytes, true) : ZTX_SHORT;
  ts.botanUsable = f == ZTX_USABLE;
  if (!ts.botanUsable)
    PC_LOG_ONCE("talk: %s is no usable texture (fault %d): the button pictures are not drawn", MSG_BOTAN_FILE, (int)f);
}

extern "C" {

TextTag textTagTable[TEXT_TAGS];
u32 msgBotanHandle;

// White circle, white square, white triangle, cross (EUC-JP), then R3.
const char *const textTagGlyphNames[TEXT_TAG_KINDS + 1] = {
    "", "<\xA1\xFB>", "<\xA2\xA2>", "<\xA2\xA4>", "<\xA1\xDF>", "<R3>",
};
const TextTagRect textTagGlyphRects[TEXT_TAG_KINDS + 1] = {
    {0, 0, 64, 35}, {0, 0, 19, 18}, {0, 18, 37, 19}, {17, 0, 19, 35}, {17, 18, 37, 35}, {0, 36, 65, 18},
};
// The markup textFormatWrapped writes where a glyph name stood, leaving a gap for the picture. The
// alternate goes with kind 5, whose rectangle is 29 texels wide instead of 19.
const char glyphTagText[] = "$xx1,18; $xx1,4;";
const char glyphTagAlternateText[] = "$xx1,28; $xx1,4;";

s32 textTagAdd(const char *text, const char *position, s32 x, s32 y, s32 kind) {
  if (kind <= 0 || kind > TEXT_TAG_KINDS) return 0;
  for (TextTag &t : textTagTable)
    if (!t.kind) {
      t = {text, position, x, y, kind};
      return 1;
    }
  PC_LOG_ONCE("text tags: more than %d button pictures open, one left out", TEXT_TAGS);
  return 0;
}

// Compares the pointer, not the letters: tags belong to a place in the output buffer and go when
// that place is given back.
void textTagRemoveKey(const char *text) {
  for (TextTag &t : textTagTable)
    if (t.text == text) t = {};
}

void textTagTableClear(void) { memset(textTagTable, 0, sizeof textTagTable); }

s32 textTagIsActive(const TextTag *t, const char *cursor) {
  if (!t || !t->kind || !t->text || !cursor) return 0;
  // Texts share one buffer, so the range test keeps one window's cursor from showing another's
  // pictures. A tag at offset 40 is off with the cursor at 40 and on at 41.
  return cursor >= t->text && cursor <= t->text + strlen(t->text) && t->position < cursor;
}

void textTagDrawActive(const char *cursor, s32 scroll, const MessageSlot *window) {
  bool any = false;
  for (const TextTag &t : textTagTable) any |= textTagIsActive(&t, cursor) != 0;
  if (!any || !window || !upload_botan()) return;
  grSetupFrameState(window);
  for (const TextTag &t : textTagTable)
    if (textTagIsActive(&t, cursor)) textTagDrawGlyph(t.x, t.y - scroll, t.kind);
  grFlushQuadBatch();
}

void textTagDrawGlyph(s32 x, s32 y, s32 kind) {
  if (kind < 1 || kind > TEXT_TAG_KINDS) {
    PC_LOG_ONCE("text tags: glyph %d is none of 1-%d: not drawn", kind, TEXT_TAG_KINDS);
    return;
  }
  const TextTagRect &r = textTagGlyphRects[kind];
  const s32 x1 = x + (s32)(r.u1 - r.u0), y1 = y + 10 + (s32)(r.v1 - r.v0);
  // Coordinates go out in sixteenths. Kind 1 at x 100, y 50 covers (100, 60) to (119, 78). The
  // second XYZ2 completes the sprite, so each UV must come before its vertex.
  add(GS_REG_UV, (u64)(r.u0 * 16) | (u64)(r.v0 * 16) << 16);
  add(GS_REG_XYZ2, (u64)((x + GS_X0) * 16) | (u64)((y + 10 + GS_Y0) * 16) << 16);
  add(GS_REG_UV, (u64)(r.u1 * 16) | (u64)(r.v1 * 16) << 16);
  add(GS_REG_XYZ2, (u64)((x1 + GS_X0) * 16) | (u64)((y1 + GS_Y0) * 16) << 16);
}

s32 textStartsWithGlyphName(const char *p, s32 kind) {
  if (!p || kind <= 0 || kind > TEXT_TAG_KINDS) return 0;
  const char *n = textTagGlyphNames[kind];
  return strncmp(p, n, strlen(n)) == 0;
}

const char *textSkipGlyphName(const char *p, s32 kind) {
  return textStartsWithGlyphName(p, kind) ? p + strlen(textTagGlyphNames[kind]) : p;
}

void msgWindowLoadBotanZtx(void) {
  if (msgBotanHandle) return;
  u32 address = 0, bytes = 0;
  if (msg_conversation_file_load(MSG_BOTAN_FILE, &address, &bytes)) msg_botan_adopt(address, bytes);
}

void msgWindowUnloadBotanZtx(void) {
  if (msgBotanHandle) GameResBlockFreeByBuffer(msgBotanHandle);
  msgBotanHandle = 0;
  ts.botanBytes = 0;
  ts.botanUsable = false;
}

void msgWindowDrawListIcons(const MessageSlot *slot) {
  ++ts.listIconCalls;
  if (!slot || !upload_botan()) return;
  grSetupFullFrameState();
  // Only this first picture dims; the colour is set back to GREY before the second.
  grSetRgbaq(msg_list_has_items(slot) ? GREY : DIM);
  textTagDrawGlyph(167, 338, 1);
  grSetRgbaq(GREY);
  textTagDrawGlyph(267, 338, 4);
  grFlushQuadBatch();
}

// y 100 and height 128 give rows 133 to 196, the same height - 64 rows from which msgTextSlotFit
// counts its lines.
void grSetupFrameState(const MessageSlot *w) { frame_state(w->y + 33, w->y + w->height - 32); }
void grSetupFullFrameState(void) {
  // The scissor is then overwritten in place as quad 4, which ties this to the order in which
  // frame_state adds its registers.
  frame_state(0, 447);
  // The full screen's scissor reaches column 511.
  zglScratchQuads[4].lo = (u64)511 << 16 | (u64)447 << 48;
}
void grSetRgbaq(u32 colour) { add(GS_REG_RGBAQ, colour); }

void grFlushQuadBatch(void) {
  add(GS_REG_TEXFLUSH, 0);
  // Opens the scissor to the whole screen again, or later drawing would stay clipped to the
  // window's rows.
  add(GS_REG_SCISSOR_1, (u64)511 << 16 | (u64)447 << 48);
  zglPacketScratchPatchTag();
  zglPacketScratchAddDirect();
}

// The display-setting screen's picture: the movie layer's full-screen copy.
void DrawImage_001EE618(u32 image) { DrawImage((const void *)(uintptr_t)image); }

}

s32 msg_list_icon_calls_for_tests(void) { return ts.listIconCalls; }
