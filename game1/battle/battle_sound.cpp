// Battle sound. Banks are disc data: a bank is handed to the driver only
// when its blocks carry their marks and lie inside the file as read.
#include "game1/battle/battle_sound.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/calc.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/effect/effect_res.h"
#include "game1/engine/cd.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "common/formats/table_rows.h"
#include "game1/menu/menu_data.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Names a unit's sound file, queues its read into a fixed memory area, finds the sequence and wave
// blocks once it is read, and hands them to a driver bank to be played. The work comes in steps: a
// load call fills a bank record, its "2" partner sets the block pointers after the read,
// sndSeTrans checks and sends, and sndSePlay starts the sound. sndSeTransPlay joins the last two
// with a task that waits for the transfer. These three globals carry the records between steps;
// sndInit must run first, since it gives them their addresses.
PC_OVL_BSS(01) sSndSeReg sndSeRegDat[SND_REG_ENTRIES];
PC_OVL_BSS(01) sSndSeDat sndSeDat;
PC_OVL_BSS(01) sSndMuDat sndMuDat;
}

namespace {

// Row i of REG_AREA goes with row i of REG_ROOM, and each area ends where the next begins:
// 0x1914000 + 0x50000 = 0x1964000. Changing one room means moving every area behind it.
constexpr u32 REG_AREA[SND_REG_ENTRIES] = {0x1914000, 0x1964000, 0x19B4000, 0x1A04000, 0x1A59000, 0x1AAE000};
constexpr u32 REG_ROOM[SND_REG_ENTRIES] = {0x50000, 0x50000, 0x50000, 0x55000, 0x55000, 0x55000};
constexpr u32 CUR_AREA = 0x1B4E000, CUR_ROOM = 0x50000;
// The music's sequence and jingle, then its waves; the waves run on into the
// unit banks' areas, which are read only after the music has been sent.
constexpr u32 MU_AREA = 0x1904000, MU_END = CUR_AREA;
// Block marks as le32 reads them, lowest byte first: the bytes "seds" give 0x73646573.
constexpr u32 SEDS = 0x73646573, SWDM = 0x6D647773, SMDM = 0x6D646D73;
constexpr s32 SYS_SOUNDS = 37;
constexpr s32 MU_VOLUME = 127, MU_FADE = 2000;

const char *const SED_DIR = "data\\keldrosa\\snd\\sed\\";
const char *const SMD_DIR = "data\\keldrosa\\snd\\smd\\";

// The release disc's data: the short code of each party character kind
// (1-16), which names its sound files and, with "_bst" and "_bed", its
// voices. Kinds 4, 8, 9 and 11-16 have none. Kinds without a code play no
// sound of their own.
const char *const kPartyCode[16] = {};

// The V.A.V.E. kinds 17-32.
const char *const kVaveBase[16] = {"VX_01", "VX_02", "VX_03", "VX_04", nullptr, "VX_06", nullptr, "AG_02",
                                   nullptr, "AG_04", "AG_05", nullptr, nullptr, nullptr, nullptr, nullptr};

// The release disc's data: the base names of enemy kinds 33-193 (a family
// code and three digits each; 33 and the empty rows have none).
const char *const kEnemyBase[161] = {};

// Start and end voice rules of the party kinds: the kind and eight
// condition codes (0 never).
struct VoiceRule {
  s16 kind;
  // The position of a code is the voice digit less one, so reordering a row changes which file is
  // played. Unlisted places are zero and are skipped.
  u8 code[8];
};
const VoiceRule kStartRules[] = {
    {1, {1, 1, 1, 1, 9}},          {2, {1, 1, 3, 6, 9}},    {3, {1, 1, 1, 2, 6, 10, 12, 9}},
    {5, {1, 1, 1, 11, 9}},         {6, {1, 1, 1, 5, 11, 9}}, {7, {1, 1, 1, 12, 10, 9}},
};
const VoiceRule kEndRules[] = {
    {1, {1, 1, 1, 7}}, {2, {1, 1, 3, 7, 8}}, {3, {1, 1, 1, 7, 8}},
    {5, {1, 1, 1, 7}}, {6, {1, 1, 1, 4, 7}}, {7, {1, 1, 1, 7}},
};

// Play objects: the waiting transfer's sound, in the object's own words.
struct PlayWait {
  sObjWork *unit;
  s32 k, n;  // k < 0: the music
  s32 frames;
};
// The wait's state lives inside the task object itself, so a larger PlayWait would overrun it.
static_assert(sizeof(PlayWait) <= sizeof(((sObjTask *)nullptr)->own));

struct SoundState {
  // The unit id holding each damage bank, 0 for a free one. The busy flag beside it is set when
  // the bank's sound starts, and only sndInit2 clears it.
  s32 dmgOwner[SND_DMG_BANKS];
  s32 dmgBusy[SND_DMG_BANKS];
  s32 ctrlId;
  bool noVoiceTold[16];
};
PC_OVL_BSS(01) SoundState ss;

u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
u32 addr(const void *p) { return (u32)(uintptr_t)p; }
u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
u32 round2048(u32 n) { return (n + 2047) & ~2047u; }

bool is_enemy(const sObjWork *u) { return u && (u->flags & UNIT_F_ENEMY); }

void lower(char *s) {
  for (; *s; ++s) *s = (char)tolower((unsigned char)*s);
}

// The effect name of technique `tech` ("" without one).
const char *tech_effect_name(s32 tech) {
  // Bytes 22 and 23 of a technique record hold its effect number, low byte first and signed.
  const u8 *t = tech > 0 ? dataTecGet(tech) : nullptr;
  if (!t) return "";
  const char *n = sefGetEffectName((s16)(t[22] | t[23] << 8));
  return n ? n : "";
}

// Leaves adr alone: callers set the address first and still need it after the clear.
void bank_clear(sSndBank &b) {
  b.kind = 0;
  b.size = 0;
  b.sed = b.swd = nullptr;
}

// The blocks at the two offsets, when both lie inside the bank's file.
bool bank_blocks(sSndBank &b, u32 seqOff, u32 wavOff) {
  // Offsets come from the file, so they are compared by subtraction, which cannot wrap as offset +
  // 16 could. The 16 bytes cover the mark and the size word that sndSeTrans reads at byte 8. On
  // failure the old pointers stay, so callers must clear the bank or leave its kind 0.
  const u32 size = (u32)b.size;
  if (seqOff >= size || wavOff >= size || size - seqOff < 16 || size - wavOff < 16) return false;
  b.sed = b.adr + seqOff;
  b.swd = b.adr + wavOff;
  return true;
}

// A single-bank file: its blocks from words 2 and 3.
bool bank_single(sSndBank &b) {
  if (!b.adr || b.size < 16) return false;
  return bank_blocks(b, le32(b.adr + 8), le32(b.adr + 12));
}

sSndSeReg *reg_of(s32 id) {
  // Id 0 marks a free entry, so it must never match as a unit.
  if (id <= 0) return nullptr;
  for (sSndSeReg &r : sndSeRegDat)
    if (r.id == id) return &r;
  return nullptr;
}

// Looking up a slot also claims it: the first three ids that ask after sndInit2 get slots 0, 1 and
// 2, and a repeated id gets its own slot back. The search for an owner must finish before a free
// slot is taken, or one id could hold two.
s32 damage_slot(s32 id) {
  for (s32 i = 0; i < SND_DMG_BANKS; ++i)
    if (ss.dmgOwner[i] == id) return i;
  for (s32 i = 0; i < SND_DMG_BANKS; ++i)
    if (ss.dmgOwner[i] == 0) {
      ss.dmgOwner[i] = id;
      return i;
    }
  return 0;  // shared with slot 0's owner
}

// The record kind k is sent from, or null.
sSndBank *bank_of(sObjWork *unit, s32 k) {
  // Kinds the unit keeps loaded come from its registered entry; everything else must be in the one
  // current bank. A unit that has such a kind but was not registered gets null, not the current
  // bank.
  if (sndSeRegChk(unit, k)) {
    sSndSeReg *r = reg_of(unit_kind(unit));
    const s32 i = sndConvRegNo(k);
    return r && i >= 0 ? &r->bank[i] : nullptr;
  }
  return &sndSeDat.bank;
}

// An engine result as the driver's: none is -1.
s32 sent(s32 r) { return r == ZGL_SOUND_NONE ? -1 : r; }

s32 play_wait(sTask *task) {
  PlayWait *w = (PlayWait *)obj_task(task)->own;
  // Nonzero means the transfer is still running, so the task stays and tries again next frame.
  // After SND_WAIT_FRAMES tries it gives up silently but for the log, and removes itself either
  // way.
  if (TsdSpuDmaCompleted(0)) {
    if (++w->frames < SND_WAIT_FRAMES) return 0;
    pc_log("battle: sound transfer still running after %d frames: sound %d of kind %d not played", SND_WAIT_FRAMES,
           w->n, w->k);
  } else if (w->k < 0) {
    sndMuPlay();
  } else {
    sndSePlay(w->unit, w->k, w->n);
  }
  objRemovePure(task);
  return 0;
}

void start_wait(sObjWork *unit, s32 k, s32 n) {
  sTask *t = objEntryPure(play_wait);
  // Without a free task the sound is not played, though its data has been sent.
  if (!t) return;
  PlayWait *w = (PlayWait *)obj_task(t)->own;
  *w = {unit, k, n, 0};
}

bool in_party(s32 kind) {
  for (s32 i = 0; i < 3; ++i) {
    const UnitPara *p = unitTbl[i] ? unit_para(unitTbl[i]) : nullptr;
    // A member's partner counts as present too, so a kind can be found without having a place of
    // its own in unitTbl.
    if (p && (p->id == kind || (p->partner && p->partner->id == kind))) return true;
  }
  return false;
}

bool party_dead() {
  for (s32 i = 0; i < 3; ++i)
    if (unitTbl[i] && unit_para(unitTbl[i]) && (unitTbl[i]->flags & UNIT_F_DEAD)) return true;
  return false;
}

template <typename F>
bool set_holds(F f) {
  // The enemy set ends at its first id 0 or after THINK_SET_ENEMIES rows; a missing set holds
  // nothing.
  const sThinkEnemy *set = thinkMonsTblGet(monsSetNoGet());
  for (s32 i = 0; set && i < THINK_SET_ENEMIES && set[i].unit.id; ++i)
    if (f((s32)set[i].unit.id)) return true;
  return false;
}

bool voice_code(s32 code, sObjWork *unit) {
  const UnitPara *p = unit_para(unit);
  // Codes up to 6 only add a voice to the draw; snd_voice_digit lets a code above 6 override the
  // draw. A new code's number therefore also decides its priority.
  switch (code) {
    case 1: return true;
    case 2: return in_party(2);
    case 3: return in_party(3);
    case 4: return p && (p->ST[7] & (UNIT_ST7_TRANSFORM | UNIT_ST7_TRANSFORM2));
    case 5: return dataEtherLearnGet(6, 43) || dataEtherLearnGet(6, 46);
    case 6:
      return in_party(2) && MenuScenarioNoGet() > 9 && set_holds([](s32 id) {
               const u8 *r = dataUnitInitGet(id);
               return r && ((r[28] | r[29] << 8) & 0x2000);
             });
    case 7: return p && !is_enemy(unit) && p->HP < p->HPMAX / 5;
    case 8: return party_dead();
    case 9: return set_holds([](s32 id) { return id >= 151 && id <= 186; });
    case 10: return set_holds([](s32 id) { return id == 162; });
    case 11: return set_holds([](s32 id) { return id == 170; });
    case 12: return set_holds([](s32 id) { return id == 172; });
  }
  return false;
}

const VoiceRule *voice_rule(s32 kind, s32 k) {
  // Any k other than SND_KIND_START is treated as the end voice. The loop's 6 is the length of
  // both tables and must grow with them.
  const VoiceRule *rules = k == SND_KIND_START ? kStartRules : kEndRules;
  for (s32 i = 0; i < 6; ++i)
    if (rules[i].kind == kind) return &rules[i];
  return nullptr;
}

// Sends a music file's block unless it lacks its mark.
bool music_ok(const u8 *p, s32 size, u32 mark, const char *what) {
  if (p && size >= 16 && le32(p) == mark) return true;
  printf("** sndMuTrans: err %s\n", what);
  return false;
}

// The music with its waves (jingle 0) or the jingle alone to the driver;
// false when the blocks lack their marks.
bool music_send(s32 jingle) {
  if (jingle) {
    if (!music_ok(sndMuDat.jingle, sndMuDat.jingleSize, SMDM, "jingle")) return false;
    zglSoundSendSmd(sndMuDat.jingle);
    return true;
  }
  // Both blocks are checked before either is sent, so the driver never gets new waves without
  // their sequence.
  if (!music_ok(sndMuDat.seq, sndMuDat.seqSize, SMDM, "music") ||
      !music_ok(sndMuDat.wave, sndMuDat.waveSize, SWDM, "waves"))
    return false;
  zglSoundSendSwd(sndMuDat.wave, -1);
  zglSoundSendSmd(sndMuDat.seq);
  return true;
}

// Queues one music file at `a`; its size, 0 when it is not queued.
s32 music_load(const char *name, const char *ext, u32 a) {
  char path[DATA_NAME_BYTES];
  snprintf(path, sizeof path, "%s%s%s", SMD_DIR, name, ext);
  const s32 size = zglCdGetFileSize(path);
  // Wipes the place of the mark before the read is queued. If the read fails, music_ok finds zeros
  // there and not the mark of an earlier file.
  memset(at(a), 0, 16);
  // The rounded size is tested because reads are laid out in 2,048-byte steps: 5,000 bytes take
  // 6,144.
  if (size <= 0 || a + round2048((u32)size) > MU_END || !dataFileLoadNB(path, at(a), MU_END - a)) return 0;
  return size;
}

}  // namespace

