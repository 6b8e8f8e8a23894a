/*
 * Answers what the robot game may offer, from the first game's flags, party and inventory. The
 * event level decides the opponents, the party's robot list decides the player's characters, and
 * the weapon box decides the weapons through a key-to-item table. The level override is the only
 * state kept here; the rest is read anew on each call.
 */
#include "game1/robot/zrg_event.h"

#include <cstring>

#include "game1/engine/flags.h"
#include "game1/robot/rg_weapon.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "platform/console/program.h"

namespace {

enum : u32 { FLAG_LEVEL_1 = 101, FLAG_LEVEL_2 = 301 };
enum : s32 { PARTY_VAVE_READ = 17, CHARS = 6 };

struct EventState {
  s32 bOverride;
  s32 nLevel;
};
PC_OVL_BSS(12) EventState s_event;

struct Unlock {
  const char *key;
  s32 item;
};
// Every one of the 41 rows needs a key: the lookup passes each to strcmp, and a row left out of
// the list would hold a null pointer.
const Unlock kUnlock[ZRG_EVENT_WEAPONS] = {
    {"SWD21AG", 72},   {"LG24VX", 83},    {"HG45VX", 75},    {"LG10AG", 82},    {"SMG99AG", 80},
    {"GRD20AG", 90},   {"HMP33AG", 93},   {"PB55AG", 88},    {"SHD02AG", 102},  {"SHD12VX", 103},
    {"LG100VX", 84},   {"SWD34VX", 73},   {"HMR55AG", 77},   {"CB85VX", 96},    {"ECM1-VX", 106},
    {"ER-VX", 109},    {"BMP45VX", 98},   {"HG75VX", 76},    {"GLG76AG", 91},   {"FLM64AG", 89},
    {"DLC02AG4", 74},  {"WCT02AG4", 78},  {"SHB67AG", 101},  {"BSW13AG", 86},   {"BL24AG", 95},
    {"AXE11AG", 71},   {"SMP53AG", 108},  {"SMG32VX", 81},   {"ECM2-VX", 107},  {"LM11VX", 87},
    {"BA15VX", 85},    {"AIRD-AG2", 105}, {"HMR-AG5", 79},   {"AIRC-AG2", 0},   {"BMP-AG5", 100},
    {"HMP-AG5", 94},   {"HGG-AG5", 92},   {"BBC-AG5", 104},  {"LC-AG5", 99},    {"LW-VX4", 110},
    {"DEF-VX", 111},
};

// The party's robot number of each character.
const s32 kPartyVave[CHARS] = {17, 27, 18, 26, 22, 24};

}  // namespace

void ZrgSetEventLevel(s32 nLevel) {
  // The -1 is stored as the level too, but it isn't read while bOverride is 0.
  s_event.bOverride = nLevel != -1;
  s_event.nLevel = nLevel;
}

s32 ZrgEventGetLevel(void) {
  if (s_event.bOverride) return s_event.nLevel;
  // The higher flag is tested first, so with both flags set the level is 2.
  if (zglFlagsGet1(FLAG_LEVEL_2)) return 2;
  if (zglFlagsGet1(FLAG_LEVEL_1)) return 1;
  return 0;
}

int ZrgEventIsUsableEnemy(s32 nCharID) {
  const s32 lev = ZrgEventGetLevel();
  switch (nCharID) {
    case 0:
    // Level 0 allows characters 0 and 5, level 1 adds 2, and level 2 adds 1, 3 and 4. An override
    // below -1 allows none.
    case 5: return lev >= 0;
    case 2: return lev >= 1;
    case 1:
    case 3:
    case 4: return lev >= 2;
    default: return 0;
  }
}

int ZrgEventIsUsablePlayer(s32 nCharID) {
  if (nCharID < 0 || nCharID >= CHARS) return 0;
  // Room for more than the party can list: the read stops at its own count.
  s32 vave[32] = {};
  s32 n = PartyVaveGet(vave);
  // Only the first 17 entries are compared, even if the party reports more.
  if (n > PARTY_VAVE_READ) n = PARTY_VAVE_READ;
  for (s32 i = 0; i < n; ++i)
    if (vave[i] == kPartyVave[nCharID]) return 1;
  return 0;
}

s32 zrg_event_weapon_item(const char *pszKey) {
  if (!pszKey) return -1;
  for (const Unlock &u : kUnlock)
    if (strcmp(u.key, pszKey) == 0) return u.item;
  return -1;
}

// A null weapon counts as unlocked, whereas a null key passed to zrg_event_weapon_unlocked gives
// 0.
int ZrgEventIsUsableWeapon(const RgWeaponEss *pEss) { return pEss ? zrg_event_weapon_unlocked(pEss->m_szKey) : 1; }

int zrg_event_weapon_unlocked(const char *pszKey) {
  const s32 item = zrg_event_weapon_item(pszKey);
  // Item 0 is a real entry in the table, so only a negative number means the key was not found.
  return item >= 0 && dataWpnBoxChk(item) > 0 ? 1 : 0;
}
