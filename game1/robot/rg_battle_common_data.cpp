/*
 * Holds the glyph tables of the battle fonts and the single record through which the battle code
 * reaches its shared packs and fonts. The record is zeroed when made, filled by
 * RgBattleCommonDataLoad, emptied by RgBattleCommonDataDispose and read through the getters. Packs
 * are loaded before the fonts that take pictures from them. A pack or font that could not be made
 * stays null in the record, and the getters hand that null on to the caller.
 */
#include "game1/robot/rg_battle_common_data.h"

#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "platform/console/log.h"

namespace {

const char kFile[] = "../rg_battle_common_data.euc";

// Character, u, v, w, h, y offset, advance (0 or less: added to w).
const RgFontGlyph s_aBulletFontTbl[13] = {
    {' ', 0, 0, 0, 16, 0, 4},    {'0', 0, 0, 11, 16, 0, 8},   {'1', 11, 0, 8, 16, 0, 8},
    {'2', 19, 0, 11, 16, 0, 8},  {'3', 30, 0, 10, 16, 0, 8},  {'4', 40, 0, 11, 16, 0, 8},
    {'5', 51, 0, 10, 16, 0, 8},  {'6', 61, 0, 11, 16, 0, 8},  {'7', 72, 0, 11, 16, 0, 8},
    {'8', 83, 0, 11, 16, 0, 8},  {'9', 94, 0, 11, 16, 0, 8},  {'/', 105, 0, 9, 16, 0, 7},
    {'%', 114, 0, 12, 16, 0, 10},
};

// A positive advance replaces the width: 'k' is 31 wide but moves the pen only 13. The entry count
// is passed by hand in RgBattleCommonDataLoad, so a glyph added here needs the 14 there raised
// too.
const RgFontGlyph s_aFontTbl[14] = {
    {' ', 0, 0, 0, 19, 0, 6},     {'0', 0, 0, 13, 19, 0, 11},    {'1', 13, 0, 13, 19, 0, 11},
    {'2', 26, 0, 13, 19, 0, 11},  {'3', 39, 0, 13, 19, 0, 11},   {'4', 52, 0, 13, 19, 0, 11},
    {'5', 66, 0, 13, 19, 0, 11},  {'6', 79, 0, 13, 19, 0, 11},   {'7', 93, 0, 13, 19, 0, 11},
    {'8', 106, 0, 13, 19, 0, 11}, {'9', 121, 0, 13, 19, 0, 11},  {'\'', 133, 0, 7, 19, 0, 7},
    {'"', 140, 0, 10, 19, 0, 7},  {'k', 151, 0, 31, 20, 0, 13},
};

// Here the advance is zero or negative and so is added to the width: 'A' moves the pen 9 - 1 = 8,
// '0' moves it 8 + 0 = 8 and '-' moves it 8 - 2 = 6. There is no glyph for a space or for lower
// case.
const RgFontGlyph s_aWeaponFontTbl[39] = {
    {'A', 0, 0, 9, 14, 0, -1},    {'B', 10, 0, 9, 14, 0, -1},   {'C', 20, 0, 9, 14, 0, -1},
    {'D', 30, 0, 8, 14, 0, -1},   {'E', 39, 0, 8, 14, 0, -1},   {'F', 48, 0, 8, 14, 0, -1},
    {'G', 57, 0, 9, 14, 0, -1},   {'H', 67, 0, 8, 14, 0, -1},   {'I', 76, 0, 4, 14, 0, -1},
    {'J', 81, 0, 8, 14, 0, -1},   {'K', 90, 0, 8, 14, 0, -1},   {'L', 99, 0, 7, 14, 0, -1},
    {'M', 107, 0, 10, 14, 0, -1}, {'N', 118, 0, 9, 14, 0, -1},  {'O', 128, 0, 10, 14, 0, -1},
    {'P', 139, 0, 9, 14, 0, -1},  {'Q', 149, 0, 10, 14, 0, -1}, {'R', 160, 0, 9, 14, 0, -1},
    {'S', 170, 0, 8, 14, 0, -1},  {'T', 179, 0, 9, 14, 0, -1},  {'U', 189, 0, 9, 14, 0, -1},
    {'V', 199, 0, 10, 14, 0, -1}, {'W', 210, 0, 11, 14, 0, -1}, {'X', 222, 0, 9, 14, 0, -1},
    {'Y', 232, 0, 9, 14, 0, -1},  {'Z', 242, 0, 8, 14, 0, -1},  {'0', 0, 16, 8, 14, 0, 0},
    {'1', 9, 16, 6, 14, 0, 0},    {'2', 16, 16, 8, 14, 0, 0},   {'3', 25, 16, 7, 14, 0, 0},
    {'4', 33, 16, 7, 14, 0, 0},   {'5', 41, 16, 7, 14, 0, 0},   {'6', 49, 16, 7, 14, 0, 0},
    {'7', 57, 16, 7, 14, 0, 0},   {'8', 65, 16, 8, 14, 0, 0},   {'9', 74, 16, 8, 14, 0, 0},
    {'-', 83, 16, 8, 14, 0, -2},  {':', 92, 16, 5, 14, 0, 0},   {'/', 98, 16, 7, 14, 0, 0},
};

// Digits and space only, each digit moving the pen 12, so numbers of the same length come out
// equally wide.
const RgFontGlyph s_aAnnounceFontTbl[11] = {
    {' ', 0, 0, 0, 15, 0, 8},     {'0', 0, 0, 13, 15, 0, 12},   {'1', 14, 0, 13, 15, 0, 12},
    {'2', 28, 0, 13, 15, 0, 12},  {'3', 42, 0, 13, 15, 0, 12},  {'4', 56, 0, 13, 15, 0, 12},
    {'5', 70, 0, 13, 15, 0, 12},  {'6', 84, 0, 13, 15, 0, 12},  {'7', 98, 0, 13, 15, 0, 12},
    {'8', 112, 0, 13, 15, 0, 12}, {'9', 126, 0, 13, 15, 0, 12},
};

// The caller passes its own line number, so the assertion points at the function that was given
// the null record and not at this helper.
bool env_ok(const RgBattleCommonData *p, int line) {
  if (p) return true;
  assert_prog("pEnv != NIL", kFile, line);
  return false;
}

// Tests the pack before asking it for the picture; without a pack the font is simply null and the
// load carries on.
RgFont *font_of(RgBxx *pack, const char *pic, const RgFontGlyph *tbl, s32 n) {
  return pack ? CreateRgFont(tbl, n, RgBxxGetPic(pack, pic)) : nullptr;
}

// A missing pack is logged and returned as null, which leaves the other packs and fonts to load as
// usual.
RgBxx *load_pack(const char *name) {
  RgBxx *b = LoadRgBxx_sub(name, kFile, __LINE__);
  if (!b) pc_log("robot: battle pack %s not loaded: what it draws is left out\n", name);
  return b;
}

// Takes the pointer by reference so that the record's own field is cleared. Skipping null and
// clearing afterwards is what allows the whole record to be released twice, or released when only
// part of it loaded.
template <typename T>
void release(T *&p, void (*dispose)(T *)) {
  if (p) dispose(p);
  p = nullptr;
}

// The dispose calls want a file and line as well; these wrappers give them the one-argument form
// that release() expects.
void dispose_file(RgFileSysData *f) { DisposeRgFileSysData_sub(f, kFile, __LINE__); }
void dispose_bxx(RgBxx *b) { DisposeRgBxx_sub(b, kFile, __LINE__); }

void _DestructEnv(RgBattleCommonData *p) {
  release(p->m_pWeaponMot, dispose_file);
  release(p->m_pDispTex, dispose_bxx);
  release(p->m_pBulletFont, DisposeRgFont);
  release(p->m_pTimeFont, DisposeRgFont);
  release(p->m_pDispWeaponFont, DisposeRgFont);
  release(p->m_pAnnounceAdd, dispose_bxx);
  release(p->m_pAnnounceSub, dispose_bxx);
  release(p->m_pAnnounceFont, DisposeRgFont);
}

// Called through the registry with the address that was entered there. The assets go first,
// because their pointers live in the block freed on the next line.
void _WrapperDestruct(void *p) {
  _DestructEnv(static_cast<RgBattleCommonData *>(p));
  RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}

}  // namespace

