// Battle file loading. Every file is disc data read into a fixed area of
// the resource arena: its size is asked first and a file larger than its
// room is refused before anything is read, and the offsets inside packs,
// motions and the map are checked against the file before they are
// followed. Queued reads are counted until they end, failed ones too; a
// part whose read failed is marked, read again next time and never set up.
#include "game1/battle/battle_load.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/sequence.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/unit_cmd.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/memory.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/menu/menu_data.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/world/battle_data.h"
#include "game1/world/battle_names.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Body-model areas of the six file slots, and their sizes.
const u32 kMdlArea[UNIT_FILE_SLOTS] = {0x1000000, 0x1180000, 0x1300000, 0x1480000, 0x1580000, 0x1680000};
constexpr u32 PARTY_MDL_BYTES = 0x180000, ENEMY_MDL_BYTES = 0x100000;
// Motion areas, and pack 4's area shared by all slots (up to the music).
const u32 kMotArea[UNIT_FILE_SLOTS] = {0x179E000, 0x17DE000, 0x181E000, 0x185E000, 0x1890000, 0x18C2000};
constexpr u32 PARTY_MOT_BYTES = 0x40000, ENEMY_MOT_BYTES = 0x32000;
constexpr u32 MOT4_AREA = 0x18F4000, MOT4_BYTES = 0x10000;
// A special weapon's area, up to slot 0's motions.
constexpr u32 SPECIAL_WPN_AREA = 0x1780000, SPECIAL_WPN_BYTES = 0x1E000;
constexpr u32 MAP_BYTES = 0x2000000 - MAP_LOAD_ADDRESS;  // to the arena's end
// The field's leader, borrowed where the field keeps it; its resources end
// at LEADER_END.
constexpr u32 LEADER_TEX = 0x1070800, LEADER_JNT = 0x10B1000, LEADER_FACE = 0x10B4000, LEADER_FACE_JNT = 0x10E6000;
constexpr u32 LEADER_END = 0x112A000;

// The three files of a model: its mesh, textures and joints.
const char *const kModelExt[3] = {".lex", ".ztx", ".jnt"};
constexpr u16 WID_NONE = 0x3000;  // a weapon without a model of its own
constexpr s32 FACE_MODEL = 0x10000;
constexpr s32 COSTUME_ACCESSORY = 45;
constexpr s32 EARLY_SCENARIO = 10;  // kind 2 wears its early pack before it
constexpr s32 CLASS_WEAPON_MOTION = 4, CLASS_BACKPACK = 6;
constexpr s32 CMD_BTST = 37;
constexpr s32 BTST_DELAY_MAX = 10;
constexpr s32 FACE_MOTION = 53, VAVE_WEAPON_MOTION = 5, WEAPON_MOTION = 255;
constexpr s16 STANDING_EFFECT = 0x4001;
constexpr u32 CHILD_FLAGS = ACT_F_JNT_100 | ACT_F_HIDDEN;

constexpr int NB_READS = 32;  // the engine serves at most 32 requests at once
const char kMissingTest[] = "data\\keldrosa\\snd\\sed\\pctest00.bin";

const u32 kXtxAdr[19] = {0x3800, 0x3AE0, 0x3908, 0x3AE4, 0x38C0, 0x3AF4, 0x38D0, 0x3AE4, 0x3840, 0x3AF0,
                         0x3AD4, 0x3880, 0x3AD0, 0x3800, 0x3840, 0x3800, 0x3820, 0x3840, 0x3828};
const sXtxFile kXtxFiles[] = {{"data\\keldrosa\\stat\\stat.ztx", 0x1B13000},
                              {"data\\keldrosa\\stat\\manu.ztx", 0x1B09000},
                              {"data\\keldrosa\\stat\\cur.ztx", 0x1B03800},
                              {nullptr, 0}};
// Room of each: up to the current sound bank, stat, manu.
const u32 kXtxRoom[3] = {0x1B4E000 - 0x1B13000, 0x1B13000 - 0x1B09000, 0x1B09000 - 0x1B03800};


// A queued read in flight. The engine serves requests one at a time in
// the order given, so the events a callback gets belong to the oldest.
struct NbRead {
  u8 *missing;  // set when the read fails
  u8 started;
  u8 counted;  // cleared when a new battle clears the counter
};

struct LoadState {
  s32 cdReqNum;
  NbRead reads[NB_READS];
  s32 readHead, readCount;
  s32 leaderCid, leaderUnitId;
  u32 mapSize;
  u8 mapMissing;
  alignas(16) u8 thinkBuf[THINK_BUF_BYTES];
};
PC_OVL_BSS(01) LoadState ld;

// Outside the overlay: the test read is issued once a run.
struct LoadEnv {
  s32 nbMissing = -1;  // ZORV_PC_TEST_NB_MISSING, read once
  bool nbMissingIssued = false;
};
LoadEnv env;

u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }
u32 addr(const void *p) { return (u32)(uintptr_t)p; }

u32 word(const u8 *p, u32 i) {
  u32 v;
  memcpy(&v, p + 4 * i, 4);
  return v;
}
s16 half(const u8 *p, u32 at) {
  s16 v;
  memcpy(&v, p + at, 2);
  return v;
}

bool no_model(u16 wid) { return wid == WID_NONE || wid == 0; }

s32 slot_index(const sUnitFileInfo *info) { return (s32)(info - unitFileInfo); }
bool party_slot(const sUnitFileInfo *info) { return slot_index(info) < 3; }
// The model area a slot holds: its own, or the one the leader's swap gave it.
s32 mdl_area(const sUnitFileInfo *info) {
  for (s32 k = 0; k < UNIT_FILE_SLOTS; ++k)
    if (addr(info->mdl) == kMdlArea[k]) return k;
  return slot_index(info);
}
u32 mdl_base(const sUnitFileInfo *info) { return kMdlArea[mdl_area(info)]; }
u32 mdl_top(const sUnitFileInfo *info) {
  return mdl_base(info) + (mdl_area(info) < 3 ? PARTY_MDL_BYTES : ENEMY_MDL_BYTES);
}
u32 mot_top(const sUnitFileInfo *info) {
  return kMotArea[slot_index(info)] + (party_slot(info) ? PARTY_MOT_BYTES : ENEMY_MOT_BYTES);
}

