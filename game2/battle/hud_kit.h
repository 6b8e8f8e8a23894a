// The battle HUD's drawing helpers over the battle status texture (an 8-bit
// 1,024 x 256 picture at GS block 0x3800, a palette and a blend per piece)
// and its two face sheets: the texture states, the upload, the two-corner
// sprites, the digit writer, the faces, the button and status icons, the
// pulsing alpha and the screen rows the sliding panels take. The menus'
// marked-up text draws its icon codes with them too.
#pragma once
#include "common/battle/gr.h"
#include "common/battle/hud_sprite.h"
#include "platform/console/types.h"

struct BattleUnit;

// A piece's texture state: texture and palette blocks and the ALPHA_1 word.
struct MenuTexRecord {
  u16 texture, palette;
  u8 unused[4];
  u64 blend;
};
static_assert(sizeof(MenuTexRecord) == 16);

// A digit style: glyph widths, glyph left edges, its texture state, the
// glyphs' top row and height.
struct MenuNumStyle {
  u8 width[10];
  s16 left[10];
  const MenuTexRecord *state;
  s16 top, height;
};

constexpr s32 MENU_NUM_STYLES = 4, MENU_NUM_COLOURS = 3, MENU_FACE_STATES = 10, MENU_STATUS_ICONS = 10;
constexpr s32 MENU_PANEL_ROWS = 10, MENU_PANEL_ROW_TOP = 100, MENU_PANEL_ROW_STEP = 20;
constexpr s32 MENU_FACE_SMALL = 24, MENU_FACE_LARGE = 60;

extern "C" {
extern const MenuTexRecord menuNumTexRecord, menuNumStyle1TexRecord, menuSmallCellTexRecord, menuGaugeTexRecord,
    menuIconTexRecord, dataObjSpriteTexRecord, menuHighlightTexRecord, menuUnitSlotTexRecord, menuPanelTexRecord,
    menuStepIconTexRecord, menuRowCursorTexRecord, menuStatusIconsTexRecord;
extern const MenuTexRecord menuTexStateTable[MENU_FACE_STATES], menuTexStateAltTable[MENU_FACE_STATES];
extern const MenuNumStyle menuStyleTable[MENU_NUM_STYLES];
extern const sMenuRGBA menuNumColors[MENU_NUM_COLOURS];
extern const s16 menuStatusIconUVs[MENU_STATUS_ICONS][2];
// A used row holds its y, 100 + 20 x index; 0 is free.
extern s32 menuPanelRows[MENU_PANEL_ROWS];

// TEX0_1, ALPHA_1, TEST_1, CLAMP_1 and TEX1_1 of the record in one A+D block.
void grPacketTexState(sGrGp *gp, const MenuTexRecord *record);
void menuNumTexState(sGrGp *gp);
void menuNumStyle1TexState(sGrGp *gp);
void menuSmallCellTexState(sGrGp *gp);
void menuGaugeTexState(sGrGp *gp);
void menuIconTexState(sGrGp *gp);
void dataObjSpriteTexState(sGrGp *gp);
void menuUnitSlotTexState(sGrGp *gp);
void menuHighlightTexState(sGrGp *gp);
void menuPanelTexState(sGrGp *gp);
void menuStepIconTexState(sGrGp *gp);
void menuRowCursorTexState(sGrGp *gp);
void menuStatusIconsTexState(sGrGp *gp);
// A large face's state by face cell index; nothing for an index outside
// the table.
void menuTexStateByKey(sGrGp *gp, s32 index);
void menuTexStateAltByKey(sGrGp *gp, s32 index);
// Uploads the battle status picture when one is loaded, then TEXFLUSH.
void menuTexFlush(void);

// The style's glyph row, or none outside 0-3.
const MenuNumStyle *menuStyleEntry(s32 style);
// `digits` digits (1-9) with leading zeros; a value beyond them draws the
// largest they hold, a negative one 0.
void menuNumPut(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style, s32 colour);
void menuNumDraw(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style);
// Red for a unit that is out, yellow at a quarter of its HP or less.
void menuNumDrawTarget(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style, const BattleUnit *unit);
void menuNumDrawTargetEp(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style, const BattleUnit *unit);

// A key's face cell index, -1 for an enemy key without a unit record.
s32 menuTexCellIndex(s32 key);
// 1 while the key's large face is on the default sheet.
s32 menuKeyFaceDefaultSheetChk(s32 key);
// A face cell `width` pixels wide centred in its cell; an unknown key or a
// cell outside the sheet's states draws nothing.
void menuKeyCellDraw(sGrGp *gp, s32 x, s32 y, s32 key, s32 small, s32 width);
void menuKeyDraw(sGrGp *gp, s32 x, s32 y, s32 key, s32 small);

// An 18 x 18 icon of the pad-button guide: column `button`, row `state`.
void keyGideDisp(sGrGp *gp, s32 x, s32 y, s32 button, s32 state);
// A technique's element, kind and status icons; nothing while the battle
// control hides them or for an unknown technique.
void menuStatusIconsDraw(sGrGp *gp, s32 x, s32 y, s32 tech);
void menuStatusIconPut(sGrGp *gp, s32 x, s32 y);
void menuUnitStatusIconsDraw(const BattleUnit *unit, sGrGp *gp, s32 x, s32 y);

// ALPHA_1 adding source x the frame's pulsing fixed alpha.
void menuPulseAlphaSet(sGrGp *gp);
s32 menuPulseAlpha(s32 base, s32 frame, s32 speed, u32 bit);

void menuPanelRowsReset(void);
// The first free row's y, 0 when all ten are taken.
s32 menuPanelRowAlloc(void);
// 1 when a row held y (it is free now), else 0.
s32 menuPanelRowFree(s32 y);
}

// The two-corner forms of this program run the texels to one past the
// right and bottom corners given.
inline void menuSprite2(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 left, s32 top, s32 right, s32 bottom) {
  menuStatSprite2(gp, x, y, w, h, left, top, right + 1, bottom + 1);
}
inline void menuSprite2RGB(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 left, s32 top, s32 right, s32 bottom,
                           sMenuRGBA rgba) {
  menuStatSprite2RGB(gp, x, y, w, h, left, top, right + 1, bottom + 1, rgba);
}
// One single-origin sprite in a block of its own.
void menu_sprite(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v);
void menu_sprite_rgb(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, sMenuRGBA rgba);