s32 snd_voice_digit(sObjWork *unit, s32 k) {
  const s32 kind = unit_kind(unit);
  const VoiceRule *r = voice_rule(kind, k);
  if (!r) return 0;
  s32 cand[8], n = 0;
  for (s32 i = 0; i < 8; ++i) {
    const s32 code = r->code[i];
    if (!code || !voice_code(code, unit)) continue;
    // The first code above 6 that holds throws out the candidates so far and ends the search. For
    // kind 3 at the start, enemy 162 satisfies code 10 in sixth place, giving digit 6; code 9
    // would hold as well but stands later. With no such enemy the draw is among digits 1 to 3,
    // plus 4 and 5 if codes 2 and 6 hold.
    if (code > 6) {
      cand[0] = i + 1;
      n = 1;
      break;
    }
    cand[n++] = i + 1;
  }
  return n ? cand[rnd(n - 1)] : 0;
}

s32 snd_damage_owner(s32 slot) { return slot >= 0 && slot < SND_DMG_BANKS ? ss.dmgOwner[slot] : 0; }
s32 snd_damage_busy(s32 slot) { return slot >= 0 && slot < SND_DMG_BANKS ? ss.dmgBusy[slot] : 0; }

extern "C" {

// Resets every record, so banks loaded earlier count as absent afterwards. Only the first bank of
// each entry gets an address here; dataSndSeRegLoad places the others.
void sndInit(void) {
  for (s32 i = 0; i < SND_REG_ENTRIES; ++i) {
    sndSeRegDat[i] = {};
    sndSeRegDat[i].bank[0].adr = at(REG_AREA[i]);
  }
  sndSeDat = {};
  sndSeDat.bank.adr = at(CUR_AREA);
  sndMuDat = {};
  sndMuDat.seq = at(MU_AREA);
  memset(ss.noVoiceTold, 0, sizeof ss.noVoiceTold);
  sndInit2();
}

// Frees the damage slots and their busy flags. Without this call a damage sound that has played
// once could neither be sent nor played again.
void sndInit2(void) {
  memset(ss.dmgOwner, 0, sizeof ss.dmgOwner);
  memset(ss.dmgBusy, 0, sizeof ss.dmgBusy);
  ss.ctrlId = 0;
}

const char *sndUnitSeBaseNamePc(s32 id) {
  const char *n = table_row_text("se_base", id);
  // A "se_base" table row wins over the built-in names. Below it each range has its own index
  // base: id 18 reads kVaveBase[1], "VX_02".
  if (n) return n;
  if (unit_character_kind(id)) n = kPartyCode[id - 1];
  else if (unit_vave_kind(id)) n = kVaveBase[id - 17];
  else if (id >= 33 && id <= 193) n = kEnemyBase[id - 33];
  return n ? n : "";
}

void dataSndSeNameGet(char *buffer, sObjWork *unit, s32 k) {
  buffer[0] = '\0';
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p || k < 0) return;
  const s32 id = p->id;
  // Tested first, since kinds from 26 up would run past the 24 suffixes of kParty. With 24 and 25
  // taken next, k is at most 23 at the lookup.
  if (k >= SND_KIND_EFFECT) {
    // Named by the effect alone: a technique's sound is not the unit's.
    const char *e = sefGetEffectName(k - SND_KIND_EFFECT);
    snprintf(buffer, SND_NAME_BYTES, "%s", e ? e : "");
  } else if (k == SND_KIND_START || k == SND_KIND_END) {
    dataSndStEdNameGet(buffer, unit, k);
    return;
  } else {
    const char *base = sndUnitSeBaseNamePc(id);
    if (!base[0]) return;
    static const char *const kParty[24] = {"",     "_MV",  "_DM",  "_AT1", "_AT2", "_AT3_4", "_AT3_4", "_AT5_6",
                                           "_AT5_6", "_SP1", "_SP2", "_SP3", "_SP4", "_SP5", "_SP6", "_SP7",
                                           "_SP8", "_WP1", "_WP2", "_WP3", "_WP4", "_WP5", "_WP6", "_CV"};
    // Party characters append a suffix, so kinds 5 and 6 share one "_at3_4" file and 7 and 8 share
    // "_at5_6". Others use the bare base, "M" or "D" for kinds 0 to 2, and beyond that the effect
    // name of the technique behind the slot. Kinds outside these ranges leave the name empty.
    if (unit_character_kind(id)) {
      snprintf(buffer, SND_NAME_BYTES, "%s%s", base, kParty[k]);
    } else if (k <= 2) {
      snprintf(buffer, SND_NAME_BYTES, "%s%s", base, k == 0 ? "" : k == 1 ? "M" : "D");
    } else if (unit_vave_kind(id) ? k <= 5 : k <= 8) {
      // A V.A.V.E.'s weapon slots, an enemy's normal attacks.
      const u8 *w = unit_vave_kind(id) ? dataWpnGet(p->weapon[k - 3]) : nullptr;
      // Kind 3 is the first slot: weapon[0] for a V.A.V.E., whose weapon record names the
      // technique in bytes 20 and 21, or normal[0] for an enemy.
      const s32 tech = unit_vave_kind(id) ? (w ? (s16)(w[20] | w[21] << 8) : 0) : p->normal[k - 3];
      snprintf(buffer, SND_NAME_BYTES, "%s", tech_effect_name(tech));
    }
  }
  lower(buffer);
}

