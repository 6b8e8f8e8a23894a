// Footsteps: the effect a step makes by model, size, motion and the frames
// the motion went through; listed models by their own frames and without
// a tone, the others by the default frames with one; a frame's steps with
// their tones, in the air and after; the light blend toward an area's set.
#include "game2/field/char_lights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game2/engine/light.h"
#include "game2/field/game_work.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"

namespace {

// The two size classes these tests use. They go in as the size argument of footstep_effect or as
// the record's sizeClass, and the size picks the default step frames: with the same walk mode, 0
// to 2 is a step for ROBOT, while HUMAN steps at 4.
constexpr f32 HUMAN = 1.0f, ROBOT = 5.0f;

// A step frame counts as crossed when it lies after prev and no later than cur. The human walker's
// frame 4 therefore fires for 3 to 4 but not for 4 to 5, so consecutive calls that hand cur on as
// the next prev neither repeat nor lose a step.
TEST(Footsteps, TheEffectOfAStepByModelSizeMotionAndFrames) {
  const struct {
    const char *what;
    s32 model;
    f32 size;
    s32 mode, surface, prev, cur;
    // 0 means no step; 500 and 501 are the two step effects.
    s32 effect;
    bool tone;
  } cases[] = {
      {"human walker 2 to 4", 0x10001, HUMAN, 1, 0, 2, 4, 500, true},
      {"human walker 21 to 23", 0x10001, HUMAN, 1, 0, 21, 23, 501, true},
      {"human walker 4 to 20: no step", 0x10001, HUMAN, 1, 0, 4, 20, 0, false},
      {"human walker 3 to 4: the crossing of 3 to 4", 0x10001, HUMAN, 1, 0, 3, 4, 500, true},
      {"human walker 4 to 5: past it", 0x10001, HUMAN, 1, 0, 4, 5, 0, false},
      {"both crossed: 501 wins", 0x10001, HUMAN, 1, 0, 2, 23, 501, true},
      {"robot walker 0 to 2", 0x15001, ROBOT, 1, 0, 0, 2, 500, true},
      {"robot walker 24 to 26", 0x15001, ROBOT, 1, 0, 24, 26, 501, true},
      {"human runner 14 to 16", 0x10001, HUMAN, 2, 0, 14, 16, 500, true},
      {"human runner 2 to 4", 0x10001, HUMAN, 2, 0, 2, 4, 501, true},
      {"runner 0x14002 0 to 2", 0x14002, ROBOT, 2, 0, 0, 2, 500, true},
      {"runner 0x14003 13 to 15", 0x14003, ROBOT, 2, 0, 13, 15, 501, true},
      {"runner 0x14002 on surface 49", 0x14002, ROBOT, 2, 49, 0, 2, 0, false},
      {"other robot runner 4 to 6", 0x15001, ROBOT, 2, 0, 4, 6, 500, true},
      {"other robot runner 17 to 19", 0x15001, ROBOT, 2, 0, 17, 19, 501, true},
      {"listed model, its third walk frame", 0x1800C, HUMAN, 1, 0, 8, 9, 500, false},
      {"listed model, its second walk frame", 0x1800C, HUMAN, 1, 0, 2, 3, 501, false},
      {"listed model, its fourth run frame", 0x1800C, HUMAN, 2, 0, 9, 10, 501, false},
      {"listed model without a crossing: the defaults, no tone", 0x1800C, HUMAN, 1, 0, 20, 23, 501, false},
      {"listed model of no frames: the defaults, no tone", 0x18004, HUMAN, 1, 0, 2, 4, 500, false},
      {"models above 0x6FFFF make no steps", 0x70000, HUMAN, 1, 0, 2, 4, 0, false},
      {"standing human on surface 9 at 3", 0x10001, HUMAN, 0, 9, 2, 4, 500, false},
      {"standing human on surface 9 at 41", 0x10001, HUMAN, 0, 9, 40, 42, 501, false},
      {"standing human elsewhere", 0x10001, HUMAN, 0, 8, 2, 4, 0, false},
      {"standing robot on surface 9", 0x15001, ROBOT, 0, 9, 2, 4, 0, false},
      {"another motion mode", 0x10001, HUMAN, 3, 0, 2, 4, 0, false},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves tone unwritten fails,
    // also in the rows that expect no step.
    bool tone = !c.tone;
    EXPECT_EQ(footstep_effect(c.model, c.size, c.mode, c.surface, c.prev, c.cur, &tone), c.effect) << c.what;
    EXPECT_EQ(tone, c.tone) << c.what;
  }
}


// A record with an actor and an AI state, walking with the default frames.
struct Walker {
  ZorvActor actor{};
  EnepcRecord ai{};
  UwamonoRecord record{};
  Walker(s32 model = 0x10001) {
    record.source = model;
    record.sizeClass = HUMAN;
    record.actor = &actor;
    record.aiState = &ai;
    // -1 stands for no area yet. With 0 here, a first light_blend_start to area 0 would count as
    // the same area and start no blend.
    record.lightArea = -1;
    // No tone played yet, so the first step's tone counts as new.
    ai.lastTone = -1;
    actor.mode = 1;
  }
  // Runs one frame of steps. Only the current frame is given; the previous one is ai.lastFrame,
  // which footstep_step updates itself. Tests therefore set lastFrame once and then chain calls,
  // each continuing from the frame before.
  FootStepOutcome step_to(f32 frame, s32 surface, s32 tone, bool player = true, bool inAir = false, s32 pv = 0) {
    actor.bodyFrame = frame;
    return footstep_step(record, surface, tone, player, inAir, pv);
  }
};

// The fixed high bit of an effect key. The effect number sits above the low 12 bits and the
// channel within them: effect 500 on surface 3 gives 0x10000000 | 0x1F4000 | 4 = 0x101F4004.
constexpr s32 KEY = 0x10000000;

TEST(Footsteps, AFrameOfStepsStartsItsEffectOnItsSurfaceAndPlaysANewTone) {
  Walker w;
  w.ai.lastFrame = 2;
  FootStepOutcome o = w.step_to(4.0f, 0x303, 7);
  EXPECT_EQ(o.effectKey, KEY | 500 * 4096 | 4) << "channel = surface (low byte) + 1";
  EXPECT_EQ(o.tone, 7);
  EXPECT_EQ(o.level, FOOTSTEP_NO_LEVEL) << "surface 3 has no level";
  EXPECT_EQ(w.ai.lastFrame, 4);
  EXPECT_EQ(w.ai.lastTone, 7);
  o = w.step_to(23.0f, 3, 7);
  EXPECT_EQ(o.effectKey, KEY | 501 * 4096 | 4);
  EXPECT_EQ(o.tone, -1) << "the same tone as the last is not played again";
  // 23 to 24 crosses no step frame, so tone 8 is neither played nor stored, and lastTone keeps 7.
  o = w.step_to(24.0f, 3, 8);
  EXPECT_EQ(o.effectKey, 0);
  EXPECT_EQ(o.tone, -1) << "a new tone without a step plays nothing";
  EXPECT_EQ(w.ai.lastTone, 7);
  // The reset to -1 needs no step: a negative tone clears the last one even on a frame without a
  // crossing.
  o = w.step_to(-1.0f, 3, -1);
  EXPECT_EQ(w.ai.lastTone, -1) << "a negative tone stores -1";
}

TEST(Footsteps, ThePlayerInTheAirStepsNotAndItsFirstToneAfterLandingPlays) {
  Walker w;
  w.ai.lastFrame = 2;
  ASSERT_EQ(w.step_to(4.0f, 3, 7).tone, 7);
  // 4 to 23 would give effect 501 on the ground. In the air the tone is also forgotten, which is
  // what lets the same tone sound again on landing.
  FootStepOutcome o = w.step_to(23.0f, 3, 7, true, true);
  EXPECT_EQ(o.effectKey, 0) << "no steps in the air";
  EXPECT_EQ(o.tone, -1);
  EXPECT_EQ(w.ai.lastFrame, 23) << "the frame is still followed";
  EXPECT_EQ(w.ai.lastTone, -1);
  w.step_to(40.0f, 3, 7, true, true);
  // Brings the followed frame back to 0 while still in the air, so that the landing call runs from
  // 0 to 4 and crosses the step frame.
  w.step_to(0.0f, 3, 7, true, true);
  o = w.step_to(4.0f, 3, 7);
  EXPECT_EQ(o.effectKey, KEY | 500 * 4096 | 4);
  EXPECT_EQ(o.tone, 7) << "landing: the tone plays though it equals the one before the jump";
}

TEST(Footsteps, OthersPlayTheirTonesFromTheirPlaceAndFlaggedRecordsMakeNone) {
  // Nonzero place value, 0x641E. A non-player's tone carries it above the low byte, with 0x1000000
  // added: tone 7 becomes 0x1641E07.
  const s32 pv = 100 << 8 | 30;
  {
    Walker w;
    w.ai.lastFrame = 2;
    EXPECT_EQ(w.step_to(4.0f, 3, 7, false, false, pv).tone, 7 + 256 * pv + 0x1000000);
  }
  {
    Walker w;
    w.ai.lastFrame = 2;
    // A pv of 0 silences the tone but not the effect, and the silent tone must not be stored as
    // the last one, or the next audible step would stay mute.
    const FootStepOutcome o = w.step_to(4.0f, 3, 7, false, false, 0);
    EXPECT_NE(o.effectKey, 0);
    EXPECT_EQ(o.tone, -1) << "out of hearing";
    EXPECT_EQ(w.step_to(23.0f, 3, 7, false, false, pv).tone, 7 + 256 * pv + 0x1000000)
        << "a tone never heard is not the last one";
  }
  {
    Walker w;
    w.ai.lastFrame = 2;
    EXPECT_NE(w.step_to(4.0f, 3, 7, false, true).effectKey, 0) << "only the player's air time stops steps";
  }
  {
    Walker w;
    w.record.flags |= UWAMONO_NO_FOOTSTEPS;
    w.ai.lastFrame = 2;
    const FootStepOutcome o = w.step_to(4.0f, 3, 7);
    EXPECT_EQ(o.effectKey, 0);
    EXPECT_EQ(o.tone, -1);
    // The flag stops effect and tone only. The frame is still followed, so clearing the flag later
    // would not compare against a stale frame.
    EXPECT_EQ(w.ai.lastFrame, 4);
  }
}

TEST(Footsteps, SurfacesNineToEighteenGiveTheirEffectLevels) {
  const struct {
    s32 surface;
    f32 level;
  } cases[] = {{8, FOOTSTEP_NO_LEVEL}, {9, 0.5f},   {10, FOOTSTEP_NO_LEVEL}, {11, -4.4f},
               {15, 0.3f},             {16, 0.00001f}, {17, -5.7f},          {18, FOOTSTEP_NO_LEVEL}};
  for (const auto &c : cases) {
    // A fresh walker for each surface: lastFrame must be 2 again for the 4 to count as a crossing.
    Walker w;
    w.ai.lastFrame = 2;
    const FootStepOutcome o = w.step_to(4.0f, c.surface, 7);
    EXPECT_EQ(o.effectKey, KEY | 500 * 4096 | (c.surface + 1)) << c.surface;
    EXPECT_EQ(o.level, c.level) << c.surface;
  }
}

// ---- The light blend.

ZglVector v4(const f32 *p) { return {p[0], p[1], p[2], p[3]}; }

// The frame number serves only the failure message.
void expect_vec(const ZglVector &a, const ZglVector &b, const char *what, s32 frame) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what << " frame " << frame;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what << " frame " << frame;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what << " frame " << frame;
  EXPECT_NEAR(a.w, b.w, 1e-5f) << what << " frame " << frame;
}

