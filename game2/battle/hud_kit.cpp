/*
 * Turns texture records, digit styles and face keys into GS register writes and sprites added to a
 * caller's packet. A helper that draws a whole piece sends its texture state, opens a sprite
 * block, adds the sprites and closes it, while menu_sprite leaves the state to its caller. A state
 * stays in force until another is sent, so code that draws on its own after a helper has to send
 * its state again. The status picture must be in GS memory first, which menuTexFlush sees to.
 * Panels share screen rows through menuPanelRows.
 */
#include "game2/battle/hud_kit.h"

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/load.h"
#include "game2/battle/scene.h"
#include "game2/battle/unit.h"
#include "game2/engine/packet.h"
#include "game2/engine/services.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u16 STATUS_TEXTURE = 0x3800, FACE_SHEET = 0x3880, FACE_SHEET_ALT = 0x38C0;
constexpr u64 OVER = 0x44;  // source over destination by source alpha
constexpr u64 ADD_FIXED = 0x68;
constexpr u32 PROGRESS_BIT = 401, PROGRESS_WIDTH = 8;
constexpr s32 MAX_DIGITS = 9;

// TEX0_1: buffer width 16, 8-bit indexed, 2^10 x 2^8, RGBA, modulate, a
// 32-bit palette loaded at every use.
u64 tex0(u16 texture, u16 palette) {
  return (u64)texture | 16ull << 14 | 0x13ull << 20 | 10ull << 26 | 8ull << 30 | 1ull << 34 | (u64)palette << 37 |
         1ull << 61;
}

constexpr MenuTexRecord face(u16 sheet, u16 palette) { return {sheet, palette, {}, OVER}; }

}  // namespace

