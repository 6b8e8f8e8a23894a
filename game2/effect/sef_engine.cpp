/*
 * Takes the effect system through its modes and frames. sefInitEffect prepares the arena and
 * tables once, and the battle and field switches then tear down the running effects before
 * clearing tables and loading their own pack. Each frame sefExecEffect advances the effects and
 * sets the render hooks; the hooks draw later, guided by the counts the step left in
 * sefEntryCounts. sefPushEffect and sefPopEffect carry chosen field effects over a mode change
 * through sefEffectRecordList. The mode flag, the pause bit and the step scale are globals that
 * these calls share, so their order matters.
 */
#include "game2/effect/sef_engine.h"

#include <cassert>
#include <cstring>
#include <thread>

#include "common/effect/effect_common.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/draw_scene.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/key_record.h"
#include "game2/effect/load_queue.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sdv_alter.h"
#include "game2/effect/sdv_filter.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_light.h"
#include "game2/effect/sef_random.h"
#include "game2/effect/sef_track.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/game_work.h"
#include "game2/render/mse_obj.h"
#include "platform/console/log.h"

extern "C" {
s32 sefEffectRecordCount = 0;
s32 sefLineDataCount = 0;
s32 sefPtAllocCount = 0;
s16 _sefBattleMode = 0;
s16 sefInitialized = 0;
u32 sefFlagWord = 0;
s16 _hitFlag = 0, _hitSignal = 0, _seSignal = 0;
// A row holds three counts and their sum in column 3. The last row totals the others: the 2D draw
// tests its column 3, the 3D draw its column 1.
u32 sefEntryCounts[SEF_MAPPER_ROWS][4];
SefSavedEffect sefEffectRecordList[64];
s32 sefEffectListSavedFlag = 0;
}

namespace {

constexpr u32 GAME_FLAG_EFFECTS_HIDDEN = 1u << 26;  // byte 11 bit 2

// Holds no thread until sefInitEffect runs, which is why the assertion also accepts the default
// id.
std::thread::id engineThread;

// The draws and hooks run on the thread that started the engine.
inline void onEngineThread() { assert(engineThread == std::thread::id() || engineThread == std::this_thread::get_id()); }

bool hidden() { return (gameWork.flags & GAME_FLAG_EFFECTS_HIDDEN) != 0; }

s32 freeRecords() {
  s32 n = 0;
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) n += sefIsDeadSchduler(i);
  return n;
}

// `instancesUsed`: the line-data instances the teardown left in use.
void logMode(const char *mode, s32 instancesUsed) {
  pc_log("effect: %s mode, %d of %d records free", mode, (int)freeRecords(), (int)SEF_RECORD_COUNT);
  // The caller samples instancesUsed before it clears the tables, whereas the free records are
  // counted here, after the clearing.
  pc_log("effect: %d of %d instances free", (int)(SEF_LINE_DATA_COUNT - instancesUsed), (int)SEF_LINE_DATA_COUNT);
}

void zeroCounts() { std::memset(sefEntryCounts, 0, sizeof sefEntryCounts); }

// Teardown common to both modes; `field` releases the particle slots and
// every effect file slot in place of the reloader memory and keeps the wind
// slots.
void destroy(bool field) {
  sefSetLoadQue(0, 0);
  sefKillEffect(-1);
  sdvInitAmbient();
  sdvClearSpecialWork();
  if (field) {
    sefResetAll();
    srsReleaseAllSlots();
  } else {
    sresFreeReloaderMemory();
  }
  std::memset(sefSlotTable, 0, sizeof sefSlotTable);
  zeroCounts();
  sdvDestroyAlters();
  sdvResetSpecialWork();
}

}  // namespace

