/*
 * Loads motion timing from a text file and answers lookups by motion, character and time. Loading
 * reads a motion name and its items into a new entry and passes it to enter, which keeps the table
 * sorted by motion id and links further entries of the same motion into a chain. Lookups find the
 * chain by binary search and then choose by character; an unlisted motion gets the built-in
 * default. The database is one registered singleton, which owns its entries until destruct runs.
 */
#include "game1/robot/rg_motion_info_db.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_actor_motid.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_motion_info_db.euc";
// Items whose names end in "-f" give frames and are divided by this: frame 15 becomes 0.5 seconds.
constexpr f32 kFrameRate = 30.0f;
// Serves both as the end of windows without a limit and as the query time that matches any window.
// The value is exact in an f32, so the equality test in RgMotionInfoGetActionInTime holds.
constexpr f32 kEndless = 100000000.0f;

void destruct(void *p) {
  auto *db = static_cast<RgMotionInfoDB *>(p);
  for (u32 i = 0; i < db->m_uTblSize; ++i)
    for (RgMotionInfo *e = db->m_apTbl[i]; e;) {
      // The link is read before the entry holding it is freed.
      RgMotionInfo *next = e->m_pNext;
      RgHeapFree(InstanceOfRgHeap(), e, kFile, __LINE__);
      e = next;
    }
  RgHeapFree(InstanceOfRgHeap(), db, kFile, __LINE__);
}

