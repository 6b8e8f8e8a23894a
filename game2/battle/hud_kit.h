// The battle HUD's texture states over the battle status texture (an 8-bit
// 1,024 x 256 picture at GS block 0x3800, a palette and a blend per piece),
// its upload, and the pad-button icons; the menus' marked-up text draws its
// icon codes with them too.
#pragma once
#include "common/battle/gr.h"
#include "platform/console/types.h"

// A piece's texture state: texture and palette blocks and the ALPHA_1 word.
struct MenuTexRecord {
  u16 texture, palette;
  u8 unused[4];
  u64 blend;
};
static_assert(sizeof(MenuTexRecord) == 16);

extern "C" {
extern const MenuTexRecord menuNumTexRecord, menuNumStyle1TexRecord, menuSmallCellTexRecord, menuGaugeTexRecord,
    menuIconTexRecord, dataObjSpriteTexRecord, menuHighlightTexRecord, menuUnitSlotTexRecord, menuPanelTexRecord,
    menuStepIconTexRecord, menuRowCursorTexRecord, menuStatusIconsTexRecord;

// TEX0_1, ALPHA_1, TEST_1, CLAMP_1 and TEX1_1 of the record in one A+D block.
void grPacketTexState(sGrGp *gp, const MenuTexRecord *record);
void menuIconTexState(sGrGp *gp);
void menuStepIconTexState(sGrGp *gp);
void menuStatusIconsTexState(sGrGp *gp);
// Uploads the battle status picture when one is loaded, then TEXFLUSH.
void menuTexFlush(void);
// An 18 x 18 icon of the pad-button guide: column `button`, row `state`.
void keyGideDisp(sGrGp *gp, s32 x, s32 y, s32 button, s32 state);
// A unit's face cell (small: 24 wide, else 60).
void menuKeyDraw(sGrGp *gp, s32 x, s32 y, s32 key, s32 small);
}
