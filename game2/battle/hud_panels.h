// The battle HUD's short-lived panels that slide in from the left into free
// screen rows (the combo counter, the hit kinds received, the title band,
// the result notices, a unit's down banner), the lists of command input
// and the current target's status; each a battle object.
#pragma once
#include "common/battle/gr.h"
#include "game2/battle/tables.h"

struct BattleUnit;

constexpr s32 PANEL_START_X = -152, PANEL_GOAL_X = 16, PANEL_CLOSE_AFTER = 15;
constexpr s32 COMBO_EXTRA_LIFE = 20, STAT_PANEL_LIFE = 15, ICON_LIST_ENTRIES = 8;
constexpr s32 COMBO_TITLES = 5, STAT_NOTICES = 11, TGT_HP_DASHES_FROM = 100000;

struct ComboPanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;  // 1 sliding, 0 resting
  BattleUnit *unit;
  s32 title;  // 0-5; 5 has no title
  s32 count;
  s16 closeFlag, closeCounter;
  s32 life;  // an extra panel's frames at rest
  s32 extra;
};

struct IconListPanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;
  BattleUnit *unit;
  s32 count;  // 0-8
  u8 kind[ICON_LIST_ENTRIES];  // bits 0-6 the kind, bit 7 a break
  u8 growth[ICON_LIST_ENTRIES];
  s16 closeFlag, closeCounter;
};

struct TitlePanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state, visible;
};

struct StatPanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state, index, life, number;
};

struct UnitPanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;
  BattleUnit *unit;
  s32 kind;
  s16 closeFlag, closeCounter;
};

// A weapon-list label: its code and texel corner (82 x 17); key 0 ends.
struct WepSpLabel {
  s32 key, u, v;
};
struct ListPanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;  // 1 opening, 2 closing, 0 resting
  s32 visible;
};

struct TgtStatusPanel {
  Ov01SlotHead head;
  ObjStd motion;
  s32 visible;
};
static_assert(sizeof(ComboPanel) <= sizeof(ObjSlot) && sizeof(IconListPanel) <= sizeof(ObjSlot));

struct MenuRect {
  s16 u, v, w, h;
};

extern "C" {
extern const MenuRect menuTimedTitleTable[COMBO_TITLES], menuStatRects[STAT_NOTICES];
extern ComboPanel *menuTimedSeqPanel;
extern IconListPanel *menuIconListPanel;
extern TitlePanel *menuPanelCurrent;
extern UnitPanel *menuUnitPanel;
extern ListPanel *menuWepSpPanel, *menuTargetListPanel;
extern const WepSpLabel wepSpTbl[];

// Each creator does nothing when no object slot is free.
void menuComboPanelNew(void);
ComboPanel *menuComboPanelExtraNew(void);
void menuIconListNew(void);
void menuPanelCreate(void);
void menuUnitPanelNew(void);
void menuWepSpPanelNew(void);
void menuTargetListNew(void);
void menuTgtStatusNew(void);
StatPanel *menuStatPanelNew(s32 index);
void menuStatPanelOpen(s32 kind);

void menuComboPanelStart(BattleUnit *unit);
void menuComboPanelShow(BattleUnit *unit);
void menuComboPanelArmTick(void);
// The lowest of the combo mask's bits 0-4, 5 for none.
s32 menuComboTitle(s32 mask);

void menuIconListAppend(BattleUnit *unit);
void menuIconListShow(BattleUnit *unit);
void menuIconListClose(void);

void menuPanelShow(void);
void menuPanelHide(void);

void menuUnitPanelOpen(BattleUnit *unit, s32 kind);
void menuUnitPanelBind(BattleUnit *unit);
void menuUnitPanelArmTimer(void);

void menuWepSpPanelShow(void);
void menuWepSpPanelHide(void);
void menuTargetListShow(void);
void menuTargetListHide(void);
void menuTgtStatusShow(void);
void menuTgtStatusHide(void);

void menuComboPanelStep(void *obj);
void menuComboPanelExtraStep(void *obj);
void menuComboPanelDraw(void *obj);
void menuIconListStep(void *obj);
void menuIconListDraw(void *obj);
// A hit kind's icon at its place, growing from 72 x 66 to 24 x 18.
void menuIconEntryDraw(sGrGp *gp, s32 x, s32 y, u8 entry, u8 growth);
void menuPanelStep(void *obj);
void menuPanelDraw(void *obj);
void menuStatPanelStep(void *obj);
void menuStatPanelDraw(void *obj);
void menuUnitPanelStep(void *obj);
void menuUnitPanelDraw(void *obj);
void menuWepSpPanelStep(void *obj);
void menuWepSpPanelDraw(void *obj);
// A mech's percent gauge under the weapon list.
void menuRollPercentDraw(const BattleUnit *unit);
// The weapon list's label of a panel code, none for another code.
const WepSpLabel *dataTid2WepSp(s32 key);
void menuTargetListStep(void *obj);
void menuTargetListDraw(void *obj);
void menuTgtStatusStep(void *obj);
void menuTgtStatusDraw(void *obj);
}
