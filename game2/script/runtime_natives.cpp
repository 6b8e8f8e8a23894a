/*
 * Gives scripts their field commands: making objects, changing scenes, and setting items, fog,
 * lights and sound. The natives read their arguments through the small helpers at the top, then
 * write the shared gameWork and uwamonoRecords or call an engine service. Creating an object runs
 * from runtimeSetNumber through uwamonoCreateRecord to make_character. A scene change runs from
 * runtimeJumpCf to uwamonoSetTransition, and uwamonoTransitionStep completes a timed one by
 * counting down its frames.
 */
#include "game2/script/runtime_natives.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/map.h"
#include "game2/field/movie.h"
#include "game2/field/object_library.h"
#include "game2/field/scene_sound.h"
#include "game2/field/enemy.h"
#include "game2/field/uwamono.h"
#include "game2/field/vibration.h"
#include "game2/menu/selection.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/fade.h"
#include "game2/render/gif_state.h"
#include "game2/render/pxy_model.h"
#include "game2/script/pending_owners.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/panel.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kDegToRad = 3.14159265f / 180.0f;
constexpr u32 kNoReach = UWAMONO_REACHABLE | UWAMONO_REACH_BY_PLAYER;
constexpr s32 kPlayerJoint = 77;
constexpr s32 kEventKinds = 9;
constexpr size_t kNameRoom = 96;
// "を00個手に入れた！" with the two digits at kDigitsAt.
constexpr char kItemNotice[] = "\xA4\xF2" "00" "\xB8\xC4\xBC\xEA\xA4\xCB\xC6\xFE\xA4\xEC\xA4\xBF\xA1\xAA";
// The opening character takes two bytes in this encoding, so the digits start at byte 2; a changed
// text must move this with it.
constexpr size_t kDigitsAt = 2;
constexpr s32 kBoxMost = 99;

// ---- arguments ----

s32 count(SbThread *t) { return VM_PLUGIN_CNT_GET(t); }
// An argument can be counted and still hold no value. The natives treat such a hole as left out,
// which is why a fixed count and optional values can go together.
bool given(SbThread *t, s32 i) { return !vmArgTagIsZero(t, i); }
// A hole reads as 0, so a caller for whom 0 and left out differ must ask given first or use opt.
s32 arg(SbThread *t, s32 i) { return given(t, i) ? vmArgGet(t, i) : 0; }
s32 opt(SbThread *t, s32 i, s32 fallback) { return given(t, i) ? vmArgGet(t, i) : fallback; }
// Scripts carry fractions as whole hundredths: 150 reads as 1.5.
f32 centi(SbThread *t, s32 i) { return (f32)arg(t, i) / 100.0f; }
bool is_text(SbThread *t, s32 i) { return given(t, i) && (vmArgGetHigh(t, i) & 0xFF) == SB_TAG_TEXT; }

// Key 2 on the thread unless the count fits.
bool bad_count(SbThread *t, bool fits) {
  if (fits) return false;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return true;
}
// True means the demand was not met, so callers write `if (exactly(t, 3)) return 0;` and the key
// request is already on the thread by then.
bool exactly(SbThread *t, s32 n) { return bad_count(t, count(t) == n); }
bool at_least(SbThread *t, s32 n) { return bad_count(t, count(t) >= n); }

// The text of argument i copied into `out` (cut to its room), or false
// with a line when the argument names no text of the library.
bool text_arg(SbThread *t, s32 i, char *out, size_t room, const char *what) {
  const char *s = given(t, i) ? vmKeyedEntryGet(t, vmArgGet(t, i)) : nullptr;
  if (!s) {
    pc_log("runtime: %s: argument %d names no text of the library", what, (int)i);
    return false;
  }
  // snprintf ends the copy with a null even when it cuts, so `out` is a proper string whenever
  // this returns true.
  snprintf(out, room, "%s", s);
  return true;
}

// The record of the key, or -1 with nothing done (said once a native).
s32 record_of(s32 key, const char *what) {
  const s32 i = uwamonoFindIndexByShortKey(key);
  if (i >= 0 && i < UWAMONO_RECORDS) return i;
  pc_log("runtime: %s: key %d names no field object", what, (int)key);
  return -1;
}

// Null when the index lies outside the array or its record is free, so callers must be ready for a
// field without a player.
UwamonoRecord *player() {
  if (uwamonoCurrentIndex < 0 || uwamonoCurrentIndex >= UWAMONO_RECORDS) return nullptr;
  UwamonoRecord &r = uwamonoRecords[uwamonoCurrentIndex];
  return r.state == UWAMONO_FREE ? nullptr : &r;
}
// Null for a missing player and also for a player that has no actor.
ZorvActor *player_actor() {
  UwamonoRecord *p = player();
  return p ? p->actor : nullptr;
}

// ---- field object creation ----

// The key-row table's rows that lie in the loaded file.
s32 key_rows(const UwamonoKeyRow **rows) {
  *rows = (const UwamonoKeyRow *)mapObjectResources[UWAMONO_KEY_ROW_RESOURCE];
  // The pointer is stored even when null; the count of 0 then keeps callers from reading through
  // it.
  if (!*rows) return 0;
  const u32 fit = mapObjectResourceBytes[UWAMONO_KEY_ROW_RESOURCE] / sizeof(UwamonoKeyRow);
  // The smaller of what the file holds and the table's fixed size, so a short file ends the search
  // early instead of letting it read past the end.
  return fit < (u32)UWAMONO_KEY_ROWS ? (s32)fit : UWAMONO_KEY_ROWS;
}

// These three types get an actor through make_character, and runtimeSetNumber waits for the shared
// motion before making them.
bool is_character(s32 type) {
  return type == UWAMONO_CHARACTER || type == UWAMONO_PERSISTENT || type == UWAMONO_PERSISTENT_NO_AI;
}

