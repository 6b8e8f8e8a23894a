/*
 * Implements the commands that a cut-scene script calls by name through cfePlugInTable. Load
 * commands fill records for actors, maps, effects, monitors and sound, key commands put keyframes
 * into the tracks of those records, and cfeCmdStepFrame evaluates and draws one frame from them.
 * cfeCmdInit releases the scene's actors and cfeCmdDestroy gives the loaded resources back, so
 * loads and keys belong between the two. Script arguments count from 1, and a command that finds
 * no record or no room for one generally returns BAD instead of 1.
 */
#include "game2/cutscene/cfe_natives.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game2/cutscene/cfe_eval.h"
#include "game2/cutscene/screen_effect.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "common/engine/movie_tiles.h"
#include "game2/engine/movie.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/object_library.h"
#include "game2/field/player_slots.h"
#include "game2/field/resource.h"
#include "game2/field/scene_sound.h"
#include "game2/field/screens.h"
#include "game2/field/uwamono.h"
#include "game2/menu/save_data.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/motion/ti_wind.h"
#include "game2/render/culling.h"
#include "game2/render/fade.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_flush.h"
#include "game2/script/sb_native.h"
#include "game2/ui/msg_window.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

// Given to the font before cfeMesLayoutText measures a line and before printCaption draws one, so
// both work under the same settings.
const char cfeMesFontSettings[] = "$bg3;$prop1;$han1;$xx0,22;$xx1,8;$xx2,0;";