// The table index of the motion (binary search), or -1.
s32 find(const RgMotionInfoDB *db, s32 mot) {
  // Needs strictly ascending ids. With ids 3, 7, 9, 12 and 9 wanted, index 1 holds 7, so lo
  // becomes 2 and index 2 matches. An empty table starts with hi at -1 and skips the loop.
  s32 lo = 0, hi = (s32)db->m_uTblSize - 1;
  while (lo <= hi) {
    const s32 mid = (lo + hi) / 2, id = db->m_apTbl[mid]->m_nMotID;
    if (id == mot) return mid;
    if (id < mot) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

// A fifth action is refused, not stored.
void add_action(RgMotionInfo *e, s32 kind, f32 start, f32 end, s32 next, s32 weapon) {
  if (!(e->m_uActTblSiz < RG_MOTINFO_ACT_TABLE_SIZE)) {
    assert_prog("pInfo->m_uActTblSiz < RG_MOTINFO_ACT_TABLE_SIZE", kFile, __LINE__);
    return;
  }
  e->m_aAct[e->m_uActTblSiz++] = {kind, start, end, next, weapon};
}

s32 read_motion(RgReadText *r) {
  char t[RG_READ_TEXT_STRING_CAPA + 1];
  RgReadTextGetString(r, t);
  return RgActorMotIDGetFromName(t);
}

// The items after a motion name, up to the first token that is none.
void read_items(RgReadText *r, RgMotionInfo *e) {
  char t[RG_READ_TEXT_STRING_CAPA + 1];
  while (!RgReadTextIsEOF(r)) {
    RgReadTextGetString(r, t);
    if (strcasecmp(t, "action") == 0 || strcasecmp(t, "action-f") == 0) {
      const bool frames = strcasecmp(t, "action-f") == 0;
      // The declarators are evaluated left to right, so the first token is the start. As arguments
      // of one call the two reads would have no fixed order. "action-f 6 12" gives 0.2 to 0.4
      // seconds.
      f32 start = RgReadTextGetFloat(r), end = RgReadTextGetFloat(r);
      if (frames) start /= kFrameRate, end /= kFrameRate;
      // A reversed window is reported but still stored.
      if (!(start <= end)) assert_prog(frames ? "fStart <= fEnd" : "fStartTime <= fEndTime", kFile, __LINE__);
      add_action(e, RG_MOTINFO_STRIKE, start, end, -1, -1);
    } else if (strcasecmp(t, "hit-shift-f") == 0) {
      const f32 start = RgReadTextGetFloat(r) / kFrameRate, end = RgReadTextGetFloat(r) / kFrameRate;
      if (!(start <= end)) assert_prog("fStart <= fEnd", kFile, __LINE__);
      // The order of the two reads is the order in the file: the follow-up motion, then the
      // weapon's.
      const s32 next = read_motion(r), weapon = read_motion(r);
      add_action(e, RG_MOTINFO_HIT_SHIFT, start, end, next, weapon);
    } else if (strcasecmp(t, "next") == 0 || strcasecmp(t, "event") == 0) {
      const s32 kind = strcasecmp(t, "next") == 0 ? RG_MOTINFO_NEXT : RG_MOTINFO_EVENT;
      const s32 next = read_motion(r), weapon = read_motion(r);
      // These items carry no times, so their window runs from 0 to kEndless.
      add_action(e, kind, 0.0f, kEndless, next, weapon);
    } else if (strcasecmp(t, "shot-body") == 0) {
      e->m_uFlags |= RG_MOTINFO_SHOT_BODY;
    } else if (strcasecmp(t, "shot-notfix") == 0) {
      e->m_uFlags |= RG_MOTINFO_SHOT_NOTFIX;
    } else if (strcasecmp(t, "char") == 0) {
      RgReadTextGetString(r, t);
      e->m_nCharID = RgActorNameToCharID(t);
    } else {
      RgReadTextUnget(r, t);  // the next entry's motion name
      return;
    }
  }
}

void enter(RgMotionInfoDB *db, RgMotionInfo *e) {
  // A repeated motion goes in right behind the chain's first entry, which stays in the table.
  // Loading A, B, C for one motion gives the chain A, C, B.
  const s32 at = find(db, e->m_nMotID);
  if (at >= 0) {
    RgMotionInfo *first = db->m_apTbl[at];
    e->m_pNext = first->m_pNext;
    first->m_pNext = e;
    return;
  }
  // The limit counts distinct motions; a repeated one has already been chained above. The refused
  // entry is freed here because the loader has handed it over.
  if (!(db->m_uTblSize < RG_MOTINFO_ENTRY_MAX)) {
    assert_prog("pTable->m_uTblSize < ENTRY_MAX", kFile, __LINE__);
    RgHeapFree(InstanceOfRgHeap(), e, kFile, __LINE__);
    return;
  }
  db->m_apTbl[db->m_uTblSize++] = e;
  // The new entry was appended at the end, so the table is sorted again before the next search
  // relies on it.
  for (u32 i = 0; i < db->m_uTblSize; ++i)
    for (u32 j = i + 1; j < db->m_uTblSize; ++j)
      if (db->m_apTbl[j]->m_nMotID < db->m_apTbl[i]->m_nMotID) {
        RgMotionInfo *s = db->m_apTbl[i];
        db->m_apTbl[i] = db->m_apTbl[j];
        db->m_apTbl[j] = s;
      }
}

bool info_ok(const void *p, const char *what, int line) {
  if (p) return true;
  assert_prog(what, kFile, line);
  return false;
}

}  // namespace

RgMotionInfoDB *InstanceOfRgMotionInfoDB(void) {
  if (void *p = RgSingletonIDGet(RG_SID_MOTION_INFO_DB)) return static_cast<RgMotionInfoDB *>(p);
  auto *db = (RgMotionInfoDB *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgMotionInfoDB), kFile, __LINE__);
  if (!db) return nullptr;
  // Zeroing makes the table empty and ends the default entry's chain.
  memset(db, 0, sizeof *db);
  // The default entry has one strike window from 0.1 to 0.2 seconds, so unlisted motions still
  // answer strike queries.
  RgMotionInfo &d = db->m_inDefault;
  d.m_nMotID = d.m_nCharID = -1;
  d.m_uActTblSiz = 1;
  d.m_aAct[0] = {RG_MOTINFO_STRIKE, 0.1f, 0.2f, -1, -1};
  RgSingletonIDEntry(RG_SID_MOTION_INFO_DB, db, destruct);
  return db;
}

// Entries are added to what is already there, so a second load lengthens the chains and replaces
// nothing. If an allocation fails, loading stops and the entries read so far remain.
void RgMotionInfoDBLoad(RgMotionInfoDB *pDB) {
  if (!info_ok(pDB, "pDB != NIL", __LINE__)) return;
  RgReadText *r = CreateRgReadText("rg_motion.info");
  if (!r) return;
  while (!RgReadTextIsEOF(r)) {
    auto *e = (RgMotionInfo *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgMotionInfo), kFile, __LINE__);
    if (!e) break;
    memset(e, 0, sizeof *e);
    e->m_nMotID = read_motion(r);
    // The entry applies to any character unless a "char" item sets one.
    e->m_nCharID = -1;
    read_items(r, e);
    enter(pDB, e);
  }
  DisposeRgReadText(r);
}

// Frees nothing; the entries live until the singleton's destruct runs.
void RgMotionInfoDBDispose(RgMotionInfoDB *pDB) { info_ok(pDB, "pDB != NIL", __LINE__); }