// Model, actor, the shared motion and matrices; the size by the model id.
void make_character(s32 index, s32 type) {
  UwamonoRecord &r = uwamonoRecords[index];
  u32 set = 0, motion = 0;
  // A failed load does not stop the creation: set falls back to 0 and the object is made without a
  // model.
  if (GameResLoadID(r.source, &set, nullptr, nullptr) < 0 || !set) {
    pc_log("runtime: the model %#x of field object %d could not be loaded: made without it", (unsigned)r.source,
           (int)index);
    set = 0;
  }
  ZorvActor *a = ZorvActorAlloc();
  // With no actor free the record keeps a null actor, which the natives below test for before
  // using it.
  if (!a) pc_log("runtime: no actor is free for field object %d", (int)index);
  if (a) {
    if (set) zorv_actor_take_set(a, set);
    // Zeroed on failure so that the test after it skips the shared motion instead of reading a
    // table at a stale address.
    if (GameResLoadID(RUNTIME_COMMON_MOTION, &motion, nullptr, nullptr) < 0) motion = 0;
    // The shared motion stands in for a model set that brings none.
    if (motion && !a->animData) a->animData = (const void *)(uintptr_t)((const u32 *)(uintptr_t)motion)[ZGL_SET_ZAP];
    a->resourceId = r.source;
    a->indices[0] = (s16)index;
    ZorvActorAllocMatrices(a);
    ZorvActorSetBlendFrames(a, 0.0f);
    ZorvActorSetMode(a, 0);
    // The record takes the actor's starting position, so the two agree from the start.
    r.position = {a->position[0], a->position[1], a->position[2], a->position[3]};
  }
  r.actor = a;
  r.aiMode = 1;
  // The no-AI type takes no state here, one reason why uwamonoCreateRecord tests aiState before
  // writing to it.
  if (type != UWAMONO_PERSISTENT_NO_AI) r.aiState = uwamono_take_state(index);
  // The model id alone picks shape and size. Ids above 0x6FFFF get shape 2; the others get shape 0
  // with the measures 0.6 and 1.8, and only 0x10000 to 0x13FFF count as human size. So 0x14000 has
  // the shape of a human model but the robot size class.
  if (r.source > 0x6FFFF) {
    r.collisionSize.x = 0;
    r.collisionShape = 2;
    r.sizeClass = UWAMONO_ROBOT_SIZE;
  } else {
    r.collisionSize.x = 0.6f;
    r.collisionSize.y = 1.8f;
    r.collisionShape = 0;
    r.sizeClass = r.source >= 0x10000 && r.source <= 0x13FFF ? UWAMONO_HUMAN_SIZE : UWAMONO_ROBOT_SIZE;
  }
  if (type == UWAMONO_CHARACTER) enemy_set_defaults(r.aiState, index);
  r.flags &= ~kNoReach;
  r.breakEffect = UWAMONO_BREAK_EFFECT_CHARACTER;
}

// The pointer aims into the record itself, so it holds only while the record stays at its place in
// the array.
void own_matrix(UwamonoRecord &r) { r.matrixSource = &r.matrix; }

// ---- transitions ----

void start_standing(UwamonoRecord &) { PC_STUB("runtime", "the standing motion comes with the enemy AI's motions"); }

// ---- stream and movie names ----

bool stream_text(SbThread *t, char *out, size_t room, const char *what) {
  if (!text_arg(t, 1, out, room, what)) return false;
  // The test is made on the copy after cutting, the same text that is then handed to the stream.
  if (runtime_stream_name_allowed(out)) return true;
  pc_log("runtime: %s: the name \"%.48s\" would leave the stream folder: refused", what, out);
  return false;
}

void set_stream(SbThread *t, bool paused, const char *what) {
  char name[SOUND_PATH_MAX];
  if (!stream_text(t, name, sizeof name, what)) return;
  // For adxload the pause comes before the file is set, so the stream waits; adxPlay later lifts
  // the pause on the same slot 0.
  if (paused) soundSlotSetPause(0, 1);
  soundSlotSetVolume(0, -1, 0);
  adxSetSlotFile(0, name);
}

// ---- items ----

struct ItemBox {
  // The calls of one item box, gathered so that runtimeItem can treat the four boxes alike.
  s32 (*chk)(s32);
  s32 (*inc)(s32);
  s32 (*dec)(s32);
  const char *(*name)(s32, s32);
};
// Indexed by the script's category minus 1. The last two rows are crossed on purpose of the
// numbering: script category 3 works on box 4, and script category 4 on box 3.
const ItemBox kBoxes[4] = {
    {dataBoxChkCategory1, dataBoxIncCategory1, dataBoxDecCategory1, hitActionTextGet},
    {dataBoxChkCategory2, dataBoxIncCategory2, dataBoxDecCategory2, itemTextGet},
    {dataBoxChkCategory4, dataBoxIncCategory4, dataBoxDecCategory4, dataBoxCategory4TextGet},
    {dataBoxChkCategory3, dataBoxIncCategory3, dataBoxDecCategory3, dataBoxCategory3TextGet},
};

void item_notice(const char *name, s32 n) {
  char text[kNameRoom + sizeof kItemNotice];
  // The precision cuts the name to 95 bytes, so `at` is at most 95 and the notice, its null
  // included, still fits in text. A null name prints as empty.
  const int at = snprintf(text, sizeof text, "%.*s", (int)kNameRoom - 1, name ? name : "");
  memcpy(text + at, kItemNotice, sizeof kItemNotice);
  // Two digits with the sign dropped: 7 shows as 07, -3 as 03, and 100 as 00.
  const s32 digits = std::abs(n) % 100;
  text[at + kDigitsAt] = (char)('0' + digits / 10);
  text[at + kDigitsAt + 1] = (char)('0' + digits % 10);
  cursorBufferDeactivateCurrent();
  cursorBufferPush(text);
}

