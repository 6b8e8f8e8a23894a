/*
 * Builds the menus' id lists from the inventory and the party, turns them into display rows, and
 * answers equipment, mounting, price and file-name questions from raw battle data records.
 * MenuSortSet fills one of two zero-terminated lists, MenuSortChange reorders it in place and
 * MenuListMake derives the rows from it, so rows must be made again after the list or a held count
 * changes. Lists, rows and the file name share one static state that later calls overwrite. The
 * mount helpers translate between menu positions, mount codes and position bits, and
 * MenuWeaponEquipPosCheck combines them to decide whether a weapon fits.
 */
#include "game1/menu/menu_list.h"

#include <cstdio>
#include <cstring>

#include "game1/menu/menu_data.h"
#include "game1/stage/model_id.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

// Fields of the battle data's records that the menus read.
namespace wpn {
constexpr u32 PRICE = 2, FLAGS = 6, ARMS = 12, CLASS4 = 13, POSITIONS = 14, SIZE = 17, WAGL = 18, UNITS = 28, DEFAULT_BULLET = 26;
constexpr u16 CHARACTER = 0x4000, VAVE = 0x2000, TAKES_BULLETS = 0x0100;
constexpr u8 ARM_32 = 0x01, ARM_24 = 0x10, PRICE_CLASS4 = 0x40;
}  // namespace wpn
namespace acc {
constexpr u32 PRICE = 0, UNITS = 6, CLASS = 10, SKILL = 14;
}
namespace att {
constexpr u32 PRICE = 6, WEAPON = 12;
}
constexpr u32 ITM_PRICE = 0, PART_PRICE = 0, PART_UNITS = 6;

// Copies the bytes instead of casting the pointer, because a field need not be aligned: the weapon
// price starts at offset 2.
s32 rd32(const u8 *r, u32 at) {
  s32 v;
  memcpy(&v, r + at, 4);
  return v;
}
u16 ru16(const u8 *r, u32 at) { return (u16)menu_rd16(r, at); }

// An id carries its kind in the upper 16 bits and its number in the lower 16: 0x00030046 splits
// into kind 3 and number 70.
constexpr s32 kind_of(u32 id) { return (s32)(id >> 16); }
constexpr s32 number_of(u32 id) { return (s32)(id & 0xFFFF); }

u16 unit_bit(s32 unit) { return chrEquipGet(unit); }

const char kNoData[] = "No data.";
const char kEmpty[] = "";

struct ListState {
  u32 sort[MENU_SORT_LISTS][MENU_SORT_IDS];
  sMenuListRow rows[MENU_SORT_LISTS][MENU_LIST_ROWS];
  char file_name[MODEL_NAME_BYTES + 8];
};
ListState ls;

// A list number taken modulo 2^24; only lists 0 and 1 exist.
s32 list_index(s32 list, const char *who) {
  // The mask drops the top byte, so 0x01000001 means list 1. It also rules out negative results:
  // -1 becomes 0xFFFFFF and fails the upper bound.
  const s32 n = (s32)((u32)list & 0xFFFFFF);
  if (n < (s32)MENU_SORT_LISTS) return n;
  pc_log("menu: %s: no list %d", who, n);
  return -1;
}

// Ids past MENU_SORT_MAX are dropped silently, which keeps ids[count] inside the list for the
// closing 0 that MenuSortSet writes.
struct Builder {
  u32 *ids;
  s32 count;
  void add(s32 kind, s32 n) {
    if (count < (s32)MENU_SORT_MAX) ids[count++] = menu_item_id(kind, n);
  }
};

s32 held(s32 kind, s32 n) { return MenuBoxChk(menu_item_id(kind, n)); }

bool weapon_class(s32 weapon, u16 cls) {
  const u8 *w = dataWpnGet(weapon);
  return w && (ru16(w, wpn::FLAGS) & cls);
}

// An allowed-position byte reduced to the pair that decides a fit.
u8 position_pair(u8 o) {
  // Bits 0x80 and 0x08 win over 0x40 and 0x04, and the low pairs count only when none of those
  // four is set: 0xCC gives 0x88, 0x73 gives 0x40 and 0x33 stays 0x33.
  if (o & 0x88) return o & 0x88;
  if (o & 0x44) return o & 0x44;
  return o;
}

