/*
 * Turns the shot text into heap-allocated essences and keeps them by name in an RgSimpleDB, a
 * singleton made on first request. A kind keyword and a name open a block; init_essence fills in
 * the defaults, then kind_key offers each key to common_key and after it to the kind's own
 * handler. These helpers share a Block, which carries the reader, the names for messages and the
 * essence being filled. Each kind's struct starts with RgShotEssence, directly or through the
 * homing one, and the casts to and from the common head depend on that.
 */
#include "game1/robot/rg_shot_db.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_shot_db";
constexpr f32 kPi = 3.14159265358979f;

enum Kind { KIND_NONE, KIND_NORMAL, KIND_HOMING, KIND_GRENADE, KIND_BEAM, KIND_FIRE };

// One row per kind: size is what RgShotDBRead allocates, so it must be that of the struct which
// init_essence and the key handler cast to for the same kind.
struct KindRow {
  const char *keyword;
  Kind kind;
  s32 size;
};
const KindRow kKinds[] = {
    {"normal", KIND_NORMAL, (s32)sizeof(RgNormalShotEssence)},
    {"homing", KIND_HOMING, (s32)sizeof(RgHomingShotEssence)},
    {"gre", KIND_GRENADE, (s32)sizeof(RgGrenadeEssence)},
    {"beam", KIND_BEAM, (s32)sizeof(RgBeamEssence)},
    {"fire", KIND_FIRE, (s32)sizeof(RgFireEssence)},
};

void destruct(void *p) { DisposeRgSimpleDB((RgSimpleDB *)p); }

// The block being read. Holds borrowed pointers: entry points at the name buffer in RgShotDBRead
// and is valid while that block is parsed.
struct Block {
  RgReadText *r;
  const char *file;
  const char *entry;
  Kind kind;
  RgShotEssence *ess;
};

// A number of the file; NaN and infinities are refused and the field kept.
bool read_float(Block &b, const char *key, f32 *out) {
  // The token is consumed before the test, so a refused number is not taken for the next key.
  const f32 v = RgReadTextGetFloat(b.r);
  if (!std::isfinite(v)) {
    RgError("%s : '%s' of '%s' is not a number", kFile, __LINE__, b.file, key, b.entry);
    return false;
  }
  *out = v;
  return true;
}

// Copies a name into a fixed field, cut to capa - 1 characters and terminated: a 64-byte m_szModel
// holds 63. A longer name costs a warning, not the block.
void read_name(Block &b, const char *key, char *out, size_t capa) {
  char t[RG_READ_TEXT_STRING_CAPA + 1];
  RgReadTextGetString(b.r, t);
  if (strlen(t) >= capa)
    RgWarn("%s : '%s' of '%s' cut to %d characters", kFile, __LINE__, b.file, key, b.entry, (int)capa - 1);
  snprintf(out, capa, "%s", t);
}

// Keys shared by all kinds. True means the key was recognised, even if its value was refused;
// false passes the key on to the kind's handler.
bool common_key(Block &b, const char *key) {
  RgShotEssence *e = b.ess;
  char t[RG_READ_TEXT_STRING_CAPA + 1];
  if (!strcmp(key, "shot")) {
    // The word after 'shot' is read as well, or it would be taken for a key and end the block.
    RgReadTextGetString(b.r, t);
    RgWarn("ignored 'shot %s'", kFile, __LINE__, t);
  } else if (!strcmp(key, "model")) {
    read_name(b, key, e->m_szModel, sizeof e->m_szModel);
  } else if (!strcmp(key, "ptcl")) {
    read_name(b, key, e->m_szPtcl, sizeof e->m_szPtcl);
  } else if (!strcmp(key, "puttex")) {
    read_name(b, key, e->m_szPutTex, sizeof e->m_szPutTex);
  } else if (!strcmp(key, "break-ptcl")) {
    read_name(b, key, e->m_szBreakPtcl, sizeof e->m_szBreakPtcl);
  } else if (!strcmp(key, "damage-ptcl")) {
    read_name(b, key, e->m_szDamagePtcl, sizeof e->m_szDamagePtcl);
  } else if (!strcmp(key, "puttex-all")) {
    read_name(b, key, e->m_szPutTex, sizeof e->m_szPutTex);
    read_float(b, key, &e->m_fPutTexLen);
    read_float(b, key, &e->m_fPutTexWidth);
    // Red, green and blue are read; alpha keeps the value from the defaults.
    for (int i = 0; i < 3; ++i) e->m_anPutTexColor[i] = RgReadTextGetInt(b.r);
  } else if (!strcmp(key, "damage")) {
    read_float(b, key, &e->m_fDamage);
  } else if (!strcmp(key, "life")) {
    read_float(b, key, &e->m_fLife);
  } else if (!strcmp(key, "not-dam-limit")) {
    read_float(b, key, &e->m_fNotDamLimit);
    // The limit also sets the time and both slow values, so not-dam-time, slow-time and slow-rate
    // take effect when they come after not-dam-limit in the block; placed before it, they are
    // overwritten.
    e->m_fNotDamTime = 1.0f;
    e->m_fSlowTime = 0.5f;
    e->m_fSlowRate = 0.5f;
  } else if (!strcmp(key, "not-dam-time")) {
    read_float(b, key, &e->m_fNotDamTime);
  } else if (!strcmp(key, "slow-time")) {
    read_float(b, key, &e->m_fSlowTime);
  } else if (!strcmp(key, "slow-rate")) {
    read_float(b, key, &e->m_fSlowRate);
  } else {
    return false;
  }
  return true;
}