void dataSndStEdNameGet(char *buffer, sObjWork *unit, s32 k) {
  buffer[0] = '\0';
  const s32 kind = unit_kind(unit);
  // The digit may be drawn at random, so two calls can give different names. A nonzero digit also
  // proves the kind has a rule, which keeps the noVoiceTold index in range.
  const s32 digit = snd_voice_digit(unit, k);
  if (!digit) return;
  const char *code = sndUnitSeBaseNamePc(kind);
  if (!code[0]) {
    if (!ss.noVoiceTold[kind - 1]) {
      ss.noVoiceTold[kind - 1] = true;
      pc_log("battle: character kind %d has no sound code on this build: it plays no voices", kind);
    }
    return;
  }
  snprintf(buffer, SND_NAME_BYTES, "%s%s%d", code, k == SND_KIND_START ? "_bst" : "_bed", digit);
  lower(buffer);
}

// Needs bank->adr set by the caller. A return of 1 means the read is queued, not finished: sed and
// swd stay null until the matching "2" function runs.
s32 dataSndSeLoadSub(sObjWork *unit, s32 k, sSndBank *bank) {
  char name[SND_NAME_BYTES], path[DATA_NAME_BYTES];
  dataSndSeNameGet(name, unit, k);
  bank_clear(*bank);
  if (!name[0]) {
    printf("** dataSndSeLoadSub: err -> (%d) %d\n", unit_kind(unit), k);
    return 0;
  }
  snprintf(path, sizeof path, "%s%s.bin", SED_DIR, name);
  // The room up to the end of the bank's area.
  const u32 a = addr(bank->adr);
  // The end is that of the area holding the address, so a file placed behind another gets only
  // what is left. Addresses outside the registered areas are measured against the current bank's.
  u32 end = CUR_AREA + CUR_ROOM;
  for (s32 i = 0; i < SND_REG_ENTRIES; ++i)
    if (a >= REG_AREA[i] && a < REG_AREA[i] + REG_ROOM[i]) end = REG_AREA[i] + REG_ROOM[i];
  const s32 size = zglCdGetFileSize(path);
  if (a >= end) return 0;
  // A read that fails leaves no marks behind.
  memset(bank->adr, 0, end - a < 16 ? end - a : 16);
  if (size <= 0 || !dataFileLoadNB(path, bank->adr, end - a)) {
    printf("** dataSndSeLoadSub: err -> (%d) %d\n", unit_kind(unit), k);
    return 0;
  }
  bank->size = (s32)round2048((u32)size);
  // Loading kind 0, a unit's base file, leaves the bank marked empty until dataSndSeRegLoad2
  // splits it.
  bank->kind = k;
  printf("** SND read Size = %d\n", bank->size);
  return 1;
}