// The records a weapon and a technique give.
s32 attack_tech(s32 weapon) {
  const u8 *w = weapon > 0 ? dataWpnGet(weapon) : nullptr;
  return w ? half(w, 20) : 0;
}
s32 tech_class(s32 tech) {
  const u8 *t = tech > 0 ? dataTecGet(tech) : nullptr;
  return t ? t[17] : 0;
}
s32 tech_motion(s32 tech) {
  const u8 *t = tech > 0 ? dataTecGet(tech) : nullptr;
  return t ? half(t, 20) : 0;
}
// A weapon that brings its own motion pack.
bool own_motion_pack(s32 weapon) {
  const u8 *w = weapon > 0 ? dataWpnGet(weapon) : nullptr;
  return w && half(w, 10) == 1 && tech_class(attack_tech(weapon)) == CLASS_WEAPON_MOTION;
}

// The slot that holds the unit id, without taking one.
sUnitFileInfo *slot_of(s32 id) {
  if (id == 0) return nullptr;
  for (sUnitFileInfo &i : unitFileInfo)
    if (i.unitId == id) return &i;
  return nullptr;
}

// The slot that holds the unit id, else the first free one of its half.
sUnitFileInfo *take_slot(s32 id) {
  if (sUnitFileInfo *i = slot_of(id)) return i;
  if (id == 0) return nullptr;
  const s32 first = unit_enemy_kind(id) ? 3 : 0;
  for (s32 k = first; k < first + 3; ++k) {
    if (unitFileInfo[k].unitId) continue;
    unitFileInfo[k].unitId = id;
    return &unitFileInfo[k];
  }
  return nullptr;
}

// The size of a disc file, -1 when it cannot be found.
s32 file_size(const char *path) {
  char name[ZGL_CD_NAME_MAX];
  if (strlen(path) >= sizeof name) return -1;
  memcpy(name, path, strlen(path) + 1);
  return zglCdGetFileSize(name);
}

// Notes a counted read in the ring before it is asked: a read that starts
// at once reports its start from inside. False when the ring is full.
bool note_read(void *missing, s32) {
  if (ld.readCount == NB_READS) return false;
  ld.reads[(ld.readHead + ld.readCount++) % NB_READS] = {(u8 *)missing, 0, 1};
  return true;
}

void read_issued(const char *path, u8 *dest) {
  ++ld.cdReqNum;
  printf("** NBread: (%d) %s = %X\n", ld.cdReqNum, path, addr(dest));
}

// Queues a read counted until it ends, its size unchecked (the test
// read of a missing file). Refused: "** NBread: err".
bool issue(const char *path, u8 *dest, u8 *missing) {
  char name[ZGL_CD_NAME_MAX];
  if (strlen(path) >= sizeof name || !note_read(missing, 0)) {
    printf("** NBread: err %s\n", path);
    return false;
  }
  memcpy(name, path, strlen(path) + 1);
  if (zglCdReadFile(name, dest, ZGL_CD_ASYNC, dataNBreadCB) < 0) {
    --ld.readCount;
    printf("** NBread: err %s\n", path);
    return false;
  }
  read_issued(path, dest);
  return true;
}

// The first queued read of a run with ZORV_PC_TEST_NB_MISSING set brings a
// read of a file that is not there.
void test_missing_read(u8 *dest) {
  if (env.nbMissing < 0) env.nbMissing = pc_env_flag("ZORV_PC_TEST_NB_MISSING");
  if (!env.nbMissing || env.nbMissingIssued) return;
  env.nbMissingIssued = true;
  issue(kMissingTest, dest, nullptr);
}

// Queues a file into `room` bytes: false (said) when it is missing, does
// not fit or is refused; the part is marked missing then.
bool queue_sized(const char *path, u8 *dest, u32 room, u8 *missing) {
  if (missing) *missing = 0;
  s32 size = 0;
  const s32 r =
      zgl_cd_queue_within(zgl_cd_within_calls(), path, dest, room, (void *)dataNBreadCB, &size, note_read, missing);
  if (r == CD_WITHIN_TOO_BIG) pc_log("battle: %s is %d bytes, more than its area of %u bytes; not read", path, size, room);
  if (r == CD_WITHIN_REFUSED) --ld.readCount;
  if (r < 0) {
    printf("** NBread: err %s\n", path);
    if (missing) *missing = 1;
    return false;
  }
  read_issued(path, dest);
  test_missing_read(dest);
  return true;
}

// The pack header's words first..first + n - 1, each an offset inside the
// file; false when the header or an offset lies outside it.
bool pack_words(const u8 *pack, u32 size, u32 first, u32 n, u32 *out) {
  if (!pack || size < 4 * (first + n)) return false;
  for (u32 i = 0; i < n; ++i) {
    out[i] = word(pack, first + i);
    if (out[i] >= size) return false;
  }
  return true;
}

// The size of a loaded pack at `pack`: a body or a weapon of a slot.
u32 pack_size(const u8 *pack) {
  for (const sUnitFileInfo &i : unitFileInfo) {
    if (i.mdl == pack && i.mdlId) return (u32)i.mdlSize;
    for (const sUnitFileWpn &w : i.wpn)
      if (w.mdl == pack && w.id) return (u32)w.mdlSize;
  }
  return 0;
}

void strip(sActor *a) {
  if (!a) return;
  a->model = nullptr;
  a->texture = 0;
  a->joints = nullptr;
}

// Points a body's motion entry at its file, to be made current later.
void set_pack(sActor *body, s32 entry, const sUnitFileMot &m) {
  if (!body) return;
  body->packs[entry] = m.adr;
  sBatActorMot *mot = bat_actor_mot(body);
  mot->event[entry] = m.adr;
  mot->fileSize[entry] = (u32)m.size;
  mot->eventSize[entry] = 0;
}