const RgMotionInfo *RgMotionInfoDBGet(const RgMotionInfoDB *pDB, s32 nMotID, s32 nCharID) {
  if (!info_ok(pDB, "pDB != NIL", __LINE__)) return nullptr;
  const s32 at = find(pDB, nMotID);
  if (at < 0) return &pDB->m_inDefault;
  const RgMotionInfo *any = nullptr;
  for (const RgMotionInfo *e = pDB->m_apTbl[at]; e; e = e->m_pNext) {
    if (e->m_nCharID == nCharID) return e;
    // The search goes on in case the character's own entry comes later, and a later general entry
    // replaces an earlier one.
    if (e->m_nCharID == -1) any = e;
  }
  return any ? any : pDB->m_apTbl[at];
}

// Tells whether the motion has no table entry at all. A motion listed just for another character
// therefore gives 0, as does a null database.
int RgMotionInfoDBIsDefaultData(const RgMotionInfoDB *pDB, s32 nMotID, s32 nCharID) {
  (void)nCharID;
  return info_ok(pDB, "pDB != NIL", __LINE__) && find(pDB, nMotID) < 0 ? 1 : 0;
}

const RgMotionInfoAction *RgMotionInfoGetActionInTime(const RgMotionInfo *pInfo, s32 nKind, f32 t) {
  if (!info_ok(pInfo, "pMotInfo != NIL", __LINE__)) return nullptr;
  for (u32 i = 0; i < pInfo->m_uActTblSiz && i < RG_MOTINFO_ACT_TABLE_SIZE; ++i) {
    const RgMotionInfoAction &a = pInfo->m_aAct[i];
    // Both ends of the window are inclusive.
    if (a.m_nKind == nKind && (t == kEndless || (a.m_fStart <= t && t <= a.m_fEnd))) return &a;
  }
  return nullptr;
}

// Holds while no action of the kind has started before t, and also when there is none of the kind.
// For a window from 0.1 to 0.2, t = 0.1 gives 1 and t = 0.15 gives 0.
int RgMotionInfoIsBefore(const RgMotionInfo *pInfo, s32 nKind, f32 t) {
  if (!info_ok(pInfo, "pMotInfo != NIL", __LINE__)) return 1;
  for (u32 i = 0; i < pInfo->m_uActTblSiz && i < RG_MOTINFO_ACT_TABLE_SIZE; ++i)
    if (pInfo->m_aAct[i].m_nKind == nKind && pInfo->m_aAct[i].m_fStart < t) return 0;
  return 1;
}

// Holds once t has reached the end of each action of the kind: for 0.1 to 0.2, t = 0.15 gives 0
// and t = 0.2 gives 1. An endless window keeps it at 0 for ordinary times.
int RgMotionInfoIsAfter(const RgMotionInfo *pInfo, s32 nKind, f32 t) {
  if (!info_ok(pInfo, "pMotInfo != NIL", __LINE__)) return 1;
  for (u32 i = 0; i < pInfo->m_uActTblSiz && i < RG_MOTINFO_ACT_TABLE_SIZE; ++i)
    if (pInfo->m_aAct[i].m_nKind == nKind && pInfo->m_aAct[i].m_fEnd > t) return 0;
  return 1;
}

void RgMotionInfoDBDump(const RgMotionInfoDB *pDB) {
  if (!info_ok(pDB, "pDB != NIL", __LINE__)) return;
  ZrgLog("dump shot info %d ----------------------\n", (int)pDB->m_uTblSize);
  for (u32 i = 0; i < pDB->m_uTblSize; ++i) {
    ZrgLog("--- list mot %d ---\n", (int)pDB->m_apTbl[i]->m_nMotID);
    // Walks the whole chain, so entries for other characters are printed under their motion too.
    for (const RgMotionInfo *e = pDB->m_apTbl[i]; e; e = e->m_pNext) {
      ZrgLog("  ** char %d **\n", (int)e->m_nCharID);
      ZrgLog("   mot id = %d\n", (int)e->m_nMotID);
      ZrgLog("   mot flag = %x\n", (unsigned)e->m_uFlags);
      for (u32 k = 0; k < e->m_uActTblSiz; ++k) {
        const RgMotionInfoAction &a = e->m_aAct[k];
        ZrgLog("    [action %d (%f,%f) shift-mot %d wep %d]\n", (int)a.m_nKind, (double)a.m_fStart, (double)a.m_fEnd,
               (int)a.m_nNextMot, (int)a.m_nWeaponMot);
      }
    }
  }
}