sSndBank *sndSeAdrGet(void) { return &sndSeDat.bank; }

sSndSeReg *sndSeRegAdrChk(s32 id) { return reg_of(id); }

sSndSeReg *sndSeRegAdrGet(s32 id) {
  if (sSndSeReg *r = reg_of(id)) return r;
  if (id <= 0 || id > 186) return nullptr;
  // Ids 1-32 compete for entries 0-2 and the rest for 3-5, so a full half returns null even if the
  // other has room.
  const s32 first = id <= 32 ? 0 : 3;
  for (s32 i = first; i < first + 3; ++i)
    if (sndSeRegDat[i].id == 0) {
      sndSeRegDat[i].id = id;
      return &sndSeRegDat[i];
    }
  return nullptr;
}

void sndSeRegRemove(s32 id) {
  field_note_call("sndSeRegRemove(%d)", id);
  sSndSeReg *r = reg_of(id);
  if (!r) return;
  r->id = 0;
  // Clearing the kinds is enough to make the banks unusable, as sndSeTrans refuses kind 0. The
  // data stays in memory until the next read.
  for (sSndBank &b : r->bank) b.kind = 0;
}

s32 dataSndSeRegLoad(sObjWork *unit) {
  const s32 id = unit_kind(unit);
  field_note_call("dataSndSeRegLoad(%d)", id);
  if (reg_of(id)) {
    printf("** dataSndSeRegLoad: skip %d\n", id);
    return 1;
  }
  sSndSeReg *r = sndSeRegAdrGet(id);
  if (!r) return 0;
  const s32 e = (s32)(r - sndSeRegDat);
  r->bank[0].adr = at(REG_AREA[e]);
  for (s32 i = 1; i < SND_REG_BANKS; ++i) r->bank[i] = {};
  // The result is not passed on: the function returns 1 once the entry is claimed, whether or not
  // the file was queued.
  dataSndSeLoadSub(unit, 0, &r->bank[0]);
  if (unit_vave_kind(id)) {
    // The weapon files follow the base file in the same area, each at the rounded end of the one
    // before. A file that is not queued takes no room. Kind k goes to bank k - 1, the index
    // sndConvRegNo looks it up by.
    u8 *next = r->bank[0].adr + r->bank[0].size;
    for (s32 k = 3; k <= 5; ++k) {
      sSndBank &b = r->bank[k - 1];
      b.adr = next;
      if (dataSndSeLoadSub(unit, k, &b)) next += b.size;
    }
  }
  return 1;
}