extern "C" {

const MenuTexRecord menuNumTexRecord = {STATUS_TEXTURE, 0x3B08, {}, OVER};
const MenuTexRecord menuNumStyle1TexRecord = {STATUS_TEXTURE, 0x3B0C, {}, OVER};
// A blend word of 0 makes the GS write the source colour unblended; the alpha test in
// grPacketTexState still drops pixels of alpha 0, so such a piece keeps its outline.
const MenuTexRecord menuSmallCellTexRecord = {STATUS_TEXTURE, 0x3B18, {}, 0};
const MenuTexRecord menuGaugeTexRecord = {STATUS_TEXTURE, 0x3B1C, {}, OVER};
const MenuTexRecord menuIconTexRecord = {STATUS_TEXTURE, 0x3B28, {}, 0};
const MenuTexRecord dataObjSpriteTexRecord = {STATUS_TEXTURE, 0x3B2C, {}, OVER};
const MenuTexRecord menuHighlightTexRecord = {STATUS_TEXTURE, 0x3B38, {}, OVER};
const MenuTexRecord menuUnitSlotTexRecord = {STATUS_TEXTURE, 0x3B3C, {}, OVER};
const MenuTexRecord menuPanelTexRecord = {STATUS_TEXTURE, 0x3B48, {}, OVER};
const MenuTexRecord menuStepIconTexRecord = {STATUS_TEXTURE, 0x3B4C, {}, 0};
const MenuTexRecord menuRowCursorTexRecord = {STATUS_TEXTURE, 0x3B58, {}, OVER};
const MenuTexRecord menuStatusIconsTexRecord = {STATUS_TEXTURE, 0x3BAC, {}, OVER};

const MenuTexRecord menuTexStateTable[MENU_FACE_STATES] = {
    face(FACE_SHEET, 0x3B80), face(FACE_SHEET, 0x3B84), face(FACE_SHEET, 0x3B90), face(FACE_SHEET, 0x3B94),
    face(FACE_SHEET, 0x3BA0), face(FACE_SHEET, 0x3B88), face(FACE_SHEET, 0x3B8C), face(FACE_SHEET, 0x3B98),
    face(FACE_SHEET, 0x3B9C), face(FACE_SHEET, 0x3BA8)};
// Differs from menuTexStateTable at indices 1, 2 and 5 only, the cells of keys 2, 3 and 6, which
// are the keys menuKeyFaceDefaultSheetChk can answer 0 for.
const MenuTexRecord menuTexStateAltTable[MENU_FACE_STATES] = {
    face(FACE_SHEET, 0x3B80), face(FACE_SHEET_ALT, 0x3BC4), face(FACE_SHEET_ALT, 0x3BD0), face(FACE_SHEET, 0x3B94),
    face(FACE_SHEET, 0x3BA0), face(FACE_SHEET_ALT, 0x3BC8), face(FACE_SHEET, 0x3B8C), face(FACE_SHEET, 0x3B98),
    face(FACE_SHEET, 0x3B9C), face(FACE_SHEET, 0x3BA8)};

// Indexed by style, then by digit: glyphs have their own widths, so a 1 takes less room than a 0
// and the left edges aren't evenly spaced. Style 3 takes its glyphs from texel column 384 on, with
// the panel palette.
const MenuNumStyle menuStyleTable[MENU_NUM_STYLES] = {
    {{12, 8, 11, 11, 11, 10, 11, 10, 12, 11}, {0, 12, 20, 31, 42, 53, 63, 74, 84, 96}, &menuNumTexRecord, 0, 23},
    {{15, 9, 15, 15, 15, 15, 15, 15, 15, 15},
     {0, 15, 24, 39, 54, 69, 84, 99, 114, 128},
     &menuNumStyle1TexRecord,
     23,
     27},
    {{9, 7, 9, 9, 9, 8, 8, 8, 8, 9}, {0, 9, 16, 25, 34, 43, 51, 59, 67, 75}, &menuNumTexRecord, 50, 14},
    {{13, 10, 13, 13, 13, 13, 13, 13, 13, 13},
     {384, 397, 407, 420, 433, 446, 459, 472, 485, 498},
     &menuPanelTexRecord,
     18,
     18},
};

const sMenuRGBA menuNumColors[MENU_NUM_COLOURS] = {{160, 160, 160, 128}, {255, 255, 96, 128}, {255, 96, 96, 128}};

// Row i is the icon of bit i in a technique's statusBits.
const s16 menuStatusIconUVs[MENU_STATUS_ICONS][2] = {{668, 138}, {632, 138}, {704, 121}, {632, 121}, {668, 121},
                                                     {704, 104}, {668, 104}, {632, 104}, {632, 155}, {704, 138}};

PC_OVL_BSS(01) s32 menuPanelRows[MENU_PANEL_ROWS];

void grPacketTexState(sGrGp *gp, const MenuTexRecord *r) {
  if (!gp || !r) return;
  // All five registers go out together, so nothing of the previous piece's blend, test or clamp
  // carries over. The closing pair, with register -1, ends the list.
  const sGrGsReg regs[] = {{GS_REG_TEX0_1, tex0(r->texture, r->palette)},
                           {GS_REG_ALPHA_1, r->blend},
                           {GS_REG_TEST_1, 0x3000D},  // alpha above 0, depth always
                           {GS_REG_CLAMP_1, 0},
                           {GS_REG_TEX1_1, 0},
                           {(u64)-1, 0}};
  grGsRegListSet(gp, regs);
}

void menuNumTexState(sGrGp *gp) { grPacketTexState(gp, &menuNumTexRecord); }
void menuNumStyle1TexState(sGrGp *gp) { grPacketTexState(gp, &menuNumStyle1TexRecord); }
void menuSmallCellTexState(sGrGp *gp) { grPacketTexState(gp, &menuSmallCellTexRecord); }
void menuGaugeTexState(sGrGp *gp) { grPacketTexState(gp, &menuGaugeTexRecord); }
void menuIconTexState(sGrGp *gp) { grPacketTexState(gp, &menuIconTexRecord); }
void dataObjSpriteTexState(sGrGp *gp) { grPacketTexState(gp, &dataObjSpriteTexRecord); }
void menuUnitSlotTexState(sGrGp *gp) { grPacketTexState(gp, &menuUnitSlotTexRecord); }
void menuHighlightTexState(sGrGp *gp) { grPacketTexState(gp, &menuHighlightTexRecord); }
void menuPanelTexState(sGrGp *gp) { grPacketTexState(gp, &menuPanelTexRecord); }
void menuStepIconTexState(sGrGp *gp) { grPacketTexState(gp, &menuStepIconTexRecord); }
void menuRowCursorTexState(sGrGp *gp) { grPacketTexState(gp, &menuRowCursorTexRecord); }
void menuStatusIconsTexState(sGrGp *gp) { grPacketTexState(gp, &menuStatusIconsTexRecord); }
void menuTexStateByKey(sGrGp *gp, s32 index) {
  if (index >= 0 && index < MENU_FACE_STATES) grPacketTexState(gp, &menuTexStateTable[index]);
}
void menuTexStateAltByKey(sGrGp *gp, s32 index) {
  if (index >= 0 && index < MENU_FACE_STATES) grPacketTexState(gp, &menuTexStateAltTable[index]);
}

void menuTexFlush(void) {
  // Outside a battle no status picture is loaded: the icons draw from what
  // GS memory holds.
  if (const u8 *stat = dataStatBufGet()) zglPacketTextureTrans(stat);
  sGrGp gp;
  grGpInit(&gp);
  // The GS keeps texels in a cache that an upload doesn't renew; without the flush the next
  // sprites could draw from the old picture.
  grGsRegSet(&gp, GS_REG_TEXFLUSH, 0);
  grPacketSend(&gp);
}

const MenuNumStyle *menuStyleEntry(s32 style) {
  return style >= 0 && style < MENU_NUM_STYLES ? &menuStyleTable[style] : nullptr;
}

void menuNumPut(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style, s32 colour) {
  const MenuNumStyle *s = menuStyleEntry(style);
  if (!s || digits < 1) {
    PC_LOG_ONCE("battle: a number of style %d with %d digits is not drawn", (int)style, (int)digits);
    return;
  }
  // Ten digits would need 9,999,999,999, which s32 can't hold; nine need 999,999,999.
  if (digits > MAX_DIGITS) digits = MAX_DIGITS;
  s32 power = 1;
  for (s32 i = 1; i < digits; ++i) power *= 10;
  const s32 largest = power * 10 - 1;
  value = value < 0 ? 0 : value > largest ? largest : value;
  const sMenuRGBA c = menuNumColors[colour >= 0 && colour < MENU_NUM_COLOURS ? colour : 0];
  grPacketTexState(gp, s->state);
  grOpenSpr(gp);
  // power picks one digit per pass, highest first: 42 in three digits starts at 100 and draws 0,
  // 4, 2. x moves on by the glyph's own width, 27 pixels in all in style 2, where 111 would take
  // 21.
  for (; power > 0; power /= 10) {
    const s32 d = value / power % 10;
    menuStatSpriteRGB(gp, x, y, s->width[d], s->height, s->left[d], s->top, c);
    x += s->width[d];
  }
  grCloseSpr(gp);
}

void menuNumDraw(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style) {
  menuNumPut(gp, x, y, value, digits, style, 0);
}

void menuNumDrawTarget(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style, const BattleUnit *unit) {
  s32 colour = 0;
  if (unit && (unit->flags & UNIT_OUT)) colour = 2;
  else if (unit && partyUnitHpLow(unit)) colour = 1;
  menuNumPut(gp, x, y, value, digits, style, colour);
}

void menuNumDrawTargetEp(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style, const BattleUnit *) {
  menuNumPut(gp, x, y, value, digits, style, 0);
}

// Keys 1-10 take cells 0-9 and keys 11-15 cells 7-11, so 11-13 share cells with 8-10; lower keys
// fall to cell 0. From 16 on the low two bits of the unit record's flags choose: 0, 1, 2, 3 give
// 11, 10, 12, 0.
s32 menuTexCellIndex(s32 key) {
  if (key >= 1 && key <= 10) return key - 1;
  if (key >= 11 && key <= 15) return key - 4;
  if (key < 16) return 0;
  const BatUnitRecord *r = batUnitRecordGet(key);
  if (!r) return -1;
  static const s32 by_kind[4] = {11, 10, 12, 0};
  return by_kind[r->flags & 3];
}

// Key 2 leaves the default sheet once the progress value reaches 87, keys 3 and 6 once it reaches
// 43; other keys stay on it.
s32 menuKeyFaceDefaultSheetChk(s32 key) {
  const u32 p = zglFlagsGet(PROGRESS_BIT, PROGRESS_WIDTH);
  if (key == 2) return p < 87;
  if (key == 3 || key == 6) return p < 43;
  return 1;
}

void menuKeyCellDraw(sGrGp *gp, s32 x, s32 y, s32 key, s32 small, s32 width) {
  const s32 index = menuTexCellIndex(key);
  if (index < 0) return;
  s32 u, v, cw, ch;
  if (small) {
    menuSmallCellTexState(gp);
    // Small cells stand three to a row from texel row 84: cell 8 is at u 48, v 140.
    u = index % 3 * MENU_FACE_SMALL, v = 84 + index / 3 * 28, cw = MENU_FACE_SMALL, ch = 28;
  } else {
    // Cells 10 to 12 have no large state, so a large face for key 14 or 15, or for an enemy that
    // maps to one of them, stops here.
    if (index >= MENU_FACE_STATES) {
      PC_LOG_ONCE("battle: face cell %d has no state on the face sheets", (int)index);
      return;
    }
    if (menuKeyFaceDefaultSheetChk(key)) menuTexStateByKey(gp, index);
    else menuTexStateAltByKey(gp, index);
    u = index % 4 * MENU_FACE_LARGE, v = index / 4 * 52, cw = MENU_FACE_LARGE, ch = 52;
  }
  grOpenSpr(gp);
  // Half the cell minus half the width centres the face: a large one drawn 20 pixels wide starts
  // at x + 20.
  menuStatSprite(gp, x + cw / 2 - width / 2, y, width, ch, u, v);
  grCloseSpr(gp);
}

void menuKeyDraw(sGrGp *gp, s32 x, s32 y, s32 key, s32 small) {
  menuKeyCellDraw(gp, x, y, key, small, small ? MENU_FACE_SMALL : MENU_FACE_LARGE);
}

void keyGideDisp(sGrGp *gp, s32 x, s32 y, s32 button, s32 state) {
  menuIconTexState(gp);
  menu_sprite(gp, x, y, 18, 18, 72 + 18 * button, 84 + 18 * state);
}

void menuStatusIconsDraw(sGrGp *gp, s32 x, s32 y, s32 tech) {
  const TecRecord *t = tecRecordGet(tech);
  if (!t) return;
  menuStatusIconsTexState(gp);
  grOpenSpr(gp);
  if (t->attackKind == 0) menuStatSprite(gp, x, y, 36, 17, 632, 172);
  else if (t->attackKind == 1) menuStatSprite(gp, x, y, 36, 17, 668, 172);
  // An attackKind other than 0 and 1 leaves the first 36 pixels blank rather than moving this icon
  // left. The status icons below are packed instead, so bits 0 and 3 give icons at x + 72 and x +
  // 108.
  menuStatSprite(gp, x + 36, y, 36, 17, (t->flags & 0x20) ? 704 : 668, 155);
  s32 at = x + 72;
  for (s32 i = 0; i < MENU_STATUS_ICONS; ++i)
    if (t->statusBits & 1u << i) {
      menuStatSprite(gp, at, y, 36, 17, menuStatusIconUVs[i][0], menuStatusIconUVs[i][1]);
      at += 36;
    }
  grCloseSpr(gp);
}

void menuStatusIconPut(sGrGp *gp, s32 x, s32 y) {
  menuStatusIconsTexState(gp);
  menu_sprite(gp, x, y, 36, 17, 704, 172);
}

void menuUnitStatusIconsDraw(const BattleUnit *unit, sGrGp *gp, s32 x, s32 y) {
  if (!unit || !unit->entry) return;
  const u8 *list = unit->entry->record.breakSequence;
  menuStatusIconsTexState(gp);
  grOpenSpr(gp);
  for (s32 i = 0; i < 4; ++i) {
    const s32 u = list[i] == 1 ? 174 : list[i] == 2 ? 190 : list[i] == 4 ? 206 : 0;
    // The first value other than 1, 2 or 4 ends the row, so a sequence shorter than four needs a
    // closing value such as 0.
    if (!u) break;
    menuStatSprite(gp, x + 16 * i, y, 16, 12, u, 92);
  }
  grCloseSpr(gp);
}

// Rises while bit is clear in the frame count and falls while it is set. To join without a jump,
// speed times bit must be 128: with base 42, speed 2 and bit 0x40, frame 0 gives 42, 63 gives 168,
// 64 gives 169 and 127 gives 43.
s32 menuPulseAlpha(s32 base, s32 frame, s32 speed, u32 bit) {
  const s32 c = speed * frame & 0xFF;
  return base + ((frame & bit) ? 255 - c : c);
}

// Has to follow the piece's texture state, which writes ALPHA_1 too and would undo it. Bits 32-39
// hold the fixed alpha.
void menuPulseAlphaSet(sGrGp *gp) {
  const u64 a = (u64)menuPulseAlpha(42, ov01SceneFrames, 2, 0x40);
  grGsRegSet(gp, GS_REG_ALPHA_1, ADD_FIXED | (a & 0xFF) << 32);
}

void menuPanelRowsReset(void) {
  for (s32 &r : menuPanelRows) r = 0;
  screenFadeTask = nullptr;
}

s32 menuPanelRowAlloc(void) {
  for (s32 i = 0; i < MENU_PANEL_ROWS; ++i)
    if (!menuPanelRows[i]) return menuPanelRows[i] = MENU_PANEL_ROW_TOP + MENU_PANEL_ROW_STEP * i;
  PC_LOG_ONCE("battle: all %d panel rows are taken: the panel sits at y 0", (int)MENU_PANEL_ROWS);
  return 0;
}

s32 menuPanelRowFree(s32 y) {
  // A panel that got no row sits at y 0; testing r first keeps that 0 from matching a free row and
  // reporting a release.
  for (s32 &r : menuPanelRows)
    if (r && r == y) {
      r = 0;
      return 1;
    }
  return 0;
}

}  // extern "C"

void menu_sprite(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v) {
  grOpenSpr(gp);
  menuStatSprite(gp, x, y, w, h, u, v);
  grCloseSpr(gp);
}

void menu_sprite_rgb(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, sMenuRGBA rgba) {
  grOpenSpr(gp);
  menuStatSpriteRGB(gp, x, y, w, h, u, v, rgba);
  grCloseSpr(gp);
}
