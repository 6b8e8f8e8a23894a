// zorv/util/Runtime: the field's game state as scripts see it. Registers,
// story flags, jumps and the event return point, the party record, lights,
// wind and defocus, and the sub-programs (shops, mail, mini-games, battles,
// movies) that run inside a native call. Scripts hand over bit numbers,
// party-data keys and names; each is checked before it reaches memory or
// a path.
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/wind.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/cardgame/card_game.h"
#include "game1/casino/casino.h"
#include "game1/console_game1.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/effect/defocus.h"
#include "game1/field/game_state.h"
#include "game1/field/lights.h"
#include "game1/field/map.h"
#include "game1/field/movie.h"
#include "game1/field/player.h"
#include "game1/field/scene.h"
#include "game1/field/vibration.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/shop.h"
#include "game1/menu/terminal/mail.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml_fade.h"
#include "game1/robot/rg_main.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/runtime.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm_internal.h"
#include "game1/stage/undu.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"
#include "platform/console/theatre.h"

namespace {

// The development tools' frame capture, given at start-up (unset: none).
struct RuntimeCapture {
  void (*start)(const char *folder, s32 mode);
  void (*end)(void);
};
RuntimeCapture capture;

// Called by the CaptureEnd native and by the scene jump, so a capture does not run on into the
// next scene.
void capture_end() {
  if (capture.end) capture.end();
}

// Clears bits 16 to 19 of a scene number, where the options sit. Scene 0x10012 is scene 0x12 with
// kKeepMusic set. The kEventScene bit lies outside these and stays part of the number.
constexpr u32 kSceneNoOptions = 0xFFF0FFFFu;
constexpr u32 kKeepMusic = 0x10000u;
constexpr u32 kEventScene = 0x10000000u;
// The same value as kEventScene but in another word: this is a bit of GameLoopState.flags, the
// other a part of a scene number.
constexpr u32 kFlagEventEnd = 0x10000000u;
constexpr u32 kFlagSubProgram = 0x4000000u;
constexpr u32 kFlagGameEnd = 0x88000000u;
constexpr u32 kCameraRestart = 0x20;
// Read as getPartyDataOfs reads it: a 2-byte field at offset 44 of section 0.
constexpr u32 kLeaderKey = 0x0100002Cu;
constexpr u32 kFlagBits = 8 * SAVE_FLAG_BYTES;
constexpr int kMovieNameMax = 50;  // "data\movie\mpeg2\" + name + ".pss" in 72 bytes
constexpr u32 kTextBytes = 256;
constexpr u16 kFieldMode = 2;

// Starts of the party record's sections: 1, 2, 3, and any other value.
u32 section_start(u32 section) {
  // Offsets from the start of the party record; getPartyDataOfs adds the key's own offset to them.
  switch (section) {
    case 1: return 48;
    case 2: return 60;
    case 3: return 320;
    default: return 0;
  }
}

// Bytes of a party-data field by its width code.
u32 width_bytes(u32 code) {
  switch (code) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    default: return 1;
  }
}

// Character ids in party order; the last three repeat 14 to 16.
const u16 kCharacterIds[33] = {3,      2,      1,      7,      6,      4,      5,      0x127,  0x128,
                               0x10C,  0x120,  0x121,  0xF013, 0xF014, 0xF015, 0xF016, 0x2001, 0x2002,
                               0x2003, 0x2004, 0x2005, 0x2006, 0x2101, 0x2102, 0x2103, 0x2104, 0x2105,
                               0x210A, 0x2201, 0xF014, 0xF015, 0xF016, 0};

struct RuntimeState {
  char timer_name[kTextBytes];  // the name a field timer task keeps
};
RuntimeState rs;

// The thread ends here: nothing after the call runs. The field asks for
// jumps without a thread of its own.
void end_thread(ScriptThread *t) {
  // This only marks the thread; the native that called still runs to its own return. Callers
  // therefore make it their last step.
  if (!t) return;
  t->resume_count = t->depth;
  t->flags |= JTHREAD_YIELDED | JTHREAD_FINISHED;
}

void low_byte(u32 *result, s32 value) {
  // Only the first byte of the result word is written and the other three keep what they held, so
  // on a little-endian machine 0x11223344 answered with 1 becomes 0x11223301.
  if (result) *(u8 *)result = (u8)value;
}

void word(u32 *result, u32 value) {
  if (result) *result = value;
}

