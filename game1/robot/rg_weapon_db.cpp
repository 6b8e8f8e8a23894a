#include "game1/robot/rg_weapon_db.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_actor_motid.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_shot_db.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_weapon.h"

namespace {

const char kFile[] = "../rg_weapon_db";
constexpr f32 kDegToRad = 3.14159265358979f / 180.0f;
constexpr u32 kTok = RG_READ_TEXT_STRING_CAPA + 1;

void destruct(void *p) { DisposeRgSimpleDB(static_cast<RgSimpleDB *>(p)); }

bool db_ok(const RgWeaponDB *db, int line) {
  if (db) return true;
  assert_prog("pDB != NIL", kFile, line);
  return false;
}

bool same(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

void copy_cut(char *out, size_t capa, const char *in) {
  const size_t n = strnlen(in, capa - 1);
  memcpy(out, in, n);
  out[n] = 0;
}

// Shot essences come from the shot database, read before this one.
const RgShotEssence *find_shot(const char *name) { return RgShotDBGetEssence(InstanceOfRgShotDB(), name); }

struct Reader {
  RgReadText *r;
  const char *file;
  // The next token of the paragraph, or false at its end.
  bool next(char *out) {
    out[0] = 0;
    if (RgReadTextIsEOF(r)) return false;
    RgReadTextGetString(r, out);
    return true;
  }
  f32 num() { return RgReadTextIsEOF(r) ? 0.0f : RgReadTextGetFloat(r); }
  s32 integer() { return RgReadTextIsEOF(r) ? 0 : RgReadTextGetInt(r); }
};

enum Kind { KIND_NONE, KIND_SHOT, KIND_ATTACK, KIND_SHIELD, KIND_ENERGY, KIND_UNARMED };

Kind kind_of(const char *t) {
  static const struct {
    const char *word;
    Kind kind;
  } kinds[] = {
      {"shottype", KIND_SHOT}, {"atktype", KIND_ATTACK}, {"sldtype", KIND_SHIELD},
      {"enetype", KIND_ENERGY}, {"sudetype", KIND_UNARMED},
  };
  for (const auto &k : kinds)
    if (same(t, k.word)) return k.kind;
  return KIND_NONE;
}

// ---- masks, motions, control words ----------------------------------------

// "???-??-???": the letter positions and the mount bit each stands for.
struct MaskResult {
  u32 bits;
  s32 main;
};

MaskResult read_mask(const char *t) {
  const size_t len = strlen(t);
  if (len != 10)
    RgError("'%s' is not '?\?\?-?\?-?\?\?'", kFile, __LINE__, t);
  else if (t[3] != '-' || t[6] != '-')
    RgError("'%s' is not '?\?\?-?\?-?\?\?' format", kFile, __LINE__, t);
  // Visited in this order; the last "m" names the main slot.
  static const struct {
    u32 pos, bit;
  } letters[] = {{0, 0}, {1, 1}, {2, 2}, {9, 3}, {8, 4}, {7, 5}, {4, 6}, {5, 7}};
  MaskResult m = {0, -1};
  for (const auto &l : letters) {
    const char c = l.pos < len ? t[l.pos] : 'x';
    if (c == 'o' || c == 'm') {
      m.bits |= 1u << l.bit;
      if (c == 'm') m.main = (s32)l.bit;
    } else if (c != 'x') {
      RgError("'%c' is not 'o' or 'x'", kFile, __LINE__, c);
    }
  }
  return m;
}

s32 motion_id(const char *name) { return RgActorMotIDGetFromName(name); }

void read_three(Reader &in, s32 out[RG_EQUIP_TYPE_NUM]) {
  char t[kTok];
  for (int i = 0; i < RG_EQUIP_TYPE_NUM; ++i) out[i] = in.next(t) ? motion_id(t) : -1;
}

void set_all(s32 table[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM], const s32 three[RG_EQUIP_TYPE_NUM]) {
  for (int c = 0; c < RG_WEAPON_CHAR_NUM; ++c)
    for (int i = 0; i < RG_EQUIP_TYPE_NUM; ++i) table[c][i] = three[i];
}

void read_mot(Reader &in, s32 table[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM]) {
  s32 three[RG_EQUIP_TYPE_NUM];
  read_three(in, three);
  set_all(table, three);
}

// "(" then "def" or a character, each with three motions, up to ")".
void read_mot_list(Reader &in, s32 table[RG_WEAPON_CHAR_NUM][RG_EQUIP_TYPE_NUM]) {
  char t[kTok];
  if (!in.next(t)) return;
  // Without the opening "(" the token is read as the first entry.
  if (t[0] != '(') {
    assert_prog("szStr[0] == '('", kFile, __LINE__);
    RgReadTextUnget(in.r, t);
  }
  while (in.next(t)) {
    if (t[0] == ')') return;
    s32 three[RG_EQUIP_TYPE_NUM];
    if (same(t, "def")) {
      read_three(in, three);
      set_all(table, three);
      continue;
    }
    const s32 c = RgActorNameToCharID(t);
    read_three(in, three);
    // Only robots have rows; anything else is skipped with its motions.
    if (c < 0 || c >= RG_WEAPON_CHAR_NUM) {
      RgError("unknown char name '%s'", kFile, __LINE__, t);
      continue;
    }
    for (int i = 0; i < RG_EQUIP_TYPE_NUM; ++i) table[c][i] = three[i];
  }
}

void read_cont(Reader &in, RgWeaponEss *e) {
  char t[kTok];
  u32 &f = e->m_uControlFlag;
  while (in.next(t) && strcmp(t, ".") != 0) {
    if (same(t, "notlock")) {
      f &= ~(RG_WEAPON_CONT_WITH_TARGET | RG_WEAPON_CONT_AFTER_TARGET | RG_WEAPON_CONT_LOCKON);
      f |= RG_WEAPON_CONT_WITH_TARGET;
    } else if (same(t, "full-mot")) {
      static const char *const refused[] = {"AttackWeapon", "ShieldWeapon", "UnArmedWeapon"};
      const u32 cls = f & RG_WEAPON_CONT_CLASS_MASK;
      if (cls >= RG_WEAPON_CLASS_ATTACK && cls <= RG_WEAPON_CLASS_UNARMED)
        RgError("'full-mot' cannot be given to %s", kFile, __LINE__, refused[cls - RG_WEAPON_CLASS_ATTACK]);
      else
        f = (f & ~RG_WEAPON_CONT_CLASS_MASK) | RG_WEAPON_CLASS_FULLMOT;
    } else if (same(t, "not-adv")) {
      f &= ~RG_WEAPON_CONT_ADVANCE;
    } else if (same(t, "adv")) {
      f |= RG_WEAPON_CONT_ADVANCE;
    } else if (same(t, "no-robmot")) {
      f |= RG_WEAPON_CONT_NO_ROBMOT;
    } else if (strlen(t) == 10 && same(t + 4, "target")) {
      f &= ~(RG_WEAPON_CONT_WITH_TARGET | RG_WEAPON_CONT_AFTER_TARGET);
      char prefix[4] = {t[0], t[1], t[2], 0};
      if (same(prefix, "aft"))
        f |= RG_WEAPON_CONT_AFTER_TARGET;
      else if (same(prefix, "wth"))
        f |= RG_WEAPON_CONT_WITH_TARGET;
      else if (!same(prefix, "not"))
        RgError("unknown keyword '%s-target'\ncollect not,aft,wth", kFile, __LINE__, prefix);
    } else {
      RgError("'%s' is error in 'cont'", kFile, __LINE__, t);
    }
  }
}

void read_use(Reader &in, RgWeaponEss *e) {
  char t[kTok];
  e->m_uUseMask = 0;
  while (in.next(t) && strcmp(t, ".") != 0) {
    const s32 c = RgActorNameToCharID(t);
    if (c < 0 || c >= RG_WEAPON_CHAR_NUM)
      RgError("unknown char name '%s'", kFile, __LINE__, t);
    else
      e->m_uUseMask |= 1u << c;
  }
}

void set_model(ZrgActorEssence *m, const char *name) {
  m->m_nCharID = 6;
  snprintf(m->m_szName, sizeof m->m_szName, "data\\weapon\\robo\\%s", name);
}

s32 volume_of(f32 factor) {
  const f32 v = factor * 128.0f;
  if (!(v > 0.0f)) return 0;
  return v >= 128.0f ? 128 : (s32)v;
}

// The keys every kind takes; false when the token is none of them.
bool read_common_key(Reader &in, const char *key, RgWeaponEss *e, bool *named) {
  char t[kTok];
  static const char *const sounds[RG_WEAPON_SOUND_NUM] = {"shotsnd", "hitsnd", "bgsnd", "lifesnd"};
  static const char *const vsounds[RG_WEAPON_SOUND_NUM] = {"vshotsnd", "vhitsnd", "vbgsnd", "vlifesnd"};
  for (int i = 0; i < RG_WEAPON_SOUND_NUM; ++i) {
    if (same(key, sounds[i])) {
      e->m_anSound[i] = in.integer();
      return true;
    }
    if (same(key, vsounds[i])) {
      e->m_anSound[i] = in.integer();
      e->m_anVolume[i] = volume_of(in.num());
      return true;
    }
  }
  if (same(key, "cont")) {
    read_cont(in, e);
  } else if (same(key, "num") || same(key, "energy") || same(key, "hardness")) {
    in.next(t);
    e->m_fShotNum = same(t, "inf") ? RG_WEAPON_INFINITE : (f32)atof(t);
  } else if (same(key, "lock-range")) {
    in.num();
    RgWarn("ignored 'lock-range'", kFile, __LINE__);
  } else if (same(key, "lock")) {
    e->m_fLockMin = in.num() * kDegToRad;
    e->m_fLockMax = in.num() * kDegToRad;
  } else if (same(key, "shot")) {
    in.next(t);
    e->m_pShotEss = find_shot(t);
    if (!e->m_pShotEss) RgError("unknown shot '%s'", kFile, __LINE__, t);
  } else if (same(key, "mot")) {
    read_mot(in, e->m_anRobotMot);
  } else if (same(key, "mot-all")) {
    read_mot_list(in, e->m_anRobotMot);
  } else if (same(key, "selfmot")) {
    read_mot(in, e->m_anSelfMot);
  } else if (same(key, "selfmot-all")) {
    read_mot_list(in, e->m_anSelfMot);
  } else if (same(key, "basemot")) {
    read_mot(in, e->m_anBaseMot);
  } else if (same(key, "basemot-all")) {
    read_mot_list(in, e->m_anBaseMot);
  } else if (same(key, "model")) {
    in.next(t);
    for (ZrgActorEssence &m : e->m_ainModel) set_model(&m, t);
  } else if (same(key, "modelall")) {
    for (ZrgActorEssence &m : e->m_ainModel) {
      in.next(t);
      set_model(&m, t);
    }
  } else if (same(key, "use")) {
    read_use(in, e);
  } else if (same(key, "equip")) {
    in.next(t);
    RgEquipSetDefault(&e->m_inEquip, read_mask(t).bits);
  } else if (same(key, "occupy")) {
    in.next(t);
    s32 pos = -1;
    if (same(t, "left"))
      pos = 0;
    else if (same(t, "right"))
      pos = 1;
    else if (same(t, "back"))
      pos = 2;
    else
      RgError("unknown equip type '%s'", kFile, __LINE__, t);
    in.next(t);
    const MaskResult m = read_mask(t);
    RgEquipAddMount(&e->m_inEquip, pos, m.main, m.bits);
  } else if (same(key, "fake")) {
    e->m_bFake = 1;
  } else if (same(key, "mass") || same(key, "weight")) {
    e->m_fWeight = in.num();
  } else if (same(key, "name")) {
    in.next(t);
    copy_cut(e->m_szName, sizeof e->m_szName, t);
    *named = true;
  } else if (same(key, "v-dir")) {
    e->m_fVDir = -in.num() * kDegToRad;
  } else if (same(key, "h-dir")) {
    e->m_fHDir = -in.num() * kDegToRad;
  } else if (same(key, "1wa") || same(key, "2wa") || same(key, "3wa")) {
    e->m_nArmClass = key[0] - '1';
  } else if (same(key, "default")) {
    e->m_bDefault = 1;
  } else if (same(key, "shot-pnt")) {
    in.next(t);
    e->m_uShotPntNum = 0;
    for (const char *p = t; *p; ++p) {
      if (*p < '1' || *p > '8') continue;
      if (e->m_uShotPntNum >= (u32)RG_WEAPON_SHOTPNT_MAX) {
        assert_prog("pEss->m_uShotPntNum <= RG_WEAPON_SHOTPNT_MAX", kFile, __LINE__);
        break;
      }
      e->m_anShotPnt[e->m_uShotPntNum++] = 7 + (*p - '0');
    }
  } else {
    return false;
  }
  return true;
}

bool read_kind_key(Reader &in, Kind kind, const char *key, RgWeaponEss *e) {
  switch (kind) {
    case KIND_SHOT:
      if (!same(key, "busy")) return false;
      reinterpret_cast<RgWeaponShotEss *>(e)->m_fBusyTime = in.num();
      return true;
    case KIND_ATTACK:
    case KIND_UNARMED: {
      auto *a = reinterpret_cast<RgWeaponAttackEss *>(e);
      if (same(key, "damage")) {
        a->m_fDamage = in.num();
      } else if (same(key, "hiteff")) {
        char t[kTok];
        in.next(t);
        copy_cut(a->m_szHitEff, sizeof a->m_szHitEff, t);
      } else {
        return false;
      }
      return true;
    }
    case KIND_ENERGY: {
      auto *en = reinterpret_cast<RgWeaponEnergyEss *>(e);
      f32 *field = same(key, "shot-energy") ? &en->m_fShotEnergy
                   : same(key, "up-temp")   ? &en->m_fUpTemp
                   : same(key, "down-temp") ? &en->m_fDownTemp
                   : same(key, "limit-temp") ? &en->m_fLimitTemp
                                             : nullptr;
      if (!field) return false;
      *field = in.num();
      return true;
    }
    default:
      return false;
  }
}

void init_kind(Kind kind, RgWeaponEss *e) {
  switch (kind) {
    case KIND_SHOT: InitRgWeaponShotEssence(e); break;
    case KIND_ATTACK: InitRgWeaponAttackEssence(e); break;
    case KIND_SHIELD: InitRgWeaponShieldEssence(e); break;
    case KIND_ENERGY: InitRgWeaponEnergyEssence(e); break;
    default: InitRgWeaponUnArmedEssence(e); break;
  }
}

void read_block(RgWeaponDB *db, Reader &in, Kind kind) {
  char key[kTok], t[kTok];
  if (!in.next(key)) return;
  auto *e = static_cast<RgWeaponEss *>(RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgWeaponEssAny), kFile, __LINE__));
  if (!e) return;
  init_kind(kind, e);
  bool named = false;
  while (in.next(t)) {
    if (read_kind_key(in, kind, t, e) || read_common_key(in, t, e, &named)) continue;
    RgReadTextUnget(in.r, t);
    break;
  }
  if (e->m_bFake) e->m_inEquip.m_bFake = 1;
  copy_cut(e->m_szKey, sizeof e->m_szKey, key);
  if (!named) copy_cut(e->m_szName, sizeof e->m_szKey, key);
  // A full database refuses the entry: it is not kept.
  if (RgSimpleDBSize(db) >= db->m_nDataCapa) {
    assert_prog("pDB->m_nNumOfData < pDB->m_nDataCapa", kFile, __LINE__);
    RgHeapFree(InstanceOfRgHeap(), e, kFile, __LINE__);
    return;
  }
  RgSimpleDBEntry(db, e, e->m_szKey);
}

}  // namespace

