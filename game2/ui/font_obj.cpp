/*
 * Draws UI cells from texture sets that are read from the disc on demand. A draw looks up the
 * cell's row, makes sure its set is in GS memory and queues one packet of register writes ending
 * in a primitive. If the set is not ready the draw returns 0, so the caller repeats it on later
 * frames until the read has ended and the upload is queued. Set 0 has a GS area to itself, while
 * the other sets take turns in a second one. Colour, opacity and depth are shared and hold for
 * every later draw until changed.
 */
#include "game2/ui/font_obj.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/formats/table_rows.h"
#include "common/formats/ztx.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"
#include "platform/console/gif_tag.h"

namespace {

constexpr u32 SLOT_BYTES[FONT_OBJ_SLOTS] = {0x40800, 0x40800, 0x40800, 0x40800, 0x40800, 0xB800};
constexpr u32 COLOR_ONE_HIGH = 0x3F800000u;  // 1.0
constexpr u64 COLOR_RESET = 0x80808080ull | (u64)COLOR_ONE_HIGH << 32;

// The bytes each slot's read brought (the bound of its runs).
u32 slotBytes[FONT_OBJ_SLOTS];
// Sets whose file a refusal was logged for (a bad file is said once).
u32 toldSets;

u128 vifPacket[7], baseVifPacket[7];
bool ready;  // the templates built and the cell rows read

// Builds seven quadwords: a DIRECTHL code announcing six, a GIF tag for one packed loop of five
// A+D writes, and those writes. The code sits in the fourth word, right before the data it
// announces. TRXDIR comes last because writing it starts the transfer that the other registers
// describe.
void template_init(u128 *q) {
  q[0] = u128{0, u64(vif_code(VIF_CMD_DIRECTHL, 0, 6)) << 32};
  q[1] = u128{gif_tag_lo(1, true, GIF_FLG_PACKED, 5), 0xEEEEEull};
  q[2] = zgs::ad(zgs::TEXFLUSH, 0);
  q[3] = zgs::ad(zgs::BITBLTBUF, 0);
  q[4] = zgs::ad(zgs::TRXPOS, 0);
  q[5] = zgs::ad(zgs::TRXREG, 0);
  q[6] = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
}

void tell_once(s32 set, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// toldSets has one bit per set, so a later, different complaint about the same set stays silent.
void tell_once(s32 set, const char *fmt, ...) {
  if (toldSets & (1u << set)) return;
  toldSets |= 1u << set;
  char why[200];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(why, sizeof why, fmt, ap);
  va_end(ap);
  pc_log("font_obj: %s: %s", fontObjTexturePathTable[set], why);
}

// Queues the runs of `set`'s file (read into `slot`) into the GS area at
// `base` words; bad runs are left out.
void upload(s32 set, s32 slot, u32 base, u128 *tmpl) {
  // A zero GIF tag means the template was never built, as when an upload comes before
  // fontObjInitGlobals.
  if (!tmpl[1].lo) template_init(tmpl);
  ZglPacket *p = zglPacketGetCurrent();
  const u8 *file = fontObjRunLists[slot];
  const u64 bytes = slotBytes[slot];
  const ZtxFault head = ztx_head_check(file, bytes, false);
  if (head != ZTX_USABLE) {
    tell_once(set, "no usable texture file (fault %d in its %llu bytes): nothing of it is sent", (int)head,
              (unsigned long long)bytes);
    return;
  }
  const s32 count = ((const ZtxTexture *)file)->count;
  const ZtxImage *runs = ztx_runs(file);
  for (s32 i = 0; i < count; ++i) {
    ZtxImage r;
    memcpy(&r, runs + i, sizeof r);
    // The low half is the width, the high half the buffer width in units of 64 pixels. A 0 there
    // means the width rounded up: 100 pixels give (100 + 63) / 64 = 2.
    const u32 width = r.width_word & 0xFFFF, bw = r.width_word >> 16 ? r.width_word >> 16 : (width + 63) / 64;
    // Added in 64 bits, so a huge offset cannot wrap round to a small address.
    const u64 dest = (u64)base + r.gs_words;
    if (!ztx_run_inside(r, bytes)) {
      tell_once(set, "run %d (%u quadwords at +0x%x) lies outside the file's %llu bytes: left out", i, r.qwc,
                r.data_offset, (unsigned long long)bytes);
      continue;
    }
    // A PSMCT32 pixel is one word, so width x height counts GS words. A 256 x 256 run at the start
    // of the slot area ends at 0xF0000 + 0x10000 = 0x100000 and just passes.
    if ((u64)width * r.height > FONT_OBJ_GS_WORDS || dest + (u64)width * r.height > FONT_OBJ_GS_WORDS) {
      tell_once(set, "run %d (%u x %u at GS word 0x%llx) lies outside GS memory: left out", i, width, r.height,
                (unsigned long long)dest);
      continue;
    }
    if (!p || !zgl_packet_room(p, 16 + 7 * 16 + 16)) return;
    // BITBLTBUF counts in blocks of 64 words: 0xF0000 becomes 0x3C00, the texture base fontObjDraw
    // uses. The transfer is 32-bit, though the same memory is later sampled as 8 or 4 bits.
    tmpl[3] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, (u32)(dest / 64), bw, zgs::PSMCT32));
    tmpl[5] = zgs::ad(zgs::TRXREG, zgs::trxreg(width, r.height));
    sceVif1PkCnt(&p->pk, 0);
    sceVif1PkAddCode(&p->pk, 0);
    sceVif1PkAddCode(&p->pk, 0);
    sceVif1PkAddDataN(&p->pk, tmpl, 28);  // the template's 28 words
    // The pixels go by reference, not as a copy: the slot's buffer must stay untouched until the
    // DMA has read them.
    sceVif1PkRef(&p->pk, file + r.data_offset, r.qwc, 0, 0, 0);
  }
}