// A String argument's text, or false (logged with what).
bool text_arg(u32 ref, char *buf, u32 cap, const char *what) {
  if (xtk_string_copy(ref, buf, cap)) return true;
  pc_log("runtime: %s is no string of fewer than %u bytes; ignored", what, cap);
  return false;
}

bool flag_field_ok(s32 bit, s32 width) {
  // The width and the sign of bit are tested before the sum, so the sum cannot overflow. A field
  // may end exactly at the last flag bit: one of width 4 can start no later than kFlagBits - 4.
  if (width >= 1 && width <= 32 && bit >= 0 && (u32)bit + (u32)width <= kFlagBits) return true;
  pc_log("runtime: a flag field of %d bits at bit %d is not 1 to 32 bits inside the %u flag bits; read as 0, not written",
         width, bit, kFlagBits);
  return false;
}

sLightSet *light_set(s32 id) {
  // Ids 0 and 1 share the first set, and from there id 2 is index 1, id 3 index 2 and so on. Other
  // ids give null, on which the light natives do nothing.
  if (id == 0 || id == 1) return &GameIdLight[0];
  if (id >= 2 && id <= FIELD_LIGHT_SETS) return &GameIdLight[id - 1];
  return nullptr;
}

s32 mail_answer(u32 code) {
  // The top byte is the question and the low 24 bits the mail number: 0x02000007 asks question 2
  // of mail 7. Turning down larger codes here means the default case below can only be question 4.
  if (code > 0x5FFFFFFu) return 0;
  const u32 kind = code >> 24, n = code & 0xFFFFFFu;
  if (kind == 5) {
    s32 listed = 0, unread = 0;
    for (u32 i = 0; i < SAVE_MAIL_BOX_ENTRIES; i++) {
      const s8 e = (s8)SaveData.mailBox[i];
      // The first negative entry ends the list.
      if (e < 0) break;
      listed++;
      const u8 *m = OxaMailDataGet(e);
      // A listed mail without data still counts as listed, but not as unread.
      if (m && !(m[0] & 0x2)) unread++;
    }
    return n == 0 ? listed : n == 1 ? unread : 0;
  }
  u8 *m = OxaMailDataGet((s32)n);
  if (!m) return 0;
  switch (kind) {
    case 0: return m[0] & 0x1;
    case 1: return (m[0] >> 1) & 0x1;
    // Three answers from one byte: 0x00 gives 0, 0x05 gives 1 and 0x85, with its top bit set,
    // gives 2.
    case 2: return m[1] == 0 ? 0 : (m[1] & 0x80) ? 2 : 1;
    case 3: return (m[0] >> 4) & 0x3;
    default:  // 4: the mail arrives
      // The one question that changes state. Asking it again for the same mail enters it again and
      // repeats the sound and the vibration.
      m[0] |= 0x1;
      OxaMailBoxSet((s32)n);
      zglSoundEffectNormalID(36, 0);
      Vibration_Set_Weak(30);
      return 0;
  }
}

void schedule_jump(ScriptThread *t, s32 scene, s32 entrance, void (*reset)(void)) {
  // The jump is only noted here. The scene and entrance wait in args_jump and the function in
  // jthreadResetFunc, because the jump resets the script system that is running this native. A
  // second request before the first is carried out replaces it.
  args_jump[0] = scene;
  args_jump[1] = entrance;
  jthreadResetFunc = reset;
  end_thread(t);
}

// The player gets a new leader's model: the handle goes for two frames.
void reload_leader(s32 id) {
  sActor *p = GameLoopState.player;
  // Storing the id the player already has costs nothing: no sleep and no load.
  if (!p || id == (s32)p->id) return;
  LexModel *model = p->model;
  // The model pointer is kept in a local over both sleeps and put back before the load, so the
  // player has no model for that time and the load finds the old handle again.
  p->model = nullptr;
  zglSleep();
  zglSleep();
  p->model = model;
  GameCfPlayerLoadResource(1);
}

void shoot_bit(u32 bit, u32 on) {
  // A boolean argument counts by its low byte alone, so 0x100 is off.
  if ((u8)on) {
    GameLoopState.shootFlags |= bit;
  } else {
    GameLoopState.shootFlags &= ~bit;
  }
}

}  // namespace

