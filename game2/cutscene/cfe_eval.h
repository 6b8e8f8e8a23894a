// The cut-scene player's frame: every table samples its tracks at the
// current frame and pushes the values into the actors, the studio camera,
// the light set, fog, effects, movie monitors, the screen-effect slots and
// the music volume.
#pragma once
#include "game2/cutscene/cfe_data.h"
#include "platform/console/types.h"

// How a channel is sampled.
enum CfeSampling : u8 { CFE_SMOOTH, CFE_STEP };

// One actor body channel: its sampling and the destination it feeds.
struct CfeActorChannel {
  CfeSampling sampling;
  const char *destination;
};
extern const CfeActorChannel cfeActorChannels[CFE_ACTOR_BODY_TRACKS];

// The engine calls the pass reaches for effects, movies and the monitor
// drawing; tests put counting ones in their place.
struct CfeEvalCalls {
  void *(*effectCreate)(s32 key, const f32 *position, const f32 *rotation);
  void (*effectKill)(s32 key);
  void (*effectSetOwnerFlags)(s32 key, u32 flags);
  void (*effectClearOwnerFlags)(s32 key, u32 flags);
  void (*effectSteps)(void *instance, f32 frames, f32 steps);
  void (*effectOwner)(void *record, void *actor);
  s32 (*moviePlay)(ZglMovie *movie);
  void (*movieRewind)(ZglMovie *movie);
  // The quad: its four projected corners (ZglScreenVertex), their texture
  // coordinates before the q multiply, and its alpha.
  void (*drawQuad)(const CfeMonitorRec *monitor, const void *screen, const f32 (*st)[2], u8 alpha);
};
// The calls in use; `calls` none puts the engine's back.
void cfe_eval_set_calls_for_tests(const CfeEvalCalls *calls);

extern "C" {
// The pass in its order (the camera is the frame step's, before it).
void cfeEvaluate(s32 frame);
void cfeLightTableEvaluate(s32 frame);
void cfeGlobalEvaluate(s32 frame);
void cfeActorTableEvaluate(s32 frame);
void cfeActorEvaluate(CfeActorRec *actor, s32 frame);
void cfeGroupTableEvaluate(s32 frame);
void cfeRecordEvaluate(CfePartRec *part, s32 frame);
void cfeRecordBuildMatrix(const CfePartRec *part, ZorvMatrix out);
void cfeCommandTableEvaluate(s32 frame);
void cfeCommandEvaluate(CfeEffectRec *effect, s32 frame);
void cfeCommandSpawn(CfeEffectRec *effect);
void cfeEntryTableEvaluate(s32 frame);
void cfeEntryEvaluate(CfeMonitorRec *monitor, s32 frame);
void cfeSlotTableEvaluate(s32 frame);
void cfeSlotEvaluate(CfeScreenSlot *slot, s32 frame);
void cfeSndTableEvaluate(s32 frame);
void cfeSndRecordEvaluate(CfeSoundRec *record, s32 frame);
void cfeCameraEvaluate(s32 frame);
// (0, 0, 1, 1) turned by X then Y.
void cfeDirectionFromAngles(ZglVector *out, f32 angleX, f32 angleY);
// Rewinds, advances (when not paused) and draws every loaded monitor; one
// with any scale component below 0.05 is skipped.
void cfeEntryTableUpdate(s32 paused);
// 1 drawn; 0 when a corner is clipped (nothing drawn this frame).
s32 cfeEntryDrawMovie(CfeMonitorRec *monitor);
}

// The effect key of a record.
s32 cfe_effect_key(const CfeEffectRec *effect);