// Serves homing shots and grenades, since RgGrenadeEssence starts with an RgHomingShotEssence.
// Returns true for a known key with a bad value too.
bool homing_key(Block &b, const char *key) {
  auto *e = (RgHomingShotEssence *)b.ess;
  f32 v = 1.0f;
  if (!strcmp(key, "spd")) {
    read_float(b, key, &e->m_fSpeed);
  } else if (!strcmp(key, "aim")) {
    // The time of a half turn.
    if (!read_float(b, key, &v)) return true;
    // The file gives seconds per half turn, the field radians per second: 'aim 2' becomes 3.14159
    // / 2 = 1.57. The second test catches a divisor so small that the quotient overflows to
    // infinity.
    if (v != 0.0f && std::isfinite(kPi / v))
      e->m_fAim = kPi / v;
    else
      RgError("%s : 'aim' of '%s' must not be 0", kFile, __LINE__, b.file, b.entry);
  } else if (!strcmp(key, "accuracy")) {
    // Degrees in the file, radians in the field: 90 becomes 1.5708.
    if (read_float(b, key, &v)) e->m_fAccuracy = v * kPi / 180.0f;
  } else if (!strcmp(key, "wait")) {
    read_float(b, key, &e->m_fWait);
  } else {
    return false;
  }
  return true;
}

// These keys match in either case, unlike those of the other handlers, so 'BOM-SIZE' works here.
bool grenade_key(Block &b, const char *key) {
  auto *e = (RgGrenadeEssence *)b.ess;
  if (!strcasecmp(key, "bom-size"))
    read_float(b, key, &e->m_fBomSize);
  else if (!strcasecmp(key, "bom-time"))
    read_float(b, key, &e->m_fBomTime);
  else if (!strcasecmp(key, "bom-dist"))
    read_float(b, key, &e->m_fBomDist);
  else if (!strcasecmp(key, "chaff"))
    read_float(b, key, &e->m_fChaff);
  else
    return false;
  return true;
}

bool beam_key(Block &b, const char *key) {
  auto *e = (RgBeamEssence *)b.ess;
  if (!strcmp(key, "spd"))
    read_float(b, key, &e->m_fSpeed);
  else if (!strcmp(key, "attach-time"))
    read_float(b, key, &e->m_fAttachTime);
  else
    return false;
  return true;
}

// 'imm-dead' and 'once-hit' are flags without a value: naming one sets it, and no token is read
// after it.
bool fire_key(Block &b, const char *key) {
  auto *e = (RgFireEssence *)b.ess;
  if (!strcmp(key, "length"))
    read_float(b, key, &e->m_fLength);
  else if (!strcmp(key, "attach-time"))
    read_float(b, key, &e->m_fAttachTime);
  else if (!strcmp(key, "imm-dead"))
    e->m_bImmDead = 1;
  else if (!strcmp(key, "once-hit"))
    e->m_bOnceHit = 1;
  else
    return false;
  return true;
}

// Common keys are tried first, so a kind cannot give one of them another meaning.
bool kind_key(Block &b, const char *key) {
  if (common_key(b, key)) return true;
  switch (b.kind) {
    case KIND_NORMAL:
      if (!strcmp(key, "spd")) {
        read_float(b, key, &((RgNormalShotEssence *)b.ess)->m_fSpeed);
        return true;
      }
      return false;
    case KIND_HOMING:
      return homing_key(b, key);
    case KIND_GRENADE:
      // The homing handler goes first and must return false without reading anything for a key it
      // does not know, or the grenade handler would find the text moved on.
      return homing_key(b, key) || grenade_key(b, key);
    case KIND_BEAM:
      return beam_key(b, key);
    case KIND_FIRE:
      return fire_key(b, key);
    default:
      return false;
  }
}

// Must run before the keys are read: a key left out of the block, or one with a refused number,
// keeps what is set here.
void init_essence(Kind kind, void *p) {
  switch (kind) {
    case KIND_NORMAL:
      InitRgNormalShotEssence((RgNormalShotEssence *)p);
      break;
    case KIND_HOMING:
      InitRgHomingShotEssence((RgHomingShotEssence *)p);
      break;
    case KIND_GRENADE:
      InitRgGrenadeEssence((RgGrenadeEssence *)p);
      break;
    case KIND_BEAM:
      InitRgBeamEssence((RgBeamEssence *)p);
      break;
    case KIND_FIRE:
      InitRgFireEssence((RgFireEssence *)p);
      break;
    default:
      break;
  }
}

const KindRow *kind_of(const char *token) {
  for (const KindRow &k : kKinds)
    if (!strcmp(token, k.keyword)) return &k;
  return nullptr;
}