extern "C" {

s32 args_jump[2];
s32 s_nMpeg2ReserveCrossFade;

s32 cid2bic(s32 id) {
  // The answer is the position counted from 1, so id 3 gives 1, id 1 gives 3 and an unknown id
  // gives 0. The search stops at the first match, so 0xF014 gives 14 and not the place of its
  // repeat. The zero at the end of the table stops the loop.
  for (int i = 0; kCharacterIds[i]; i++)
    if (kCharacterIds[i] == (u16)id && (u32)id <= 0xFFFF) return i + 1;
  return 0;
}

void *getPartyDataOfs(u32 key) {
  // A key is width code, section and offset: 0x02020010 means 4 bytes at 60 + 16 = 76 from the
  // start of the party record. The bound below is the end of the whole save record, not of the
  // section. The address may be unaligned, so the natives copy wider fields with memcpy.
  const u64 at = (u64)SAVE_PARTY_AT + section_start((key >> 16) & 0xFF) + (key & 0xFFFF);
  if (at + width_bytes(key >> 24) > SAVE_DATA_BYTES) {
    pc_log("runtime: party-data key 0x%08x names bytes past the save record; read as 0, not written", key);
    return nullptr;
  }
  return (u8 *)&SaveData + at;
}

void Java_zorv_util_Runtime_jump_sub(s32 scene, s32 entrance) {
  if (pc_timing_log_on()) pc_log("jump: %d entrance %d", (s32)((u32)scene & kSceneNoOptions), entrance);
  // The theatre may replace the scene. Its answer of -1 raises the event-end flag and leaves the
  // present scene loaded, with nothing below carried out.
  scene = pc_theatre_jump(scene);
  if (scene == -1) {
    GameLoopState.flags |= kFlagEventEnd;
    return;
  }
  // What still runs from the old scene is stopped first, before its resources are replaced further
  // down.
  capture_end();
  zglSoundStreamStop(0);
  GameMovieStop();
  GameDefocusSet(-1, 0, nullptr);
  // The option is tested on the full number, before the mask below removes it. Without it, eight
  // sequences are faded out.
  if (!((u32)scene & kKeepMusic))
    for (int i = 0; i < 8; i++) zglSoundSequenceFadeOut2(i, 1000);
  // A negative entrance keeps the stored one; jumpEvent and esmExit pass -1 for that.
  if (entrance >= 0) GameLoopState.entrance = (s16)entrance;
  const s32 id = (s32)((u32)scene & kSceneNoOptions);
  GameLoopState.sceneId = id;
  InitCfSystem();
  // The old map pointer and ground data are let go before GameResourceLoad brings in the new
  // scene.
  GameLoopState.mapResource = nullptr;
  UnduInit(nullptr);
  SCRIPT_reset();
  // These two scene numbers also raise the game-end flags, and loading still goes on.
  if (id == 9998 || id == 9999) GameLoopState.flags |= kFlagGameEnd;
  GameResourceLoad(id);
  // The player is looked up after the load and may be absent; the model set-up is done only in
  // field mode.
  sActor *p = GameLoopState.player;
  if (p && GameLoopState.mode == kFieldMode) {
    ACT_setModelWrapper(p);
    ACT_setHumanHand(p, 0);
  }
}

void scriptReset_jump(void) {
  GameLoopState.resume = 0;
  Java_zorv_util_Runtime_jump_sub(args_jump[0], args_jump[1]);
}

void scriptReset_esmExit(void) {
  // The jump comes first because it loads the scene and sets up the player there; only afterwards
  // is the noted position put back. Without a player only the scene returns.
  scriptReset_jump();
  if (sActor *p = GameLoopState.player) {
    memcpy(&p->position, GameLoopState.returnPos, sizeof p->position);
    p->ground.flags |= UNDU_SCAN_ONCE;
  }
}

// ---- registers, flags and field switches

void Java_zorv_util_Runtime_setRegister__II(ScriptThread *, u32 *args, u32 *) { VMRegister[args[0] & 31] = (s32)args[1]; }

void Java_zorv_util_Runtime_getRegister__I(ScriptThread *, u32 *args, u32 *result) {
  // The mask keeps the number within 32 registers by wrapping: register 33 is register 1.
  // setRegister wraps alike, so both meet the same one.
  word(result, (u32)VMRegister[args[0] & 31]);
}

void Java_zorv_util_Runtime_getFlags__II(ScriptThread *, u32 *args, u32 *result) {
  const s32 bit = (s32)args[0], width = (s32)args[1];
  // A refused field is read as 0, which a script cannot tell from a field of clear bits; the log
  // line is the only sign.
  word(result, flag_field_ok(bit, width) ? zglFlagsGet((u32)bit, (u32)width) : 0);
}

void Java_zorv_util_Runtime_setFlags__III(ScriptThread *, u32 *args, u32 *) {
  const s32 bit = (s32)args[0], width = (s32)args[1];
  if (flag_field_ok(bit, width)) zglFlagsSet((u32)bit, (u32)width, args[2]);
}

void Java_zorv_util_Runtime_getGameState__(ScriptThread *, u32 *, u32 *result) { word(result, GameLoopState.flags); }
// The argument is a mask, not a bit number: 0x6 sets two flags at once, and bits not named keep
// their state.
void Java_zorv_util_Runtime_enable__I(ScriptThread *, u32 *args, u32 *) { GameLoopState.flags |= args[0]; }
void Java_zorv_util_Runtime_disable__I(ScriptThread *, u32 *args, u32 *) { GameLoopState.flags &= ~args[0]; }

void Java_zorv_util_Runtime_setPlayerControl__Z(ScriptThread *, u32 *args, u32 *) {
  if ((u8)args[0]) {
    GameLoopState.flags &= ~GAME_FLAG_PLAYER_LOCK;
    // Giving control back also raises the camera's restart bit; taking it away leaves the camera
    // flags alone.
    GameLoopState.cameraFlags |= kCameraRestart;
  } else {
    GameLoopState.flags |= GAME_FLAG_PLAYER_LOCK;
  }
}

void Java_zorv_util_Runtime_setShootFlag__Z(ScriptThread *, u32 *args, u32 *) { shoot_bit(0x1, args[0]); }
void Java_zorv_util_Runtime_setShootHeightCheck__Z(ScriptThread *, u32 *args, u32 *) { shoot_bit(0x2, args[0]); }
void Java_zorv_util_Runtime_setShootIDCheck__Z(ScriptThread *, u32 *args, u32 *) { shoot_bit(0x4, args[0]); }
void Java_zorv_util_Runtime_setShootUwaCheck__Z(ScriptThread *, u32 *args, u32 *) { shoot_bit(0x8, args[0]); }

void Java_zorv_util_Runtime_setShootRange__F(ScriptThread *, u32 *args, u32 *) {
  GameLoopState.shootRange = pc_bits_f32(args[0]);
}

void Java_zorv_util_Runtime_setMenuLock__(ScriptThread *, u32 *, u32 *) { SCRIPT_sceneChangeTimeSet(62); }

void Java_zorv_util_Runtime_setPlayerMoveParam__FFF(ScriptThread *, u32 *args, u32 *) {
  GameCfPlayerMoveParamSet(pc_bits_f32(args[0]), pc_bits_f32(args[1]), pc_bits_f32(args[2]));
}

void Java_zorv_util_Runtime_progressEffect__I(ScriptThread *, u32 *args, u32 *) { sefProgressEffect((s32)args[0]); }

// ---- places, jumps and the event return point

void Java_zorv_util_Runtime_getEntrance__(ScriptThread *, u32 *, u32 *result) {
  word(result, (u32)(s32)GameLoopState.entrance);
}

void Java_zorv_util_Runtime_getLocation__(ScriptThread *, u32 *, u32 *result) { word(result, (u32)MapGetNo()); }

void Java_zorv_util_Runtime_setLocation__III(ScriptThread *t, u32 *args, u32 *) {
  // When the third argument is set and a task list exists, the map is loaded alone and the calling
  // script ends. Otherwise the map is changed and the script goes on.
  if (args[2] && GameLoopState.taskList) {
    LoadMapOnly((s32)args[0]);
    end_thread(t);
    return;
  }
  MapChange2((s32)args[0]);
}

void Java_zorv_util_Runtime_setMap__II(ScriptThread *, u32 *args, u32 *) { MapChangeResource((s32)args[0], (s32)args[1]); }

void Java_zorv_util_Runtime_jumpCF__II(ScriptThread *t, u32 *args, u32 *) {
  SCRIPT_talkIgnoreSet();
  schedule_jump(t, (s32)args[0], (s32)args[1], scriptReset_jump);
}

void Java_zorv_util_Runtime_jumpEvent__I(ScriptThread *t, u32 *args, u32 *) {
  SCRIPT_talkIgnoreSet();
  // Event 5 becomes scene 0x10000005, and the stored entrance is kept.
  schedule_jump(t, (s32)(args[0] + kEventScene), -1, scriptReset_jump);
}

void Java_zorv_util_Runtime_esmSetRetPoint__(ScriptThread *, u32 *, u32 *) {
  // One return point is held, so a second call replaces the first. Without a player the scene is
  // noted but the older position stays.
  GameLoopState.returnScene = GameLoopState.sceneId;
  if (const sActor *p = GameLoopState.player) memcpy(GameLoopState.returnPos, &p->position, sizeof GameLoopState.returnPos);
}

void Java_zorv_util_Runtime_esmExit__(ScriptThread *t, u32 *, u32 *) {
  // Goes to the scene that esmSetRetPoint noted, so that native has to have run earlier. The
  // position is restored by scriptReset_esmExit, after the scene is loaded.
  schedule_jump(t, GameLoopState.returnScene, -1, scriptReset_esmExit);
}

void Java_zorv_util_Runtime_setEventTimer__Ljava_lang_String_I(ScriptThread *, u32 *args, u32 *) {
  // The text goes into the static buffer, not a local one, because the timer task uses it after
  // this native has returned. Starting another timer overwrites the name.
  if (text_arg(args[0], rs.timer_name, sizeof rs.timer_name, "the event timer's entry name"))
    setEventTimerTaskEntry(rs.timer_name, (s32)args[1]);
}

// ---- items, money and party

void Java_zorv_util_Runtime_addItem__II(ScriptThread *, u32 *args, u32 *result) {
  // Natives that report success or failure answer through low_byte, while those that answer a
  // count or an id write the full word.
  low_byte(result, dataBoxInc((s32)args[0], (s32)args[1]));
}

void Java_zorv_util_Runtime_addItemWin__II(ScriptThread *, u32 *args, u32 *result) {
  low_byte(result, CreateEvtItemGetTask((s32)args[0], (s32)args[1]));
}

void Java_zorv_util_Runtime_removeItem__II(ScriptThread *, u32 *args, u32 *result) {
  low_byte(result, dataBoxDec((s32)args[0], (s32)args[1]));
}

void Java_zorv_util_Runtime_checkItem__II(ScriptThread *, u32 *args, u32 *result) {
  word(result, (u32)dataBoxChk((s32)args[0], (s32)args[1]));
}

void Java_zorv_util_Runtime_getItemName__II(ScriptThread *, u32 *args, u32 *result) {
  const char *text = GetItemName((s32)args[0], (s32)args[1]);
  // The String and its byte array are made in turn, and a missing class or a failed allocation
  // gives a null result. An item without a name still yields a String, with an empty array.
  ScriptObject *o = classString ? newObject(classString) : nullptr;
  ScriptArray *a = o && classByte ? newArray(classByte, 0) : nullptr;
  if (!a) {
    word(result, 0);
    return;
  }
  // The name is referred to, not copied.
  if (text) {
    // The array starts with length 0 and is then pointed at the item table's own text, so the
    // String is good only as long as that text stays in place.
    a->elements = (void *)text;
    a->length = (u32)strlen(text);
  }
  ((u32 *)o)[1] = (u32)(uintptr_t)a;
  word(result, (u32)(uintptr_t)o);
}

void Java_zorv_util_Runtime_addGold__I(ScriptThread *, u32 *args, u32 *result) {
  low_byte(result, dataMoneyBoxInc((s32)args[0]));
}

void Java_zorv_util_Runtime_removeGold__I(ScriptThread *, u32 *args, u32 *result) {
  low_byte(result, dataMoneyBoxDec((s32)args[0]));
}

void Java_zorv_util_Runtime_checkGold__(ScriptThread *, u32 *, u32 *result) { word(result, (u32)dataMoneyBoxChk()); }

void Java_zorv_util_Runtime_getLeader__(ScriptThread *, u32 *, u32 *result) { word(result, PartyDataGet()->leader_id); }

void Java_zorv_util_Runtime_getPartyData__I(ScriptThread *, u32 *args, u32 *result) {
  const u8 *p = (const u8 *)getPartyDataOfs(args[0]);
  u32 v = 0;
  if (p) {
    switch (args[0] >> 24) {
      case 1: {
        s16 h;
        memcpy(&h, p, 2);
        // A 2-byte field is signed: 0xFFFF is answered as -1. The single-byte default is not, so
        // 0xFF is answered as 255.
        v = (u32)(s32)h;
        break;
      }
      case 2:
      // An 8-byte field is answered by its first 4 bytes, which on a little-endian machine are its
      // low half.
      case 3: memcpy(&v, p, 4); break;
      default: v = *p; break;
    }
  }
  word(result, v);
}

void Java_zorv_util_Runtime_setPartyData__II(ScriptThread *, u32 *args, u32 *) {
  const u32 key = args[0], value = args[1];
  u8 *p = (u8 *)getPartyDataOfs(key);
  if (!p) return;
  switch (key >> 24) {
    case 1: {
      const u16 h = (u16)value;
      memcpy(p, &h, 2);
      break;
    }
    case 2: memcpy(p, &value, 4); break;
    case 3: {
      // The value is widened with its sign, so -1 fills all eight bytes with 0xFF and reads back
      // as -1.
      const s64 d = (s32)value;
      memcpy(p, &d, 8);
      break;
    }
    default: *p = (u8)value; break;
  }
  // The whole key is compared, so writing the same bytes through a key with another width code
  // changes the leader's id without loading a model.
  if (key == kLeaderKey) reload_leader((s32)value);
}

// Scripts name characters by id and the party services take the position from cid2bic. An unknown
// id reaches the service as 0.
#define RUNTIME_PARTY_SET(native, service) \
  void native(ScriptThread *, u32 *args, u32 *) { service(cid2bic((s32)args[0])); }
// The asking form of the macro above: same conversion of the id, with the service's answer as a
// full result word.
#define RUNTIME_PARTY_CHECK(native, service) \
  void native(ScriptThread *, u32 *args, u32 *result) { word(result, (u32)service(cid2bic((s32)args[0]))); }

RUNTIME_PARTY_SET(Java_zorv_util_Runtime_setFriend__I, PartyFriendOn)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_resetFriend__I, PartyFriendOff)
RUNTIME_PARTY_CHECK(Java_zorv_util_Runtime_checkFriend__I, PartyFriendCheck)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_setLockParty__I, PartyLockPartyOn)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_resetLockParty__I, PartyLockPartyOff)
RUNTIME_PARTY_CHECK(Java_zorv_util_Runtime_checkLockParty__I, PartyLockPartyCheck)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_setOutFriend__I, PartyOutFriendOn)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_resetOutFriend__I, PartyOutFriendOff)
RUNTIME_PARTY_CHECK(Java_zorv_util_Runtime_checkOutFriend__I, PartyOutFriendCheck)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_setTakeVave__I, PartyTakeVaveOn)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_resetTakeVave__I, PartyTakeVaveOff)
RUNTIME_PARTY_CHECK(Java_zorv_util_Runtime_checkTakeVave__I, PartyTakeVaveCheck)
RUNTIME_PARTY_SET(Java_zorv_util_Runtime_battleChangeParty__I, PartyBattleChange)