void forget_pack(sActor *body, s32 entry) {
  if (!body) return;
  body->packs[entry] = nullptr;
  bat_actor_mot(body)->event[entry] = nullptr;
  bat_actor_mot(body)->fileSize[entry] = 0;
  bat_actor_mot(body)->eventSize[entry] = 0;
}

// A motion entry that arrived made current, one that failed forgotten.
void make_current(sActor *body, sUnitFileInfo *info, s32 entry) {
  if (info && info->motMissing[entry]) {
    info->mot[entry].no = 0;
    forget_pack(body, entry);
    return;
  }
  dataMotAdrSet(body, entry);
}

// Motion file name of kind's motion n (the hand of its weapon slot for the
// V.A.V.E. suffix).
s32 mot_name(char *buffer, s32 kind, s32 hand, s32 n) {
  buffer[0] = '\0';
  s32 entry = n;
  const char *suffix = "";
  if (n >= 302 && n <= 342) {
    entry = n - 42;
    suffix = "d";
  } else if (n < 1 || n > 301) {
    return 0;
  }
  const char *base = bat_motion_base(entry);
  if (!base || !*base) {
    pc_log("battle: motion %d has no file name", n);
    return 0;
  }
  const char *prefix = "";
  if (unit_vave_kind(kind) && n >= 259) {
    prefix = bat_vave_prefix(kind);
    if (!prefix) {
      pc_log("battle: V.A.V.E. kind %d has no motion prefix; motion %d not read", kind, n);
      return 0;
    }
    if (n < 302) suffix = hand < 32 ? "l" : "r";
  }
  const int len = snprintf(buffer, DATA_NAME_BYTES, "data\\keldrosa\\mot\\%s%s%s.bin", prefix, base, suffix);
  if (len < 0 || (u32)len >= DATA_NAME_BYTES) {
    buffer[0] = '\0';
    return 0;
  }
  return len;
}

bool wears(const UnitPara *p, s32 accessory) {
  for (s16 a : p->accessory)
    if (a == accessory) return true;
  return false;
}

// The party pack a character wears now.
BatPcPack pc_variant(const UnitPara *p) {
  if (p->ST[7] & UNIT_ST7_TRANSFORM) return BAT_PC_TRANSFORM;
  if (p->ST[7] & UNIT_ST7_TRANSFORM2) return BAT_PC_TRANSFORM2;
  if (wears(p, COSTUME_ACCESSORY) && bat_pc_has_pack(p->id, BAT_PC_COSTUME)) return BAT_PC_COSTUME;
  if (bat_pc_has_pack(p->id, BAT_PC_EARLY) && MenuScenarioNoGet() < EARLY_SCENARIO) return BAT_PC_EARLY;
  return BAT_PC_PLAIN;
}

// A model's three files queued one after another from `dest` within
// `room`; the sizes of the three, false when one is refused.
bool queue_model(const char *base, u8 *dest, u32 room, u8 *missing, s32 sizes[3]) {
  char path[300];
  u8 *p = dest;
  for (int i = 0; i < 3; ++i) {
    snprintf(path, sizeof path, "%s%s", base, kModelExt[i]);
    const s32 size = file_size(path);
    const u32 used = (u32)(p - dest);
    if (!queue_sized(path, p, room - used, missing)) return false;
    sizes[i] = (s32)zgl_cd_round((u32)size);
    p += sizes[i];
  }
  return true;
}

void load_face(sObjWork *unit, s32 id, s32 cid, sUnitFileInfo *info, bool leader) {
  const s32 face = FACE_MODEL | cid;
  if (face == info->faceId) {
    printf("** dataUnitFileLoadFaceMdl: hit %d / %X\n", id, face);
  } else {
    info->faceId = face;
    info->faceMdl = info->faceJnt = nullptr;  // in the character pack
  }
  if (leader) {
    info->faceMdl = at(LEADER_FACE);
    info->faceJnt = at(LEADER_FACE_JNT);
  }
  sActor *body = unit_body(unit);
  sActor *f = dataChildActorCreate(face);
  if (f) {
    f->model = (LexModel *)info->faceMdl;
    f->texture = body->texture;
    f->joints = info->faceJnt;
  }
  unit_actor_set(unit, UNIT_ACT_FACE, f);
}

void load_body(sObjWork *unit, s32 id, sUnitFileInfo *info) {
  sActor *body = unit_body(unit);
  const UnitPara *p = unit_para(unit);
  const s32 cid = unitCidGet(unit);
  const bool leader = ld.leaderCid && id == ld.leaderUnitId && cid == ld.leaderCid;
  if (cid == 0) {
    pc_log("battle: kind %d has no model; not read", id);
    info->mdlId = 0;
    info->mdlMissing = 1;
  } else if (cid == info->mdlId && !info->mdlMissing) {
    printf("** dataUnitFileLoadMdl: hit %d / %X\n", id, cid);
  } else {
    info->mdlId = cid;
    info->mdlMissing = 0;
    info->mdlSize = info->texSize = info->jntSize = 0;
    const u32 room = mdl_top(info) - addr(info->mdl);
    if (leader) {
      info->tex = at(LEADER_TEX);
      info->jnt = at(LEADER_JNT);
      printf("** dataUnitFileLoadMdl: Leader %d\n", id);
    } else if (unit_enemy_kind(id) || unit_vave_kind(id)) {
      char base[MODEL_NAME_BYTES];
      s32 sizes[3] = {0, 0, 0};
      if (!bat_model_name(base, (u32)cid)) {
        pc_log("battle: model %#x of kind %d has no file name; not read", cid, id);
        info->mdlMissing = 1;
      } else if (queue_model(base, info->mdl, room, &info->mdlMissing, sizes)) {
        info->mdlSize = sizes[0];
        info->texSize = sizes[1];
        info->jntSize = sizes[2];
      }
      info->tex = info->mdl + info->mdlSize;
      info->jnt = info->tex + info->texSize;
      printf("** MDL read Size = %d\n", info->mdlSize + info->texSize + info->jntSize);
    } else {
      const BatPcPack variant = pc_variant(p);
      const char *name = bat_pc_pack(id, variant);
      char path[DATA_NAME_BYTES];
      if (!name || !*name || snprintf(path, sizeof path, "data\\keldrosa\\pc\\%s.bin", name) >= (int)sizeof path) {
        pc_log("battle: kind %d has no character pack name (variant %d); not read", id, (int)variant);
        info->mdlMissing = 1;
      } else {
        const s32 size = file_size(path);
        if (queue_sized(path, info->mdl, room, &info->mdlMissing)) info->mdlSize = (s32)zgl_cd_round((u32)size);
      }
      info->tex = info->jnt = nullptr;  // found in the pack at set-up
      printf("** MDL read Size = %d\n", info->mdlSize);
    }
  }
  // A character pack is no model: until its set-up splits it the body
  // draws nothing (the battle draws its actors while the reads land, and
  // the pack's header would be refused as a model every battle).
  const bool pack = !info->mdlMissing && !info->tex;  // as the set-up tells a pack
  body->model = pack ? nullptr : (LexModel *)info->mdl;
  body->texture = addr(info->tex);
  body->joints = info->jnt;
  ACT_initMotion(body);
  memset(bat_actor_mot(body), 0, sizeof(sBatActorMot));
  if (unit_character_kind(id)) load_face(unit, id, cid, info, leader);
}