// Must run after the reads are done, as it parses the file. The base file is a container: an
// 8-byte count of offsets, then a sequence and a wave offset for each bank.
void dataSndSeRegLoad2(sObjWork *unit) {
  const s32 id = unit_kind(unit);
  field_note_call("dataSndSeRegLoad2(%d)", id);
  sSndSeReg *r = reg_of(id);
  if (!r || !sndUnitSeBaseNamePc(id)[0]) return;
  // Copied by value because the loop overwrites bank[0], where the file's address and size are
  // kept.
  const sSndBank base = r->bank[0];
  const bool vave = unit_vave_kind(id);
  // A V.A.V.E. has only two banks in its container; banks 2-4 already describe its weapon files
  // and must not be overwritten.
  const s32 room = vave ? 2 : SND_REG_BANKS;
  s32 n = 0;
  if (base.size >= 8) {
    s64 count = 0;
    memcpy(&count, base.adr, 8);
    // Two offsets make a bank, so a count of 10 means 5 banks.
    count /= 2;
    n = count < 0 ? 0 : count > room ? room : (s32)count;
    if (count > room) printf("** dataSndSeRegLoad2: %d banks in %d, %d kept\n", (s32)count, id, room);
  }
  for (s32 i = 0; i < n; ++i) {
    sSndBank &b = r->bank[i];
    b = base;
    b.kind = 0;
    b.sed = b.swd = nullptr;
    // The offset pair of bank i must lie inside the file.
    const u32 w = 4 * (2 + 2 * (u32)i);
    if (w + 8 > (u32)base.size || !bank_blocks(b, le32(base.adr + w), le32(base.adr + w + 4))) continue;
    b.kind = i + 1;
  }
  for (s32 i = n; i < (vave ? 2 : SND_REG_BANKS); ++i) r->bank[i].kind = 0;
  if (!vave) return;
  for (s32 i = 2; i < SND_REG_BANKS; ++i) {
    sSndBank &b = r->bank[i];
    // A nonzero kind here means the weapon file was queued; its blocks are set now or the bank is
    // emptied.
    if (b.kind && !bank_single(b)) bank_clear(b);
  }
}