void Java_zorv_util_Runtime_charAllRecovery__(ScriptThread *, u32 *, u32 *) { CharactorAllRecovery(); }
void Java_zorv_util_Runtime_VAVEAllRecovery__(ScriptThread *, u32 *, u32 *) { VaveAllRecovery(); }
void Java_zorv_util_Runtime_etherTecSet__I(ScriptThread *, u32 *args, u32 *) { dataEtherTecSet((s32)args[0]); }

// ---- lights, wind and screen blur

void Java_zorv_util_Runtime_setIdLightCol__IIFFF(ScriptThread *, u32 *args, u32 *) {
  sLightSet *set = light_set((s32)args[0]);
  if (!set) return;
  const ZglVector c = {pc_bits_f32(args[2]), pc_bits_f32(args[3]), pc_bits_f32(args[4]), 1.0f};
  const s32 index = (s32)args[1];
  // Light 0 is the ambient one and parallel lights count from 1 in scripts but from 0 in the
  // engine, so script light 1 is parallel light 0. Negative numbers are ignored.
  if (index == 0) {
    zglLightIntensityAmbient(set, &c);
  } else if (index > 0) {
    zglLightIntensityParallel(set, index - 1, &c);
  }
}

void Java_zorv_util_Runtime_setIdLightDir__IIFFF(ScriptThread *, u32 *args, u32 *) {
  sLightSet *set = light_set((s32)args[0]);
  const s32 index = (s32)args[1];
  // Index 0 is the ambient light, which has no direction to set.
  if (!set || index <= 0) return;
  const ZglVector a = {pc_bits_f32(args[2]), pc_bits_f32(args[3]), pc_bits_f32(args[4]), 0.0f};
  zglLightAngle(set, index - 1, &a);
}