// Where a weapon's files of `total` bytes go: below the lowest weapon of
// the slot's model area and above its body, or the special weapon's area.
u8 *weapon_place(const sUnitFileInfo *info, s32 slot, bool vave, u32 total, u32 *room) {
  if (!vave && slot == 2) {
    *room = SPECIAL_WPN_BYTES;
    return at(SPECIAL_WPN_AREA);
  }
  const u32 base = mdl_base(info), top_limit = mdl_top(info);
  u32 low = top_limit;
  for (s32 k = 0; k < UNIT_WPNS; ++k) {
    const sUnitFileWpn &w = info->wpn[k];
    const u32 m = addr(w.mdl);
    if (k != slot && w.id && m >= base && m < top_limit && m < low) low = m;
  }
  u32 bottom = addr(info->mdl) + (u32)(info->mdlSize + info->texSize + info->jntSize);
  if (addr(info->mdl) == kMdlArea[0] && info->tex == at(LEADER_TEX) && bottom < LEADER_END) bottom = LEADER_END;
  *room = total;
  return low >= bottom && low - bottom >= total ? at(low - total) : nullptr;
}

void read_weapon(s32 weapon, u16 wid, s32 slot, bool vave, sUnitFileInfo *info) {
  sUnitFileWpn &e = info->wpn[slot];
  u8 *missing = &info->wpnMissing[slot];
  e = {weapon, nullptr, 0, nullptr, 0, nullptr, 0};
  *missing = 0;
  char paths[3][300];
  s32 count = 1;
  if (bat_wpn_has_pack(weapon)) {
    const char *name = bat_wpn_pack(weapon);
    if (!name || !*name) {
      pc_log("battle: weapon %d has no pack name; not read", weapon);
      *missing = 1;
      return;
    }
    snprintf(paths[0], sizeof paths[0], "data\\keldrosa\\wpn\\%s.bin", name);
  } else {
    char base[MODEL_NAME_BYTES];
    if (!bat_model_name(base, wid)) {
      pc_log("battle: weapon %d's model %#x has no file name; not read", weapon, wid);
      *missing = 1;
      return;
    }
    for (int i = 0; i < 3; ++i) snprintf(paths[i], sizeof paths[i], "%s%s", base, kModelExt[i]);
    count = 3;
  }
  s32 size[3] = {0, 0, 0};
  u32 total = 0;
  for (s32 i = 0; i < count; ++i) {
    size[i] = file_size(paths[i]);
    if (size[i] < 0) {
      printf("** NBread: err %s\n", paths[i]);
      *missing = 1;
      return;
    }
    total += zgl_cd_round((u32)size[i]);
  }
  u32 room = 0;
  u8 *p = weapon_place(info, slot, vave, total, &room);
  if (!p) {
    pc_log("battle: weapon %d's %u bytes do not fit below the slot's other models; not read", weapon, total);
    printf("** NBread: err %s\n", paths[0]);
    *missing = 1;
    return;
  }
  u8 *const start = p;
  u8 **dest[3] = {&e.mdl, &e.tex, &e.jnt};
  s32 *sz[3] = {&e.mdlSize, &e.texSize, &e.jntSize};
  for (s32 i = 0; i < count; ++i) {
    if (!queue_sized(paths[i], p, room - (u32)(p - start), missing)) return;
    *dest[i] = p;
    *sz[i] = (s32)zgl_cd_round((u32)size[i]);
    p += *sz[i];
  }
  if (!vave && slot == 2) e.id = WID_NONE;  // the special weapon is read every time
  printf("** WEP read Size = %d\n", e.mdlSize + e.texSize + e.jntSize);
}

// A character pack's body (and face) split out; false when its offsets lie
// outside the file.
bool split_body(sObjWork *unit, sUnitFileInfo *info) {
  sActor *body = unit_body(unit), *face = unit_face(unit);
  u32 w[5];
  if (!pack_words(info->mdl, (u32)info->mdlSize, 2, face ? 5 : 3, w)) return false;
  body->model = (LexModel *)(info->mdl + w[0]);
  body->texture = addr(info->mdl + w[1]);
  body->joints = info->mdl + w[2];
  if (face) {
    face->model = (LexModel *)(info->mdl + w[3]);
    face->texture = body->texture;
    face->joints = info->mdl + w[4];
  }
  printf("** dataUnitFileLoad2Sub: Mdl Pack\n");
  return true;
}

// The unit's body could not be had: nothing of it is set up.
void no_body(sObjWork *unit, sUnitFileInfo *info) {
  pc_log("battle: unit %d has no body model; it keeps no models", unit_kind(unit));
  if (info) info->mdlId = 0;
  for (s32 w = UNIT_ACT_BODY; w <= UNIT_ACT_FACE; ++w) strip(unit_actor(unit, w));
}