// ---- lights ----

void normalised(f32 out[4], f32 x, f32 y, f32 z) {
  const f32 len = sqrtf(x * x + y * y + z * z);
  // A zero vector stays zero, since dividing by its length would give NaN; the fourth value is 1
  // either way.
  if (len > 0) x /= len, y /= len, z /= len;
  out[0] = x, out[1] = y, out[2] = z, out[3] = 1.0f;
}

// Natives 20-31 read what is there; their missing arguments answer 0.
s32 loose(SbThread *t, s32 i) { return i <= count(t) ? arg(t, i) : 0; }

// Which voice a script's word names.
u32 voice(SbThread *t) { return (u32)loose(t, 1); }

// The motion wait of a character's creation: the thread waiting and its tries.
SbThread *motionWaiter = nullptr;
// Kept between calls, because a waiting native runs again from its start. One pair serves all
// threads, so a call from another thread takes it over and counts from 0.
s32 motionTries = 0;

}  // namespace

// Passes only relative names without a drive or a parent step: "bgm/a.adx" is allowed, while
// "/a.adx", "../a.adx", "c:a.adx", an empty name and null are not. Two dots in a row refuse the
// name wherever they stand, so "a..b" fails too.
bool runtime_stream_name_allowed(const char *name) {
  if (!name || !*name || *name == '/' || *name == '\\' || strstr(name, "..")) return false;
  return strchr(name, ':') == nullptr;
}

