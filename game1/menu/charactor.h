// The Character page (mode 0: leader, equipment, T.Pts growth) and the
// Battle Formation page (mode 1: positions and reserves), one driver over
// MenuWork's page area, with the member models, the floor grid and the spot
// under the chosen formation position.
#pragma once
#include <cstddef>

#include "common/engine/task.h"
#include "game1/world/battle_data.h"
#include "platform/console/types.h"

struct sMenuModel;

// Page steps.
enum : u8 {
  CHAR_STEP_MEMBER = 16,
  CHAR_STEP_COMMAND = 32,
  CHAR_STEP_SLOT = 64,
  CHAR_STEP_ITEM = 82,
  CHAR_STEP_AMMO = 84,
  CHAR_STEP_PARA = 128,
  CHAR_STEP_AMOUNT = 130,
  CHAR_STEP_CONFIRM = 132,
  CHAR_STEP_RAISED = 134,
  CHAR_STEP_REFUSED = 135,
  CHAR_STEP_FORM_MEMBER = 160,
  CHAR_STEP_FORM_COMMAND = 162,
  CHAR_STEP_FORM_POSITION = 178,
  CHAR_STEP_FORM_SWAP = 180,
  CHAR_STEP_FORM_MOVE = 182,
  CHAR_STEP_FORM_DONE = 191,
  CHAR_STEP_FORM_RESERVE = 194,
  CHAR_STEP_FORM_REPLACED = 196,
  CHAR_STEP_FORM_BACK = 197,
  CHAR_STEP_LEAVE = 240,
  CHAR_STEP_LEAVING = 241,
  CHAR_STEP_SWITCH = 255,
};

constexpr s32 CHAR_PARTY_MAX = 8, CHAR_RESERVE_MAX = 4, CHAR_PARAMETERS = 8;

// The page's part of MenuWork's page area; the page step is MenuWork.ch.
struct sCharWork {
  u8 mode;
  u8 wait;
  u8 count;  // member list entries
  s8 index;
  s16 selected;
  s8 row;  // command row
  u8 leader_answer;
  u8 guest_refusal;
  u8 close;  // non-zero: the shown model closes (mode 1: the id that leaves)
  s8 model_slot;
  u8 preview_request;
  u16 previewed_weapon;
  u8 eq_column, eq_row, acc_slot, list_row;
  u8 param, steps;
  u16 cost;
  u8 yes_no;
  u8 f_row, f_column, f_position, reserve_count, reserve_cursor;
  u16 new_member;
  u16 chosen;  // the accessory or ammunition at the list row
  u8 fits;
  s8 refusal;       // the check's answer that sent the page to step 135
  u8 leader_shown;  // the Square answer stays on the help line until a press
  u8 ammo_refused;
};
static_assert(sizeof(sCharWork) <= 112);

extern "C" {
extern s16 MenuCharParty[CHAR_PARTY_MAX];
extern s16 MenuCharPartyReser[CHAR_RESERVE_MAX];
// Current and preview totals of the selected member.
extern UnitPara paraUnit[2];
extern u16 UpPara[CHAR_PARAMETERS];
extern const u8 setSlotTbl[8];
// The loaded paraup.bin, null until a read gave its 15 rows.
extern u8 *ParaDataBuf;

void MenuCharactor(s32 mode);
s32 MenuCharLeaderMask(s32 member);
s32 MenuPasLengthGet(const char *text);
void MenuCharCameraSet(void);
void MenuCharCameraMove(void);
s32 MenuCharWeaponAttCheck(void);

u16 MenuParaPtRateGet(s32 member, s32 type);
u16 MenuParaPtBaseGet(s32 member, s32 type);
s32 MenuParaPtNowGet(s32 member, s32 type);
s32 MenuParaUpMaxGet(s32 type);
s32 MenuParaNextPointGet(s32 member, s32 type, s32 n);
s32 MenuParaUpCheck(s32 member, s32 type);
void MenuParaUp(s32 member, s32 type);
s32 MenuCharEquipCalcPointGet(s32 member);
void MenuCharParaSet(s32 member, s32 preview);
void CharListMake_Para(void);
void CharListMake_Wpn(void);
void CharListMake_Gun(void);
void CharListMake_Acc(void);

void MenuCharModelMain(sMenuModel *model, void *data);
void MenuBattleModelMain(sMenuModel *model, void *data);
s32 tskCharSpotLight(sTask *task);
s32 tskCharLineField(sTask *task);
}

sCharWork &char_work(void);
// The help line on display, the last menu sound the page played, the
// title bar's labels with their x, the command rows' colour byte.
const char *char_help_text(void);
s32 char_last_sound(void);
struct sCharLabel {
  const char *text;
  s32 x;
};
s32 char_title_labels(sCharLabel *out, s32 room);
u8 char_command_colour(void);
// The spot's state for tests: state, visible, intensity, pulse.
struct sCharSpotView {
  u8 state, visible;
  f32 intensity, pulse;
  f32 position[3];
};
sCharSpotView char_spot_view(void);
// The grid's state and fade.
struct sCharGridView {
  u8 state, visible;
  f32 fade;
};
sCharGridView char_grid_view(void);
