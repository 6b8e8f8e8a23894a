/*
 * Works out, for one character record, the footstep effect and tone of the current frame and the
 * gradual change of its actor's lights. Both halves read a surface attribute from a ground mesh
 * under the actor. For steps, Sound_FootStep gathers that attribute and the bank tone,
 * footstep_step decides and keeps the last frame and tone in the AI state, and the caller then
 * starts what was decided. For lights, uwamonoStartAreaBlend turns the attribute into a light set
 * number and records start and end values in the record, and uwamonoLightBlendStep moves the
 * actor's light set a fifth of the way per call.
 */
#include "game2/field/char_lights.h"

#include <iterator>

#include "game2/effect/scheduler.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/light.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/scene_sound.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

namespace {

constexpr s32 ROBOT_RUNNER_A = 0x14002, ROBOT_RUNNER_B = 0x14003;
constexpr s32 QUIET_SURFACE = 49;  // the two runners make no steps on it
constexpr s32 STAND_SURFACE = 9;   // a human standing here still steps
constexpr f32 HUMAN_SIZE = 1.0f;

// Frame f crossed: prev < f <= cur.
bool crossed(s32 f, s32 prev, s32 cur) { return f != FOOTSTEP_NO_FRAME && prev < f && f <= cur; }

// "At f": the crossing of f to f + 1; when both cross, 501 wins.
s32 at_frames(s32 left, s32 right, s32 prev, s32 cur) {
  // The + 1 makes a default step fall due on leaving its frame: with left = 3, going from 3 to 4
  // gives 500, while going from 2 to 3 gives nothing.
  if (crossed(right + 1, prev, cur)) return FOOTSTEP_EFFECT_RIGHT;
  if (crossed(left + 1, prev, cur)) return FOOTSTEP_EFFECT_LEFT;
  return 0;
}

const FootStepRow *row_of(s32 model) {
  for (s32 i = 0; i < footStepTableRows; ++i)
    if (footStepTable[i].model == model) return &footStepTable[i];
  return nullptr;
}

// The attribute of the mesh (group, id) under the actor; false when the
// map has no such mesh.
bool mesh_attribute(const ZorvActor &a, s32 group, s32 id, s32 *attribute) {
  // `attribute` is written on success alone, so callers set their own default beforehand.
  void *mesh = UnduDataGetHeader(group, id);
  if (!mesh) return false;
  sUnduParam q;
  UnduParamInit(&q);
  q.mesh = mesh;
  ZglVector p = {a.position[0], a.position[1], a.position[2], 1.0f};
  UnduCheck(&p, nullptr, &q);
  *attribute = q.attribute;
  return true;
}

// All four components: the extra light's w is its on weight.
ZglVector lerp4(const ZglVector &a, const ZglVector &b, s32 step, s32 count) {
  // A count of zero goes straight to `b` instead of dividing by it.
  const f32 t = count > 0 ? (f32)step / (f32)count : 1.0f;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

ZglVector vec(const f32 *v) { return {v[0], v[1], v[2], v[3]}; }

// One blend: toward `to` from what `slot` holds now.
void start(s16 *frame, s16 *frames, ZglVector *from, ZglVector *toField, const ZglVector &slot, const ZglVector &to) {
  *from = slot;
  *toField = to;
  *frames = LIGHT_BLEND_FRAMES;
  *frame = 1;
}

// One frame of a running blend into `slot`.
void step(s16 *frame, s16 *frames, const ZglVector &from, const ZglVector &to, ZglVector *slot) {
  // -1 marks an idle blend. With five frames the counter runs 1 to 5, giving weights 0.2, 0.4,
  // 0.6, 0.8 and 1.0, so the fifth call lands on the target and puts the counter back to -1.
  if (*frame == -1) return;
  *slot = lerp4(from, to, *frame, *frames);
  if (++*frame > *frames) *frame = -1, *frames = 0;
}

}  // namespace

extern "C" {

const FootStepRow footStepTable[] = {
    {0x18004, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    {0x18008, {14, 28, -1, -1}, {4, 14, -1, -1}},
    {0x1800C, {0, 3, 9, 13}, {1, 4, 7, 10}},
    {0x1803E, {8, 18, 24, 35}, {4, 6, 13, 15}},
};
const s32 footStepTableRows = (s32)std::size(footStepTable);

const f32 footStepEffectLevelTable[20] = {
    FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL,
    FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL,
    0.5f,              FOOTSTEP_NO_LEVEL, -4.4f,             -13.8f,            -2.6f,
    -0.5f,             0.3f,              0.00001f,          -5.7f,             FOOTSTEP_NO_LEVEL};

}  // extern "C"

// Tries the model's own frames first, then the defaults for its size and mode. `tone` is cleared
// at the start, so each early return leaves it false.
s32 footstep_effect(s32 model, f32 sizeClass, s32 mode, s32 surface, s32 prev, s32 cur, bool *tone) {
  *tone = false;
  if (model > FOOTSTEP_LAST_MODEL) return 0;
  const bool human = sizeClass == HUMAN_SIZE;
  const bool runner = model == ROBOT_RUNNER_A || model == ROBOT_RUNNER_B;
  if (runner && surface == QUIET_SURFACE) return 0;
  // A standing human on surface 9 steps left after frame 3 and right after frame 41 of the motion.
  // Other standing models make no step.
  if (mode == 0) return human && surface == STAND_SURFACE ? at_frames(3, 41, prev, cur) : 0;
  if (mode != 1 && mode != 2) return 0;
  const FootStepRow *row = row_of(model);
  // Even places in a row are left steps and odd places right ones: walking model 0x18008 gives 500
  // on reaching frame 14 and 501 on reaching frame 28. These frames are compared as they stand,
  // without the + 1 of the defaults.
  if (row) {
    const s32 *frames = mode == 1 ? row->walk : row->run;
    for (s32 j = 0; j < FOOTSTEP_FRAMES; ++j)
      if (crossed(frames[j], prev, cur)) return FOOTSTEP_EFFECT_LEFT + (j & 1);
  }
  s32 effect;
  if (mode == 1)
    effect = human ? at_frames(3, 22, prev, cur) : at_frames(1, 25, prev, cur);
  else if (human)
    effect = at_frames(15, 3, prev, cur);
  else
    effect = runner ? at_frames(1, 14, prev, cur) : at_frames(5, 18, prev, cur);
  *tone = effect != 0 && !row;
  // A model with a row of its own gets no tone, whichever frames produced its step.
  return effect;
}

// Decides without playing anything. The AI state's last frame serves as the start of the interval
// tested and is replaced by the current one on each path past the null check, so the same stretch
// of motion is not tested twice.
FootStepOutcome footstep_step(UwamonoRecord &r, s32 attribute, s32 tone, bool player, bool inAir, s32 panVolume) {
  FootStepOutcome out = {0, FOOTSTEP_NO_LEVEL, -1};
  EnepcRecord *ai = r.aiState;
  ZorvActor *a = r.actor;
  if (!ai || !a) return out;
  const s32 cur = (s32)a->bodyFrame;
  // In the air the frame is still recorded, so that landing does not set off steps whose frames
  // went by meanwhile. Forgetting the tone lets the next one sound even if it is the same as
  // before the jump.
  if (player && inAir) {
    ai->lastFrame = cur;
    ai->lastTone = -1;
    return out;
  }
  const s32 surface = attribute & 0xFF;
  bool withTone = false;
  const s32 effect = footstep_effect(r.source, r.sizeClass, a->mode, surface, ai->lastFrame, cur, &withTone);
  const bool started = effect && !(r.flags & UWAMONO_NO_FOOTSTEPS);
  if (started) {
    // The effect sits above bit 12 and surface + 1, at most 256, below it, so the two cannot
    // overlap. Effect 500 on surface 9 gives 0x10000000 | 0x1F4000 | 0xA = 0x101F400A.
    out.effectKey = FOOTSTEP_EFFECT_KEY | effect * 4096 | (surface + 1);
    const s32 i = surface + 1;
    // Surfaces 9 to 18 read entries 10 to 19, which keeps the index inside the table of 20.
    // Surface 9 gives 0.5, and surface 18 finds no level.
    if (surface >= FOOTSTEP_LEVEL_FIRST && surface <= FOOTSTEP_LEVEL_LAST &&
        footStepEffectLevelTable[i] != FOOTSTEP_NO_LEVEL)
      out.level = footStepEffectLevelTable[i];
  }
  ai->lastFrame = cur;
  // A tone equal to the last one played is not repeated. The effect already placed in `out` is
  // still returned.
  if (tone == ai->lastTone) return out;
  if (tone < 0) {
    ai->lastTone = -1;
    return out;
  }
  if (!started || !withTone) return out;
  if (player) {
    out.tone = tone;
  } else {
    if (!panVolume) return out;  // out of hearing: nothing played, nothing stored
    // Volume lands in bits 16-23 and pan in bits 8-15, above a tone that fits in a byte: tone 5
    // with panVolume 0x4020 gives 0x1402005.
    out.tone = tone + 256 * panVolume + FOOTSTEP_TONE_POSITIONAL;
  }
  ai->lastTone = tone;
  return out;
}

// Gathers the inputs of footstep_step and carries out its result. If the footstep mesh is not
// found, the attribute stays 0 and the step counts as made on surface 0.
void Sound_FootStep(UwamonoRecord *r) {
  if (!r || !r->actor || !r->aiState) return;
  const ZorvActor &a = *r->actor;
  s32 attribute = 0;
  mesh_attribute(a, FOOTSTEP_MESH_GROUP, r->aiState->footId, &attribute);
  const s32 tone = seFootBankFromKind(r->source, attribute);
  const bool player = uwamonoCurrentIndex >= 0 && uwamonoCurrentIndex < UWAMONO_RECORDS &&
                      &uwamonoRecords[uwamonoCurrentIndex] == r;
  // Any difference in height from the previous position counts as being in the air, but
  // footstep_step heeds it just for the player.
  const bool inAir = a.position[1] != a.prevPosition[1];
  const FootStepOutcome o =
      footstep_step(*r, attribute, tone, player, inAir, player ? 0 : seVoicePanVolumeFromPosition(a.position));
  if (o.effectKey) {
    void *e = sefCreateEffectCf(o.effectKey, a.position, nullptr);
    sefSetRecordOwner(e, r->actor);
    // The effect record's level comes with the effect engine.
    if (e && o.level != FOOTSTEP_NO_LEVEL) PC_STUB("field", "Sound_FootStep: the step's effect keeps its level");
  }
  if (o.tone >= 0) seTonePlay(o.tone);
}

// Both bits are required: 0x503 has bits 8 and 10 set and low byte 3, so it names set 4, while
// 0x103 gives 0. A low byte of 255 gives 256, so the range is left for light_blend_start to check.
s32 light_area_of(s32 attribute) {
  constexpr s32 AREA_BITS = 1 << 8 | 1 << 10;
  return (attribute & AREA_BITS) == AREA_BITS ? (attribute & 0xFF) + 1 : 0;
}

void light_blend_start(UwamonoRecord &r, s32 area) {
  ZorvActor *a = r.actor;
  if (!a || area == r.lightArea) return;
  // A number without a light set leaves the record's area and any running blend as they were.
  // Since the area is not stored, the test comes round again on later calls, and `said` holds the
  // log to one line.
  if (area < 0 || area >= (s32)GAME_WORK_LIGHT_SETS) {
    static bool said;
    if (!said) pc_log("field: light area %d has no light set (0-%d): lights kept", (int)area,
                      (int)GAME_WORK_LIGHT_SETS - 1);
    said = true;
    return;
  }
  const GameWork &w = gameWork;
  ZglVector *v = a->lightSet.v;
  // Each blend starts from the value now in the actor's light set, so a change of area halfway
  // through a blend carries on from the present light without a jump.
  for (s32 i = 0; i < 3; ++i) {
    start(&r.lightDirFrame[i], &r.lightDirFrames[i], &r.lightDirFrom[i], &r.lightDirTo[i],
          v[LIGHT_SET_DIRECTION + i], vec(w.lightDirection[area][i]));
    start(&r.lightColourFrame[i], &r.lightColourFrames[i], &r.lightColourFrom[i], &r.lightColourTo[i],
          v[LIGHT_SET_COLOUR + i], vec(w.lightColour[area][i]));
  }
  start(&r.ambientFrame, &r.ambientFrames, &r.ambientFrom, &r.ambientTo, v[LIGHT_SET_AMBIENT1],
        vec(w.ambientColour[area]));
  start(&r.lightColour2Frame, &r.lightColour2Frames, &r.lightColour2From, &r.lightColour2To, v[LIGHT_SET_SPECIAL],
        vec(w.extraLight[area]));
  r.lightLevelFrom = v[LIGHT_SET_EXTRA_LEVEL].x;
  r.lightLevelTo = w.extraLightLevel[area];
  r.lightLevelFrames = LIGHT_BLEND_FRAMES;
  r.lightLevelFrame = 1;
  // Stored once all blends are started. Later calls with the same area return early and so do not
  // restart them.
  r.lightArea = area;
}

void uwamonoStartAreaBlend(UwamonoRecord *r) {
  if (!r || !r->actor) return;
  s32 attribute = 0;
  // Having no light-area mesh counts as being outside every area, which blends toward set 0.
  const s32 area = mesh_attribute(*r->actor, LIGHT_AREA_GROUP, -1, &attribute) ? light_area_of(attribute) : 0;
  light_blend_start(*r, area);
}

// Advances each running blend by one frame, writing into the light set that light_blend_start
// reads its starting values from.
void uwamonoLightBlendStep(UwamonoRecord *r) {
  if (!r || !r->actor) return;
  ZglVector *v = r->actor->lightSet.v;
  for (s32 i = 0; i < 3; ++i) {
    step(&r->lightDirFrame[i], &r->lightDirFrames[i], r->lightDirFrom[i], r->lightDirTo[i],
         &v[LIGHT_SET_DIRECTION + i]);
    step(&r->lightColourFrame[i], &r->lightColourFrames[i], r->lightColourFrom[i], r->lightColourTo[i],
         &v[LIGHT_SET_COLOUR + i]);
  }
  step(&r->ambientFrame, &r->ambientFrames, r->ambientFrom, r->ambientTo, &v[LIGHT_SET_AMBIENT1]);
  step(&r->lightColour2Frame, &r->lightColour2Frames, r->lightColour2From, r->lightColour2To, &v[LIGHT_SET_SPECIAL]);
  // The extra light's level is a single number, so it is blended here rather than through step(),
  // with the same counting. From 0 to 1 it passes 0.2, 0.4, 0.6 and 0.8.
  if (r->lightLevelFrame != -1) {
    const s32 n = r->lightLevelFrames;
    v[LIGHT_SET_EXTRA_LEVEL].x =
        r->lightLevelFrom + (n > 0 ? r->lightLevelFrame * (r->lightLevelTo - r->lightLevelFrom) / n : 0.0f);
    if (++r->lightLevelFrame > n) r->lightLevelFrame = -1, r->lightLevelFrames = 0;
  }
}