void set_up_child(sActor *a) {
  ACT_allocMatrix(a, -1);
  ACT_setModelWrapper(a);
  a->update = ACT_updateDefault;
}

void set_up_weapons(sObjWork *unit, sUnitFileInfo *info) {
  const UnitPara *p = unit_para(unit);
  sActor *body = unit_body(unit);
  const s32 kind = p->id;
  for (s32 slot = 0; slot < UNIT_WPNS; ++slot) {
    const s32 weapon = p->weapon[slot];
    if (weapon <= 0) continue;
    if (own_motion_pack(weapon)) make_current(body, info, slot + 1);
    sActor *w = unit_weapon(unit, slot);
    if (!w || no_model(dataWidGet(weapon))) continue;
    if (info && info->wpnMissing[slot]) {
      info->wpn[slot].id = 0;
      strip(w);
      continue;
    }
    ACT_setArms(w, body, p->hand[slot], 0);
    set_up_child(w);
    if (tech_class(attack_tech(weapon)) != CLASS_BACKPACK && weapon != 12) w->flags &= ~ACT_F_HIDDEN;
    if (unit_enemy_kind(kind)) continue;
    if (unit_vave_kind(kind)) {
      w->packs[slot + 1] = body->packs[slot + 1];
      ACT_setMotion(w, (u32)(slot + 1) << 8 | VAVE_WEAPON_MOTION);
    } else {
      w->packs[0] = body->packs[0];
      ACT_setMotion(w, WEAPON_MOTION);
    }
  }
}

void standing_effect(sObjWork *unit) {
  UnitPara *p = unit_para(unit);
  const s32 kind = p->id;
  if (!unit_character_kind(kind) && !(kind >= 151 && kind <= 186)) return;
  if (p->ST[7] & (UNIT_ST7_TRANSFORM | UNIT_ST7_TRANSFORM2)) return;
  EffectRequest r;
  memset(&r, 0, sizeof r);
  r.actor = unit_body(unit);
  r.actorId = (s16)kind;
  r.eftNo = STANDING_EFFECT;
  if (EffectScheduler *s = sefCreateEffect2(&r)) {
    s->flags |= SEF_F_HOLD;
    p->effect = (s32)(uintptr_t)s;
  }
}

// The weapon slot a weapon special uses, or -1.
s32 special_slot(s32 tech) {
  if (dataTid2WepSp(tech)) return 2;
  return tech_class(tech) == CLASS_BACKPACK ? 1 : -1;
}

}  // namespace

extern "C" {

PC_OVL_BSS(01) sUnitFileInfo unitFileInfo[UNIT_FILE_SLOTS];

s32 dataFileLoad(const char *path, void *address, u32 area) {
  return data_file_load_size(path, address, area) >= 0 ? 1 : 0;
}

s32 dataFileLoadNB(const char *path, void *address, u32 area) {
  return queue_sized(path, (u8 *)address, area, nullptr) ? 1 : 0;
}

s32 dataNBreadCB(s32 event, s32 value) {
  if (ld.readCount == 0) return 0;
  NbRead &head = ld.reads[ld.readHead];
  if (event == ZGL_CD_EV_START) head.started = 1;
  if (event != ZGL_CD_EV_DONE) return 0;
  const NbRead r = head;
  ld.readHead = (ld.readHead + 1) % NB_READS;
  --ld.readCount;
  // Failed while reading, or never started: the file was not there.
  const s32 status = value < 0 ? -1 : !r.started ? -2 : ZGL_CD_EV_DONE;
  if (status < 0) {
    printf("** NBread: err %d\n", status);
    if (r.missing) *r.missing = 1;
  }
  if (!r.counted || ld.cdReqNum <= 0) return 0;
  if (--ld.cdReqNum == 0) printf("** NBread: end %d *\n", 0);
  return 0;
}

s32 dataCdSync(void) { return ld.cdReqNum; }

void dataCdSyncClear(void) {
  ld.cdReqNum = 0;
  // Reads still in flight belong to an earlier battle: they end uncounted.
  for (NbRead &r : ld.reads) r.counted = 0, r.missing = nullptr;
}

void dataFileInfoInit(void) {
  memset(unitFileInfo, 0, sizeof unitFileInfo);
  for (s32 k = 0; k < UNIT_FILE_SLOTS; ++k) {
    sUnitFileInfo &i = unitFileInfo[k];
    i.mdl = i.tex = i.jnt = at(kMdlArea[k]);
    i.mot[0].adr = at(kMotArea[k]);
    i.mot[4].adr = at(MOT4_AREA);
  }
}

void dataBattleInit(void) {
  dataFileInfoInit();
  for (UnitPara &p : playerData) p.id = 0;
  for (UnitPara &p : enemyData) p.id = 0;
}

sUnitFileInfo *dataUnitFileGet(sObjWork *, s32 id) {
  sUnitFileInfo *i = take_slot(id);
  if (!i) printf("** dataUnitFileLoad: err\n");
  return i;
}

void dataFileInfoInitChg(sObjWork *, s32 id) {
  sUnitFileInfo *i = take_slot(id);
  if (!i) {
    printf("** dataFileInfoInitChg: err\n");
    return;
  }
  i->mdlId = 0;
  for (s32 m = 1; m <= 3; ++m) i->mot[m].no = 0;
  for (sUnitFileWpn &w : i->wpn) w.id = 0;
}

s32 dataUnitFileLoad(sObjWork *unit, s32 id) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p || !unit_body(unit)) return 0;
  sUnitFileInfo *info = dataUnitFileGet(unit, id);
  if (!info) return 0;
  if (ld.leaderUnitId && id == ld.leaderUnitId && p->id != id) dataLeaderCidReset();
  load_body(unit, id, info);
  for (s32 slot = 0; slot < UNIT_WPNS; ++slot) {
    const s32 weapon = p->weapon[slot];
    if (weapon > 0 && tech_class(attack_tech(weapon)) != CLASS_BACKPACK) dataUnitFileLoadWep(unit, weapon, slot, info);
  }
  dataUnitFileLoadMot(unit, id, 0, info);
  for (s32 slot = 0; slot < UNIT_WPNS; ++slot)
    if (own_motion_pack(p->weapon[slot]))
      dataUnitFileLoadMot(unit, tech_motion(attack_tech(p->weapon[slot])), slot + 1, info);
  return 1;
}