s32 dataSndSeLoad(sObjWork *unit, s32 k) {
  const s32 id = unit_kind(unit);
  field_note_call("dataSndSeLoad(%d, %d)", id, k);
  sSndBank &b = sndSeDat.bank;
  // The same sound of the same unit is kept as it is, pointers included. Kind 0 is never skipped,
  // as it also stands for an empty bank.
  if (sndSeDat.id == id && b.kind == k && k) {
    printf("** dataSndSeLoad: skip %d %d\n", id, k);
    return 1;
  }
  b.sed = b.swd = nullptr;
  b.adr = at(CUR_AREA);
  // Cleared before the load, so that a failed one cannot pass for the unit's sound in the skip
  // test above.
  sndSeDat.id = 0;
  if (!dataSndSeLoadSub(unit, k, &b)) return 0;
  sndSeDat.id = id;
  return 1;
}

void dataSndSeLoad2(sObjWork *unit) {
  field_note_call("dataSndSeLoad2(%d)", unit_kind(unit));
  sSndBank &b = sndSeDat.bank;
  // Nothing to do for an empty bank or one already set up, which is the case after a skipped load.
  if (!b.kind || b.sed) return;
  if (!bank_single(b)) bank_clear(b);
}

// Says which kinds come from the registered banks; bank_of and the loaders must agree with it. Ids
// 151-186 keep only move and damage, so their attacks go through the current bank.
s32 sndSeRegChk(sObjWork *unit, s32 k) {
  const s32 id = unit_kind(unit);
  if (unit_character_kind(id)) return (k >= 1 && k <= 4) || k == 23;
  if (id >= 151 && id <= 186) return k == 1 || k == 2;
  if (id >= 17 && id <= UNIT_ID_MAX) return k >= 1 && k <= 5;
  return 0;
}