RgBattleCommonData *InstanceOfRgBattleCommonData(void) {
  if (void *p = RgSingletonIDGet(RG_SID_BATTLE_COMMON)) return static_cast<RgBattleCommonData *>(p);
  auto *d = (RgBattleCommonData *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgBattleCommonData), kFile, __LINE__);
  if (!d) return nullptr;
  // Null fields are what the loaded-already tests and release() rely on, so the record must be
  // zeroed before anyone else can reach it.
  memset(d, 0, sizeof *d);
  RgSingletonIDEntry(RG_SID_BATTLE_COMMON, d, _WrapperDestruct);
  return d;
}

void RgBattleCommonDataLoad(RgBattleCommonData *pEnv) {
  if (!env_ok(pEnv, __LINE__)) return;
  // A second load replaces the references; what they held stays with the heap's owner.
  if (pEnv->m_pWeaponMot) RgError("already loaded battle common data", kFile, __LINE__);
  pEnv->m_pWeaponMot = RgFileSysRead(InstanceOfRgFileSys(), "weponall.fpk", "data\\pelorant\\");

  if (pEnv->m_pDispTex) RgError("already loaded battle common disp tex", kFile, __LINE__);
  pEnv->m_pDispTex = load_pack("btl_all.bxx");
  // The three display fonts are cut from three different pictures of the same pack, so a failed
  // "btl_all.bxx" leaves all three null.
  pEnv->m_pBulletFont = font_of(pEnv->m_pDispTex, "bullet.bmp", s_aBulletFontTbl, 13);
  pEnv->m_pTimeFont = font_of(pEnv->m_pDispTex, "time.bmp", s_aFontTbl, 14);
  pEnv->m_pDispWeaponFont = font_of(pEnv->m_pDispTex, "wpn_font.bmp", s_aWeaponFontTbl, 39);

  if (pEnv->m_pAnnounceAdd) RgError("already loaded announce add tex", kFile, __LINE__);
  pEnv->m_pAnnounceAdd = load_pack("announce_p.bxx");
  if (pEnv->m_pAnnounceSub) RgError("already loaded announce sub tex", kFile, __LINE__);
  pEnv->m_pAnnounceSub = load_pack("announce_n.bxx");
  // Only the additive pack supplies the digit font; a missing subtractive pack does not affect it.
  pEnv->m_pAnnounceFont = font_of(pEnv->m_pAnnounceAdd, "time_pt.bmp", s_aAnnounceFontTbl, 11);
}

void RgBattleCommonDataDispose(RgBattleCommonData *pEnv) {
  if (!pEnv) {
    RgError("not loaded battle common data", kFile, __LINE__);
    return;
  }
  // The record stays registered with its fields null, so the next load starts without the errors
  // for data already loaded.
  _DestructEnv(pEnv);
}

// Null can mean a null record or a pack that is not loaded; only the first raises the assertion.
// The getters below work the same way.
RgFileSysData *RgBattleCommonDataGetWeaponMot(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pWeaponMot : nullptr;
}
RgBxx *RgBattleCommonDataGetDispTex(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pDispTex : nullptr;
}
RgFont *RgBattleCommonDataBulletFont(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pBulletFont : nullptr;
}
RgFont *RgBattleCommonDataTimeFont(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pTimeFont : nullptr;
}
RgFont *RgBattleCommonDataDispWeaponFont(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pDispWeaponFont : nullptr;
}
RgBxx *RgBattleCommonDataAnnounceAdd(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pAnnounceAdd : nullptr;
}
RgBxx *RgBattleCommonDataAnnounceSub(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pAnnounceSub : nullptr;
}
RgFont *RgBattleCommonDataAnnounceFont(const RgBattleCommonData *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pAnnounceFont : nullptr;
}