s32 dataUnitFileLoadWep(sObjWork *unit, s32 weapon, s32 slot, sUnitFileInfo *info) {
  if (!unit || !info || slot < 0 || slot >= UNIT_WPNS || weapon <= 0) return 0;
  const u16 wid = dataWidGet(weapon);
  if (no_model(wid)) return 0;
  const bool vave = unit_vave_kind(unit_kind(unit));
  sUnitFileWpn &e = info->wpn[slot];
  if (weapon == e.id && !info->wpnMissing[slot]) {
    printf("** dataUnitFileLoadWep: hit %d / %X\n", weapon, wid);
  } else if ((vave || slot < 2) && dataWpnLRChk(unit, weapon, slot, info)) {
    e = info->wpn[0];
    info->wpnMissing[slot] = info->wpnMissing[0];
  } else {
    read_weapon(weapon, wid, slot, vave, info);
  }
  sActor *a = dataChildActorCreate(wid);
  if (a) {
    a->model = (LexModel *)e.mdl;
    a->texture = addr(e.tex);
    a->joints = e.jnt;
    a->draw_flags |= ACT_D_NO_CLIP;  // drawn with model clipping
  }
  unit_actor_set(unit, UNIT_ACT_WEAPON + slot, a);
  printf("** wpnActot=%X %d\n", addr(a), slot);
  return 1;
}

s32 dataUnitFileLoadMot(sObjWork *unit, s32 n, s32 entry, sUnitFileInfo *info) {
  if (!unit || !info || entry < 0 || entry >= UNIT_MOTS) return 0;
  sActor *body = unit_body(unit);
  sUnitFileMot &m = info->mot[entry];
  if (entry != 4 && n != 0 && n == m.no && !info->motMissing[entry]) {
    printf("** dataUnitFileLoadMot: hit %d / %X\n", n, addr(m.adr));
    set_pack(body, entry, m);
    return 1;
  }
  char path[DATA_NAME_BYTES];
  if (!dataMotNameGet(path, unit, n, entry >= 1 && entry <= 3 ? entry - 1 : 0)) {
    printf("** FPK data nothing!\n");
    return 0;
  }
  const s32 size = file_size(path);
  const u32 rounded = size >= 0 ? zgl_cd_round((u32)size) : 0;
  u8 *dest = m.adr;
  u32 room = MOT4_BYTES;
  const u32 base = kMotArea[slot_index(info)];
  if (entry != 4) {
    // Entry 0 at the bottom of the area, entries 1-3 down from its top.
    u32 low = mot_top(info);
    for (s32 k = 1; k <= 3; ++k)
      if (k != entry && info->mot[k].no && addr(info->mot[k].adr) < low) low = addr(info->mot[k].adr);
    if (entry == 0) {
      dest = at(base);
      room = low - base;
    } else {
      const u32 bottom = info->mot[0].no ? base + (u32)info->mot[0].size : base;
      room = low > bottom ? low - bottom : 0;
      dest = at(low - (rounded < room ? rounded : room));
    }
  }
  if (!queue_sized(path, dest, room, &info->motMissing[entry])) {
    if (entry != 4) m.no = 0;
    return 0;
  }
  m.adr = dest;
  m.size = (s32)rounded;
  if (entry != 4) m.no = n;
  set_pack(body, entry, m);
  printf("** MOT read Size = %d %d\n", m.size, entry);
  return 1;
}

void dataUnitFileLoad2(sObjWork *unit) {
  printf("** dataUnitFileLoad2 %X\n", addr(unit));
  dataUnitFileLoad2Sub(unit);
  if (!unit) return;
  // Pushed as a command, so the unit is busy until it stands: the first
  // turn's commands wait for the battle start to play out.
  const s32 c[OBJ_CMD_WORDS] = {CMD_BTST, (unit->flags & UNIT_F_ENEMY) ? rnd(BTST_DELAY_MAX) : 0, 0, 0, 0};
  unitCmdSet(unit, c);
}

void dataUnitFileLoad2Sub(sObjWork *unit) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  sActor *body = unit ? unit_body(unit) : nullptr;
  if (!p || !body) return;
  sUnitFileInfo *info = slot_of(p->id);
  const s32 kind = p->id;
  if (!info || info->mdlMissing || (!body->texture && !split_body(unit, info))) {
    no_body(unit, info);
    dataSndSeRegLoad2(unit);
    return;
  }
  for (s32 slot = 0; slot < UNIT_WPNS; ++slot) {
    sActor *w = unit_weapon(unit, slot);
    if (!w || w->texture || info->wpnMissing[slot]) continue;
    printf("** dataUnitFileLoad2Sub: Wpn Pack\n");
    dataPackWpnMdl2(w);
  }
  ACT_allocMatrix(body, -1);
  ACT_setModelWrapper(body);
  if (unit_character_kind(kind)) ACT_setHand(body, 0);
  make_current(body, info, 0);
  if (sActor *face = unit_face(unit)) {
    ACT_setFace(face, body, 0);
    set_up_child(face);
    face->packs[0] = body->packs[0];
    face->flags &= ~ACT_F_HIDDEN;
    ACT_setMotion(face, FACE_MOTION);
  }
  set_up_weapons(unit, info);
  standing_effect(unit);
  dataSndSeRegLoad2(unit);
}

s32 dataUnitFileLoadMotSp(sObjWork *unit, s32 n, s32 pack) {
  sUnitFileInfo *info = slot_of(unit_kind(unit));
  return info ? dataUnitFileLoadMot(unit, n, pack, info) : 0;
}