void ensure_ready() {
  if (!ready) font_obj_cells_load();
}

// Loads the cell rows on first use, so a lookup before fontObjInitGlobals still finds them.
bool valid_cell(s32 cell) {
  ensure_ready();
  return cell >= 0 && cell < FONT_OBJ_CELLS;
}

// Rows the program carries: the framed panel's nine pieces.
constexpr FontCell BUILT_IN[9] = {
    {0, 0, 443, 24, 24, 0x3B3C},  {0, 24, 443, 8, 24, 0x3B3C}, {0, 32, 443, 24, 24, 0x3B3C},
    {0, 0, 435, 24, 8, 0x3B3C},   {0, 24, 435, 8, 8, 0x3B3C},  {0, 32, 435, 24, 8, 0x3B3C},
    {0, 0, 411, 24, 24, 0x3B3C},  {0, 24, 411, 8, 24, 0x3B3C}, {0, 32, 411, 24, 24, 0x3B3C},
};

}  // namespace

extern "C" {

const char fontObjTexturePathTable[FONT_OBJ_SETS][FONT_OBJ_PATH_BYTES] = {
    "nerumato\\font.ztx",  "nerumato\\bg00.ztx",     "nerumato\\bg01.ztx",     "nerumato\\obj01.ztx",
    "nerumato\\g2_00.ztx", "nerumato\\g2_01.ztx",    "nerumato\\seg01.ztx",    "nerumato\\battle01.ztx",
    "nerumato\\ctrl_pic.ztx", "nerumato\\ctrl01.ztx", "nerumato\\g2_02.ztx"};
// Sets 4, 6 and 8 share slot 3, sets 5 and 9 slot 4, sets 7 and 10 slot 5, so loading one
// displaces another. Set 1 has no slot and is never loaded.
const s8 fontObjTextureSlot[FONT_OBJ_SETS] = {0, -1, 2, 1, 3, 4, 3, 5, 3, 4, 5};
u8 fontObjSlotTexture[FONT_OBJ_SLOTS] = {255, 255, 255, 255, 255, 255};
u8 fontObjSlotState[FONT_OBJ_SLOTS];
u8 *fontObjRunLists[FONT_OBJ_SLOTS];
s32 fontObjBoundSlot = -1;
FontCell fontObjCellTable[FONT_OBJ_CELLS];
u64 fontObjColor = COLOR_RESET;
u8 fontObjOpacity = 128;
u32 fontObjDepth;

void fontObjInitGlobals(void) {
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) {
    fontObjSlotTexture[i] = 255;
    fontObjSlotState[i] = FONT_SLOT_EMPTY;
    fontObjRunLists[i] = nullptr;
    slotBytes[i] = 0;
  }
  fontObjBoundSlot = -1;
  fontObjColor = COLOR_RESET;
  fontObjOpacity = 128;
  fontObjDepth = 0;
  template_init(vifPacket);
  template_init(baseVifPacket);
  font_obj_cells_load();
}