extern "C" {

// Takes a record, fills it by type and returns its index, or -1. The checks that can refuse a
// character come before the record is taken, so a refusal leaves nothing to give back.
s32 uwamonoCreateRecord(s32 key, s32 type, s32 source, s32 row, s32 variant) {
  s32 keyRow = -1;
  if (type == UWAMONO_CHARACTER && row != -1) {
    const UwamonoKeyRow *rows;
    const s32 n = key_rows(&rows);
    s32 j = 0;
    while (j < n && rows[j].key != row) ++j;
    if (j == n) {
      pc_log("runtime: no key row %d: the character of key %d is not made", (int)row, (int)key);
      return -1;
    }
    // Two sets of row flags exist. The game flag picks the set, and the same choice picks flag[0]
    // or flag[1] of the key row, so the two must switch together.
    const bool second = (gameWork.flags & GAME_FLAG_ROW_FLAGS_2) != 0;
    const u8 kept = (second ? gameWork.rowFlags2 : gameWork.rowFlags)[j];
    // A kept flag of 1 keeps the character away unless the row's own flag overrules it: kept 1
    // with row flag 0 returns -1, kept 1 with row flag 1 goes on.
    if (kept == 1 && rows[j].flag[second ? 1 : 0] == 0) return -1;
    // The row's model replaces the source that was passed in.
    source = rows[j].model;
    keyRow = j;
  }
  const s32 i = uwamono_take_record();
  if (i < 0) return -1;
  UwamonoRecord &r = uwamonoRecords[i];
  r.key = (s16)key;
  r.state = (u8)type;
  r.source = source;
  switch (type) {
    case UWAMONO_MAP_OBJECT: {
      uwamonoObjectEntryPositionGet(&r.position, source);
      uwamonoObjectEntryAnglesGet(&r.rotation, source);
      uwamonoInitRecord(i);
      ZglMatrix *m = source == -1 ? nullptr : uwamono_map_entry_matrix(source);
      // With a map entry, matrixSource points at the map's own matrix, and the record also keeps a
      // current and an initial copy. Without one the record's own matrix serves.
      r.matrixSource = m ? m : &r.matrix;
      if (m) r.matrix = r.initialMatrix = *m;
      break;
    }
    case UWAMONO_MAP_PART: r.position = {0, 0, 0, 1.0f}; break;
    case UWAMONO_EFFECT:
      r.position = r.rotation = {0, 0, 0, 1.0f};
      r.flags = UWAMONO_SOLID;
      r.collisionShape = 0;
      sefStartEffectKeyDefault(nullptr, source);
      r.effect = sefCreateEffectCf(source, &r.position.x, nullptr);
      break;
    // Type 8 does not stay as the record's state: the record becomes a map object told apart by
    // its kind, with source -1 because no map entry belongs to it.
    case 8:
      r.state = UWAMONO_MAP_OBJECT;
      r.kind = source;
      if (source == UWAMONO_ITEM_KIND) {
        // An item whose event flag is already 1 is not placed: the record is set free again,
        // though its index is still returned. The range test comes first, so a row of -1 never
        // indexes the flags.
        if (row >= 0 && row < (s32)GAME_WORK_FLAG_ROWS && gameWork.eventFlags[row] == 1) {
          r.state = UWAMONO_FREE;
          r.kind = -1;
          return i;
        }
        if (variant != -1)
          r.kind = variant + UWAMONO_ITEM_KIND;
        else
          PC_STUB("runtime", "uwamonoCreateRecord: an item's model variant needs the field event table");
        r.eventIndex = (s16)row;
      }
      r.source = -1;
      r.position = r.rotation = {0, 0, 0, 1.0f};
      uwamonoInitRecord(i);
      own_matrix(r);
      break;
    default: break;
  }
  // Tests the type asked for, after the switch has set up the other kinds of object.
  if (is_character(type)) make_character(i, type);
  // Its defeated flag is the key row's.
  if (keyRow >= 0 && r.aiState) r.aiState->defeatIndex = keyRow;
  return i;
}

// Starts a scene change on the player's transition. There, word counts the frames left (-1 when
// idle), values[0] is 0 while a scene change is pending, and values[1] and values[2] hold the
// scene and entry.
void uwamonoSetTransition(s32 mode, s32 scene, s32 entry, s32 frames) {
  UwamonoRecord *p = player();
  if (!p) {
    // No player to carry the transition: the scene changes at once.
    pc_log("runtime: jumpCF: no player: scene %d at once", (int)scene);
    gameWork.nextSceneId = scene;
    gameWork.entryPoint = entry;
    return;
  }
  UwamonoTransition &tr = p->transition;
  // A scene change already counting down wins: the second request is dropped whole, flags
  // included, so the first scene and entry stand.
  if (tr.word != -1 && tr.values[0] == 0) return;
  tr.word = (s16)frames;
  tr.values[0] = 0;
  tr.values[1] = scene;
  tr.values[2] = entry;
  // Both modes turn on the message and no-menus flags; they differ in the replay-input flag, which
  // mode 1 sets and the others clear.
  if (mode == 1) {
    gameWork.flags |= GAME_FLAG_MESSAGE | GAME_FLAG_REPLAY_INPUT | GAME_FLAG_NO_MENUS;
  } else {
    gameWork.flags = (gameWork.flags | GAME_FLAG_MESSAGE | GAME_FLAG_NO_MENUS) & ~GAME_FLAG_REPLAY_INPUT;
    if (uwamonoLadderState == 0) start_standing(*p);
  }
  // With frames to run, uwamonoTransitionStep makes the change later, and the count runs even if
  // the fade is skipped. With 0 the change is made at once, and values[0] of -1 leaves the step
  // nothing to do.
  if (frames != 0) {
    if (!(gameWork.flags & GAME_FLAG_NO_FADE_IN)) fadeStartOut(frames);
    return;
  }
  tr.values[0] = -1;
  gameWork.nextSceneId = scene;
  gameWork.entryPoint = entry;
}

// A timed scene change ends once its fade-out has had its frames. Counted by
// the field frame itself, so a jump at a cut-scene's end (whose frames run no
// player update) still leaves.
void uwamonoTransitionStep(void) {
  UwamonoRecord *p = player();
  if (!p) return;
  UwamonoTransition &tr = p->transition;
  // Leaves alone an idle transition and also a size change, which uwamonoSetRoboMode marks with 1
  // in values[0].
  if (tr.word == -1 || tr.values[0] != 0) return;
  // With 30 frames, 29 calls only count down; the 30th reaches 0 and goes on to the change. A word
  // of 0 goes on at once.
  if (tr.word > 0 && --tr.word > 0) return;
  tr.word = -1;
  tr.values[0] = -1;
  gameWork.nextSceneId = tr.values[1];
  gameWork.entryPoint = tr.values[2];
}

// Starts a change of the player's size class: mode 1 asks for the robot size, other modes for the
// human one. Having no player, or one already of that size, changes nothing.
void uwamonoSetRoboMode(s32 mode) {
  UwamonoRecord *p = player();
  if (!p) return;
  const f32 wanted = mode == 1 ? UWAMONO_ROBOT_SIZE : UWAMONO_HUMAN_SIZE;
  if (p->sizeClass == wanted) return;
  p->transition.word = 30;
  // The 1 keeps uwamonoTransitionStep from reading this as a scene change, which would publish the
  // -1 scene and entry set below.
  p->transition.values[0] = 1;
  p->transition.values[1] = p->transition.values[2] = -1;
  gameWork.flags |= GAME_FLAG_MESSAGE;
  fadeStartOut(0);
}

s32 runtimeSetNumber(SbThread *t, s32 *block) {
  if (at_least(t, 3)) return 0;
  const s32 key = arg(t, 1);
  // A key without a type asks for the object's release instead of its creation.
  if (!given(t, 2)) {
    const s32 i = record_of(key, "setNumber");
    if (i < 0) return 0;
    uwamonoReleaseRecord(i);
    return 1;
  }
  const s32 type = arg(t, 2);
  s32 source = -1;
  if (is_text(t, 3)) {
    char name[64];
    if (!text_arg(t, 3, name, sizeof name, "setNumber")) return 0;
    // The type decides which table turns a name into an id: effects have their own, the rest are
    // looked up among the map's objects, where an unknown name ends the call.
    if (type == UWAMONO_EFFECT) {
      source = srsEffectNameToID(name);
    } else {
      source = pxyFindEntryIndex(mapObjectTable, name);
      if (source < 0) return 0;
    }
  } else if (given(t, 3)) {
    source = arg(t, 3);
  }
  // The shared motion first: a frame a try while it cannot be loaded.
  if (is_character(type)) {
    if (motionWaiter != t) motionWaiter = t, motionTries = 0;
    // Each failed try sets *block and leaves before anything is created, so running the native
    // again repeats no work. With a limit of N tries, the first N - 1 failures wait and the Nth
    // goes on without the motion.
    if (GameResLoadID(RUNTIME_COMMON_MOTION, nullptr, nullptr, nullptr) < 0 && ++motionTries < RUNTIME_MOTION_TRIES) {
      *block = 1;
      return 0;
    }
    if (motionTries >= RUNTIME_MOTION_TRIES)
      pc_log("runtime: setNumber: the common motion %#x did not load in %d frames: key %d is made without it",
             (unsigned)RUNTIME_COMMON_MOTION, (int)RUNTIME_MOTION_TRIES, (int)key);
    // Cleared so that the next character, even one from the same thread, starts a fresh count.
    motionWaiter = nullptr;
  }
  return uwamonoCreateRecord(key, type, source, opt(t, 4, -1), opt(t, 5, -1));
}

// Makes two locator records linked to each other, under key and key + 1, or none at all.
s32 runtimeSetLocater(SbThread *t, s32 *) {
  if (exactly(t, 10)) return 0;
  const s32 key = arg(t, 1);
  ZglVector a = {centi(t, 2), centi(t, 3), centi(t, 4), 1.0f}, b = {centi(t, 5), centi(t, 6), centi(t, 7), 1.0f};
  // When the y and z values of both points are left out, arguments 2 and 5 are entry point
  // numbers, not x coordinates.
  if (!given(t, 3) && !given(t, 4) && !given(t, 6) && !given(t, 7)) {
    a = b = {0, 0, 0, 1.0f};
    if (uwamonoGetEntryPose(arg(t, 2), &a) == 0.0f && uwamonoFindEntry(arg(t, 2)) < 0)
      pc_log("runtime: setLocater: no entry point %d", (int)arg(t, 2));
    if (uwamonoGetEntryPose(arg(t, 5), &b) == 0.0f && uwamonoFindEntry(arg(t, 5)) < 0)
      pc_log("runtime: setLocater: no entry point %d", (int)arg(t, 5));
    // Set back to 1 whatever the pose calls wrote there, as in the points built from coordinates.
    a.w = b.w = 1.0f;
  }
  const s32 first = uwamono_take_record();
  if (first < 0) return 0;
  uwamonoRecords[first].state = UWAMONO_LOCATOR;  // taken before the second is looked for
  const s32 second = uwamono_take_record();
  if (second < 0) {
    // Gives the first record back, so half a pair never stays behind.
    uwamonoResetRecords(first, 0);
    return 0;
  }
  const s32 index[2] = {first, second};
  const ZglVector *at[2] = {&a, &b};
  for (s32 k = 0; k < 2; ++k) {
    UwamonoRecord &r = uwamonoRecords[index[k]];
    r.state = UWAMONO_LOCATOR;
    r.key = (s16)(key + k);
    r.position = *at[k];
    // Hundredths of a degree turned to radians: 9000 becomes about 1.571.
    r.rotateFrom.x = centi(t, 9) * kDegToRad;
    r.rotateTo.x = centi(t, 10) * kDegToRad;
    r.collisionSize.y = 1.0f;
    // Each record holds the other's index. Only the first carries the shape from argument 8; the
    // second always has 10.
    r.pair = index[1 - k];
    r.locatorShape = k == 0 ? (u8)arg(t, 8) : 10;
  }
  return 1;
}

s32 runtimeSetElevator(SbThread *t, s32 *) {
  if (exactly(t, 3)) return 0;
  const s32 i = record_of(arg(t, 1), "setElevator");
  if (i < 0) return 0;
  uwamonoRecords[i].elevatorLink = {(s16)arg(t, 2), arg(t, 3)};
  return 1;
}

s32 runtimeSetLastDan(SbThread *, s32 *) {
  ZorvActor *a = player_actor();
  if (!a) return 0;
  gifStateStartWhiteShake(a);
  return 1;
}

// Changes one setting for each argument given and leaves the others as they were, so a script can
// pass holes for what it does not want to touch.
s32 runtimeSetPlayer(SbThread *t, s32 *) {
  if (at_least(t, 5)) return 0;
  UwamonoRecord *p = player();
  if (!p) {
    pc_log("runtime: setPlayer: no player");
    return 0;
  }
  ZorvActor *a = p->actor;
  if (given(t, 1)) {
    // The message flag follows argument 1 even when the player has no actor; only the motion
    // changes need one.
    if (arg(t, 1) == 1) {
      gameWork.flags |= GAME_FLAG_MESSAGE;
      if (a) {
        ZorvActorSetBlendFrames(a, 4.0f);
        ZorvActorSetBlendLocal(a);
        ZorvActorSetMode(a, 0);
      }
    } else {
      gameWork.flags &= ~GAME_FLAG_MESSAGE;
      if (a) {
        a->motionFlags |= 0x1000;
        ZorvActorSetBlendLocal(a);
        start_standing(*p);
      }
    }
  }
  // Scaled twice, by 100 and by 100,000: 5000 gives 0.0005.
  if (given(t, 2)) gameWork.walkSpeed.current = centi(t, 2) / 100000.0f;
  if (given(t, 3)) {
    p->collisionSize.x = centi(t, 3);
    if (a) a->ground.radius = centi(t, 3);
  }
  if (given(t, 4)) gameWork.reachDistance.current = centi(t, 4);
  if (given(t, 5)) gameWork.reachHeight.current = centi(t, 5);
  for (s32 k = 0; k < 3; ++k)
    if (given(t, 6 + k)) gameWork.playerScale[k].current = centi(t, 6 + k);
  if (given(t, 9)) gameWork.ladderClimbFrames.current = arg(t, 9);
  // Gravity has a scale of its own, 10,000 instead of 100: 98 gives 0.0098.
  if (given(t, 10)) gameWork.gravity.current = (f32)arg(t, 10) / 10000.0f;
  if (given(t, 11)) gameWork.fallLimit.current = centi(t, 11);
  // The sign picks the action and the rest names the key: 12 attaches the actor of key 12 to the
  // player's joint, -12 releases it. With 0 neither happens.
  if (given(t, 12) && a) {
    const s32 v = arg(t, 12);
    const s32 i = record_of(v >= 0 ? v : -v, "setPlayer");
    ZorvActor *other = i >= 0 ? uwamonoRecords[i].actor : nullptr;
    if (other && v > 0) ZorvActorAppendChildOnJoint(a, other, kPlayerJoint);
    if (other && v < 0) ZorvActorReleaseChild(a, other);
  }
  return 1;
}

// Changes an item box or marks something as gained, by category. Categories 1 to 4 return what the
// box's chk call answers after the change, the others 0.
s32 runtimeItem(SbThread *t, s32 *) {
  if (at_least(t, 3)) return 0;
  const s32 category = arg(t, 1), id = arg(t, 2), n = opt(t, 3, 0);
  const char *name = "";
  s32 result = 0;
  if (category >= 1 && category <= 4) {
    const ItemBox &box = kBoxes[category - 1];
    // A box holds at most 99: more steps than that change nothing.
    const s32 steps = n > 0 ? (n < kBoxMost ? n : kBoxMost) : (n > -kBoxMost ? -n : kBoxMost);
    // The boxes move one step a call: -3 makes three dec calls, 250 stops after 99 inc calls, and
    // 0 makes none, which turns the call into a plain query.
    for (s32 k = 0; k < steps; ++k) n > 0 ? box.inc(id) : box.dec(id);
    // Runs after the steps so that it works from the box's new contents.
    if (category == 4) selectionKeyItemBitsFill();
    const char *s = box.name(id, 0);
    name = s ? s : "";
    result = box.chk(id);
  } else if (category == 5) {
    // Categories 5 to 8 make one call with the id and do not use n. The name stays empty, so a
    // notice asked for here has no name in it.
    slotPairSet(id);
  } else if (category == 6) {
    dataSkillLearnSet(3, id);
  } else if (category == 7) {
    battleSlotMarkSet(2, id);
  } else if (category == 8) {
    dataEtherLearnSet(id, 63);
  }
  // Argument 4 alone decides on the notice; it comes last because the name is only known by now.
  if (opt(t, 4, 0) == 1) item_notice(name, n);
  return result;
}

s32 runtimeTimeAttack(SbThread *t, s32 *) {
  if (at_least(t, 1)) return 0;
  const s32 frames = opt(t, 2, -1);
  switch (arg(t, 1)) {
    case 0:
      msgPanelOpen();
      gameWork.timeAttackState = 0;
      gameWork.timeAttackFrames = frames;
      return frames;
    case 1:
      msgPanelClear();
      gameWork.timeAttackState = 1;
      gameWork.timeAttackFrames = 0;
      return -1;
    // Commands 2 and 3 change only the state, to 2 and back to 0, and answer the stored frames
    // untouched.
    case 2: gameWork.timeAttackState = 2; return gameWork.timeAttackFrames;
    case 3: gameWork.timeAttackState = 0; return gameWork.timeAttackFrames;
    // Command 1 stores 0 frames along with state 1, so the state is asked first to answer -1
    // instead of that 0.
    case 4: return gameWork.timeAttackState == 1 ? -1 : gameWork.timeAttackFrames;
    default: return -1;
  }
}

s32 runtimeGetAnalogR(SbThread *t, s32 *) {
  if (at_least(t, 1)) return 0;
  switch (arg(t, 1)) {
    // Works on the table that runtimeMessage fills: word 8, read back by command 4, is the one
    // that slot 8 writes there.
    case 0: uwamonoEventIds[8] = uwamonoEventIds[9] = 0; return 0;
    case 4: return uwamonoEventIds[8];
    default: return -1;
  }
}

s32 runtimeProgEffect(SbThread *t, s32 *) {
  if (at_least(t, 2)) return 0;
  const f32 progress = (f32)arg(t, 2);
  // With no key the progress goes out with a null effect instead of one object's own.
  if (!given(t, 1)) {
    sefProgressEffect(nullptr, progress);
    return 1;
  }
  const s32 i = record_of(arg(t, 1), "progEffect");
  if (i < 0 || !uwamonoRecords[i].effect) return 0;
  sefProgressEffect(uwamonoRecords[i].effect, progress);
  return 1;
}

s32 changeRobo(SbThread *t, s32 *) {
  if (exactly(t, 1)) return 0;
  uwamonoSetRoboMode(arg(t, 1));
  return 1;
}

s32 runtimeMessage(SbThread *t, s32 *) {
  if (exactly(t, 2)) return 0;
  const s32 slot = arg(t, 1);
  // Slots 0 to 8 only, so the table's tenth word cannot be set from here. Another slot is ignored
  // and still answers 1.
  if (slot >= 0 && slot < kEventKinds) uwamonoEventIds[slot] = arg(t, 2);
  return 1;
}

s32 runtimeJumpCf(SbThread *t, s32 *) {
  if (at_least(t, 2)) return 0;
  // Scripts give scene, entry, mode, frames, while the callee wants the mode first. Left out, they
  // default to entry -1, mode 1 and 30 frames.
  uwamonoSetTransition(opt(t, 3, 1), arg(t, 1), opt(t, 2, -1), opt(t, 4, 30));
  return 1;
}

s32 runtimeMapChange(SbThread *t, s32 *) {
  if (exactly(t, 1)) return 0;
  mapResourceSwitch(arg(t, 1), 1);
  return 1;
}

s32 runtimeFade(SbThread *t, s32 *) {
  if (exactly(t, 5)) return 0;
  fadeStartColorAlpha(arg(t, 5), (f32)arg(t, 1), (f32)arg(t, 2), (f32)arg(t, 3), (f32)arg(t, 4));
  return 1;
}

s32 runtimeSetFlag(SbThread *t, s32 *) {
  if (exactly(t, 3)) return 0;
  // The default of 1 for argument 2 must stay the same as in runtimeGetFlag, or a set and a get
  // that both leave it out would no longer match.
  zglFlagsSet((u32)arg(t, 1), (u32)opt(t, 2, 1), (u32)arg(t, 3));
  return 1;
}

s32 runtimeGetFlag(SbThread *t, s32 *) {
  if (exactly(t, 2)) return 0;
  return (s32)zglFlagsGet((u32)arg(t, 1), (u32)opt(t, 2, 1));
}

s32 runtimeSetMapFog(SbThread *t, s32 *) {
  if (exactly(t, 8)) return 0;
  const s32 target = arg(t, 1);
  if (target != -1 && target != -2) {
    PC_LOG_ONCE("runtime: setFog: target %d is neither the map (-1) nor every object (-2): nothing changes",
                (int)target);
    return 0;
  }
  f32 dist[4];
  for (s32 k = 0; k < 4; ++k) dist[k] = centi(t, 2 + k);
  // Target -1 stores the map's fog and then goes on to the objects as well; -2 changes the objects
  // alone. Distances are hundredths, colours are taken as they are.
  if (target == -1) {
    for (s32 k = 0; k < 4; ++k) gameWork.fogDistance[k] = dist[k];
    for (s32 k = 0; k < 3; ++k) gameWork.fogColour[k] = (f32)arg(t, 6 + k);
  }
  for (UwamonoRecord &r : uwamonoRecords) {
    if (r.state == UWAMONO_FREE || !r.actor) continue;
    for (s32 k = 0; k < 4; ++k) r.actor->fogDist[k] = dist[k];
    for (s32 k = 0; k < 3; ++k) r.actor->fogColour[k] = (u32)arg(t, 6 + k);
    r.actor->drawFlags |= ZORV_DRAW_FOG;
  }
  return 1;
}

s32 runtimeSetKovi(SbThread *t, s32 *) {
  if (bad_count(t, count(t) <= 10)) return 0;
  gameWork.shadowMode = opt(t, 2, 1);
  // A lambda because two exits need it: an unknown key ends the call early, but argument 10 must
  // still take effect.
  auto frame_flag = [&] {
    if (!given(t, 10)) return;
    if (arg(t, 10))
      gameWork.flags |= GAME_FLAG_NO_CLEAR;
    else
      gameWork.flags &= ~GAME_FLAG_NO_CLEAR;
  };
  s32 from = 0, to = UWAMONO_RECORDS;
  // A missing or negative key means every record, a valid one a range of just that record.
  if (given(t, 3) && arg(t, 3) >= 0) {
    from = record_of(arg(t, 3), "setKovi");
    if (from < 0) {
      frame_flag();
      return 0;
    }
    to = from + 1;
  }
  for (s32 i = from; i < to; ++i) {
    UwamonoRecord &r = uwamonoRecords[i];
    ZorvActor *a = r.actor;
    if (r.state == UWAMONO_FREE || !a) continue;
    // Bits are set first and cleared second, so a bit named in both arguments ends up clear:
    // setting 3 and clearing 1 on 0 gives 2. shadowBody works the same way.
    a->drawFlags = (a->drawFlags | (u32)arg(t, 4)) & ~(u32)arg(t, 5);
    a->shadowBody = (a->shadowBody | (u32)arg(t, 6)) & ~(u32)arg(t, 7);
    if (given(t, 8)) a->shadowSize = centi(t, 8);
    // The value goes into the first entry holding 0xFF, the mark of a free one. When none is free
    // it is dropped.
    if (given(t, 9))
      for (u8 &e : a->shadowReceivers)
        if (e == 0xFF) {
          e = (u8)arg(t, 9);
          break;
        }
  }
  frame_flag();
  return 1;
}

s32 runtimeSetMapLight(SbThread *t, s32 *) {
  if (exactly(t, 8)) return 0;
  const s32 set = arg(t, 1), light = arg(t, 2);
  // Must come before the writes below, which index the light arrays by set.
  if (set < 0 || set >= (s32)GAME_WORK_LIGHT_SETS) {
    pc_log("runtime: setLight: no light set %d", (int)set);
    return 0;
  }
  const f32 r = (f32)arg(t, 3) / 256.0f;
  // A lone argument 3 means grey: 128 with 4 and 5 left out gives 0.5 in all three colours.
  const bool only_r = given(t, 3) && !given(t, 4) && !given(t, 5);
  const f32 g = only_r ? r : (f32)arg(t, 4) / 256.0f, b = only_r ? r : (f32)arg(t, 5) / 256.0f;
  const bool has_dir = given(t, 6) || given(t, 7) || given(t, 8);
  f32 dir[4];
  normalised(dir, centi(t, 6), centi(t, 7), centi(t, 8));
  // Lights 1 to 3 use array places 0 to 2. Direction and colour are both written on each call, so
  // a script must pass the two together.
  if (light >= 1 && light <= 3) {
    memcpy(gameWork.lightDirection[set][light - 1], dir, sizeof dir);
    const f32 colour[4] = {r, g, b, 1.0f};
    memcpy(gameWork.lightColour[set][light - 1], colour, sizeof colour);
  } else if (light == 0) {
    gameWork.ambientColour[set][0] = r, gameWork.ambientColour[set][1] = g, gameWork.ambientColour[set][2] = b;
  } else if (light == 4) {
    // The fourth value tells whether a direction was given: normalised puts 1 there, and a call
    // without one sets just that value to 0 and keeps the old direction.
    if (has_dir)
      memcpy(gameWork.extraLight[set], dir, sizeof dir);
    else
      gameWork.extraLight[set][3] = 0.0f;
    const bool no_colour = !given(t, 3) && !given(t, 4) && !given(t, 5);
    // The level comes from the first colour alone, or is 0.2 when no colour was given.
    gameWork.extraLightLevel[set] = no_colour ? 0.2f : r;
  } else {
    return 0;
  }
  return 1;
}

s32 runtimeSystem(SbThread *t, s32 *) {
  if (at_least(t, 1)) return 0;
  struct Code {
    u32 bit;
    bool set;
  };
  // Indexed by the script's code; each entry names a bit of gameWork.flags and whether it is set
  // or cleared. Codes 1 and 2 turn bit 19 on and off, while for bit 20 the clearing code, 9, comes
  // before the setting one, 10.
  static const Code kCodes[11] = {{27, true},  {19, true}, {19, false}, {0, false}, {23, true}, {29, true},
                                  {29, false}, {30, true}, {30, false}, {20, false}, {20, true}};
  const s32 code = arg(t, 1);
  // Code 3 and codes outside the table change nothing yet answer 1. The test must stand before the
  // table is indexed.
  if (code < 0 || code > 10 || code == 3) return 1;
  const u32 bit = 1u << kCodes[code].bit;
  if (kCodes[code].set)
    gameWork.flags |= bit;
  else
    gameWork.flags &= ~bit;
  return 1;
}

s32 mpeg2(SbThread *t, s32 *) {
  char name[64];
  if (!text_arg(t, 1, name, sizeof name, "mpeg2")) return 0;
  GameMpeg2Play(name);  // which refuses a name that leaves the movie folder
  return 1;
}

s32 adx(SbThread *t, s32 *) {
  set_stream(t, false, "adx");
  return 1;
}

s32 adxLoad(SbThread *t, s32 *) {
  set_stream(t, true, "adxload");
  return 1;
}

s32 adxPlay(SbThread *, s32 *) {
  soundSlotSetPause(0, 0);
  return 1;
}

s32 runtimeSe(SbThread *t, s32 *) {
  const s32 volume = count(t) >= 2 && given(t, 2) ? arg(t, 2) : soundCtrl.effectVolume;
  const s32 pan = count(t) >= 3 && given(t, 3) ? arg(t, 3) : 64;
  // The volume doubles as the switch: 0 or less stops the voice. After seVol(0), a call without a
  // volume of its own therefore stops it too.
  if (volume <= 0)
    seVoiceStop(voice(t));
  else
    seVoiceStart(voice(t), volume, pan);
  return 1;
}

s32 sePos(SbThread *t, s32 *) {
  const f32 at[3] = {(f32)loose(t, 2) / 100.0f, (f32)loose(t, 3) / 100.0f, (f32)loose(t, 4) / 100.0f};
  const s32 v = seVoicePanVolumeFromPosition(at);
  // One word carries both values, the pan in the low byte and the volume above it: 0x6440 is
  // volume 100, pan 64. A 0 starts nothing and, unlike in runtimeSe, stops nothing.
  if (v != 0) seVoiceStart(voice(t), v >> 8, v & 0xFF);
  return 1;
}

s32 seVol(SbThread *t, s32 *) {
  // Kept as a byte, so 256 would store 0. This is the volume runtimeSe falls back on.
  soundCtrl.effectVolume = (u8)loose(t, 1);
  return 1;
}

s32 bgmSe(SbThread *t, s32 *) {
  // Left out, the volume is passed on as -1, where runtimeSe would use effectVolume.
  const s32 volume = count(t) >= 2 && given(t, 2) ? arg(t, 2) : -1;
  const s32 third = count(t) >= 3 && given(t, 3) ? arg(t, 3) : 64;
  seVoiceRecordSet(voice(t), volume, third);
  return 1;
}

s32 bgmSePos(SbThread *t, s32 *) {
  const f32 at[3] = {(f32)loose(t, 2) / 100.0f, (f32)loose(t, 3) / 100.0f, (f32)loose(t, 4) / 100.0f};
  seVoiceRecordAddAt(voice(t), at);
  return 1;
}

s32 bgmFade(SbThread *t, s32 *) {
  seVolumeSet(loose(t, 1), loose(t, 2));
  return 1;
}

s32 nextBgm(SbThread *t, s32 *) {
  bgmNameListIndex = loose(t, 1);
  return 1;
}

s32 runtimeBgm(SbThread *t, s32 *) {
  // Sized by seBgmName itself, so the text is already cut to that room when it is handed on.
  char name[sizeof seBgmName];
  if (!text_arg(t, 1, name, sizeof name, "bgm")) return 0;
  seBgmNameSet(name);
  return 1;
}

s32 runtimeVibration(SbThread *t, s32 *) {
  if (at_least(t, 4)) return 0;
  // Four arguments are needed even to stop; leaving the first as a hole is what asks for the stop.
  if (!given(t, 1)) {
    Vibration_Stop();
    return 1;
  }
  Vibration_Set_Weak(arg(t, 1));
  // Arguments 3 and 4 change places on the way to the call.
  Vibration_Set_Strong(arg(t, 2), arg(t, 4), arg(t, 3));
  return 1;
}

s32 setMapColor(SbThread *t, s32 *) {
  if (exactly(t, 3)) return 0;
  // Divided by 255, so 255 is exactly 1.0; runtimeSetMapLight divides by 256 instead.
  for (s32 k = 0; k < 3; ++k) gameWork.mapColour[k] = (f32)arg(t, 1 + k) / 255.0f;
  return 1;
}

// The names are those scripts call. The null row ends the table, so a new native needs a row above
// it and a higher RUNTIME_NATIVES.
const SbNativeMethod runtimeNativeTable[RUNTIME_NATIVES + 1] = {
    {"setNumber", runtimeSetNumber},
    {"setLocater", runtimeSetLocater},
    {"setElevator", runtimeSetElevator},
    {"setLastDan", runtimeSetLastDan},
    {"setPlayer", runtimeSetPlayer},
    {"Item", runtimeItem},
    {"TimeAttack", runtimeTimeAttack},
    {"GetAnalogR", runtimeGetAnalogR},
    {"progEffect", runtimeProgEffect},
    {"changeRobo", changeRobo},
    {"message", runtimeMessage},
    {"jumpCF", runtimeJumpCf},
    {"mapChange", runtimeMapChange},
    {"Fade", runtimeFade},
    {"setFlag", runtimeSetFlag},
    {"getFlag", runtimeGetFlag},
    {"setFog", runtimeSetMapFog},
    {"setKovi", runtimeSetKovi},
    {"setLight", runtimeSetMapLight},
    {"System", runtimeSystem},
    {"mpeg2", mpeg2},
    {"adx", adx},
    {"adxload", adxLoad},
    {"adxplay", adxPlay},
    {"se", runtimeSe},
    {"sePos", sePos},
    {"seVol", seVol},
    {"bgmse", bgmSe},
    {"bgmsePos", bgmSePos},
    {"bgmFade", bgmFade},
    {"nextBgm", nextBgm},
    {"bgm", runtimeBgm},
    {"Vibration", runtimeVibration},
    {"setMapColor", setMapColor},
    {nullptr, nullptr},
};

void runtimeRegisterNatives(void) { sbNativeOwnerAdd("runtime", runtimeNativeTable); }

}  // extern "C"