void dataUnitFileLoadMotSp2(sObjWork *unit, s32, s32 pack, s32 slot, s32 kind) {
  sActor *body = unit ? unit_body(unit) : nullptr;
  if (!body || pack < 0 || pack >= UNIT_MOTS) return;
  make_current(body, slot_of(unit_kind(unit)), pack);
  const s32 first = kind == 5 ? 0 : slot, last = kind == 5 ? 1 : slot;
  for (s32 s = first; s <= last; ++s) {
    if (s < 0 || s >= UNIT_WPNS) continue;
    if (sActor *w = unit_weapon(unit, s)) w->packs[pack] = body->packs[pack];
  }
}

void dataLeaderChk(const sUnitEntry *party) {
  ld.leaderCid = ld.leaderUnitId = 0;
  const sPartyData *pd = PartyDataGet();
  if (!party || !pd || !pd->leader_id) return;
  // Party units take the file slots in their order.
  s32 fileSlot = 0;
  for (s32 i = 0; i < 3; ++i) {
    const s32 id = party[i].id;
    if (id == 0) continue;
    const s32 k = fileSlot++;
    const UnitPara *o = id >= 1 && id <= BAT_UNIT_KINDS ? &orgData[id - 1] : nullptr;
    if ((o && wears(o, COSTUME_ACCESSORY)) || dataCidGet(id) != pd->leader_id) continue;
    u8 *m = unitFileInfo[0].mdl;
    unitFileInfo[0].mdl = unitFileInfo[0].tex = unitFileInfo[0].jnt = unitFileInfo[k].mdl;
    unitFileInfo[k].mdl = unitFileInfo[k].tex = unitFileInfo[k].jnt = m;
    ld.leaderCid = pd->leader_id;
    ld.leaderUnitId = id;
    return;
  }
}

s32 dataLeaderCidGet(void) { return ld.leaderCid; }

void dataLeaderCidReset(void) { ld.leaderCid = ld.leaderUnitId = 0; }

void dataLeaderReload(void) {
  const sPartyData *pd = PartyDataGet();
  if (ld.leaderCid && pd && pd->leader_id != ld.leaderCid) printf("dataLeaderReload\n");
}

void dataEnemyMdlChk(const sThinkEnemy *monsters) {
  if (!monsters) return;
  for (s32 i = 0; i < 3; ++i) {
    const s32 id = monsters[i].unit.id;
    if (id == 0) return;
    const s32 cid = unit_enemy_kind(id) ? dataCidGet(id) : 0;
    const s32 r = cid ? GameResourceSearch(RES_KIND_MODEL, cid) : -1;
    if (r < 0 || r >= GAME_RESOURCE_SLOTS) continue;
    const GameResourceSlot &s = GameResource[r];
    const u32 start = (u32)s.address, end = start + (u32)s.size;
    if (s.size < 16 || end < start || !zgl_game_memory(at(start), (u32)s.size)) continue;
    const u32 mdl = word(at(start), 0), tex = word(at(start), 1), jnt = word(at(start), 2);
    if (!(mdl > start && mdl < tex && tex < jnt && jnt < end) || mdl % 16) continue;
    const u32 bytes = (end - mdl + 15u) & ~15u;
    printf("** src %X,%X,%X %d\n", mdl, tex, jnt, (s32)bytes);
    sUnitFileInfo &f = unitFileInfo[3 + i];
    if (bytes > ENEMY_MDL_BYTES || !zgl_game_memory(at(mdl), bytes) || (f.unitId && f.unitId != id)) {
      pc_log("battle: the field's model %#x (%u bytes) does not fit file slot %d; read instead", cid, bytes, 3 + i);
      continue;
    }
    f.unitId = id;
    f.mdlId = cid;
    f.mdlMissing = 0;
    f.tex = f.mdl + (tex - mdl);
    f.jnt = f.mdl + (jnt - mdl);
    f.mdlSize = (s32)bytes;
    f.texSize = f.jntSize = 0;
    const s32 units = (s32)(bytes / 16);
    if (addr(f.mdl) < mdl)
      zglMemCopy16(f.mdl, at(mdl), units);
    else
      zglMemCopy16b(f.mdl + bytes - 16, at(mdl) + bytes - 16, units);
    printf("** dst %X,%X,%X\n", addr(f.mdl), addr(f.tex), addr(f.jnt));
    printf("** enemy Mdl found %d\n", i);
    return;
  }
}

s32 dataFileLoadWepSp(sObjWork *unit, s32 tech) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  sUnitFileInfo *info = p ? slot_of(p->id) : nullptr;
  if (!info) return 0;
  if (const BatWepSp *r = dataTid2WepSp(tech)) {
    p->weapon[2] = r->weapon;
    p->hand[2] = (u8)r->hand;
    dataUnitFileLoadWep(unit, r->weapon, 2, info);
    return 1;
  }
  if (tech_class(tech) != CLASS_BACKPACK) return 0;
  dataUnitFileLoadWep(unit, p->weapon[1], 1, info);
  return 1;
}

s32 dataFileLoadWepSp2(sObjWork *unit, s32 tech) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  const s32 slot = p ? special_slot(tech) : -1;
  if (slot < 0) return 0;
  sActor *w = unit_weapon(unit, slot);
  sUnitFileInfo *info = slot_of(p->id);
  if (!w) return 1;
  if (!info || info->wpnMissing[slot]) {
    strip(w);
    return 1;
  }
  if (!w->texture) dataPackWpnMdl2(w);
  const s32 weapon = p->weapon[slot];
  if (weapon < 13 || weapon > 16) ACT_setArms(w, unit_body(unit), p->hand[slot], 0);
  set_up_child(w);
  return 1;
}

void dataFileLoadWepSpEnd(sObjWork *unit, s32 tech) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  const s32 slot = p ? special_slot(tech) : -1;
  if (slot < 0) return;
  ACT_dispose(unit_weapon(unit, slot));
  unit_actor_set(unit, UNIT_ACT_WEAPON + slot, nullptr);
  if (slot == 2) {
    p->weapon[2] = 0;
    p->hand[2] = 0;
  }
}

s32 dataDefWpnGet(sObjWork *) { return 0; }

s32 dataWpnLRChk(sObjWork *, s32 weapon, s32 slot, const sUnitFileInfo *info) {
  return slot == 1 && info && weapon > 0 && weapon == info->wpn[0].id ? 1 : 0;
}