void Java_zorv_util_Runtime_setIdLightVec__IIFFF(ScriptThread *, u32 *args, u32 *) {
  sLightSet *set = light_set((s32)args[0]);
  const s32 index = (s32)args[1];
  if (!set || index <= 0) return;
  // Unlike setIdLightDir, which hands its three numbers to zglLightAngle, this gives a direction
  // vector, with w of 1 instead of 0.
  const ZglVector v = {pc_bits_f32(args[2]), pc_bits_f32(args[3]), pc_bits_f32(args[4]), 1.0f};
  zglLightDirection(set, index - 1, &v);
}

void Java_zorv_util_Runtime_setWindParam__IFFFF(ScriptThread *, u32 *args, u32 *) {
  // All four numbers are read whatever the mode; mode 0 then uses none of them, mode 1 the first
  // two, and modes 2 and 3 the whole vector.
  const ZglVector v = {pc_bits_f32(args[1]), pc_bits_f32(args[2]), pc_bits_f32(args[3]), pc_bits_f32(args[4])};
  switch ((s32)args[0]) {
    case 0: EXM_StopWind(); break;
    case 1:
      EXM_SetShakePower(v.x);
      EXM_SetShakeTime(v.y);
      break;
    case 2: EXM_SetDirectionalWind(&v); break;
    case 3: EXM_SetPointWind(&v); break;
    default: break;
  }
}