s32 sndConvRegNo(s32 k) {
  if (k >= 1 && k <= 5) return k - 1;
  // Kind 23 shares index 4 with kind 5. They do not meet, because sndSeRegChk admits 23 only for
  // characters and 5 only for the others.
  return k == 23 ? 4 : -1;
}

// Picks the driver bank: 3 for moves, 4-6 for damage, 1 or 2 for the rest, by side and kind. An
// attack of kind 3 goes to bank 2 for an enemy and to bank 1 for the others. Asking for the damage
// kind claims a slot, so even this query changes state.
s32 sndBankGet(sObjWork *unit, s32 k) {
  const s32 id = unit_kind(unit);
  const s32 col = is_enemy(unit) ? 0 : (unit_vave_kind(id) || unit_copy_kind(id)) ? 1 : 2;
  if (k < 0 || k == 0 || k == 23) return 1;
  if (k == SND_KIND_MOVE) return 3;
  if (k == SND_KIND_DAMAGE) return 4 + damage_slot(id);
  if (k <= 4) return col == 0 ? 2 : 1;
  if (k <= 7) return col == 1 ? 1 : 2;
  if (k <= 22) return col == 2 ? 2 : 1;
  return 2;
}

s32 sndSeTrans(sObjWork *unit, s32 k) {
  if (k == 0) return 0;
  const s32 id = unit_kind(unit);
  sSndBank *b = bank_of(unit, k);
  if (!b || !b->kind || !b->sed || !b->swd) {
    printf("** sndSeTrans: err -> (%d) %d\n", id, k);
    return 0;
  }
  const s32 bank = sndBankGet(unit, k);
  // A damage bank whose sound has started is not overwritten until sndInit2 clears it.
  if (k == SND_KIND_DAMAGE && ss.dmgBusy[bank - 4]) {
    printf(">>>> SetTrans err\n");
    return 0;
  }
  const u8 *end = b->adr + b->size;
  const u32 sedType = le32(b->sed), sedSize = le32(b->sed + 8);
  if (sedType != SEDS) {
    printf("** sndSeTrans: err! sedType %X %X\n", sedType, SEDS);
    return 0;
  }
  // The block states its own size, so it is held against the driver's limit and the end of the
  // file as read.
  if (sedSize > SND_SEQ_MAX || sedSize > (u32)(end - b->sed)) {
    printf("** sndSeTrans: err! sedSize %d\n", (s32)sedSize);
    return 0;
  }
  const u32 swdType = le32(b->swd), swdSize = le32(b->swd + 8);
  if (swdType != SWDM) {
    printf("** sndSeTrans: err! swdType %X %X\n", swdType, SWDM);
    return 0;
  }
  if (swdSize > (u32)(end - b->swd)) {
    printf("** sndSeTrans: err -> (%d) %d\n", id, k);
    return 0;
  }
  const s32 w = sent(zglSoundSendSwd(b->swd, bank));
  const s32 s = sent(zglSoundSendSed(b->sed, bank));
  printf("** sndSeTrans: %d %d\n", w, s);
  // A refused block only triggers the memory check; the result is still 1, so sndSeTransPlay goes
  // on to wait and play.
  if (w < 0 || s < 0) TsdCheckSpuMemory(1);
  return 1;
}

void sndSePlay(sObjWork *unit, s32 k, s32 n) {
  field_note_call("sndSePlay(%d, %d, %d)", unit_kind(unit), k, n);
  if (k == 0) return;
  const s32 bank = sndBankGet(unit, k);
  // The bank goes in the upper half and the sound number in the lower: sound 1 of bank 4 is
  // 0x40001.
  const s32 id = n | bank << 16;
  if (k == SND_KIND_DAMAGE) {
    // Each damage bank sounds once per sndInit2, so several hits on one target give a single
    // sound. It uses the current control id without advancing it, while other sounds take a new
    // one each.
    if (ss.dmgBusy[bank - 4]) return;
    ss.dmgBusy[bank - 4] = 1;
    zglSoundEffectNormalID(id, ss.ctrlId);
  } else {
    zglSoundEffectNormalID(id, ss.ctrlId++);
  }
  printf("<< SE Play bank=%d id=%d no=%d %d >>\n", bank, k, n, k == SND_KIND_DAMAGE ? ss.ctrlId : ss.ctrlId - 1);
}