sActor *dataChildActorCreate(s32 model) {
  sActor *a = ACT_create(-1, model);
  if (!a) {
    printf("** dataChildActorCreate: err\n");
    return nullptr;
  }
  ACT_initMotion(a);
  a->update = nullptr;
  a->pre_draw = nullptr;
  a->flags = CHILD_FLAGS;
  return a;
}

void dataPackWpnMdl2(sActor *actor) {
  if (!actor) return;
  u8 *pack = (u8 *)actor->model;
  u32 w[3];
  if (!pack_words(pack, pack_size(pack), 2, 3, w)) {
    pc_log("battle: weapon pack at %#x: its offsets lie outside it; no model", addr(pack));
    strip(actor);
    return;
  }
  actor->model = (LexModel *)(pack + w[0]);
  actor->texture = addr(pack + w[1]);
  actor->joints = pack + w[2];
}

u8 *dataFpkAdrGet(u8 *pack) {
  u32 w;
  return pack_words(pack, pack_size(pack), 2, 1, &w) ? pack + w : nullptr;
}

void dataMotAdrSet(sActor *actor, s32 pack) {
  if (!actor || pack < 0 || pack >= UNIT_MOTS) return;
  sBatActorMot *m = bat_actor_mot(actor);
  u8 *file = (u8 *)actor->packs[pack];
  const u32 size = m->fileSize[pack];
  if (!file || !size) return;  // none, or made current already
  u32 w[2];
  if (!pack_words(file, size, 2, 2, w)) {
    pc_log("battle: motion pack at %#x: its offsets lie outside its %u bytes; skipped", addr(file), size);
    forget_pack(actor, pack);
    return;
  }
  actor->packs[pack] = file + w[0];
  m->event[pack] = file + w[1];
  m->eventSize[pack] = size - w[1];
  m->fileSize[pack] = 0;
}

s32 dataMotNameGet(char *buffer, const sObjWork *unit, s32 n, s32 slot) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  const s32 hand = p && slot >= 0 && slot < UNIT_WPNS ? p->hand[slot] : 0;
  return mot_name(buffer, p ? p->id : 0, hand, n);
}

s32 dataMotNameGetMenu(char *buffer, s32 kind, s32 slot) {
  buffer[0] = '\0';
  const UnitPara *p = dataUnitOrgGet(kind);
  if (!p || slot < 0 || slot >= UNIT_WPNS) return 0;
  return mot_name(buffer, kind, p->hand[slot], tech_motion(attack_tech(p->weapon[slot])));
}

u32 dataXtxAdrGet(s32 i) {
  if (i < 0 || i >= 19) {
    printf("** dataXtxAdrGet: err %d\n", i);
    return 0;
  }
  return kXtxAdr[i];
}

const sXtxFile *dataXtxFileGet(s32 i) { return i >= 0 && i <= 3 ? &kXtxFiles[i] : nullptr; }

void dataXtxLoad(void) {
  for (s32 i = 0; kXtxFiles[i].path; ++i) dataFileLoadNB(kXtxFiles[i].path, at(kXtxFiles[i].address), kXtxRoom[i]);
}

u8 *dataThinkAdrGet(void) { return ld.thinkBuf; }

s32 dataThinkLoad(s32 n) {
  char path[DATA_NAME_BYTES];
  if (n < 0 || n >= 100) return 0;
  snprintf(path, sizeof path, "data\\keldrosa\\think\\think%03d.bin", n);
  return dataFileLoad(path, ld.thinkBuf, THINK_BUF_BYTES);
}

s32 dataThinkFileLoad(s32 map) {
  const s32 n = thinkMapGet(map);
  if (n < 0 || !dataThinkLoad(n)) return 0;
  thinkNoSet(n);
  return 1;
}

s32 dataThinkDataSet(s32 map, const void *data) {
  const s32 n = thinkMapGet(map);
  if (n < 0 || !data) return 0;
  if (!zgl_game_memory(data, THINK_BUF_BYTES)) {
    pc_log("battle: the think data of map %d at %#x lie outside game memory; not taken", map, addr(data));
    return 0;
  }
  memcpy(ld.thinkBuf, data, THINK_BUF_BYTES);
  thinkNoSet(n);
  return 1;
}

void dataMapLoad(s32 map) {
  if (map < 0 || map >= 100) {
    printf("** dataMapLoad: err -> %d\n", map);
    return;
  }
  char path[DATA_NAME_BYTES];
  snprintf(path, sizeof path, "data\\keldrosa\\map\\map%03d.bin", map);
  const s32 size = file_size(path);
  ld.mapSize = size > 0 ? (u32)size : 0;
  queue_sized(path, at(MAP_LOAD_ADDRESS), MAP_BYTES, &ld.mapMissing);
}

u8 *dataMapLoadAdrGet(void) { return at(MAP_LOAD_ADDRESS); }

u8 *dataMapCameraAdrGet(void) {
  u32 w;
  if (ld.mapMissing || !pack_words(at(MAP_LOAD_ADDRESS), ld.mapSize, 4, 1, &w)) return nullptr;
  return at(MAP_LOAD_ADDRESS) + w;
}

u16 dataPadRead(s32 kind) {
  const sPadButtons &b = PadData[0].word2;
  return battlePadWord(kind, b.held, b.pressed, b.repeat);
}

}  // extern "C"

bool bat_model_name(char *buffer, u32 model) {
  buffer[0] = '\0';
  RES_GetMdlFileName(buffer, model);
  return buffer[0] != '\0';
}

u32 data_map_size(void) { return ld.mapMissing ? 0 : ld.mapSize; }

void battle_load_pending_for_tests(s32 reads) { ld.cdReqNum = reads; }

void battle_map_set_for_tests(const void *bytes, u32 length) {
  const u32 n = length < MAP_BYTES ? length : MAP_BYTES;
  if (n) memcpy(at(MAP_LOAD_ADDRESS), bytes, n);
  ld.mapSize = n;
  ld.mapMissing = 0;
}

void battle_load_forget_env_for_tests(void) { env = LoadEnv{}; }