RgWeaponDB *InstanceOfRgWeaponDB(void) {
  if (void *p = RgSingletonIDGet(RG_SID_WEAPON_DB)) return static_cast<RgWeaponDB *>(p);
  RgSimpleDB *db = CreateRgSimpleDB(RG_WEAPON_DB_CAPA, RG_WEAPON_DB_NAME_CAPA);
  if (db) RgSingletonIDEntry(RG_SID_WEAPON_DB, db, destruct);
  return db;
}

void RgWeaponDBRead(RgWeaponDB *pDB, RgReadText *pReader) {
  if (!db_ok(pDB, __LINE__) || !pReader) return;
  RgReadTextRewind(pReader);
  const char *name = pReader->m_pFile ? RgFileSysDataGetName(pReader->m_pFile) : nullptr;
  Reader in = {pReader, name ? name : ""};
  char t[kTok];
  for (;;) {
    if (RgReadTextIsEOF(pReader)) {
      if (!RgReadTextIsOnDelimitor(pReader)) break;
      RgReadTextNextParagraph(pReader);
      continue;
    }
    RgReadTextGetString(pReader, t);
    const Kind kind = kind_of(t);
    if (kind == KIND_NONE) {
      RgError("%s : unknown keyword : %s", kFile, __LINE__, in.file, t);
      continue;
    }
    read_block(pDB, in, kind);
  }
}