void sndSeTransPlay(sObjWork *unit, s32 k, s32 n) {
  field_note_call("sndSeTransPlay(%d, %d, %d)", unit_kind(unit), k, n);
  if (sndSeTrans(unit, k)) start_wait(unit, k, n);
}

void sndSeStop(sObjWork *unit, s32 k) {
  if (k == 0) return;
  printf("<< SE Stop pack=%d >>\n", k);
  zglSoundEffectStopBank(sndBankGet(unit, k));
}

void sndSysSePlay(s32 n) {
  field_note_call("sndSysSePlay(%d)", n);
  if (n < 0 || n > SYS_SOUNDS) return;
  zglSoundEffectNormalID(n, 0);
}

s32 sndConvSpid(sObjWork *unit, s32 kind, s32 tech, s32 arg) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  // A missing record counts as effect 0 and so yields kind 26.
  auto effect = [](const u8 *r, s32 at) { return r ? (s16)(r[at] | r[at + 1] << 8) : 0; };
  switch (kind) {
    case 3: return effect(dataItmGet(arg), 16) + SND_KIND_EFFECT;
    case 2: return effect(dataTecGet(tech), 22) + SND_KIND_EFFECT;
    case 9: return 2;
    case 1: break;
    default: return 0;
  }
  const u8 *t = dataTecGet(tech);
  if (!t || !p) return 0;
  // Turns the technique into the kind numbers dataSndSeNameGet expects. With a special base of
  // 100, technique 102 gives 11, the "_SP3" suffix; weapon techniques start at 17, "_WP1", and
  // normal attacks at 3.
  switch (t[17]) {
    case 2: return tech - dataSpecBaseGet(p->id) + 9;
    case 4:
    case 5: return arg + 3;
    case 6: return tech + 17;
    default: {
      const s32 i = dataNormIdxGet(p, tech);
      return i < 0 ? 0 : i + 3;
    }
  }
}

s32 sndConvSe(sObjWork *unit, s32 kind, s32 tech) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (kind != 1 || !p || is_enemy(unit) || !unit_character_kind(p->id)) return 1;
  // normal[3] and normal[5] are kinds 6 and 8, the second users of the shared "_AT3_4" and
  // "_AT5_6" files. They take sound 33 where the first take 1; sndConvHitSe does the same with 34
  // and 2.
  return p->normal[3] == tech || p->normal[5] == tech ? 33 : 1;
}

s32 sndConvHitSe(sObjWork *unit, s32 kind, s32 tech) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (kind != 1 || !p) return 2;
  return p->normal[3] == tech || p->normal[5] == tech ? 34 : 2;
}

s32 dataSndMuLoad(s32 n) {
  field_note_call("dataSndMuLoad(%d)", n);
  static const char *const kMusic[3] = {"BATTLE1", "BATTLE2", "BATTLE3"};
  static const char *const kJingle[3] = {"JINGLE1", "JINGLE2", nullptr};
  if (n < 0 || n > 2) return 0;
  sndMuDat = {};
  sndMuDat.no = n;
  u32 a = MU_AREA;
  sndMuDat.seq = at(a);
  sndMuDat.seqSize = music_load(kMusic[n], ".SMD", a);
  // The files are packed one after another, so the waves' address depends on the sizes before
  // them. A file that was not queued has size 0, and the next takes its place. Music 2 has no
  // jingle and leaves that pointer null, which music_ok rejects.
  a += round2048((u32)sndMuDat.seqSize);
  if (kJingle[n]) {
    sndMuDat.jingle = at(a);
    sndMuDat.jingleSize = music_load(kJingle[n], ".SMD", a);
    a += round2048((u32)sndMuDat.jingleSize);
  }
  sndMuDat.wave = at(a);
  sndMuDat.waveSize = music_load(kMusic[n], ".SWD", a);
  return 1;
}

void sndMuTrans(s32 jingle) { music_send(jingle); }

void sndMuPlay(void) { zglSoundSequenceNormal(MU_VOLUME); }

void sndMuTransPlay(s32 jingle) {
  field_note_call("sndMuTransPlay(%d)", jingle);
  const bool sent = music_send(jingle);
  printf("<< MU Play no=%d >>\n", sndMuDat.no);
  // Nothing sent: the sequence slot holds what played before, not this.
  if (sent) start_wait(nullptr, -1, jingle);
}

void sndMuStop(void) {
  field_note_call("sndMuStop()");
  zglSoundSequenceFadeOut(MU_FADE);
}

void sndMuFadeIn(void) { zglSoundSequenceNormal3(0, MU_VOLUME, MU_FADE); }

}  // extern "C"