// The actor's lights against set `s` of gameWork.
void expect_lights_of_set(const ZorvActor &a, u32 s, s32 frame) {
  const GameWork &g = gameWork;
  for (s32 i = 0; i < 3; ++i) {
    expect_vec(a.lightSet.v[LIGHT_SET_DIRECTION + i], v4(g.lightDirection[s][i]), "direction", frame);
    expect_vec(a.lightSet.v[LIGHT_SET_COLOUR + i], v4(g.lightColour[s][i]), "colour", frame);
  }
  expect_vec(a.lightSet.v[LIGHT_SET_AMBIENT1], v4(g.ambientColour[s]), "ambient", frame);
  expect_vec(a.lightSet.v[LIGHT_SET_SPECIAL], v4(g.extraLight[s]), "extra light", frame);
  EXPECT_NEAR(a.lightSet.v[LIGHT_SET_EXTRA_LEVEL].x, g.extraLightLevel[s], 1e-5f) << "level frame " << frame;
}

// Gives a set's vector components values that differ from one another, so a swapped row or
// component shows up. gameWork is global and keeps its values between tests, so each test fills
// the sets it compares against.
void fill_set(u32 s, f32 base) {
  GameWork &g = gameWork;
  for (s32 i = 0; i < 3; ++i)
    for (s32 k = 0; k < 4; ++k) {
      g.lightDirection[s][i][k] = base + i + 0.1f * k;
      g.lightColour[s][i][k] = base * 0.5f + i + 0.2f * k;
    }
  for (s32 k = 0; k < 4; ++k) {
    g.ambientColour[s][k] = base + 0.3f * k;
    g.extraLight[s][k] = base - 0.4f * k;
  }
  // Overwrites the fourth component the loop has just written, so this must come after it. The
  // weight then runs from 0 to 1 between set 0 and another set.
  g.extraLight[s][3] = s == 0 ? 0.0f : 1.0f;  // the extra light on in the area only
  g.extraLightLevel[s] = base * 0.01f;
}