void add_weapons(Builder &b, s32 type) {
  // Inclusive weapon number ranges. {1, 0} is empty, so the loop for character 4 never runs.
  struct Range {
    s16 first, last;
  };
  // Character ids 1-9.
  static const Range kCharacter[9] = {{1, 11},  {12, 23}, {69, 69},  {1, 0}, {41, 45},
                                      {24, 40}, {46, 56}, {70, 114}, {1, 69}};
  if (type == -2 || type == -1) {
    const bool vave = type == -2;
    for (s32 n = vave ? 70 : 1; n <= (vave ? 114 : 69); ++n)
      if (held(MENU_KIND_WEAPON, n) && weapon_class(n, vave ? wpn::VAVE : wpn::CHARACTER)) b.add(MENU_KIND_WEAPON, n);
    return;
  }
  // The sign test must come first, since negative types such as -10 also have bit 0x2000 set in
  // two's complement.
  if (type > 0 && (type & MENU_SORT_MOUNT)) {
    const s32 position = type & ~MENU_SORT_MOUNT;
    for (s32 n = 70; n <= 114; ++n) {
      if (!held(MENU_KIND_WEAPON, n) || !weapon_class(n, wpn::VAVE)) continue;
      // The record can't be null here, because weapon_class has already found it.
      const u8 o = position_pair(dataWpnGet(n)[wpn::POSITIONS]);
      // The position becomes a mount code and then bits, with the paired codes widened: position 1
      // gives code 32 or 33, and both become 3, so a weapon allowed on either one is listed.
      if (o & OptMntToPosEquip2(WpnPosToOptMnt(position, n))) b.add(MENU_KIND_WEAPON, n);
    }
    return;
  }
  if (type < 1 || type > 9) return;
  const Range &r = kCharacter[type - 1];
  for (s32 n = r.first; n <= r.last; ++n)
    if (held(MENU_KIND_WEAPON, n) && weapon_class(n, wpn::CHARACTER)) b.add(MENU_KIND_WEAPON, n);
}

void add_bullets(Builder &b, s32 type) {
  s32 first, last;
  // The four positive types divide 1-63 between them; -1 takes that whole range, -2 the numbers
  // from 64, and -3 both.
  switch (type) {
    case 2: first = 16, last = 30; break;
    case 3: first = 1, last = 15; break;
    case 5: first = 31, last = 45; break;
    case 7: first = 46, last = 63; break;
    case -3: first = 1, last = 178; break;
    case -2: first = 64, last = 178; break;
    case -1: first = 1, last = 63; break;
    default: return;
  }
  for (s32 n = first; n <= last; ++n)
    if (held(MENU_KIND_BULLET, n)) b.add(MENU_KIND_BULLET, n);
}

// The accessories; true when the class filter was used.
bool add_accessories(Builder &b, s32 type) {
  if (type == -1 || type == -2) {
    for (s32 n = type == -1 ? 1 : 129; n <= (type == -1 ? 128 : 180); ++n)
      if (held(MENU_KIND_ACCESSORY, n)) b.add(MENU_KIND_ACCESSORY, n);
    return false;
  }
  if (type < 0) return false;
  static const s16 kClass[3] = {1, 0, 2};
  // The low byte picks the class through kClass and anything above it demands a skill: 0x101 lists
  // class 0 accessories whose skill field isn't 0.
  const s32 low = type & 0xFF;
  if (low > 2) return false;
  const s16 cls = kClass[low];
  const bool with_skill = (type >> 8) != 0;
  for (s32 n = 1; n <= 128; ++n) {
    if (!held(MENU_KIND_ACCESSORY, n)) continue;
    const u8 *a = dataAccGet(n);
    if (!a || menu_rd16(a, acc::CLASS) != cls) continue;
    if (with_skill && menu_rd16(a, acc::SKILL) == 0) continue;
    b.add(MENU_KIND_ACCESSORY, n);
  }
  return true;
}

