// The selection rules: which robots a player may choose, which robot and
// weapons the computer opponent gets, and which weapons a slot offers, all
// following the first game's story progress unless that is ignored.
#pragma once
#include "platform/console/types.h"

struct RgWeaponEss;

// The room of a weapon list (the selection screen's WEP_MAX).
enum : u32 { RG_SELECT_WEAPON_MAX = 128 };
enum : s32 { RG_SELECT_FILTER_ALL = 0, RG_SELECT_FILTER_ENEMY = 1, RG_SELECT_FILTER_OWNED = 2 };

// From now on every robot and weapon counts as usable.
void RgSelectIgnoreEventFlag(void);
// Bit n: character n may be chosen by a human (bit 0 always).
u32 RgSelectGetPlayerChars(void);
// Bit n: the opponent may use character n.
u32 RgSelectGetEnemyChars(void);
s32 RgSelectGetEnemyChar(void);
// 1 and one conflict-free weapon per slot (left, right, back), or 0.
int RgSelectGetEnemyWeapons(const RgWeaponEss *apEss[3], s32 nCharID);
// The number of weapons the player is offered for the robot's slot; the
// list (of RG_SELECT_WEAPON_MAX entries, may be null) receives them.
u32 RgSelectWeapons(const RgWeaponEss **apList, s32 nCharID, s32 eSlot);
// The weapon database's weapons for that robot and slot under a filter.
u32 _get_all_weapons(const RgWeaponEss **apList, s32 nCharID, s32 eSlot, s32 nFilter);
