// The robot game's view of the first game's story: the event level from
// the game flags (or an override), which robots the opponent and the party
// may use, and which weapons the inventory has unlocked. Nothing is written
// back.
#pragma once
#include "platform/console/types.h"

struct RgWeaponEss;

enum : s32 { ZRG_EVENT_LEVEL_MAX = 2, ZRG_EVENT_WEAPONS = 41 };

// -1 removes the override; any other value becomes the event level.
void ZrgSetEventLevel(s32 nLevel);
// The override when set; else 2 with game flag 301, 1 with flag 101, else 0.
s32 ZrgEventGetLevel(void);
int ZrgEventIsUsableEnemy(s32 nCharID);
// 1 when the party owns the character's robot.
int ZrgEventIsUsablePlayer(s32 nCharID);
// 1 when the inventory holds the weapon's unlock item (none counts as unlocked).
int ZrgEventIsUsableWeapon(const RgWeaponEss *pEss);

// The same by weapon key: 0 for a key missing from the unlock table.
int zrg_event_weapon_unlocked(const char *pszKey);
// The unlock item of a key, -1 when the table lacks it.
s32 zrg_event_weapon_item(const char *pszKey);