// A 1 may mean only that the read has begun, so the upload functions also test the slot's state. A
// 0 covers a set with no slot, a busy slot, a missing or too long file and a read that would not
// start.
s32 fontObjLoadTexture(s32 set) {
  if (set < 0 || set >= FONT_OBJ_SETS || fontObjTextureSlot[set] < 0) return 0;
  const s32 slot = fontObjTextureSlot[set];
  if (fontObjSlotTexture[slot] == set && fontObjSlotState[slot] != FONT_SLOT_EMPTY) return 1;
  // A read is still filling this buffer. Asking for set 6 while set 4 is on its way into slot 3
  // gives 0 until fontObjMarkSlotLoaded is called.
  if (fontObjSlotState[slot] == FONT_SLOT_LOADING) return 0;
  char path[FONT_OBJ_PATH_BYTES];
  memcpy(path, fontObjTexturePathTable[set], sizeof path);
  // The file must fit its slot: a longer one would run into the next buffer.
  const s32 size = zglCdGetFileSize(path);
  if (size < 0) {
    tell_once(set, "not on the disc");
    return 0;
  }
  if ((u32)size > SLOT_BYTES[slot]) {
    tell_once(set, "%d bytes, more than slot %d's %u: not read", (int)size, (int)slot, SLOT_BYTES[slot]);
    return 0;
  }
  if (!fontObjRunLists[slot])
    fontObjRunLists[slot] =
        (u8 *)(slot == 3 || slot == 4 ? zglCdBufferReserve(SLOT_BYTES[slot]) : zglCdSectorAlloc(SLOT_BYTES[slot]));
  // The records change only once the read is accepted, so a failure to start leaves the slot's
  // former set valid.
  if (zglCdReadFileAsync(path, fontObjRunLists[slot], ZGL_LOAD_FONT_OBJECT, slot) < 0) return 0;
  fontObjSlotTexture[slot] = (u8)set;
  fontObjSlotState[slot] = FONT_SLOT_LOADING;
  slotBytes[slot] = (u32)size;
  return 1;
}

void fontObjMarkSlotLoaded(s32 slot) {
  if (slot < 0 || slot >= FONT_OBJ_SLOTS) {
    PC_LOG_ONCE("font_obj: a read ended for slot %d, which is none", (int)slot);
    return;
  }
  fontObjSlotState[slot] = FONT_SLOT_LOADED;
}

// To be called again until it gives 1, since the first call may only start the read. Each success
// queues the whole upload anew, which fontObjDraw avoids by testing fontObjBoundSlot first.
s32 fontObjBuildVifPacket(s32 set) {
  if (!fontObjLoadTexture(set)) return 0;
  const s32 slot = fontObjTextureSlot[set];
  if (fontObjSlotState[slot] != FONT_SLOT_LOADED) return 0;
  upload(set, slot, FONT_OBJ_SLOT_WORDS, vifPacket);
  fontObjBoundSlot = set;
  // Without the flush the GS could draw from cached texels of the set that was there before.
  fontObjTexFlush();
  return 1;
}

s32 fontObjBuildBaseVifPacket(void) {
  if (!fontObjLoadTexture(0) || fontObjSlotState[0] != FONT_SLOT_LOADED) return 0;
  upload(0, 0, FONT_OBJ_BASE_WORDS, baseVifPacket);
  fontObjTexFlush();
  return 1;
}

void fontObjTexFlush(void) {
  if (!nmlPacketGsInit()) return;
  packet_gs_entry64(zgs::TEXFLUSH, 0);
  zglDirectQueueSubmitRef();
}

// Forgetting the bound set makes the next cell of a set other than 0 upload its texture again.
void fontObjResetState(void) {
  fontObjDepth = 0;
  fontObjBoundSlot = -1;
  fontObjTexFlush();
}

void fontObjResetAndBuild(void) {
  fontObjResetState();
  fontObjBuildBaseVifPacket();
}

void fontObjClearSlots(void) {
  // A read ending after the loop would mark an emptied slot loaded, so the disc must be idle
  // first. The buffers are kept for reuse.
  zglCdWaitIdle();
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) {
    fontObjSlotTexture[i] = 255;
    fontObjSlotState[i] = FONT_SLOT_EMPTY;
    slotBytes[i] = 0;
  }
  fontObjBoundSlot = -1;  // what the slot area holds is no longer known to be a set's
}

// With 255 as its set a slot matches no request, so the next load reads the file again into a
// newly reserved buffer.
void fontObjResetBufferSlots(void) {
  for (s32 i = 3; i <= 4; ++i) {
    fontObjRunLists[i] = nullptr;
    fontObjSlotTexture[i] = 255;
  }
}

void fontObjClearRunLists(void) {
  fontObjClearSlots();
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) fontObjRunLists[i] = nullptr;
}

