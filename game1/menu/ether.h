// The Ether page: using healing ethers, choosing the set ethers within the
// capacity, evolving and transferring ethers for E.Pts. Its page fields
// live in MenuWork's page area; the ether tree display reads them.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Page steps.
enum : u8 {
  ETHER_STEP_MEMBER = 16,
  ETHER_STEP_COMMAND = 32,
  ETHER_STEP_USE = 48,
  ETHER_STEP_TARGET = 50,
  ETHER_STEP_SET = 80,
  ETHER_STEP_EPTS = 112,
  ETHER_STEP_EVOLVE_MENU = 114,
  ETHER_STEP_EVOLUTION = 116,
  ETHER_STEP_EVOLVE_CONFIRM = 118,
  ETHER_STEP_EVOLVED = 120,
  ETHER_STEP_TRANSFER_TARGET = 130,
  ETHER_STEP_TRANSFER_CONFIRM = 132,
  ETHER_STEP_TRANSFERRED = 134,
  ETHER_STEP_LEAVE = 240,
  ETHER_STEP_SWITCH = 255,
};

constexpr s32 ETHER_COUNT = 80, ETHER_SLOTS = 12, ETHER_CAPACITY = 12, ETHER_PARTY_MAX = 16;
constexpr u32 ETHER_FILE_BYTES = 2048, ETREE_RECORD_BYTES = 4, ETREE_BYTES = ETREE_RECORD_BYTES * ETHER_COUNT;
enum : u8 { ETHER_FLAG_FIRST = 0x01 };

// The page's part of MenuWork's page area; the page step is MenuWork.ch.
struct sEtherWork {
  u8 help;
  u8 flags;  // ETHER_FLAG_FIRST on a step's first frame
  u8 request;
  u8 wait;
  s8 row;       // command row
  s8 et_row;    // Evolve/Transfer row
  s8 evo_row;   // evolution row
  s8 evo_count;
  s8 yes_no;
  s8 member;
  s8 count;  // member list entries
  s8 index;
  s8 target_index;
  s8 ether;   // selected
  s8 evolution;  // chosen
  s8 target;  // target member
  s8 use_kind;
  s8 candidates;
  s32 select;  // list selection, -1 none
  u8 candidate[ETHER_PARTY_MAX];
  // Beyond the console's fields: why the last use list row was grey, and
  // the help line's explain flag.
  u8 reason;
  u8 explain;
};
static_assert(offsetof(sEtherWork, select) == 20);
static_assert(offsetof(sEtherWork, candidate) == 24);
static_assert(sizeof(sEtherWork) <= 112);

extern "C" {
extern s16 MenuEtherParty[ETHER_PARTY_MAX];
extern u8 *MenuEtherDataBuf;

void MenuEther(void);
// The ether's etree.bin record (three evolutions), null outside 1-80 or
// before the file was read.
const u8 *MenuEtherDataGet(s32 ether);
s32 MenuEtherWhoCheck(s32 ether);
s32 MenuEtherUseCheck(s32 ether);
s32 MenuEtherJoutoCheck(s32 ether);
s32 MenuEtherSetCheck(s32 member, s32 ether);
s32 MenuEtherTypeGet(s32 ether);
s32 MenuEtherCharPointCheck(s32 member, s32 ether);
void MenuEtherCapSet(void);
void MenuEtherListMake00(void);
void MenuEtherListMake01(void);
void MenuEtherListMake02(s32 list);
void MenuEtherListMake03(s32 list);
s32 MenuEtherEquip(void);
}

sEtherWork &ether_work(void);
// The members a member page lists: the battle-party slots first, then the
// other members 1-7 in the party, each in the menus' numbering; at most
// `room`. The number listed.
s32 ether_member_list(s16 *out, s32 room);
// The number of non-zero evolutions in an ether's record (bad numbers 0).
s32 ether_evolution_count(s32 ether);
// The ether's E.Pts cost and capacity cost, 0 without a record.
s32 ether_epts_cost(s32 ether);
s32 ether_capacity_cost(s32 ether);
// The help line on display and the last menu sound the page played.
const char *ether_help_text(void);
s32 ether_last_sound(void);