// The text lists sort by, compared as unsigned bytes.
const char *sort_text(u32 id) {
  const sMenuText *t = MenuTextGet(id);
  return t && t->sort ? t->sort : kEmpty;
}
s32 text_compare(u32 a, u32 b) {
  const u8 *x = (const u8 *)sort_text(a), *y = (const u8 *)sort_text(b);
  while (*x && *x == *y) ++x, ++y;
  // The loop stops at the first difference or at the end of x, so a text that is a prefix of the
  // other compares lower through its 0 byte.
  return (s32)*x - (s32)*y;
}

typedef void (*Comparator)(u32 *a, u32 *b);
void swap_if(u32 *a, u32 *b, bool out_of_order) {
  if (!out_of_order) return;
  const u32 t = *a;
  *a = *b;
  *b = t;
}

// Falls back to kEmpty because a null text marks the end of the display rows.
const char *first_line(u32 id) {
  const sMenuText *t = MenuTextGet(id);
  return t && t->text1 ? t->text1 : kEmpty;
}

// A buying multiplier of price class c.
f32 multiplier(s32 c, s32 mode) {
  // Discounts apply to buying alone. Each point takes a tenth off, down to half price: 3 gives
  // 0.7, while 7 would give 0.3 and is held at 0.5.
  if (mode != 0) return 1.0f;
  const f32 m = 1.0f - 0.1f * (f32)SaveData.discount[c];
  return m < 0.5f ? 0.5f : m;
}
f32 weapon_multiplier(const u8 *w, s32 mode) { return multiplier(w[wpn::CLASS4] & wpn::PRICE_CLASS4 ? 4 : 2, mode); }

// The claim of allowed byte o for its bit `bit` (0x80, 0x40, 0x08, 0x04).
u8 claim(u8 o, u8 bit) {
  // Returns the partner bit if o has it, plus the whole low pair of that half as soon as one of
  // its bits is set. For o = 0x90 and bit 0x80, 0x40 is absent but 0x10 is present, so the claim
  // is 0x30.
  switch (bit) {
    case 0x80: return (u8)((o & 0x40) | (o & 0x30 ? 0x30 : 0));
    case 0x40: return (u8)((o & 0x80) | (o & 0x30 ? 0x30 : 0));
    case 0x08: return (u8)((o & 0x04) | (o & 0x03 ? 0x03 : 0));
    case 0x04: return (u8)((o & 0x08) | (o & 0x03 ? 0x03 : 0));
  }
  return 0;
}
const u8 kClaimBits[4] = {0x80, 0x40, 0x08, 0x04};

// These two get an extra rule in MenuWeaponEquipPosCheck: once mounted they block the 0x30 pair,
// and they can't go on the 0x03 pair while a 0x30 bit is occupied.
bool wide_weapon(s32 w) { return w == 79 || w == 84; }

}  // namespace

