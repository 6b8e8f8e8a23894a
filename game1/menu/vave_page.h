// The V.A.V.E. page: choosing one of the ridable V.A.V.E., its weapons on
// six mount positions, their ammunition, the accessories and the pilot,
// with the parameters and the model previewing every candidate.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sMenuModel;
struct UnitPara;

// Page steps.
enum : u8 {
  VAVE_STEP_SELECT = 16,
  VAVE_STEP_COMMAND = 34,
  VAVE_STEP_SLOT = 64,
  VAVE_STEP_POSITION = 66,
  VAVE_STEP_WEAPON = 68,
  VAVE_STEP_AMMO = 70,
  VAVE_STEP_ACCESSORY = 98,
  VAVE_STEP_PILOT = 194,
  VAVE_STEP_LEAVE = 240,
  VAVE_STEP_LEAVING = 241,
  VAVE_STEP_SWITCH = 255,
};

constexpr s32 VAVE_IDS = 16, VAVE_FREE_POSITIONS = 6;
// The equipment slot of the accessories.
constexpr u8 VAVE_SLOT_ACCESSORIES = 3;

// The page's part of MenuWork's page area; the current step is MenuWork.ch.
struct sVaveWork {
  u8 request;
  u8 entered;
  u8 wait;
  s8 index;
  s16 selected;
  s8 row;  // command row
  u8 close;
  u8 eq_slot;  // 0-2 weapons, 3 accessories
  u8 eq_row;   // weapon: 0 weapon, 1 ammunition; accessories: 0-2
  u8 free[VAVE_FREE_POSITIONS];
  u8 free_count;
  s8 free_cursor;
  u16 cand_weapon;
  u8 cand_mount;
  u8 model_flag;  // 1 show the candidate, 2 the real weapon
  u16 cand_ammo;
  u16 cand_acc;
  u8 last_row[3];
  s8 pilot_row;
  u8 count;
  u8 ammo_message;  // "Ammo alone cannot be removed." until the next input
};
static_assert(sizeof(sVaveWork) <= 112);

// The shown parameters.
struct sVavePara {
  s16 FHP, DPOW, PARM, EARM, AGL, WAGL, Weight;
};

extern "C" {
extern u16 VaveNo[VAVE_IDS];
extern sVavePara MenuVavePara, MenuVavePara2;

void MenuVave(void);
void MenuVaveParaSet(s32 vave, s32 mode);
void ParaSet(const UnitPara *totals, sVavePara *out, const s16 *weapon_attack, const s16 *defence);
void MenuVaveModelMain(sMenuModel *model, void *data);
void MenuVaveCameraSet(void);
void MenuVaveCameraMove(void);
void MenuVaveListMake_Pilot(void);
void MenuVaveListMake_Wpn(void);
void MenuVaveListMake_Gun(void);
void MenuVaveListMake_Acc(void);
}

sVaveWork &vave_work(void);
const char *vave_help_text(void);
s32 vave_last_sound(void);
// The position (1-6) under the position cursor, or the slot's own.
s32 vave_chosen_position(void);