namespace {

const char kSource[] = "cfePlugIn";
constexpr s32 BAD = -1;
constexpr u16 PAD_START = 0x0800, PAD_TRIANGLE = 0x0010;
constexpr u32 SOFT_RESET = 0x0800010F;
constexpr u32 SKIP_SOUND = 0x2000011;
constexpr s32 START_GUARD_FRAMES = 30, START_FADE_FRAMES = 30, TOGGLE_DELAY = 2;
constexpr s32 VOICE_READY = 3, VOICE_WAIT_FRAMES = 300;
constexpr u32 UWAMONO_CUTSCENE_FLAGS = 0xC00000;
constexpr f32 PARKED = 99999.0f;
constexpr s32 LOAD_ACTOR_MOTION_5 = 0x30041;
constexpr s32 CAPTION_SCRATCH = CFE_MESSAGE_TEXT_BYTES;
constexpr u32 SCREEN_DEPTH = 16777215;

// While this is null, printCaption draws with the font; a function set here receives the captions
// instead.
void (*printHook)(s32 y, const char *text) = nullptr;

// ---- arguments ----

s32 count(SbThread *t) { return VM_PLUGIN_CNT_GET(t); }
s32 arg(SbThread *t, s32 i) { return vmArgGet(t, i); }
// Fractions reach the script commands as integers scaled by 256: 384 gives 1.5 and -128 gives
// -0.5.
f32 value(SbThread *t, s32 i) { return (f32)arg(t, i) / 256.0f; }
const char *text(SbThread *t, s32 i) {
  // The argument is a key into the thread's entries, not a pointer. An unknown key gives an empty
  // string, so callers can measure and search the result without a null test.
  const char *s = vmKeyedEntryGet(t, arg(t, i));
  return s ? s : "";
}

// A fixed count: a different one is reported, and the native goes on.
void expect(SbThread *t, s32 n) {
  if (count(t) == n) return;
  char cond[40];
  snprintf(cond, sizeof cond, "VM_PLUGIN_CNT_GET() == %d", (int)n);
  assertFailed(cond, kSource, __LINE__);
}

// A text into a fixed field: cut to fit and terminated, said once a field.
void copyText(char *dst, s32 size, const char *src, const char *field) {
  // The scan stops at size bytes, so n equal to size means that no terminator was found within the
  // field. A 64-byte field then keeps 63 characters.
  const size_t n = strnlen(src, (size_t)size);
  if (n >= (size_t)size) PC_LOG_ONCE("cfe: a %s longer than %d bytes is cut", field, (int)size - 1);
  const size_t keep = n < (size_t)size ? n : (size_t)size - 1;
  memcpy(dst, src, keep);
  dst[keep] = 0;
}

// ---- keys ----

CfeKey *setKey(CfeKey **track, bool angle, s32 frame, s32 linear, f32 v) {
  if (angle) return linear ? cfeListSetAngleLinear(track, frame, v) : cfeListSetAngle(track, frame, v);
  return linear ? cfeListSetValueLinear(track, frame, v) : cfeListSetValue(track, frame, v);
}

bool inRange(s32 v, s32 n) { return v >= 0 && v < n; }
bool isAngle(s32 channel) { return channel >= 3 && channel <= 5; }

// A key into tracks[channel] of a record of `n` tracks; -1 when the
// record or the channel does not exist.
s32 keyInto(CfeKey **tracks, s32 n, s32 channel, bool angle, s32 frame, s32 linear, f32 v, const char *what) {
  // Callers pass null tracks for a record they did not find, so a missing record and a bad channel
  // end in the same refusal, before tracks is indexed.
  if (!tracks || !inRange(channel, n)) {
    PC_LOG_ONCE("cfe: a key for a %s that is not loaded, or channel %d of it: refused", what, (int)channel);
    return BAD;
  }
  setKey(&tracks[channel], angle, frame, linear, v);
  return 1;
}

// The usual key native: record (1), channel (2), frame (3), linear (4),
// value (5); with `angles`, channels 3-5 are angle keys.
s32 keyRecord(SbThread *t, CfeKey **tracks, s32 n, bool angles, const char *what) {
  expect(t, 5);
  const s32 ch = arg(t, 2);
  return keyInto(tracks, n, ch, angles && isAngle(ch), arg(t, 3), arg(t, 4), value(t, 5), what);
}

CfeActorRec *actorAt(s32 i) { return cfeGetEntry(i); }

// ---- loads ----

void waitCd() {
  // The call in the condition does the work, which is why the body is empty; the loop ends when
  // nothing is pending.
  while (zglCdServiceIfPending()) {
  }
}

// A resource set into a new actor: model, texture, hierarchy, its points
// and the motion of slot 0.
ZorvActor *loadResourceObject(s32 resource) {
  waitCd();
  u32 set = 0;
  // The load has failed if it returns -1 or if it leaves the address at zero; both are tested
  // before an actor is taken from the pool.
  if (GameResLoadID(resource, &set, nullptr, nullptr) == -1 || !set) {
    assertFailed("GameResLoadID(Number, &Adrs, NULL, NULL) != -1", kSource, __LINE__);
    return nullptr;
  }
  ZorvActor *a = ZorvActorAlloc();
  if (!a) return nullptr;
  // Waits again so that no CD work is pending when the set's address is handed to the actor.
  waitCd();
  a->drawType = CFE_ACTOR_DRAW_TYPE;
  a->resourceId = resource;
  zorv_actor_take_set(a, set);
  return a;
}

// Part records of a map whose model holds a part pack, or none.
void mapInitRecords(CfeMapRec *map, s32 blockSize) {
  const u8 *model = (const u8 *)map->object->model;
  u32 packAt = 0;
  // Word 52 of the model is the byte offset of the part pack from the model's start; zero means
  // that the map has no parts.
  if (model) memcpy(&packAt, model + 52 * 4, 4);
  if (!model || packAt == 0) return;
  // Words 24 and 26 of the pack are read below, so 27 words (108 bytes) must lie inside the block.
  // The first comparison keeps the unsigned subtraction from wrapping. In a block of 1000 bytes an
  // offset of 892 passes and 893 is refused. A blockSize of 0 means the size is unknown, and the
  // bounds are not tested.
  if (blockSize > 0 && (packAt > (u32)blockSize || (u32)blockSize - packAt < 27 * 4)) {
    pc_log("cfe: map part pack at %#x lies outside the model's %d bytes: no parts", (unsigned)packAt, (int)blockSize);
    return;
  }
  const u8 *pack = model + packAt;
  s32 parts = 0;
  u32 matricesAt = 0;
  memcpy(&parts, pack + 24 * 4, 4);
  memcpy(&matricesAt, pack + 26 * 4, 4);
  // matricesAt counts from the pack, but end counts from the model, so both offsets are added. The
  // sum is 64 bits wide so that large offsets cannot wrap to a small end, and a negative part
  // count adds nothing here because the next test refuses it.
  const u64 end = (u64)packAt + matricesAt + (u64)(parts > 0 ? parts : 0) * sizeof(ZorvMatrix);
  if (parts <= 0 || parts > 4096 || (blockSize > 0 && end > (u64)blockSize)) {
    pc_log("cfe: map part pack with %d parts past its model: no parts", (int)parts);
    return;
  }
  const u32 block = GameResBufferAlloc(parts * (s32)sizeof(CfePartRec));
  if (!block) {
    pc_log("cfe: no room in the resource arena for %d map parts", (int)parts);
    return;
  }
  // The map's part fields are filled only once the block exists, so a refused pack leaves them as
  // they were. The matrices stay inside the model, while parts is a block of its own that
  // cfeCmdDestroy frees.
  map->partPack = (void *)pack;
  map->partMatrices = (ZorvMatrix *)(void *)(pack + matricesAt);
  map->parts = (CfePartRec *)(uintptr_t)block;
  map->partCount = parts;
  memset(map->parts, 0, (size_t)parts * sizeof(CfePartRec));
  for (s32 i = 0; i < parts; ++i) {
    const f32(*m)[4] = map->partMatrices[i];
    CfePartRec &p = map->parts[i];
    p.translation = {m[3][0], m[3][1], m[3][2], 1.0f};
    // Element [2][1] is the sine of the x angle. Rounding can push it just past 1, where asin and
    // the square root below would give NaN, hence the clamp.
    const f32 sx = m[2][1] < -1.0f ? -1.0f : m[2][1] > 1.0f ? 1.0f : m[2][1];
    const f32 c = std::sqrt(1.0f - sx * sx);
    // Dividing by the cosine of x leaves the sine of z. At a cosine of 0 that division is
    // impossible and z starts from 0.
    f32 z = c > 0.0f ? std::asin(std::fmax(-1.0f, std::fmin(1.0f, m[0][1] / c))) : 0.0f;
    // asin covers only a quarter turn to each side, so the sign of [1][1] picks the other half.
    // With [0][1] at 0.5, c at 1 and [1][1] negative, 0.524 becomes 2.618, which is 150 degrees
    // instead of 30.
    if (m[1][1] < 0.0f) z = 3.1415927f - z;
    p.rotation = {std::asin(sx), std::atan2(m[2][0], m[2][2]), z, 1.0f};
    p.scale = {1.0f, 1.0f, 1.0f, 1.0f};
    p.initialTranslation = p.translation;
    p.initialRotation = p.rotation;
  }
}

// The slot is paused before it gets its file, so the voice can become ready without being heard.
// The function does not lift that pause: captions does, on the message's start frame.
void voiceStartWait(const char *name, s32 slot) {
  soundSlotSetPause(slot, 1);
  soundSlotSetVolume(slot, -1, 0);
  adxSetSlotFile(slot, name);
  // A voice that never gets ready must not hold the frame loop for good.
  for (s32 i = 0; soundSlotStatus(slot) != VOICE_READY; ++i) {
    if (i == VOICE_WAIT_FRAMES) {
      pc_log("cfe: voice \"%s\" in slot %d not ready after %d frames: played without waiting", name, (int)slot,
             (int)VOICE_WAIT_FRAMES);
      return;
    }
    zglSleep();
  }
}

s32 newlines(const char *s) {
  s32 n = 0;
  for (; *s; ++s) n += *s == '\n';
  return n;
}

void printCaption(s32 y, const char *t) {
  if (printHook) {
    printHook(y, t);
    return;
  }
  zglFontPrint(0, y, 0xFFFFFF, cfeMesFontSettings);
  zglFontPrintDirect(t);
}

void captions(s32 frame, bool paused) {
  const s32 n = cfe_message_count();
  for (s32 i = 0; i < n; ++i) {
    const CfeMessageRec *m = cfe_message_at(i);
    // The match is on one exact frame, and a paused frame does not start the voice. The step
    // command returns the same number while paused, so a caller that passes it back still meets
    // the start frame after the pause.
    if (m && m->startFrame == frame && m->endFrame > frame && m->voiceName[0] && !paused)
      soundSlotSetPause(m->voiceSlot, 0);
  }
  for (s32 i = 0; i < n; ++i) {
    const CfeMessageRec *m = cfe_message_at(i);
    // The end frame is exclusive: a caption from 100 to 130 is drawn on frames 100 to 129.
    if (!m || frame < m->startFrame || frame >= m->endFrame) continue;
    // cfeMesLayoutText puts a space in front only when the script's text began with @, so with
    // language 0 just those marked captions are drawn.
    if (SaveData.language == 0 && m->text[0] != ' ') continue;
    // Newlines are counted, not lines: a text of two lines whose second has no newline at its end
    // counts 1 and stays at CFE_CAPTION_Y.
    printCaption(newlines(m->text) > 1 ? CFE_CAPTION_Y_TWO_LINES : CFE_CAPTION_Y, m->text);
  }
}

// The field log's cut-scene line (ZORV_PC_FIELD_LOG), each frame that
// advances: a paused frame says nothing, so every frame is said once.
void frameLine(s32 frame, bool paused) {
  // The variable is read on the first call only; a later change of the environment has no effect.
  static const bool on = pc_env_flag("ZORV_PC_FIELD_LOG");
  const s32 lo = cfeRangeGetMin(), hi = cfeRangeGetMax();
  if (!on || paused) return;
  const CfeScreenSlot *slot = cfe_screen_slot_at(0);
  pc_log("cfe: frame %d of %d to %d, screen slot 0 kind %d parameter %d", (int)frame, (int)lo, (int)hi,
         (int)slot->kind, (int)slot->parameter);
}

void screenSlots() {
  for (s32 i = 0; i < CFE_SCREEN_SLOTS; ++i) {
    const CfeScreenSlot *s = cfe_screen_slot_at(i);
    // Slots of kind 1 or 2 with a positive parameter clear the fade before their own request goes
    // out.
    if ((s->kind == 1 || s->kind == 2) && s->parameter > 0) fadeClear();
    s32 kind = s->kind;
    f32 depth = s->value * (f32)SCREEN_DEPTH;
    if (kind == 34 || kind == 35) {
      // These two kinds are sent as 26 and 27, with the depth reduced to 3 percent: a value of 0.5
      // gives 251658 where other kinds get 8388607.
      kind = kind == 34 ? 26 : 27;
      depth = (f32)SCREEN_DEPTH * s->value * 0.03f;
    }
    // Converting a float outside the range of u32 is undefined, so both ends are caught first.
    // 4294967040 is the largest float below 2 to the power 32.
    effectRequestToCommand(i, kind, depth <= 0.0f ? 0u : depth >= 4294967040.0f ? 0xFFFFFFFFu : (u32)depth,
                           s->parameter);
  }
}

}  // namespace