void RgWeaponDBRead(RgWeaponDB *pDB, const char *pszDataBase) {
  if (!db_ok(pDB, __LINE__)) return;
  if (!pszDataBase) {
    assert_prog("pszDataBase != NIL", kFile, __LINE__);
    return;
  }
  RgReadText *r = CreateRgReadText(pszDataBase);
  if (!r) return;
  RgWeaponDBRead(pDB, r);
  DisposeRgReadText(r);
}

void RgWeaponDBClear(RgWeaponDB *pDB) {
  if (db_ok(pDB, __LINE__)) RgSimpleDBClear(pDB);
}

const RgWeaponEss *RgWeaponDBGetEssence(const RgWeaponDB *pDB, const char *pszName) {
  if (!db_ok(pDB, __LINE__) || !pszName || !pszName[0]) return nullptr;
  // Names are kept cut to the database's name room; look up the same cut.
  char name[RG_WEAPON_DB_NAME_CAPA];
  copy_cut(name, sizeof name, pszName);
  const s32 i = RgSimpleDBFind(pDB, name);
  return i < 0 ? nullptr : static_cast<const RgWeaponEss *>(RgSimpleDBGet(pDB, i));
}

s32 RgWeaponDBGetSize(const RgWeaponDB *pDB) { return db_ok(pDB, __LINE__) ? RgSimpleDBSize(pDB) : 0; }

const RgWeaponEss *RgWeaponDBGetIndex(const RgWeaponDB *pDB, s32 nIndex) {
  return db_ok(pDB, __LINE__) ? static_cast<const RgWeaponEss *>(RgSimpleDBGet(pDB, nIndex)) : nullptr;
}

void RgWeaponDBDump(const RgWeaponDB *pDB) {
  if (db_ok(pDB, __LINE__)) RgSimpleDBDump(pDB);
}