extern "C" {

// The index is the bit number in a position mask, so code 34 at index 2 stands for bit 0x04.
// Conversions in both directions depend on this order.
const u8 opt_mnt_tbl[8] = {32, 33, 34, 35, 24, 25, 26, 27};

// Whole ids are compared, so entries group by kind first and then follow their numbers.
void MenuSortSubType00(u32 *a, u32 *b) { swap_if(a, b, *a > *b); }
void MenuSortSubType01(u32 *a, u32 *b) { swap_if(a, b, *a < *b); }
void MenuSortSubType02(u32 *a, u32 *b) { swap_if(a, b, MenuBoxChk(*a) < MenuBoxChk(*b)); }
void MenuSortSubType03(u32 *a, u32 *b) { swap_if(a, b, MenuBoxChk(*a) > MenuBoxChk(*b)); }
void MenuSortSubType04(u32 *a, u32 *b) { swap_if(a, b, text_compare(*a, *b) > 0); }
void MenuSortSubType05(u32 *a, u32 *b) { swap_if(a, b, text_compare(*a, *b) < 0); }

// The chosen groups are appended in the fixed order below, and all of them read the same type,
// each in its own way. A combination of flags therefore needs a type that suits every group in it.
s32 MenuSortSet(s32 list, s32 flags, s32 type) {
  const s32 l = list_index(list, "MenuSortSet");
  if (l < 0) return 0;
  Builder b = {ls.sort[l], 0};
  // A nonzero mask leaves out weapons, bullets, accessories and event item 10.
  const bool steal = MenuEquipStealMaskCheck() != 0;
  if (flags & MENU_SORT_ITEMS)
    for (s32 n = 1; n <= 72; ++n)
      if (type == MENU_SORT_SHOP || held(MENU_KIND_ITEM, n)) b.add(MENU_KIND_ITEM, n);
  if (flags & MENU_SORT_EVENTS) {
    // Type -1 narrows the events to 53-55, the three that MenuBoxMoneyGet gives a price.
    const s32 first = type == -1 ? 53 : 1, last = type == -1 ? 55 : 254;
    for (s32 n = first; n <= last; ++n)
      if (held(MENU_KIND_EVENT, n) && !(n == 10 && steal)) b.add(MENU_KIND_EVENT, n);
  }
  if ((flags & MENU_SORT_WEAPONS) && !steal) add_weapons(b, type);
  if ((flags & MENU_SORT_BULLETS) && !steal) add_bullets(b, type);
  bool members = true;
  if ((flags & MENU_SORT_ACCESSORIES) && !steal) members = add_accessories(b, type);
  if (members && (flags & MENU_SORT_MEMBERS) && type == 1) {
    s32 party[16] = {};
    const s32 n = PartyAllPartyGet(party, 1);
    // The count is capped at the array's 16 entries, and members 2 and 5 are left out.
    for (s32 i = 0; i < n && i < 16; ++i)
      if (party[i] != 2 && party[i] != 5) b.add(MENU_KIND_CHARACTER, party[i]);
  }
  if (flags & MENU_SORT_SKILLS)
    for (s32 n = 1; n <= 90; ++n)
      if (dataSkillLearnGet(type, n)) b.add(MENU_KIND_SKILL, n);
  if (flags & MENU_SORT_ETHERS) {
    // A type above 0xFFFF names a unit in its low 16 bits and lists that unit's 12 slots in slot
    // order: 0x10003 reads unit 3. A smaller type lists what dataEtherLearnGet reports for it.
    if (type > 0xFFFF) {
      const UnitPara *u = dataUnitOrgGet(type & 0xFFFF);
      for (s32 i = 0; u && i < 12; ++i)
        if (u->ether[i] > 0 && u->ether[i] <= 80) b.add(MENU_KIND_ETHER, u->ether[i]);  // slots come from saves
    } else {
      for (s32 n = 1; n <= 79; ++n)
        if (dataEtherLearnGet(type, n)) b.add(MENU_KIND_ETHER, n);
    }
  }
  // MenuSortCheck counts up to this 0; ids of an earlier, longer list may still lie behind it.
  b.ids[b.count] = 0;
  return b.count;
}

void MenuSortChange(s32 list, s32 mode) {
  static const Comparator kComparators[6] = {MenuSortSubType00, MenuSortSubType01, MenuSortSubType02,
                                             MenuSortSubType03, MenuSortSubType04, MenuSortSubType05};
  const s32 l = list_index(list, "MenuSortChange");
  if (l < 0) return;
  if (mode < 0 || mode > 5) {
    pc_log("menu: MenuSortChange: no sort mode %d", mode);
    return;
  }
  u32 *ids = ls.sort[l];
  const s32 n = MenuSortCheck(l);
  // Each position is compared with all later ones and swapped at once. Swaps jump over entries, so
  // equal ones may change their relative order: counts 2, 2, 1 sorted upwards put the second 2
  // before the first.
  for (s32 i = 0; i < n; ++i)
    for (s32 j = i + 1; j < n; ++j) kComparators[mode](&ids[i], &ids[j]);
}

// The length isn't stored but counted on each call, so code that writes through MenuSortAddrGet
// must keep the closing 0.
s32 MenuSortCheck(s32 list) {
  const s32 l = list_index(list, "MenuSortCheck");
  if (l < 0) return 0;
  s32 n = 0;
  while (n < (s32)MENU_SORT_MAX && ls.sort[l][n]) ++n;
  return n;
}

u32 *MenuSortAddrGet(s32 list) {
  const s32 l = list_index(list, "MenuSortAddrGet");
  return l < 0 ? nullptr : ls.sort[l];
}

u32 MenuSortGet(s32 list, s32 index) {
  const s32 l = list_index(list, "MenuSortGet");
  if (l < 0 || index < 0 || index >= MenuSortCheck(l)) return 0;
  return ls.sort[l][index];
}

void subListMake00(sMenuListRow *row, u32 id) {
  row->text = (const u8 *)first_line(id);
  row->value = MenuBoxChk(id);
  row->dim = 0;
}

void subListMake01(sMenuListRow *row, u32 id) {
  row->text = (const u8 *)first_line(id);
  row->value = MenuBoxMoneyGet(id, 0);
  row->dim = 0;
}

s32 MenuListMake(s32 list, s32 mode) {
  const s32 l = list_index(list, "MenuListMake");
  if (l < 0) return 0;
  sMenuListRow *rows = ls.rows[l];
  const s32 n = MenuSortCheck(l);
  // Row i belongs to id i, so a row's index can be passed to MenuSortGet.
  for (s32 i = 0; i < n; ++i) (mode == MENU_SORT_SHOP ? subListMake01 : subListMake00)(&rows[i], ls.sort[l][i]);
  // Even an empty list gets this text row, followed by the null text that ends the rows. With 255
  // ids they are rows 255 and 256, the last two available.
  rows[n] = {(const u8 *)kNoData, -1, 0, {}};
  rows[n + 1] = {nullptr, 0, 0, {}};
  return n;
}

sMenuListRow *MenuListGet(s32 list) {
  const s32 l = list_index(list, "MenuListGet");
  return l < 0 ? nullptr : ls.rows[l];
}

s32 MenuWeaponEquipCheck(s32 unit, s32 weapon) {
  if (unit == 0 || weapon == 0) return 0;
  const u8 *w = dataWpnGet(weapon);
  if (!w) return 0;
  // Units up to 16 need a weapon with the character flag, higher ones the V.A.V.E. flag; the
  // unit's own bit must be set as well.
  const u16 cls = unit <= 16 ? wpn::CHARACTER : wpn::VAVE;
  return (ru16(w, wpn::FLAGS) & cls) && (ru16(w, wpn::UNITS) & unit_bit(unit)) ? 1 : 0;
}

s32 MenuAccessoryEquipCheck(s32 unit, s32 accessory, s32 slot) {
  if (unit == 0 || accessory == 0) return 0;
  const u8 *a = dataAccGet(accessory);
  if (!a || !(ru16(a, acc::UNITS) & unit_bit(unit))) return 0;
  // A negative slot asks only whether the unit may wear the accessory, whatever is equipped.
  if (slot < 0) return 1;
  const UnitPara *u = dataUnitOrgGet(unit);
  if (!u) return 0;
  const s16 cls = (s16)menu_rd16(a, acc::CLASS);
  auto class_of = [](s32 n) -> s32 {
    const u8 *r = n > 0 ? dataAccGet(n) : nullptr;
    return r ? menu_rd16(r, acc::CLASS) : -1;
  };
  // An accessory of the same class may be replaced in its own slot, since the old one no longer
  // counts afterwards. For class 2 this holds only for the identical accessory.
  if (slot < 3 && u->accessory[slot] > 0 && class_of(u->accessory[slot]) == cls &&
      (cls != 2 || u->accessory[slot] == accessory))
    return 1;
  // V.A.V.E. units and class 2 may repeat a class but not the same accessory; all other cases
  // allow one accessory per class.
  if (unit > 16 || cls == 2) {
    for (s32 i = 0; i < 3; ++i)
      if (u->accessory[i] == accessory) return 0;
    return 1;
  }
  for (s32 i = 0; i < 3; ++i)
    if (u->accessory[i] > 0 && class_of(u->accessory[i]) == cls) return 0;
  return 1;
}

// A negative bullet asks whether the weapon takes bullets at all and gives 1. Otherwise the
// bullet's own number comes back if its record names this weapon, else 0.
s32 MenuBulletCheck(s32 weapon, s32 bullet) {
  const u8 *w = weapon > 0 ? dataWpnGet(weapon) : nullptr;
  if (!w || !(ru16(w, wpn::FLAGS) & wpn::TAKES_BULLETS)) return 0;
  if (bullet < 0) return 1;
  const u8 *b = bullet > 0 ? dataAttGet(bullet) : nullptr;
  return b && menu_rd16(b, att::WEAPON) == weapon ? bullet : 0;
}

s32 MenuBulletCheck2(s32 weapon, s32 type) {
  if (type == 1 || type == 6) return 0;
  if (type == 3) return dataSpecLearnGet(3, 62) ? 1 : 0;
  return MenuBulletCheck(weapon, -1);
}

s32 MenuFrameEquipCheck(s32 unit, s32 frame) {
  const u8 *f = frame > 0 ? dataFrmGet(frame) : nullptr;
  return f && (ru16(f, PART_UNITS) & unit_bit(unit)) ? 1 : 0;
}

s32 MenuEngineEquipCheck(s32 unit, s32 engine) {
  const u8 *e = engine > 0 ? dataEngGet(engine) : nullptr;
  return e && (ru16(e, PART_UNITS) & unit_bit(unit)) ? 1 : 0;
}

// Asking for skill 0 finds the first empty slot, because 0 marks an empty one.
s32 MenuSkillEquipCheck(s32 character, s32 skill) {
  const UnitPara *u = dataUnitOrgGet(character);
  for (s32 i = 0; u && i < 3; ++i)
    if (u->skill[i] == skill) return i + 1;
  return 0;
}

void MenuSkillEquip(s32 character, s32 skill, s32 slot) {
  UnitPara *u = dataUnitOrgGet(character);
  if (!u) return;
  if (slot >= 0) {
    if (slot < 3) u->skill[slot] = (s16)skill;
    return;
  }
  // A negative slot means the first empty one; when all three are taken, nothing changes.
  for (s32 i = 0; i < 3; ++i)
    if (u->skill[i] == 0) {
      u->skill[i] = (s16)skill;
      return;
    }
}

s32 MenuVavePilotCheck(s32 vave) {
  for (s32 c = 1; c <= 12; ++c) {
    const UnitPara *u = dataUnitOrgGet(c);
    if (u && u->vave == vave) return c;
  }
  return 0;
}

s32 MenuVaveWaglGet(s32 vave) {
  const UnitPara *u = vave ? dataUnitOrgGet(vave) : nullptr;
  s32 sum = 0;
  for (s32 i = 0; u && i < 3; ++i) {
    const u8 *w = u->weapon[i] > 0 ? dataWpnGet(u->weapon[i]) : nullptr;
    if (w) sum += menu_rd16(w, wpn::WAGL);
  }
  return sum;
}

// Exchanges three weapons for other numbers at mount codes 32-35 when flag is 0. MenuRWeaponCheck2
// turns the numbers back without needing the code.
s32 MenuRWeaponCheck(s32 weapon, s32 code, s32 flag) {
  if (code < 32 || code > 35 || flag) return weapon;
  switch (weapon) {
    case 91: return 112;
    case 92: return 113;
    case 94: return 114;
  }
  return weapon;
}

s32 MenuRWeaponCheck2(s32 weapon) {
  switch (weapon) {
    case 112: return 91;
    case 113: return 92;
    case 114: return 94;
  }
  return weapon;
}

// Unknown codes, 0 included, give no bit, so an empty mount occupies nothing.
s32 OptMntToPosEquip(s32 code) {
  if (code == 32) return 1;
  for (s32 i = 1; i < 8; ++i)
    if (code == opt_mnt_tbl[i]) return 1 << i;
  return 0;
}

// Only the lowest set bit counts: 0x30 gives code 24.
s32 PosEquipToOptMnt(s32 bits) {
  for (s32 i = 0; i < 8; ++i)
    if (bits & (1 << i)) return opt_mnt_tbl[i];
  return 0;
}

s32 OptMntToPosEquip2(s32 code) {
  const s32 bit = OptMntToPosEquip(code);
  if (bit == 1 || bit == 2) return 3;
  if (bit == 16 || bit == 32) return 48;
  return bit;
}

s32 OptMntToWpnPos(s32 code) {
  switch (code) {
    case 32: case 33: return 1;
    case 24: case 25: return 2;
    case 34: return 3;
    case 26: return 4;
    case 35: return 5;
    case 27: return 6;
  }
  return 0;
}

// Positions 1 and 2 each have two codes, and the weapon's ARMS byte chooses between them, so they
// need a valid weapon; the other positions are fixed.
s32 WpnPosToOptMnt(s32 position, s32 weapon) {
  const u8 *w = weapon > 0 ? dataWpnGet(weapon) : nullptr;
  switch (position) {
    case 1: return w ? (w[wpn::ARMS] & wpn::ARM_32 ? 32 : 33) : 0;
    case 2: return w ? (w[wpn::ARMS] & wpn::ARM_24 ? 24 : 25) : 0;
    case 3: return 34;
    case 4: return 26;
    case 5: return 35;
    case 6: return 27;
  }
  return 0;
}

s32 MenuWeaponEquipPosCheck(s32 vave, s32 weapon, s32 position, s32 slot) {
  if (weapon < 1 || weapon > 115 || slot < 0 || slot > 2) return 0;
  const u8 *w = dataWpnGet(weapon);
  const UnitPara *u = dataUnitOrgGet(vave);
  if (!w || !u || !(ru16(w, wpn::UNITS) & unit_bit(vave))) return 0;
  // Adds up the sizes of the new weapon and the other two slots. The target slot is skipped
  // because its weapon is being replaced.
  s32 size = w[wpn::SIZE];
  u8 occupied = 0;
  for (s32 i = 0; i < 3; ++i) {
    if (i == slot) continue;
    const u8 *o = u->weapon[i] > 0 ? dataWpnGet(u->weapon[i]) : nullptr;
    if (o) size += o[wpn::SIZE];
    occupied |= (u8)OptMntToPosEquip(u->hand[i]);
  }
  if (size > (vave == 27 ? 2 : 3)) return 0;
  const u8 h = (u8)OptMntToPosEquip(WpnPosToOptMnt(position, weapon));
  u8 blocked = 0;
  // Walks from the occupied bits back to the weapons mounted there and blocks what their position
  // bytes claim. A mounted weapon with 0x90 claims 0x30, which refuses codes 24 and 25 to the new
  // weapon.
  for (s32 p = 0; p < 8; ++p) {
    if (!(occupied & (1 << p))) continue;
    for (s32 i = 0; i < 3; ++i) {
      if (u->hand[i] != opt_mnt_tbl[p] || u->weapon[i] <= 0) continue;
      const u8 *o = dataWpnGet(u->weapon[i]);
      if (!o) continue;
      for (u8 bit : kClaimBits)
        if (o[wpn::POSITIONS] & bit) blocked |= claim(o[wpn::POSITIONS], bit);
    }
  }
  if (occupied)
    for (s32 i = 0; i < 3; ++i)
      if (wide_weapon(u->weapon[i])) blocked |= 0x30;
  // The same test the other way round: if the new weapon's claim for a bit is already occupied,
  // that bit is blocked. With 0x90 and 0x10 occupied, it can't use 0x80.
  const u8 own = w[wpn::POSITIONS];
  for (u8 bit : kClaimBits)
    if ((own & bit) && (claim(own, bit) & occupied)) blocked |= bit;
  if (wide_weapon(weapon) && (occupied & 0x30)) blocked |= 0x03;
  if (!(own & h) || (blocked & h)) return 0;
  return WpnPosToOptMnt(position, weapon);
}

s32 MenuWpnMountIdChange(s32, s32 index) {
  static const u8 kCodes[9] = {27, 33, 24, 34, 26, 35, 27, 33, 25};
  return index >= 0 && index < 9 ? kCodes[index] : 0;
}

s32 PosEquipToMntPos(void) { return 0; }

s32 MenuBoxMoneyGet(u32 id, s32 mode) {
  const s32 kind = kind_of(id), n = number_of(id);
  if (n == 0) return 0;
  s32 price = 0;
  switch (kind) {
    case MENU_KIND_ITEM: {
      const u8 *r = dataItmGet(n);
      price = r ? (s32)((f32)rd32(r, ITM_PRICE) * multiplier(0, mode)) : 0;
      break;
    }
    case MENU_KIND_EVENT:
      price = n == 53 ? 400 : n == 54 || n == 55 ? 100 : 0;
      break;
    case MENU_KIND_WEAPON: {
      const u8 *r = dataWpnGet(n);
      price = r ? (s32)((f32)rd32(r, wpn::PRICE) * weapon_multiplier(r, mode)) : 0;
      break;
    }
    case MENU_KIND_BULLET: {
      const u8 *r = dataAttGet(n);
      if (!r) break;
      // A bullet takes the discount of the weapon it belongs to, and has none without such a
      // weapon.
      const s16 owner = (s16)menu_rd16(r, att::WEAPON);
      const u8 *w = owner > 0 ? dataWpnGet(owner) : nullptr;
      price = (s32)((f32)rd32(r, att::PRICE) * (w ? weapon_multiplier(w, mode) : 1.0f));
      break;
    }
    case MENU_KIND_ACCESSORY: {
      const u8 *r = dataAccGet(n);
      price = r ? (s32)((f32)rd32(r, acc::PRICE) * multiplier(n <= 128 ? 4 : 3, mode)) : 0;
      break;
    }
    case MENU_KIND_VAVE: {
      const s32 base = n == 22 ? 50000 : n == 26 ? 80000 : n == 27 ? 300000 : 0;
      price = (s32)((f32)base * multiplier(1, mode));
      break;
    }
    case MENU_KIND_FRAME:
    case MENU_KIND_ENGINE: {
      const u8 *r = kind == MENU_KIND_FRAME ? dataFrmGet(n) : dataEngGet(n);
      price = r ? rd32(r, PART_PRICE) : 0;
      break;
    }
  }
  // Selling skips the discounts, so this is half of the full price: 125 gives 62.
  return mode == 1 ? price / 2 : price;
}

const char *MenuFileNameGet(u32 id, s32 kind) {
  static const char *const kExt[3] = {".lex", ".ztx", ".jnt"};
  char *buf = ls.file_name;
  const size_t room = sizeof ls.file_name;
  char base[MODEL_NAME_BYTES];
  switch (kind) {
    case 0:
    case 1:
    case 2:
      if (id == 0x2201) {
        snprintf(buf, room, "data\\robo\\etc\\ovakS%s", kExt[kind]);
      } else {
        base[0] = 0;
        RES_GetMdlFileName(base, id);
        snprintf(buf, room, "%s%s", base, kExt[kind]);
      }
      break;
    case 3:
      // The top nibble picks the file. MenuModelResourceLoad strips the motion pack bit first, so
      // 0x8001 arrives as 1 and takes the default case, and 0xA100 arrives as 0x2100 and takes
      // case 2.
      switch ((id >> 12) & 15) {
        case 2:
          snprintf(buf, room, "%s", id == 0x2201 ? "data\\motion\\ovk_g.fpk" : "data\\motion\\menuvave.fpk");
          break;
        case 4:
          snprintf(buf, room, "data\\morvath\\mot\\zovu_%03u.bin", id == 16439 ? 114u : (id - 16384) % 1000);
          break;
        default:
          if (id <= 4095) snprintf(buf, room, "data\\motion\\mtn_meqp.fpk");
      }
      break;
    case 4:
    case 5:
      base[0] = 0;
      RES_GetMdlFileName(base, id + MODEL_FACE);
      snprintf(buf, room, "%s%s", base, kind == 4 ? ".lex" : ".jnt");
      break;
  }
  return buf;
}

}  // extern "C"

s32 menu_weapon_default_bullet(s32 weapon) {
  const u8 *w = weapon > 0 ? dataWpnGet(weapon) : nullptr;
  return w ? ru16(w, wpn::DEFAULT_BULLET) : 0;
}

void menu_ammo_return(s32 weapon, s32 ammo) {
  if (ammo <= 0) return;
  // Without a weapon there is no default ammunition to compare with, so the ammunition goes back
  // in any case.
  if (weapon <= 0 || ammo != menu_weapon_default_bullet(weapon) || dataBltBoxChk(ammo) == 0) dataBltBoxInc(ammo);
}