s32 fontObjDraw(const FontCellDraw *request) {
  if (!request || !valid_cell(request->cell)) return 0;
  const FontCellDraw &q = *request;
  const FontCell &c = fontObjCellTable[q.cell];
  if (c.set >= FONT_OBJ_SETS) return 0;
  if (c.set != 0) {
    // The slot area holds one set at a time, so alternating between cells of sets 2 and 3 uploads
    // at every change; grouping cells by set saves that. A bound set can still be drawn from GS
    // memory while its slot is refilled.
    if ((s32)c.set != fontObjBoundSlot && !fontObjBuildVifPacket(c.set)) return 0;
  } else if (fontObjSlotTexture[0] != 0 || fontObjSlotState[0] != FONT_SLOT_LOADED) {
    // Set 0 is read from here but not uploaded: its texels reach the GS only through
    // fontObjBuildBaseVifPacket.
    fontObjLoadTexture(0);
    return 0;
  }
  const u32 f = q.flags;
  const s32 du = f & FONT_CELL_OFFSET ? q.du : 0, dv = f & FONT_CELL_OFFSET ? q.dv : 0;
  const s32 cu = c.u + du, cv = c.v + dv;
  // UVs are in sixteenths of a texel, and the 8 aims at a texel's centre. A cell at u = 24 of
  // width 8 runs from 392 to 520; trimmed it ends at 504, the centre of its last texel, 31.
  s32 u0 = cu * 16 + 8, v0 = cv * 16 + 8;
  if (f & FONT_CELL_HALF_V) v0 += 8;
  s32 u1 = u0 + 16 * c.width, v1 = v0 + 16 * c.height;
  if (f & FONT_CELL_TRIM) {
    u1 -= 16, v1 -= 16;
  } else {
    if (f & FONT_CELL_TRIM_U) u1 -= 16;
    if (f & FONT_CELL_TRIM_V) v1 -= 16;
  }
  const s32 w = f & FONT_CELL_SIZED ? q.width : c.width, h = f & FONT_CELL_SIZED ? q.height : c.height;
  s32 x0 = q.x, y0 = q.y, x1 = q.x + w, y1 = q.y + h;
  if (f & FONT_CELL_MIRROR_X) {
    const s32 t = x0;
    x0 = x1, x1 = t;
  }
  if (f & FONT_CELL_MIRROR_Y) {
    const s32 t = y0;
    y0 = y1, y1 = t;
  }
  auto gx = [](s32 x) { return (u32)((x + FONT_OBJ_OFFSET_X) * 16); };
  auto gy = [](s32 y) { return (u32)((y + FONT_OBJ_OFFSET_Y) * 16); };

  if (!nmlPacketGsInit()) return 0;
  const bool behind = f & FONT_CELL_BEHIND;
  packet_gs_entry64(zgs::TEST_1, behind ? 0x50000 : 0x30000);
  packet_gs_entry64(zgs::ZBUF_1, zgs::zbuf(sRender.sRenderDepthBase, 1) | (behind ? 1ull << 32 : 0));
  // Set 0 at block 0x3800, the bound set at 0x3C00; 512 x 512 texels
  // 8 or 4 bits, or the wide 256 x 256 8-bit layout of the other sets.
  const u32 tbp = c.set == 0 ? 0x3800 : 0x3C00;
  u64 tex0;
  if (f & FONT_CELL_4BIT)
    tex0 = zgs::tex0(tbp, 8, zgs::PSMT4, 9, 9, 1, 0, c.clut, 0, 1);
  else if (c.set != 0 && (f & FONT_CELL_WIDE))
    tex0 = zgs::tex0(tbp, 16, zgs::PSMT8, 8, 8, 1, 0, c.clut, 0, 1);
  else
    tex0 = zgs::tex0(tbp, 8, zgs::PSMT8, 9, 9, 1, 0, c.clut, 0, 1);
  packet_gs_entry64(zgs::TEX0_1, tex0);
  // Region repeat forms (u AND width - 1) OR cu, so width and height must be powers of two and the
  // cell's place a multiple of them.
  if (f & FONT_CELL_REPEAT)
    packet_gs_entry64(zgs::CLAMP_1, zgs::clamp(3, 3, (u32)(c.width - 1), (u32)cu, (u32)(c.height - 1), (u32)cv));
  else
    packet_gs_entry64(zgs::CLAMP_1, zgs::clamp(2, 2, (u32)cu, (u32)(cu + c.width), (u32)cv, (u32)(cv + c.height)));
  packet_gs_entry64(zgs::TEX1_1, f & FONT_CELL_NEAREST ? 0 : 0x60);
  // The texel times its alpha is added to the screen, subtracted from it, or mixed with it. ADD
  // wins over SUB when both are set.
  const u64 blend = f & FONT_CELL_ADD ? 0x48 : f & FONT_CELL_SUB ? 0x42 : 0x44;
  packet_gs_entry64(zgs::ALPHA_1, blend | 0x80ull << 32);
  u32 rgba;
  // The tint's alpha is scaled by the opacity, 128 being full: 128 x 64 / 128 = 64. With an
  // opacity of at most 128 the result fits its byte.
  if (f & FONT_CELL_TINT) {
    const u32 col = (u32)fontObjColor;
    rgba = (col & 0xFFFFFF) | (u32)(u8)(((col >> 24) * fontObjOpacity) / 128) << 24;
  } else {
    rgba = 0x808080u | (u32)fontObjOpacity << 24;
  }
  packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq(rgba, 1.0f));
  const u32 z = fontObjDepth;
  if (f & FONT_CELL_LINE) {
    packet_gs_entry64(zgs::PRIM, 0x151);
    packet_gs_entry64(zgs::UV, zgs::uv((u32)u0, (u32)v0));
    packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gx(q.x), gy(q.y + h), z));
    packet_gs_entry64(zgs::UV, zgs::uv((u32)u1, (u32)v1));
    packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gx(q.x), gy(q.y), z));
  } else {
    packet_gs_entry64(zgs::PRIM, 0x156);
    packet_gs_entry64(zgs::UV, zgs::uv((u32)u0, (u32)v0));
    packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gx(x0), gy(y0), z));
    packet_gs_entry64(zgs::UV, zgs::uv((u32)u1, (u32)v1));
    packet_gs_entry64(zgs::XYZ2, zgs::xyz2(gx(x1), gy(y1), z));
  }
  return (s32)zglDirectQueueSubmitRef();
}