extern "C" {

void sefInitEffect(void) {
  engineThread = std::this_thread::get_id();
  smInitilize(sefDefaultMemoryBlock, SEF_ARENA_BYTES);
  sresInitMemoryRes();
  sefEffectRecordCount = SEF_RECORD_COUNT;
  // 192 and 1100 repeat SEF_LINE_DATA_COUNT and SEF_PARTICLE_COUNT of sef_data.h; a change of pool
  // size has to be made in both places.
  sefLineDataCount = 192;
  sefPtAllocCount = 1100;
  sefStepScale = 1.0f;
  sefStartSystem();
  sefNoiseInit();
  sefAtanTableInit();
  pc_log("effect: arena of %u bytes", (unsigned)SEF_ARENA_BYTES);
}

void sefStartSystem(void) {
  sefResetBuffers();
  sresFreeReloaderMemory();
  sresInitMemoryRes();
  svInitImageMapper();
  sdvResetSpecialWork();
  sefInitWorkTables();
  sefSetLoadQue(0, 0);
  sefTimeScale = 1.0f;
  svSceneFlagsClear(SV_SCENE_DEPTH_ORDER);
  // Set last, because the draw entry points return early while this is 0.
  sefInitialized = 1;
}

void sefInitWorkTables(void) {
  srsInitCdRead();
  sefInitScheduler();
  sef_data_reset();
  std::memset(sefSlotTable, 0, sizeof sefSlotTable);
  zeroCounts();
  sdvInitAmbient();
  sefResetResourceTable();
}

void sefInitEffectBattle(void) {
  _sefBattleMode = 1;
  svSceneFlagsClear(SV_SCENE_DEPTH_ORDER);
  sefTimeScale = 1.0f;
  sefEffectRecordHead = 0;
  sefDestroyEffect();
  // Taken between the teardown and the clearing below, so the log can show instances that the
  // teardown left taken.
  const s32 left = sef_data_instances_used();
  sefInitScheduler();
  sefClearLineDataRecords();
  srsLoadEspFile(1, 0);
  sefSetFogOverride(nullptr, nullptr);
  logMode("battle", left);
}

void sefInitEffectCf(void) {
  sefTimeScale = 1.0f;
  sefEffectRecordHead = 0;
  _sefBattleMode = 0;
  svSceneFlagsSet(SV_SCENE_DEPTH_ORDER);
  sefDestroyEffectCf();
  // sefInitWorkTables frees every instance through sef_data_reset, so a count taken after it would
  // always be zero.
  const s32 left = sef_data_instances_used();
  sefInitWorkTables();
  srsLoadEspFile(0, 1);
  // The field switch waits for the disc after asking for its pack; the battle switch returns
  // without this wait.
  zglCdWaitUntilIdle();
  sefSetFogOverride(nullptr, nullptr);
  logMode("field", left);
}

void sefDestroyEffect(void) { destroy(false); }
void sefDestroyEffectCf(void) { destroy(true); }

void sefSumEntryCounts(void) {
  u32 *total = sefEntryCounts[SEF_COUNT_TOTALS];
  std::memset(total, 0, sizeof sefEntryCounts[0]);
  for (s32 m = 0; m < SEF_COUNT_TOTALS; ++m) {
    u32 *row = sefEntryCounts[m];
    // Column 3 must be filled before the loop below adds all four columns to the totals. A row of
    // 2, 3, 1 gets 6 here and adds 2, 3, 1 and 6.
    row[3] = row[0] + row[1] + row[2];
    for (s32 w = 0; w < 4; ++w) total[w] += row[w];
  }
}

void sefExecStep(void) {
  // The counts are zeroed, refilled while the step runs and summed near its end, so they describe
  // one step and do not accumulate.
  zeroCounts();
  sef_data_frame_begin();
  sefAdvanceGroupKey();
  sdvExecAlters();
  sefRunEmitters(nullptr);
  sefSumEntryCounts();
  // Cleared after the emitters have run, so a hit or sound signal is visible to one step and gone
  // by the next.
  _hitFlag = _hitSignal = _seSignal = 0;
}

void sefExecEffect(void) {
  if (!_sefBattleMode) {
    // Both distances must be non-zero for the field fog to apply; if either is 0 the override is
    // removed. In battle this call leaves the override alone.
    if (gameWork.fogDistance[0] != 0.0f && gameWork.fogDistance[1] != 0.0f)
      sefSetFogOverride(gameWork.fogDistance, reinterpret_cast<const f32 *>(gameWork.fogColour));
    else
      sefSetFogOverride(nullptr, nullptr);
  }
  // A paused frame keeps the counts of the last step, so the draws still find the frozen effects.
  if (!(sefFlagWord & SEF_FLAG_PAUSED)) sefExecStep();
  sefSetRenderHooks();
}

void sefExecEffectSteps(void *record, f32 frames, f32 step) {
  // Written as a negated test so that a NaN step is turned away along with zero and negative ones.
  if (!(step > 0.0f)) return;
  sefStepScale = step;
  // However small the step, no more runs than the time cap has frames.
  constexpr s32 kMostRuns = SEF_TIME_CAP_FRAME + 1;
  if (record) {
    zeroCounts();
    auto *r = static_cast<EffectScheduler *>(record);
    if (r->kind != 0) {
      // This kind runs once per whole or started frame, whatever the step: 2.5 frames give 3 runs.
      for (s32 n = 0; n < frames && n < kMostRuns; ++n) sefRunEmitters(record);
    } else {
      s32 runs = 0;
      // Here the step sets the number of runs: 10 frames at a step of 0.5 give 20, each seeing
      // sefStepScale at 0.5.
      for (f32 a = 0.0f; a < frames && runs < kMostRuns; a += step, ++runs) sefExecScheduler(r);
    }
  } else {
    s32 runs = 0;
    for (f32 a = 0.0f; a < frames && runs < kMostRuns; a += step, ++runs) sefExecStep();
    for (s32 n = 0; n < frames && n < kMostRuns; ++n) sefRunEmitters(nullptr);
  }
  // Ordinary frames rely on a scale of 1, so it must be put back on every path that changed it.
  sefStepScale = 1.0f;
}

void sefProgressEffect(void *record, f32 frames) { sefExecEffectSteps(record, frames, 1.0f); }

void sefSetRenderHooks(void) {
  sRender.renderHooks[SEF_HOOK_2D] = sefDrawEffect2D;
  sRender.renderHooks[SEF_HOOK_3D] = sefDrawEffect3DCallback;
}

void sefCalcInvView(ZglMatrix *out) {
  ZglMatrix &m = out ? *out : sefCameraMatrix;
  const sCamera *cam = zglStudioGetActiveCamera();
  // Without an active camera the identity is used, which leaves directions unturned.
  m = cam ? cam->cameraMatrix : ZglMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
  m.m[3][3] = 1.0f;
}

void sefDrawEffect(void) {
  onEngineThread();
  if (!sefInitialized || hidden()) return;
  sefCalcInvView(nullptr);
  svDrawEffectRecords3D();
  if (_sefBattleMode) {
    MSeObjProc(0);
    MSeObjProc(1);
  }
}

void sefDrawEffect2D(ZglPacket *) {
  onEngineThread();
  if (!sefInitialized || hidden()) return;
  if (sefEntryCounts[SEF_COUNT_TOTALS][3] != 0 || sefGetActiveCount() > 0) svDrawScene2D();
  if (_sefBattleMode) {
    MSeObjProc(2);
    MSeObjProc(3);
  }
}

void sefDrawEffect3D(ZglPacket *) {
  onEngineThread();
  if (!sefInitialized || hidden()) return;
  if (sefEntryCounts[SEF_COUNT_TOTALS][1] != 0) svDrawScene3D();
}

void sefDrawEffect3DCallback(ZglPacket *packet) { sefDrawEffect3D(packet); }

void sefPushEffect(void) {
  std::memset(sefEffectRecordList, 0, sizeof sefEffectRecordList);
  sefEffectListSavedFlag = 1;
  sefResetHandleSlots();
  s32 row = 0;
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) {
    const EffectScheduler &r = pcSefScheduler[i];
    // Kept are records in use that carry SEF_FLAG_KEEP, except those with SEF_KEPT_KEY.
    if (!r.table || r.key == SEF_KEPT_KEY || !(r.flags & SEF_FLAG_KEEP)) continue;
    sefRegisterHandle(r.key, nullptr);
    sef_saved_row(sefEffectRecordList[row++], r, u16(r.kind), u16(i));
  }
  // The collected slots continue at the first row the records left free.
  sefCollectPersistentSlots(sefEffectRecordList, row);
}