void cfe_natives_set_print_for_tests(void (*print)(s32 y, const char *text)) { printHook = print; }

extern "C" {

const SbNativeMethod cfePlugInTable[] = {
    {"init", cfeCmdInit},
    {"ldAt", cfeCmdLoadActor},
    {"ldMt", cfeCmdLoadMotion},
    {"ldEf", cfeCmdLoadEffect},
    {"ldMp", cfeCmdLoadMap},
    {"ldMpDev", cfeCmdLoadMapCollision},
    {"ldMnt", cfeCmdLoadMonitor},
    {"ldDev", cfeCmdLoadDev},
    {"ldSnd", cfeCmdLoadSound},
    {"stFdIn", cfeCmdKillEffects},
    {"stFdOut", cfeCmdFadeOut},
    {"stFrm", cfeCmdStepFrame},
    {"stKyAt", cfeCmdSetActorKey},
    {"stKyAtHd", cfeCmdSetActorHeadKey},
    {"stKyAtPrts", cfeCmdSetActorPartKey},
    {"stKyCm", cfeCmdSetCameraKey},
    {"stKyEf", cfeCmdSetEffectKey},
    {"stKyLgt", cfeCmdSetLightKey},
    {"stKyMp", cfeCmdSetMapKey},
    {"stKyFog", cfeCmdSetFogKey},
    {"stKyMnt", cfeCmdSetMonitorKey},
    {"stKyScrEff", cfeCmdSetScreenEffectKey},
    {"stKySnd", cfeCmdSetSoundKey},
    {"allocMes", cfeCmdAllocMessages},
    {"setMes", cfeCmdSetMessage},
    {"setMesScr", cfeCmdSetMessageScr},
    {"stStrtFrm", cfeCmdSetStartFrame},
    {"stEndFrm", cfeCmdSetEndFrame},
    {"destroy", cfeCmdDestroy},
    {nullptr, nullptr},
};

// A backslash followed by n becomes a newline; before another character the backslash goes and the
// character stays, so a doubled one gives a single backslash. A lone backslash at the end is
// dropped. The result is terminated whenever size is positive: with size 4, the script text a\nbc
// gives a, a newline and b. A null src counts as empty.
void cfeMesUnescape(char *dst, const char *src, s32 size) {
  if (!dst || size <= 0) return;
  s32 o = 0;
  for (const char *p = src ? src : ""; *p && o < size - 1; ++p) {
    if (*p == '\\') {
      if (!p[1]) break;
      ++p;
      dst[o++] = *p == 'n' ? '\n' : *p;
      continue;
    }
    dst[o++] = *p;
  }
  dst[o] = 0;
}

// Rewrites a caption in place, giving each line a prefix of 0x01 and a position byte worked out
// from the line's width. A leading @ is replaced by a space in front of the first prefix, the mark
// that captions looks for. The buffer must hold the full CFE_MESSAGE_TEXT_BYTES, because the last
// copy writes that many bytes whatever the text's length.
void cfeMesLayoutText(char *t) {
  if (!t) return;
  zglFontGetStringWidth(cfeMesFontSettings);
  bool marked = false;
  const char *p = t;
  if (*p == '@') {
    marked = true;
    ++p;
  }
  char result[CFE_MESSAGE_TEXT_BYTES] = {};
  s32 used = 0;
  bool first = true;
  while (*p) {
    const char *end = strchr(p, '\n');
    // The newline belongs to the line it ends, so it survives into the result, where newlines
    // counts it to choose the caption's height.
    const size_t len = end ? (size_t)(end - p) + 1 : strlen(p);
    char *line = (char *)(uintptr_t)0x70000000u;  // the scratchpad
    memset(line, 0, CAPTION_SCRATCH);
    s32 n = 0;
    if (marked && first) line[n++] = ' ';
    const s32 code = n;
    line[n++] = 0x01;
    // Holds the place of the position byte, which is known only after the line has been measured.
    line[n++] = 0;
    const size_t room = (size_t)(CAPTION_SCRATCH - 1 - n);
    const size_t take = len < room ? len : room;
    memcpy(line + n, p, take);
    n += (s32)take;
    zglFontPrint(0, 390, 0xFFFFFF, cfeMesFontSettings);
    const s32 width = zglFontGetStringWidth(line + code);
    // Flipping the low 8 bits of half the width gives 255 minus that half: a width of 200 gives
    // 155 and 300 gives 105.
    u8 x = (u8)(((u32)(width / 2) ^ 0xFF) & 0xFF);
    // A half width of 255 would give 0, which would end the caption as a C string in the middle of
    // its prefix, so 1 takes its place.
    line[code + 1] = (char)(x ? x : 1);
    // The prefixes add two bytes a line, so a caption that fitted before can overrun here. One
    // byte is kept back for the terminator, and the loop stops at the first line that is cut.
    const s32 copy = n < (s32)sizeof result - 1 - used ? n : (s32)sizeof result - 1 - used;
    if (copy < n) PC_LOG_ONCE("cfe: a laid-out caption longer than %d bytes is cut", (int)sizeof result - 1);
    memcpy(result + used, line, (size_t)copy);
    used += copy;
    p += len;
    first = false;
    if (copy < n) break;
  }
  result[used] = 0;
  memcpy(t, result, CFE_MESSAGE_TEXT_BYTES);
}

s32 cfeCmdInit(SbThread *, s32 *) {
  waitCd();
  msgResetAll();
  zglFontLoad(0, 0);
  resPlayerSlotUpdate(-3);
  zglMovieInit();
  // The pause state outlives a single command, so it is reset here; otherwise a cut-scene left
  // while paused would hand its pause to the next.
  cfePaused = 0;
  cfeStartDelay = 0;
  soundSlotSetPause(0, 0);
  soundSlotSetPause(1, 0);
  cfeInit();
  tiGlobalCollClearHandle();
  pxyTickScaleDouble = 0;
  studioSceneFlagSet();
  gameWork.flags |= GAME_FLAG_CUTSCENE | GAME_FLAG_NO_FADE_IN;
  for (UwamonoRecord &r : uwamonoRecords) {
    if (r.state == UWAMONO_FREE) continue;
    r.flags |= UWAMONO_CUTSCENE_FLAGS;
    // Persistent records keep their place in the table but are moved far away and lose their
    // actors. The pointer is nulled as the actor is released, and cfeCmdDestroy allocates a new
    // one.
    if (r.state != UWAMONO_PERSISTENT && r.state != UWAMONO_PERSISTENT_NO_AI) continue;
    const ZglVector away = {PARKED, PARKED, PARKED, 1.0f};
    r.position = r.moveFrom = r.moveTo = away;
    if (r.actor) {
      memcpy(r.actor->position, &away, sizeof away);
      ZorvActorRelease(r.actor);
      r.actor = nullptr;
    }
  }
  ZorvActorReleaseAll();
  ZorvActorPoolInitDefault();
  if (sCamera *cam = zglStudioGetCamera2(0)) cam->travelMode = 1;
  fadeClear();
  return 1;
}

s32 cfeCmdDestroy(SbThread *, s32 *) {
  soundSlotStop(0);
  soundSlotStop(1);
  sefKillEffect(-1);
  if (uwamonoCurrentIndex >= 0 && uwamonoCurrentIndex < UWAMONO_RECORDS)
    uwamonoRecords[uwamonoCurrentIndex].flags &= ~UWAMONO_SOLID;
  gameWork.flags &= ~(GAME_FLAG_CUTSCENE | GAME_FLAG_NO_FADE_IN);
  // The block is freed first and then forgotten, so the message functions are not left with a
  // pointer to freed memory.
  if (CfeMessageRec *m = cfe_messages_block()) GameResBlockFreeByBuffer((u32)(uintptr_t)m);
  cfe_messages_forget();
  // The counts bound these loops, so each is reset only after its records' blocks are freed. The
  // map objects are pool actors whose resourceId is read here, which is why this comes before
  // ZorvActorReleaseAll.
  for (s32 i = 0; i < cfe_map_count(); ++i) {
    CfeMapRec *map = cfe_map_at(i);
    if (map->parts) GameResBlockFreeByBuffer((u32)(uintptr_t)map->parts);
    if (map->object) GameResBlockFreeByOwner(map->object->resourceId);
  }
  cfe_map_count_reset();
  for (s32 i = 0; i < cfe_monitor_count(); ++i) {
    CfeMonitorRec *m = cfe_monitor_at(i);
    if (m->movie.buffer) GameResBlockFreeByBuffer((u32)(uintptr_t)m->movie.buffer);
    // Entries can be null: a monitor whose movie did not open got no frame buffers.
    for (void *b : m->movie.outBuf)
      if (b) GameResBlockFreeByBuffer((u32)(uintptr_t)b);
  }
  cfe_monitor_count_reset();
  tiGlobalCollClearHandle();
  tiWindDisableAll();
  ZorvActorReleaseAll();
  GameResourceReset();
  resPlayerSlotsReset();
  // Gives the persistent records the actors that cfeCmdInit took from them. This has to follow
  // ZorvActorReleaseAll, which would otherwise release the new ones as well.
  for (UwamonoRecord &r : uwamonoRecords)
    if (r.state == UWAMONO_PERSISTENT || r.state == UWAMONO_PERSISTENT_NO_AI) r.actor = ZorvActorAlloc();
  zglFontLoad(1, 0);
  pxyResetLightToDefault();
  return 1;
}

s32 cfeCmdLoadActor(SbThread *t, s32 *) {
  expect(t, 1);
  const s32 resource = arg(t, 1);
  // Tested before the load, so a refusal takes no actor from the pool; cfe_actor_add below is then
  // used without a null test.
  if (cfeGetEntryCount() >= CFE_ACTOR_MAX) {
    PC_LOG_ONCE("cfe: more than %d actors: refused", (int)CFE_ACTOR_MAX);
    return BAD;
  }
  ZorvActor *a = loadResourceObject(resource);
  if (a && a->hierarchy) {
    u32 word7 = 0;
    memcpy(&word7, (const u8 *)a->hierarchy + 7 * 4, 4);
    if (word7) {
      // Motion slot 5 has no place in this actor: the common motion is loaded all the same.
      game_res_load_id_waiting(LOAD_ACTOR_MOTION_5, nullptr, nullptr, nullptr);
      ZorvActorSetBlendFramesB(a, 0.0f);
      ZorvActorSetSelector(a, 0);
    }
  }
  if (a) {
    // An actor whose slot 0 is empty falls back to its own animData, and this must be in place
    // before slot 0 is started below.
    if (!a->animTables[0]) a->animTables[0] = a->animData;
    ZorvActorAllocMatrices(a);
    ZorvActorSetBlendFrames(a, 0.0f);
    ZorvActorSetBlendFramesB(a, 0.0f);
    ZorvActorSetModeInSlot(a, 0, 0);
  } else {
    assertFailed("actor[numActor].pAct", kSource, __LINE__);
  }
  // A record is added even when the load failed, with pAct null. Later actors so keep the numbers
  // the script expects, and code that walks the records has to test pAct.
  CfeActorRec *r = cfe_actor_add();
  r->pAct = a;
  if (a) {
    r->playStart = a->motionPack.stateA.rangeStart;
    r->playEnd = a->motionPack.stateA.rangeEnd;
  }
  r->drawType = CFE_ACTOR_DRAW_TYPE;
  const s32 parts = a && a->model ? a->model->partCount : 0;
  if (parts > 0) {
    const u32 block = GameResBufferAlloc(parts * (s32)sizeof(CfePartKey));
    if (block) {
      // The pointer and the count are set together, so an actor that found no room has no count
      // without keys. The command still returns 1 in that case.
      r->partKeys = (CfePartKey *)(uintptr_t)block;
      r->partKeyCount = parts;
      memset(r->partKeys, 0, (size_t)parts * sizeof(CfePartKey));
    } else {
      pc_log("cfe: no room in the resource arena for the part keys of %d parts", (int)parts);
    }
  }
  return 1;
}

s32 cfeCmdLoadMotion(SbThread *t, s32 *) {
  expect(t, 3);
  CfeActorRec *r = actorAt(arg(t, 1));
  const s32 slot = arg(t, 2);
  char name[CFE_NAME_BYTES];
  copyText(name, sizeof name, text(t, 3), "motion name");
  if (!r || !r->pAct || !inRange(slot, ZORV_ACTOR_ANIM_SLOTS)) {
    PC_LOG_ONCE("cfe: \"ldMt\" for actor %d slot %d, which do not exist: refused", (int)arg(t, 1), (int)slot);
    return BAD;
  }
  u32 address = 0;
  GameResLoadName(name, &address, nullptr, nullptr);
  waitCd();
  // A motion that was not found leaves the slot's earlier table in place and still returns 1, so
  // the script goes on.
  if (!address) return 1;
  r->pAct->animTables[slot] = (const void *)(uintptr_t)address;
  // Only slot 0 is started at once; for the other slots the table is just stored.
  if (slot == 0) {
    ZorvActorSetModeInSlot(r->pAct, 0, 0);
    ZorvActorSetSelector(r->pAct, 0);
  }
  return 1;
}

s32 cfeCmdLoadEffect(SbThread *t, s32 *) {
  const s32 n = count(t);
  CfeEffectRec *e = cfe_effect_add();
  if (!e) return BAD;
  // Three arguments put a source flag in front of group and number. With another count the first
  // two arguments are read as group and number, and the flag keeps the value it had in the added
  // record.
  if (n == 3) {
    e->sourceFlag = arg(t, 1);
    e->group = arg(t, 2);
    e->number = arg(t, 3);
  } else {
    e->group = arg(t, 1);
    e->number = arg(t, 2);
  }
  sefStartEffectKeyDefault(nullptr, cfe_effect_key(e));
  e->position = e->rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  e->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  return 1;
}

s32 cfeCmdLoadMap(SbThread *t, s32 *) {
  expect(t, 1);
  if (cfe_map_count() >= CFE_MAP_MAX) {
    PC_LOG_ONCE("cfe: more than %d maps: refused", (int)CFE_MAP_MAX);
    return BAD;
  }
  const s32 resource = arg(t, 1);
  ZorvActor *a = loadResourceObject(resource);
  if (!a) assertFailed("actor[numActor].pAct", kSource, __LINE__);
  // As with actors, a failed load still takes up a map number; object is then null, which
  // cfeCmdDestroy tests for.
  CfeMapRec *map = cfe_map_add();
  map->object = a;
  if (!a) return 1;
  zglCullingMapSet(a->model);
  s32 size = 0;
  GameResFindID(resource, &size);
  mapInitRecords(map, size);
  return 1;
}

s32 cfeCmdLoadMapCollision(SbThread *t, s32 *) {
  CfeMapRec *map = cfe_map_at(arg(t, 1));
  const char *name = text(t, 2);
  if (!map) {
    PC_LOG_ONCE("cfe: \"ldMpDev\" for map %d, which is not loaded: refused", (int)arg(t, 1));
    return BAD;
  }
  // The name stays inside the folder.
  if (strstr(name, "..") || strchr(name, ':') || name[0] == '/' || name[0] == '\\') {
    pc_log("cfe: collision name \"%.64s\" leaves its folder: refused", name);
    return BAD;
  }
  char path[CFE_NAME_BYTES];
  if (snprintf(path, sizeof path, "motion/cfevent/%s", name) >= (int)sizeof path)
    PC_LOG_ONCE("cfe: a collision path longer than %d bytes is cut", (int)sizeof path - 1);
  // The address starts at zero, so a file that is not found leaves the map's collision null and
  // the command still returns 1.
  u32 address = 0;
  GameResLoadName(path, &address, nullptr, nullptr);
  waitCd();
  map->collision = (void *)(uintptr_t)address;
  return 1;
}

s32 cfeCmdLoadMonitor(SbThread *t, s32 *) {
  if (cfe_monitor_count() >= CFE_MONITOR_MAX) {
    PC_LOG_ONCE("cfe: more than %d monitors: refused", (int)CFE_MONITOR_MAX);
    return BAD;
  }
  char name[CFE_NAME_BYTES];
  copyText(name, sizeof name, text(t, 1), "monitor file name");
  ZglMovie movie;
  zglMovieInfoInit(&movie);
  waitCd();
  const s32 size = zglCdGetFileSize(name);
  const u32 buffer = size > 0 ? GameResBufferAlloc(size) : 0;
  if (!buffer) {
    pc_log("cfe: no room for movie \"%s\" (%d bytes): no monitor", name, (int)size);
    return BAD;
  }
  waitCd();
  zglCdReadFile(name, (void *)(uintptr_t)buffer, 0, nullptr);
  // The record is added only after the buffer is allocated and the file read has been issued, so
  // the refusals above leave the monitor count unchanged.
  CfeMonitorRec *m = cfe_monitor_add();
  copyText(m->fileName, sizeof m->fileName, name, "monitor file name");
  m->movie = movie;
  m->movie.buffer = (u8 *)(uintptr_t)buffer;
  m->movie.half = size;
  if (zglMovieOpen(&m->movie, nullptr) != 0) {
    assertFailed("!\"failed movie open\\n\"", kSource, __LINE__);
    return 1;  // counted, never drawn: it has no frame buffers
  }
  // The frame size is in units of 16 bytes, with two more added: a frameQwc of 1000 asks for 16032
  // bytes. The size is known only once the movie is open.
  const s32 bytes = (m->movie.frameQwc + 2) * 16;
  for (void *&b : m->movie.outBuf) b = bytes > 0 ? (void *)(uintptr_t)GameResBufferAlloc(bytes) : nullptr;
  return 1;
}

s32 cfeCmdLoadDev(SbThread *, s32 *) { return 1; }

s32 cfeCmdLoadSound(SbThread *t, s32 *) {
  CfeSoundRec *r = cfe_sound_add();
  if (!r) return BAD;
  copyText(r->bgmName, sizeof r->bgmName, text(t, 1), "music name");
  seBgmNameSet(r->bgmName);
  return 1;
}

// Bound to the script name stFdIn, yet it starts no fade. The fade-in comes from cfeCmdStepFrame
// on the range's first frame.
s32 cfeCmdKillEffects(SbThread *, s32 *) {
  sefKillEffect(-1);
  return 1;
}

s32 cfeCmdFadeOut(SbThread *t, s32 *) {
  expect(t, 1);
  fadeStartOut(arg(t, 1));
  return 1;
}

// Plays one frame and returns the number for the next call: the same frame while paused, frame + 1
// while playing, or a jump ahead when the scene is skipped. The pause toggle is handled first, so
// everything below it already sees the new state.
s32 cfeCmdStepFrame(SbThread *t, s32 *) {
  expect(t, 1);
  waitCd();
  cfeRangeSetValue(arg(t, 1));
  // Read back after being set, so that the rest of the step works with the value the range really
  // holds.
  const s32 frame = cfeRangeGetValue();
  if (cfeStartDelay > 0) --cfeStartDelay;
  PadPort &pad = PadData[0];
  const bool start = (pad.pressed & PAD_START) != 0;
  // With a range starting at 100, Start first toggles the pause on frame 131, and not while a fade
  // hook is running.
  if (frame - cfeRangeGetMin() > START_GUARD_FRAMES && !fade_hook_running() && start) {
    // The delay drops by one at the top of each call, so Triangle is ignored in the call that
    // toggles and in the next one; the second call after the toggle accepts it.
    cfeStartDelay = TOGGLE_DELAY;
    cfePaused ^= 1;
    seVoiceStartDefault(SKIP_SOUND);
    if (cfePaused) zglClockSampleDayTime();
    pc_log(cfePaused ? "cfe: paused at frame %d" : "cfe: play goes on at frame %d", (int)frame);
  }
  const bool paused = cfePaused != 0;
  // Done before the first frame is evaluated or drawn, since it may sleep for many frames;
  // captions later in this call can then start the voice.
  if (cfe_message_count() > 0 && frame == cfeRangeGetMin()) {
    const CfeMessageRec *m = cfe_message_at(0);
    if (m && m->voiceName[0]) voiceStartWait(m->voiceName, m->voiceSlot);
  }
  if (!paused) cfeCameraEvaluate(frame);
  cfeEvaluate(frame);
  pxySetDefaultLight(cfe_light_set());
  const CfeFogRec *fog = cfe_fog();
  if (fog->enable) {
    nmlModelSetGlobalFogDist(fog->params[0], fog->params[1], fog->params[2], fog->params[3]);
    nmlModelSetGlobalFogCol(fog->colour[0], fog->colour[1], fog->colour[2], fog->colour[3]);
  }
  for (s32 i = 0; i < cfeGetEntryCount(); ++i) {
    CfeActorRec *r = cfeGetEntry(i);
    if (!r->pAct) continue;
    if (r->lookFlags & CFE_LOOK_AT_HEAD_TARGET) ZorvActorSetFocusTarget(r->pAct, &r->headTarget.x);
    cfeDampDirOffset(r->pAct, r->dirOffset);
  }
  if (frame == cfeRangeGetMin()) {
    fadeReset();
    fadeStartIn(START_FADE_FRAMES);
  }
  captions(frame, paused);
  if (paused) {
    zglClockAccumulate();
    recordUpdatesHold();
    ZorvActorSetHoldFlag();
    soundSlotSetPause(0, 1);
    soundSlotSetPause(1, 1);
    seSetMuted(1, 1);
    pauseDrawScreen();
    if ((pad.pressed & PAD_TRIANGLE) && cfeStartDelay == 0) {
      // The press is cleared so that code reading the pad after this command does not act on it
      // again.
      pad.pressed &= (u16)~PAD_TRIANGLE;
      soundSlotStop(0);
      soundSlotStop(1);
      soundSlotSetPause(0, 0);
      soundSlotSetPause(1, 0);
      seSetMuted(1, 0);
      seVolumeSet(0, 0);
      seVoiceStartDefault(SKIP_SOUND);
      sefKillEffect(-1);
      // Leaves before the screen slots, actors and effects run. The branch that normally ends a
      // pause is not reached, so the sound pauses and the mute are undone above.
      return frame + CFE_SKIP_FRAMES;
    }
  } else if (start) {
    // When Start has just ended a pause, this lifts what the paused branch set on earlier calls:
    // both slot pauses, the mute and the actors' hold flag.
    soundSlotSetPause(0, 0);
    soundSlotSetPause(1, 0);
    seSetMuted(1, 0);
    ZorvActorClearHoldFlag();
  }
  // Newly pressed buttons form the upper 16 bits and held ones the lower. The upper half of
  // SOFT_RESET is PAD_START, so the request is made on the frame Start goes down while the lower
  // half's buttons are held.
  if ((((u32)pad.pressed << 16 | pad.buttons) & SOFT_RESET) == SOFT_RESET) gameWork.flags |= GAME_FLAG_TO_TITLE;
  screenSlots();
  frameLine(frame, paused);
  cfeEntryTableUpdate(paused);
  // Both actor calls run during a pause too, under the hold flag set above, so the scene stays on
  // screen; effects are executed only while playing.
  ZorvActorDoit();
  ZorvActorDisp();
  if (!paused) sefExecEffect();
  return paused ? frame : frame + 1;
}

s32 cfeCmdSetActorKey(SbThread *t, s32 *) {
  CfeActorRec *r = actorAt(arg(t, 1));
  return keyRecord(t, r ? r->body : nullptr, CFE_ACTOR_BODY_TRACKS, true, "actor");
}

s32 cfeCmdSetActorHeadKey(SbThread *t, s32 *) {
  CfeActorRec *r = actorAt(arg(t, 1));
  return keyRecord(t, r ? r->head : nullptr, CFE_ACTOR_HEAD_TRACKS, false, "actor head");
}

s32 cfeCmdSetActorPartKey(SbThread *t, s32 *) {
  expect(t, 6);
  CfePartKey *k = cfe_actor_part_key_at(actorAt(arg(t, 1)), arg(t, 2));
  const s32 sub = arg(t, 3);
  // A part has a single track, so 0 is the only sub-channel accepted.
  if (!k || sub != 0) {
    PC_LOG_ONCE("cfe: \"stKyAtPrts\" for actor %d part %d sub-channel %d: refused", (int)arg(t, 1), (int)arg(t, 2),
                (int)sub);
    return BAD;
  }
  // The address of that one track is passed as an array of length 1, which lets the shared check
  // and setter serve here as well.
  return keyInto(&k->track, 1, 0, false, arg(t, 4), arg(t, 5), value(t, 6), "actor part");
}

s32 cfeCmdSetCameraKey(SbThread *t, s32 *) {
  expect(t, 4);
  // The third argument is a key mode rather than a linear flag, so the camera goes past keyInto to
  // setters of its own and checks its channel itself.
  const s32 ch = arg(t, 1), frame = arg(t, 2), mode = arg(t, 3);
  const f32 v = value(t, 4);
  if (!inRange(ch, CFE_CAMERA_TRACKS)) {
    PC_LOG_ONCE("cfe: camera channel %d does not exist: refused", (int)ch);
    return BAD;
  }
  CfeKey **track = &cfe_camera()->tracks[ch];
  if (isAngle(ch))
    cfeListSetAngleKeyMode(track, mode, frame, v);
  else
    cfeListSetKeyMode(track, mode, frame, v);
  return 1;
}

s32 cfeCmdSetEffectKey(SbThread *t, s32 *) {
  CfeEffectRec *e = cfe_effect_at(arg(t, 1));
  return keyRecord(t, e ? e->tracks : nullptr, CFE_EFFECT_TRACKS, true, "effect");
}

s32 cfeCmdSetLightKey(SbThread *t, s32 *) {
  CfeLightRow *row = cfe_light_row_at(arg(t, 1));
  return keyRecord(t, row ? row->tracks : nullptr, CFE_LIGHT_TRACKS, true, "light row");
}

s32 cfeCmdSetMapKey(SbThread *t, s32 *) {
  CfeMapRec *map = cfe_map_at(arg(t, 1));
  // The argument count chooses the target. Six arguments are map, part, channel, frame, linear and
  // value; otherwise the part is left out and the key goes to the map as a whole, whose channels
  // are never treated as angles.
  if (count(t) == 6) {
    CfePartRec *part = cfe_map_part_at(map, arg(t, 2));
    const s32 ch = arg(t, 3);
    return keyInto(part ? part->tracks : nullptr, CFE_PART_TRACKS, ch, isAngle(ch), arg(t, 4), arg(t, 5), value(t, 6),
                   "map part");
  }
  return keyInto(map ? map->tracks : nullptr, CFE_MAP_TRACKS, arg(t, 2), false, arg(t, 3), arg(t, 4), value(t, 5),
                 "map");
}

s32 cfeCmdSetFogKey(SbThread *t, s32 *) {
  expect(t, 4);
  // There is one fog record, so no record number is passed and each argument sits one place
  // earlier than in the usual key command.
  return keyInto(cfe_fog()->tracks, CFE_FOG_TRACKS, arg(t, 1), false, arg(t, 2), arg(t, 3), value(t, 4), "fog");
}

s32 cfeCmdSetMonitorKey(SbThread *t, s32 *) {
  CfeMonitorRec *m = cfe_monitor_at(arg(t, 1));
  return keyRecord(t, m ? m->tracks : nullptr, CFE_MONITOR_TRACKS, false, "monitor");
}

s32 cfeCmdSetScreenEffectKey(SbThread *t, s32 *) {
  CfeScreenSlot *s = cfe_screen_slot_at(arg(t, 1));
  return keyRecord(t, s ? s->tracks : nullptr, CFE_SCREEN_TRACKS, false, "screen-effect slot");
}

s32 cfeCmdSetSoundKey(SbThread *t, s32 *) {
  CfeSoundRec *r = cfe_sound_at(arg(t, 1));
  return keyRecord(t, r ? r->tracks : nullptr, CFE_SOUND_TRACKS, false, "sound record");
}

s32 cfeCmdAllocMessages(SbThread *t, s32 *) {
  expect(t, 1);
  const s32 n = arg(t, 1);
  // A count of zero or less allocates nothing and is not reported as an error.
  if (n <= 0) return 1;
  if (!cfe_messages_alloc(n)) assertFailed("message", kSource, __LINE__);
  return 1;
}

s32 cfeCmdSetMessage(SbThread *t, s32 *) {
  const s32 n = count(t);
  // Another argument count is ignored with a result of 1, before a message is taken from the
  // block.
  if (n != 3 && n != 5) return 1;
  CfeMessageRec *m = cfe_message_add();
  if (!m) return BAD;
  memset(m->text, 0, sizeof m->text);
  const char *src = text(t, 1);
  if (strnlen(src, sizeof m->text) >= sizeof m->text)
    PC_LOG_ONCE("cfe: a caption longer than %d bytes is cut", (int)sizeof m->text - 1);
  // Unescaping must come before the layout, which splits lines at real newlines and would miss a
  // backslash and n.
  cfeMesUnescape(m->text, src, (s32)sizeof m->text);
  cfeMesLayoutText(m->text);
  m->startFrame = arg(t, 2);
  m->endFrame = arg(t, 3);
  if (n == 5) {
    char voice[CFE_NAME_BYTES];
    const char *v = text(t, 4);
    if (strnlen(v, sizeof voice) >= sizeof voice) PC_LOG_ONCE("cfe: a voice name longer than 63 bytes is cut");
    cfeMesUnescape(voice, v, (s32)sizeof voice);
    memcpy(m->voiceName, voice, sizeof voice);
    m->voiceSlot = arg(t, 5);
  } else {
    // An empty name marks a caption without a voice. captions and cfeCmdStepFrame test the first
    // byte before they use voiceSlot, so the slot needs no value here.
    m->voiceName[0] = 0;
  }
  return 1;
}

s32 cfeCmdSetMessageScr(SbThread *, s32 *) { return 1; }

s32 cfeCmdSetStartFrame(SbThread *t, s32 *) {
  expect(t, 1);
  // cfeCmdStepFrame compares frames with this minimum to ready the first voice, start the fade-in
  // and hold off Start, so it has to be set before the first step.
  cfeRangeSetMin(arg(t, 1));
  return 1;
}

s32 cfeCmdSetEndFrame(SbThread *t, s32 *) {
  expect(t, 1);
  // cfeCmdStepFrame makes no test of its own against the maximum; ending the loop is up to its
  // caller.
  cfeRangeSetMax(arg(t, 1));
  return 1;
}

}  // extern "C"