// These return the cell's width and height, or 0 for a number outside the table; frames are laid
// out by them.
s32 fontObjCellOffsetX(s32 cell) { return valid_cell(cell) ? fontObjCellTable[cell].width : 0; }
s32 fontObjCellOffsetY(s32 cell) { return valid_cell(cell) ? fontObjCellTable[cell].height : 0; }

void fontObjSetColor(u64 value) { fontObjColor = value; }
void fontObjSetColorRgba(u8 r, u8 g, u8 b, u8 a) {
  fontObjColor = (u64)((u32)r | (u32)g << 8 | (u32)b << 16 | (u32)a << 24) | (u64)COLOR_ONE_HIGH << 32;
}
void fontObjSetAlpha(u8 a) { fontObjColor = (fontObjColor & 0xFFFFFFull) | (u64)a << 24; }
u64 fontObjGetColor(void) { return fontObjColor; }
void fontObjResetColor(void) { fontObjColor = COLOR_RESET; }
void fontObjSetOpacity(u8 opacity) { fontObjOpacity = opacity; }
u8 fontObjGetOpacity(void) { return fontObjOpacity; }
void fontObjResetOpacity(void) { fontObjOpacity = 128; }
void fontObjSetDepth(u32 z) { fontObjDepth = z; }
}

void font_obj_cells_load(void) {
  ready = true;
  // A row nobody gives draws nothing: its set is none.
  for (FontCell &c : fontObjCellTable) c = FontCell{255, 0, 0, 0, 0, 0};
  for (s32 i = 0; i < 9; ++i) fontObjCellTable[i] = BUILT_IN[i];
  for (s32 i = 0; i < FONT_OBJ_CELLS; ++i) {
    const char *row = table_row_text("font_cell", i);
    if (!row) continue;
    unsigned long f[6] = {0, 0, 0, 0, 0, 0x3B3C};
    const char *at = row;
    int n = 0;
    for (; n < 6; ++n) {
      char *end;
      const unsigned long v = strtoul(at, &end, 0);
      if (end == at) break;
      f[n] = v;
      at = end;
    }
    // A row "0 24 443 8" stops at n = 4 and is left out, so a built-in row stays as it was. A
    // negative number wraps to a huge unsigned one and fails the range tests.
    if (n < 5 || f[0] >= FONT_OBJ_SETS || f[1] > 1023 || f[2] > 1023 || f[3] > 1024 || f[4] > 1024 || f[5] > 0x3FFF) {
      pc_log("font_obj: font_cell row %d \"%s\" is no \"set u v w h\" row: left out", (int)i, row);
      continue;
    }
    fontObjCellTable[i] = FontCell{(u8)f[0], (u16)f[1], (u16)f[2], (u16)f[3], (u16)f[4], (u32)f[5]};
  }
}

// Set when the read starts, so it already gives the file's size while the slot is loading.
u32 font_obj_slot_bytes(s32 slot) { return slot >= 0 && slot < FONT_OBJ_SLOTS ? slotBytes[slot] : 0; }