TEST(CharacterLights, EnteringAnAreaBlendsToItsSetInFiveFramesAndLeavingBlendsBackToSetZero) {
  fill_set(0, 1.0f);
  fill_set(3, 9.0f);
  Walker w;
  ZorvActor &a = w.actor;
  // The actor's light set is still all zero here; this first blend brings it to set 0 as the
  // starting point for the next.
  light_blend_start(w.record, 0);
  for (s32 f = 1; f <= 5; ++f) uwamonoLightBlendStep(&w.record);
  expect_lights_of_set(a, 0, 5);
  ASSERT_EQ(w.record.lightArea, 0);

  light_blend_start(w.record, 3);
  EXPECT_EQ(w.record.lightArea, 3);
  for (s32 f = 1; f <= 5; ++f) {
    uwamonoLightBlendStep(&w.record);
    // The blend is linear over five frames. At frame 2, t is 0.4, so the ambient x is 1 + 8 * 0.4
    // = 4.2 and the extra light's weight is 0.4.
    const f32 t = f / 5.0f;
    ZglVector want = {};
    const f32 *from = gameWork.extraLight[0], *to = gameWork.extraLight[3];
    want = {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t, from[2] + (to[2] - from[2]) * t,
            from[3] + (to[3] - from[3]) * t};
    expect_vec(a.lightSet.v[LIGHT_SET_SPECIAL], want, "extra light on its way, its weight too", f);
    EXPECT_NEAR(a.lightSet.v[LIGHT_SET_AMBIENT1].x, gameWork.ambientColour[0][0] + 8.0f * t, 1e-4f) << f;
    // Before the fifth frame the colour must not have arrived yet, which rules out a jump straight
    // to the target.
    if (f < 5) EXPECT_GT(std::fabs(a.lightSet.v[LIGHT_SET_COLOUR].x - gameWork.lightColour[3][0][0]), 1e-3f) << f;
  }
  expect_lights_of_set(a, 3, 5);
  EXPECT_EQ(w.record.ambientFrame, -1) << "the blend ended";
  EXPECT_EQ(w.record.lightLevelFrames, 0);

  // A marker value found in neither set: had a blend started, the next step would overwrite it.
  a.lightSet.v[LIGHT_SET_AMBIENT1].x = 77.0f;
  light_blend_start(w.record, 3);
  uwamonoLightBlendStep(&w.record);
  EXPECT_EQ(a.lightSet.v[LIGHT_SET_AMBIENT1].x, 77.0f) << "the same area starts no blend";

  light_blend_start(w.record, 0);
  for (s32 f = 1; f <= 5; ++f) uwamonoLightBlendStep(&w.record);
  // Reaching set 0 also proves that the marker 77 is gone, so a finished blend does not depend on
  // what the lights held before.
  expect_lights_of_set(a, 0, 5);
  EXPECT_EQ(w.record.lightArea, 0);
}