void Java_zorv_util_Runtime_setDefocus__IIaI(ScriptThread *, u32 *args, u32 *) {
  const s32 *words = nullptr;
  // A null array is allowed and reaches GameDefocusSet as null words, the form the scene jump also
  // uses.
  if (args[2]) {
    const ScriptArray *a = (const ScriptArray *)(uintptr_t)args[2];
    ScriptClass *c = jvm_object_class(a);
    // The order matters: the object must be an array with its header inside the heap before its
    // length and elements are read, and then the elements themselves must lie there for the full
    // count of 4-byte words.
    if (!c || !is_array_class(c) || !jvm_object_holds(a, sizeof *a) || a->length < DEFOCUS_WORDS ||
        !jvm_elements_hold(a->elements, 4 * DEFOCUS_WORDS)) {
      pc_log("runtime: setDefocus wants an array of 16 words; slot %d not changed", (s32)args[0]);
      return;
    }
    words = (const s32 *)a->elements;
  }
  GameDefocusSet((s32)args[0], (s32)args[1], words);
}

void Java_zorv_util_Runtime_setDefocusQuick__IIII(ScriptThread *, u32 *args, u32 *) {
  GameDefocusQuickSet((s32)args[0], (s32)args[1], (s32)args[2], (s32)args[3]);
}