// The next token, over paragraph ends; false at the end of the file.
bool next_token(RgReadText *r, char *out) {
  for (;;) {
    if (!RgReadTextIsEOF(r)) {
      RgReadTextGetString(r, out);
      if (out[0]) return true;
    }
    // An empty token means that the paragraph has run out, not the text. Standing on a delimiter,
    // the reader can go on to the next paragraph, so a block may span several.
    if (!RgReadTextIsOnDelimitor(r)) return false;
    RgReadTextNextParagraph(r);
  }
}

}  // namespace

// Created at the first call and registered with destruct for its disposal. If creation fails,
// nothing is registered and the next call tries again.
void *InstanceOfRgShotDB(void) {
  if (void *p = RgSingletonIDGet(RG_SID_SHOT_DB)) return p;
  RgSimpleDB *db = CreateRgSimpleDB(RG_SHOT_DB_CAPA, RG_SHOT_DB_NAME_CAPA);
  if (db) RgSingletonIDEntry(RG_SID_SHOT_DB, db, destruct);
  return db;
}

void RgShotDBClear(void *pDB) {
  if (!pDB) return assert_prog("pDB != NIL", kFile, __LINE__);
  RgSimpleDBClear((RgSimpleDB *)pDB);
}

// Adds to what the database already holds; nothing is cleared here, so earlier entries count
// towards the capacity.
void RgShotDBRead(void *pDB, RgReadText *pReader) {
  if (!pDB) return assert_prog("pDB != NIL", kFile, __LINE__);
  if (!pReader) return assert_prog("pszDataBase != NIL", kFile, __LINE__);
  auto *db = (RgSimpleDB *)pDB;
  // Used in messages, with a fixed name when the reader has no named file.
  const char *file = pReader->m_pFile && pReader->m_pFile->m_szName[0] ? pReader->m_pFile->m_szName : "rg_shot.info";
  RgReadTextRewind(pReader);
  char token[RG_READ_TEXT_STRING_CAPA + 1], name[RG_READ_TEXT_STRING_CAPA + 1];
  while (next_token(pReader, token)) {
    const KindRow *k = kind_of(token);
    if (!k) {
      RgError("%s : unknown keyword : %s", kFile, __LINE__, file, token);
      // Skips one token. Values that follow an unknown key are therefore reported one by one until
      // the next kind keyword.
      continue;
    }
    if (!next_token(pReader, name)) {
      RgError("%s : '%s' without a name", kFile, __LINE__, file, token);
      break;
    }
    void *ess = RgHeapAlloc(InstanceOfRgHeap(), k->size, kFile, __LINE__);
    if (!ess) {
      assert_prog("pEss != NIL", kFile, __LINE__);
      return;
    }
    init_essence(k->kind, ess);
    Block b = {pReader, file, name, k->kind, (RgShotEssence *)ess};
    while (next_token(pReader, token)) {
      if (!kind_key(b, token)) {
        // The token may open the next block, so it is put back for the outer loop. In a 'normal'
        // block 'aim' ends up here too: the essence is entered as it stands, and 'aim' is then
        // reported as unknown.
        RgReadTextUnget(pReader, token);
        break;
      }
    }
    // Tested after the block is parsed, so that its keys are already consumed and not reported as
    // unknown. With room for 32, a 33rd block is read, reported and freed, and reading goes on.
    if (RgSimpleDBSize(db) >= db->m_nDataCapa) {
      RgError("%s : no room for '%s'", kFile, __LINE__, file, name);
      RgHeapFree(InstanceOfRgHeap(), ess, kFile, __LINE__);
      continue;
    }
    RgSimpleDBEntry(db, ess, name);
  }
}

const RgShotEssence *RgShotDBGetEssence(void *pDB, const char *pszName) {
  if (!pDB) {
    assert_prog("pDB != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pszName) return nullptr;
  auto *db = (RgSimpleDB *)pDB;
  // Names are entered cut to the database's name room: look up the same cut.
  char name[RG_SHOT_DB_NAME_CAPA];
  // At most 15 characters and the terminator: 'long_range_missile' is looked up as
  // 'long_range_miss'. Names that agree in their first 15 characters cannot be told apart.
  snprintf(name, sizeof name, "%s", pszName);
  const s32 i = RgSimpleDBFind(db, name);
  return i < 0 ? nullptr : (const RgShotEssence *)RgSimpleDBGet(db, i);
}

void RgShotDBDump(void *pDB) {
  if (!pDB) return assert_prog("pDB != NIL", kFile, __LINE__);
  auto *db = (RgSimpleDB *)pDB;
  RgSimpleDBDump(db);
  for (s32 i = 0; i < RgSimpleDBSize(db); ++i) {
    // Reads the common head alone, which is valid whatever the kind.
    const auto *e = (const RgShotEssence *)RgSimpleDBGet(db, i);
    ZrgLog("shot %s : damage %g life %g model '%s' ptcl '%s' puttex '%s'\n", RgSimpleDBGetName(db, i),
           (double)e->m_fDamage, (double)e->m_fLife, e->m_szModel, e->m_szPtcl, e->m_szPutTex);
  }
}