void sefPopEffect(void) {
  sefKillEffect(-1);
  sefDispatchHandleSlots();
  sefEffectListSavedFlag = 0;
  // A row whose effect cannot start again (no key record) is skipped.
  for (const SefSavedEffect &s : sefEffectRecordList) {
    // sefPushEffect zeroes the whole list first, so unused rows have key 0.
    if (s.key == 0) continue;
    auto *r = static_cast<EffectScheduler *>(sefCreateEffectCf2(s.key, s.position, s.rotation, s.scale, s.index));
    if (!r) continue;
    // The creation call takes only key, placement and index, so the remaining saved fields are
    // written over the new record's own.
    r->owner = s.owner;
    r->flags = s.flags;
    r->attachment = s.attachment;
    r->visible = s.visible;
  }
}

u32 sefFlagSet(u32 bits) {
  sefFlagWord |= bits;
  return bits;
}
// Returns the complement of the bits, not the flag word: clearing 0x1 returns 0xFFFFFFFE.
u32 sefFlagClear(u32 bits) {
  sefFlagWord &= ~bits;
  return ~bits;
}
u32 sefFlagTest(u32 bits) { return bits & sefFlagWord; }
// Negative toggles the pause, positive sets it and zero lifts it.
void sefPauseControl(s32 n) {
  if (n < 0) sefFlagWord ^= SEF_FLAG_PAUSED;
  else if (n > 0) sefFlagWord |= SEF_FLAG_PAUSED;
  else sefFlagWord &= ~SEF_FLAG_PAUSED;
}

}  // extern "C"