// In these cases an attribute names an area only when both 0x100 and 0x400 are set, and the area
// is then the low byte plus 1: 0x503 gives 4, while 0x103 and 0x403 give 0.
TEST(CharacterLights, TheAreaOfAnAttributeAndAreasBeyondTheLightSets) {
  const struct {
    s32 attribute, area;
  } cases[] = {{0x503, 4}, {0x500, 1}, {0x103, 0}, {0x403, 0}, {0x7FE, 255}, {0, 0}};
  for (const auto &c : cases) EXPECT_EQ(light_area_of(c.attribute), c.area) << std::hex << c.attribute;
  fill_set(0, 1.0f);
  Walker w;
  // An area number can exceed the light sets, since attributes yield up to 255 here. Such a
  // request must leave the record untouched, lightArea included.
  light_blend_start(w.record, 16);
  EXPECT_EQ(w.record.lightArea, -1) << "no set 16: nothing started";
  EXPECT_EQ(w.record.ambientFrame, 0);
}

TEST(CharacterLights, WithoutALightAreaMeshACharacterStandsInSetZero) {
  mapLoadBlock(nullptr, 0);
  fill_set(0, 2.0f);
  Walker w;
  // Unlike light_blend_start, this call finds the area itself. The result must be 0 and not the
  // initial -1, so that a blend to set 0 really starts.
  uwamonoStartAreaBlend(&w.record);
  EXPECT_EQ(w.record.lightArea, 0);
  for (s32 f = 1; f <= 5; ++f) uwamonoLightBlendStep(&w.record);
  expect_lights_of_set(w.actor, 0, 5);
}

}  // namespace
