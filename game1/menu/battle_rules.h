// The battle's rules and files that the menus show, which the battle gives
// at start-up: a member's totals with equipment and skills, a special's
// original equipment slot, ether and item use and the ether points taken
// in the menu, a pack's model and a motion file's name. Unset: no totals,
// 0 answered, nothing used.
#pragma once
#include "platform/console/types.h"

struct UnitPara;

struct MenuBattleRules {
  const UnitPara *(*total_para)(s32 id, s16 *weapon_attack, s16 *armour);
  s32 (*spec_equip_org)(s32 id, s32 slot, s32 special);
  s32 (*take_ep_get)(s32 member, s32 ether);
  s32 (*use_item)(s32 target, s32 item);
  s32 (*use_ether)(s32 user, s32 target, s32 ether);
  u8 *(*fpk_model)(u8 *pack);
  s32 (*motion_name)(char *buffer, s32 kind, s32 slot);
};
void menu_set_battle_rules(const MenuBattleRules &rules);

const UnitPara *menu_total_para(s32 id, s16 *weapon_attack, s16 *armour);
s32 menu_spec_equip_org(s32 id, s32 slot, s32 special);
s32 menu_take_ep_get(s32 member, s32 ether);
s32 menu_use_item(s32 target, s32 item);
s32 menu_use_ether(s32 user, s32 target, s32 ether);
u8 *menu_fpk_model(u8 *pack);
s32 menu_motion_name(char *buffer, s32 kind, s32 slot);
