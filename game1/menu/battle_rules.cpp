/*
 * Keeps one table of function pointers and forwards each menu call through it; an entry that is
 * null answers null or 0 instead of being called.
 */
#include "game1/menu/battle_rules.h"

namespace {
MenuBattleRules br;
}  // namespace

// Copies the whole table, so an entry left null here also replaces one set earlier.
void menu_set_battle_rules(const MenuBattleRules &rules) { br = rules; }

const UnitPara *menu_total_para(s32 id, s16 *weapon_attack, s16 *armour) {
  return br.total_para ? br.total_para(id, weapon_attack, armour) : nullptr;
}
s32 menu_spec_equip_org(s32 id, s32 slot, s32 special) {
  return br.spec_equip_org ? br.spec_equip_org(id, slot, special) : 0;
}
s32 menu_take_ep_get(s32 member, s32 ether) { return br.take_ep_get ? br.take_ep_get(member, ether) : 0; }
s32 menu_use_item(s32 target, s32 item) { return br.use_item ? br.use_item(target, item) : 0; }
s32 menu_use_ether(s32 user, s32 target, s32 ether) { return br.use_ether ? br.use_ether(user, target, ether) : 0; }
u8 *menu_fpk_model(u8 *pack) { return br.fpk_model ? br.fpk_model(pack) : nullptr; }
s32 menu_motion_name(char *buffer, s32 kind, s32 slot) {
  if (br.motion_name) return br.motion_name(buffer, kind, slot);
  // Empties the buffer, so a caller that prints the name finds a terminated string, not old bytes.
  if (buffer) buffer[0] = 0;
  return 0;
}