void Java_zorv_util_Runtime_setDefocusParam__III(ScriptThread *, u32 *args, u32 *) {
  const u32 slot = args[0], index = args[1];
  // Negative numbers turn into very large unsigned ones, so one comparison each covers both ends.
  // A number out of range is ignored without a log line.
  if (slot < DEFOCUS_SLOTS && index < DEFOCUS_WORDS) GameDefocusParam[slot].p[index] = (s32)args[2];
}

// ---- movies, shops, mail, mini-games, battles, capture

void Java_zorv_util_Runtime_mpeg2__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *) {
  char name[kTextBytes];
  if (!text_arg(args[0], name, sizeof name, "the movie name")) return;
  if (strlen(name) > (size_t)kMovieNameMax) {
    pc_log("runtime: the movie name %.60s... is longer than %d bytes; not played", name, kMovieNameMax);
    return;
  }
  // The folder takes 17 characters, the name up to 50, the ending 4 and the closing zero 1, which
  // fills the 72 bytes exactly. A longer folder or ending needs a larger array or a smaller
  // kMovieNameMax.
  char path[72];
  snprintf(path, sizeof path, "data\\movie\\mpeg2\\%s.pss", name);
  s32 mode;
  if (s_nMpeg2ReserveCrossFade == 1) {
    // The reservation serves one movie. It is cleared only when a name was accepted, so a refused
    // movie leaves it for the next one.
    s_nMpeg2ReserveCrossFade = 0;
    mode = 4;
  } else {
    mode = SCRIPT_fadeGet() ? 2 : 3;
  }
  GameMpeg2Play(path, mode);
}

