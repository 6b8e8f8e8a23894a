// The sound banks a scene sets up: the leader's footstep set, the map's
// environment bank (bank 3), music, and eight enemy and NPC banks (banks
// 4-11) tied to model ids. Every file goes to the scratch space and on to
// the sound layer; a bank the driver already has and plays is kept.
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/memory.h"
#include "game1/engine/sound.h"
#include "common/formats/table_rows.h"
#include "game1/field/scene.h"
#include "game1/field/scene_internal.h"
#include "game1/stage/model_id.h"
#include "game1/stage/sound_banks.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

namespace {

constexpr s32 FOOT_BANK = 2, ENV_BANK = 3;
// Bytes 14 and 15 of the scratch space: the layer's id is put there before a read and compared
// with what stands there after it.
constexpr u32 KEEP_ID_AT = 14;  // the id a bank or sequence file carries
constexpr s32 VOLUME = 127;

// Party leader codes by the save record's leader index (0 none): the six
// two-letter codes are not known.
const char *const kReleaseLeaderCodes[7] = {"", "", "", "", "", "", ""};
const char *const *kLeaderCodes = kReleaseLeaderCodes;

u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
bool line_end(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// Writes the layer's id where the file's id will be read into.
void mark(u32 scratch, u32 room, u16 id) {
  // A scratch space under 16 bytes cannot hold the id; nothing is written then, and still_marked
  // answers false for the same room.
  if (room >= KEEP_ID_AT + 2) memcpy(at(scratch + KEEP_ID_AT), &id, 2);
}

// True when the two bytes equal the layer's id after the read: the file carries the same id, or
// the read left those bytes alone. Both cases make the driver's present copy a candidate for
// keeping.
bool still_marked(u32 scratch, u32 room, u16 id) {
  u16 v = 0;
  if (room < KEEP_ID_AT + 2) return false;
  memcpy(&v, at(scratch + KEEP_ID_AT), 2);
  return v == id;
}

s32 read_sound(const char *folder, const char *name, const char *ext, u32 dest, u32 room) {
  char path[64];
  snprintf(path, sizeof path, "data\\sound\\%s\\%s.%s", folder, name, ext);
  return res_read(path, at(dest), room);
}

// A bank's two files one after the other in the scratch space: their sizes.
void read_bank(const char *name, u32 scratch, u32 room, s32 *swd, s32 *sed) {
  *swd = read_sound("sed", name, "SWD", scratch, room);
  // The SED file starts at the next multiple of 16, so an SWD of 100 bytes puts it at offset 112.
  // Callers work out the same offset again when they send the bank, so the two must agree. After a
  // failed SWD the SED is still read, at offset 0. The room is compared before the subtraction
  // because an unsigned difference would wrap to a huge size.
  const u32 o = *swd > 0 ? res_align((u32)*swd, 16) : 0;
  *sed = read_sound("sed", name, "SED", scratch + o, o < room ? room - o : 0);
}

// Parses "model, name, footstep", claims a slot in EnemySeBank and sends the bank. The arguments
// are parsed before the name is judged, so the caller gets the same stopping place whether the
// name fits or not.
const char *se_bank(u8 kind, const char *p) {
  s32 id = 0;
  p = scene_separator(search_key(p, model, &id));
  char name[16];
  bool fit;
  p = scene_separator(scene_token(p, name, sizeof name, ",", &fit));
  s32 footstep = 0;
  p = scene_number(p, &footstep);
  if (!fit) {
    // The two files this bank would have read are passed over; otherwise the next read would get
    // this bank's SWD in place of its own file.
    res_pass_entries(2);
    return p;
  }
  // The first slot with model 0 is taken. The last slot is never tested: it is the fallback once
  // the others are filled, so a further bank replaces the one there. An item whose id is 0 leaves
  // its slot counting as free for the next one.
  s32 r = SCENE_SE_BANKS - 1;
  for (s32 i = 0; i < SCENE_SE_BANKS - 1; ++i)
    if (!EnemySeBank[i].model) {
      r = i;
      break;
    }
  sEnemySeBank &b = EnemySeBank[r];
  b.model = (s16)id;
  b.kind = kind;
  b.footstep = (u8)footstep;
  snprintf(b.name, sizeof b.name, "%s", name);
  u32 room;
  const u32 scratch = res_scratch(&room);
  s32 swd, sed;
  read_bank(name, scratch, room, &swd, &sed);
  // The slot keeps its model and name even when a file failed to load; only the sending depends on
  // both sizes. Slot r maps to bank FIRST_SE_BANK + r.
  if (swd > 0 && sed > 0) zglSoundSendEffect(at(scratch), at(scratch + res_align((u32)swd, 16)), FIRST_SE_BANK + r);
  return p;
}

// An empty name clears the bank. Otherwise both files are read even if the bank ends up being
// kept, since the comparison needs the id from the new file.
void environment(const char *name, bool keep) {
  snprintf(env_name, sizeof env_name, "%s", name);
  if (!name[0]) {
    zglSoundSendEffect(nullptr, nullptr, ENV_BANK);
    return;
  }
  u32 room;
  const u32 scratch = res_scratch(&room);
  const sSoundSlot layer = SoundWork.effect[ENV_BANK];
  mark(scratch, room, layer.bank);
  s32 swd, sed;
  read_bank(name, scratch, room, &swd, &sed);
  bool kept = false;
  if (still_marked(scratch, room, layer.bank)) {
    // The driver holds one answer at a time, so each query's answer is fetched before the next
    // query is made. The bank stays only when the line asked for it with '-' and one of the two
    // answers shows the layer in use.
    TsdCheckPlayEffectFileID(layer.data);
    const s32 playing = scene_sound_answer();
    TsdGetSeqPlayStatus(layer.data);
    const s32 status = scene_sound_answer();
    kept = keep && (playing != 0 || status == 1);
  }
  if (!kept && swd > 0 && sed > 0)
    zglSoundSendEffect(at(scratch), at(scratch + res_align((u32)swd, 16)), ENV_BANK);
}

// An empty name leaves the music alone, while "." sends a null sequence. A file that fails to load
// returns before the send, so the current music is not replaced.
void music(const char *name, bool play) {
  if (!name[0]) return;
  if (strcmp(name, ".") == 0) {
    zglSoundSendSmd(nullptr);
    return;
  }
  u32 room;
  const u32 scratch = res_scratch(&room);
  if (read_sound("smd", name, "SMD", scratch, room) <= 0) return;
  zglSoundSendSmd(at(scratch));
  if (play) zglSoundSequenceNormal(VOLUME);
}

// One "loadsmd" item into sequence slot i.
void sequence(const char *name, s32 i, bool keep, bool play) {
  // Works as environment does, but compares the sequence's data id and makes one query: only a
  // status of exactly 1, together with `keep`, spares the slot.
  u32 room;
  const u32 scratch = res_scratch(&room);
  const u16 layer = SoundWork.sequence[i].data;
  mark(scratch, room, layer);
  const s32 n = read_sound("smd", name, "SMD", scratch, room);
  bool kept = false;
  if (still_marked(scratch, room, layer)) {
    TsdGetSeqPlayStatus(layer);
    kept = keep && scene_sound_answer() == 1;
  }
  if (kept || n <= 0) return;
  zglSoundSendSmd2(at(scratch), i);
  if (play) zglSoundSequenceNormal2(i, VOLUME);
}

}  // namespace

const char *command_enese(s32, const char *p) { return se_bank(0, p); }
const char *command_npcse(s32, const char *p) { return se_bank(1, p); }

// Parses "foot,env-,music+", where '-' asks to keep a playing environment bank and '+' starts the
// music. For "a,b-,c+" the environment token stops at '-', which is stepped over before the comma.
// A line without arguments clears the footstep and environment banks and leaves the music as it
// is.
const char *command_loadse(s32, const char *p) {
  char foot[16], env[16], bgm[16];
  bool foot_fit, env_fit, bgm_fit;
  p = scene_separator(scene_token(p, foot, sizeof foot, ",", &foot_fit));
  p = scene_token(p, env, sizeof env, ",-", &env_fit);
  const bool keep = *p == '-';
  p = scene_separator(keep ? p + 1 : p);
  p = scene_token(p, bgm, sizeof bgm, ",+", &bgm_fit);
  const bool play = *p == '+';
  if (play) ++p;

  if (!foot[0] && foot_fit) {
    zglSoundSendEffect(nullptr, nullptr, FOOT_BANK);
  } else if (foot_fit) {
    // Only the name is recorded here and no file is read, which is why a refused footstep name
    // passes no archive entries.
    snprintf(foot_name, sizeof foot_name, "%s", foot);
    // The leader's code goes back in front when the bank is loaded.
    const char *code = kLeaderCodes[1];
    // Strips a leading code and '_'. With code "xx", "xx_step" has length 7, so 5 bytes move down:
    // "step" and its terminator.
    if (code[0] && strncmp(foot, code, 2) == 0 && foot[2] == '_') memmove(foot_name, foot_name + 3, strlen(foot_name) - 2);
  }
  // A refused environment name stands for two archive entries, SWD and SED; a refused music name
  // stands for one.
  if (env_fit)
    environment(env, keep);
  else
    res_pass_entries(2);
  if (bgm_fit)
    music(bgm, play);
  else
    res_pass_entries(1);
  return p;
}

// An item's place in the line is its sequence slot, and an empty item leaves its slot untouched:
// "a,,b+" loads slots 0 and 2 and starts slot 2.
const char *command_loadsmd(s32, const char *p) {
  for (s32 i = 0;; ++i) {
    p = scene_separator(p);
    if (line_end(*p)) break;
    char name[16];
    bool fit;
    p = scene_token(p, name, sizeof name, ",", &fit);
    bool keep = false, play = false;
    char *w = name;
    // Takes the '+' and '-' marks out in place, wherever they stand. The write pointer never
    // passes the read pointer. The marks still count towards the 15 characters a token may have.
    for (const char *r = name; *r; ++r) {
      if (*r == '+')
        play = true;
      else if (*r == '-')
        keep = true;
      else
        *w++ = *r;
    }
    *w = '\0';
    if (!fit) {
      res_pass_entries(1);
    } else if (i >= ZGL_SOUND_SEQUENCES) {
      pc_log("res: sequence %s: there are %d sequence slots", name, ZGL_SOUND_SEQUENCES);
      res_pass_entries(1);
    } else if (name[0]) {
      sequence(name, i, keep, play);
    }
  }
  return p;
}

extern "C" {

char env_name[16];
char foot_name[16];

// The code comes from the "leader_code" table row, or from kLeaderCodes when there is no row. With
// code "ab" and foot_name "step" the buffer gets "ab_step" and the result is 4. The buffer is
// emptied first, so the failure returns after that leave "".
s32 RES_GetLeaderSeName(char *buffer) {
  if (!buffer) return -1;
  buffer[0] = '\0';
  const u32 leader = PartyDataGet()->leader_id;
  if (leader > 6) {
    pc_log("res: leader index %u has no footstep bank (leaders are 0-6)", leader);
    return -1;
  }
  const char *code = table_row_text("leader_code", (s32)leader);
  if (!code) code = kLeaderCodes[leader];
  if (!code[0]) return -1;
  snprintf(buffer, 32, "%.2s_%s", code, foot_name);
  return (s32)strlen(foot_name);
}

s32 RES_GetMapEnvSeName(char *buffer) {
  if (!buffer) return 0;
  snprintf(buffer, sizeof env_name, "%s", env_name);
  return (s32)strlen(buffer);
}

s32 RES_GetFootStepNo(const sActor *actor) {
  const u8 *pack = actor ? (const u8 *)actor->packs[0] : nullptr;
  // Seven bytes are checked because byte 6 is the last one read.
  return pack && zgl_game_memory(pack, 7) ? pack[6] : 0;
}

}  // extern "C"

s32 scene_sound_answer(void) {
  constexpr s32 POLLS = 1000;
  s32 v = 0;
  for (s32 i = 0; i < POLLS; ++i) {
    // A result of 0 or more ends the wait with the value, -3 gives up at once, and other negative
    // results are asked again. A real answer of 0 looks the same as no answer.
    const s32 r = TsdGetResultValue(&v);
    if (r >= 0) return v;
    if (r == -3) break;
  }
  return 0;
}

// Only the pointer is kept, so the caller's array must stay alive, with entries for indexes 0 to
// 6, until null is passed.
void res_set_leader_codes_for_tests(const char *const *codes) { kLeaderCodes = codes ? codes : kReleaseLeaderCodes; }