void Java_zorv_util_Runtime_mpeg2AfterCrossFade__I(ScriptThread *, u32 *args, u32 *) {
  s_nMpeg2ReserveCrossFade = 1;
  nmlModelSetMpeg2CrossFadeTime((s32)args[0]);
}

void Java_zorv_util_Runtime_enterShop__I(ScriptThread *, u32 *args, u32 *) {
  GameStateSaveCameraLight();
  // The shop runs inside this call, and the script goes on once it returns. Camera and lights are
  // saved before and restored after.
  MenuShopMain((s32)args[0]);
  GameStateRestoreCameraLight();
}

void Java_zorv_util_Runtime_mailFlag__I(ScriptThread *, u32 *args, u32 *result) {
  word(result, (u32)mail_answer(args[0]));
}

void Java_zorv_util_Runtime_mailExec__I(ScriptThread *, u32 *args, u32 *) {
  GameStateSaveCameraLight();
  // The culling switch lies inside the saved state and is turned back before the restore.
  zglCullingIgnore();
  OxaMailMain((s32)args[0]);
  zglCullingIgnoreOff();
  GameStateRestoreCameraLight();
}

void Java_zorv_util_Runtime_minigameExec__I(ScriptThread *, u32 *args, u32 *) {
  // Stays set for the whole sub-program and is the last thing cleared, after the scene is back.
  GameLoopState.flags |= kFlagSubProgram;
  Vibration_Stop();
  zglPadRead();
  // Game data is saved before the actor system is emptied; Game_Data_Pop below is its counterpart.
  Game_Data_Push();
  ACT_init();
  // Each game needs its own overlay loaded before it is entered: 13 uses overlay 10, 14 uses 11
  // and 12 uses 12. An unknown number plays nothing but still goes through the restoring steps
  // below.
  switch ((s32)args[0]) {
    case 13:
      zglCdLoadOverlay(10);
      CardGameRoot();
      zglRenderClearDepth();
      break;
    case 14:
      zglCdLoadOverlay(11);
      func_00A00070();
      break;
    case 12:
      zglCdLoadOverlay(12);
      RobotGameMain();
      break;
    default: break;
  }
  // Overlay 1 replaces the game's overlay before the actor system is started again and the data
  // comes back.
  zglCdLoadOverlay(1);
  ACT_init();
  // The scene's files come back as after the menu or a shop, but not its
  // script: the script that called this goes on past it, and loading its
  // classes again under it would pull its running method away.
  GameLoopState.flags |= GAME_FLAG_RESTORING;
  Game_Data_Pop();
  GameCfPlayerLoadResource(1);
  GameLoopState.flags &= ~GAME_FLAG_RESTORING;
  GameLoopState.flags &= ~kFlagSubProgram;
}

void Java_zorv_util_Runtime_execBattle__II(ScriptThread *, u32 *args, u32 *) {
  zglFontLoad(1, 0);
  GameStateSave();
  // The map and monster set are noted before func_A22668 is called, since it gets neither as an
  // argument. The actor set-up after it comes before GameStateRestore.
  mapNoSet((s32)args[0]);
  monsSetNoSet((s32)args[1]);
  func_A22668(nullptr, nullptr);
  ACT_resourceInit();
  ACT_initScene();
  ACT_initMTNResource();
  script_field_fade_in();
  GameStateRestore();
}

void Java_zorv_util_Runtime_CaptureStart__Ljava_lang_String_I(ScriptThread *, u32 *args, u32 *) {
  char name[kTextBytes];
  if (!text_arg(args[0], name, sizeof name, "the capture folder")) return;
  // The folder must be a single plain name: an empty one, "a/b" and "a..b" are all turned down.
  // The check runs even when no capture hook is set, so the log is the same in either case.
  if (!name[0] || strchr(name, '/') || strchr(name, '\\') || strstr(name, "..")) {
    pc_log("runtime: the capture folder \"%s\" is no plain folder name; no capture", name);
    return;
  }
  if (capture.start) capture.start(name, (s32)args[1]);
}

void Java_zorv_util_Runtime_CaptureEnd__(ScriptThread *, u32 *, u32 *) { capture_end(); }

}  // extern "C"

void runtime_set_capture(void (*start)(const char *folder, s32 mode), void (*end)(void)) {
  // Either function may be null; that half of the capture then does nothing.
  capture.start = start;
  capture.end = end;
}
