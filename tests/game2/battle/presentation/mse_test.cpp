// Firing the programmed effects: the fire table and its refusals, a pool
// that runs out, actor matrices and their warnings, the pause word, the
// wait kind, camera-facing quads behind the camera, the object's packet
// sent with its DMA tag left open, the Hermite keys and the scene state.
#include "game2/battle/presentation/mse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game2/effect/sef_engine.h"
#include "game2/motion/ti_mrpackage.h"
#include "mse_rig.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

using mse_rig::entry;

class Firing : public mse_rig::Rig {};

TEST_F(Firing, ABeamWithThreeFreeObjectsMakesThreeAndWarnsOnce) {
  // Kind 1 wants eight objects; with only three left free it must make those three and give up on
  // the rest with a single warning, not one per missing object.
  fill_but(3);
  MSeFireEntry e = entry(1, actor(0, 0, 0, 0, 0));
  e.mapper = 7;
  zt::StdoutCapture out;
  MSeFire(&e);
  const std::string text = out.take();
  EXPECT_EQ(MSeObjCount, MSE_OBJ_COUNT);
  EXPECT_EQ(zt::occurrences(text, "MSeFire: ObjBuffer full"), 1u) << text;
  EXPECT_EQ(zt::occurrences(text, "Failed to create"), 0u) << text;
  s32 beams = 0;
  for (s32 i = 0; i < MSE_OBJ_COUNT; ++i) {
    MSeObj &o = MSeObjPool[i];
    // The objects that fill the pool carry no draw procedure, so this check counts only what the
    // fire itself made.
    if (o.drawProc == 0) continue;
    ++beams;
    EXPECT_EQ(o.mapperId, 7);
    // A byte comparison also covers padding, so it holds only if the entry was copied as one
    // block.
    EXPECT_EQ(memcmp(&mse_head(&o).fire, &e, sizeof e), 0) << "the whole entry is copied";
    EXPECT_EQ(mse_head(&o).counter, 0);
    EXPECT_NE(pc_code_ptr(MSE_OVERLAY, o.drawProc), nullptr);
    EXPECT_NE(pc_code_ptr(MSE_OVERLAY, o.stepProc), nullptr);
  }
  EXPECT_EQ(beams, 3);
  // A whole pool: nothing is made, one line.
  zt::StdoutCapture again;
  // The entry is unchanged, so the only difference from the first fire is that no object at all is
  // free.
  MSeFire(&e);
  EXPECT_EQ(zt::occurrences(again.take(), "MSeFire: ObjBuffer full"), 1u);
}

TEST_F(Firing, EveryKindMakesItsObjectsOrIsRefusedAndReleasedAtTheNextPassThree) {
  struct Case {
    s32 kind;
    s32 made;  // objects with passes
  } cases[] = {{0, 1}, {1, 8}, {9, 8}, {12, 1}, {13, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
               {6, 1}, {7, 1}, {8, 1}, {10, 1}, {11, 1}};
  ZorvActor *a = actor(0, 0, 0, 0, 0), *c = actor(1, 0, 0, 6, 0);
  for (const Case &k : cases) {
    // Emptying the pool before each kind makes MSeObjCount the number of objects this one fire
    // took.
    MSeObjInit();
    MSeFireEntry e = entry(k.kind, a, c);
    zt::StdoutCapture out;
    MSeFire(&e);
    const std::string text = out.take();
    const std::string refused = "MSeFire: Failed to create an effect (ID:" + std::to_string(k.kind) + ")";
    EXPECT_EQ(zt::occurrences(text, refused), k.made ? 0u : 1u) << k.kind << "\n" << text;
    EXPECT_EQ(MSeObjCount, k.made ? k.made : 1) << k.kind;
    EXPECT_EQ(mse_fire_spawn_count(k.kind), k.made ? k.made : 1);
    // Pass 3 is the pass that releases objects. One that was just made has to survive it, so the
    // count is read again afterwards.
    MSeObjProc(3);
    EXPECT_EQ(MSeObjCount, k.made) << k.kind << ": a refused object goes at the next pass 3";
  }
  // The known kinds are 0 to 13: these are one below, one above and one far beyond. They are
  // refused before an object is taken, so the count stays 0 without waiting for a pass 3.
  for (s32 kind : {-1, 14, 1000}) {
    MSeObjInit();
    MSeFireEntry e = entry(kind, a, c);
    zt::StdoutCapture out;
    MSeFire(&e);
    EXPECT_EQ(zt::occurrences(out.take(), "MSeFire: Failed to create an effect (ID:" + std::to_string(kind) + ")"),
              1u);
    EXPECT_EQ(MSeObjCount, 0) << "an unknown kind takes no object";
  }
}

TEST_F(Firing, EachKindIsReleasedAfterItsLastFrame) {
  struct Case {
    // The frames value is the number of the frame() call in which the objects go.
    s32 kind, frames;
  } cases[] = {{0, 31}, {1, 55}, {9, 49}, {13, 39}, {12, 17}, {2, 35}, {3, 28}, {4, 34},
               {5, 38}, {6, 55}, {7, 24}, {8, 121}, {10, 83}, {11, 68}};
  ZorvActor *a = actor(0, 0, 0, 0, 0), *c = actor(1, 0, 0, 6, 0);
  for (const Case &k : cases) {
    MSeObjInit();
    MSeFireEntry e = entry(k.kind, a, c);
    MSeFire(&e);
    const s32 made = MSeObjCount;
    ASSERT_GT(made, 0);
    // This runs one frame fewer than the kind's life. Kind 0 with 31 gets 30 calls here and must
    // still be whole; the 31st call, after the check, must free every object of the kind together.
    for (s32 f = 1; f < k.frames; ++f) frame();
    EXPECT_EQ(MSeObjCount, made) << k.kind;
    frame();
    EXPECT_EQ(MSeObjCount, 0) << k.kind << " lives " << k.frames << " frames";
  }
}

TEST_F(Firing, ActorMatricesWarnForANullActorAndAPointItDoesNotHave) {
  // The angle is a quarter turn in radians, which swaps the x and z axes and so makes a missing
  // rotation easy to tell from the identity.
  ZorvActor *a = actor(0, 3, 0.25f, -2, 1.5707964f);
  ZglMatrix m;
  // Point -1 yields the actor's own place and -2 the same place with y at 1.5 instead of 0.25. A
  // point the actor lacks warns and falls back to the result of -1, while a null actor warns and
  // gives the identity.
  struct Case {
    void *actor;
    s32 point;
    const char *warning;  // or null
    f32 x, y, z;          // translation
    bool turned;          // the facing rotation, else the identity
  } cases[] = {
      {nullptr, -1, "MSeGetActorMatrix: actor is NULL", 0, 0, 0, false},
      {nullptr, 4, "MSeGetActorMatrix: actor is NULL", 0, 0, 0, false},
      {a, -1, nullptr, 3, 0.25f, -2, true},
      {a, -2, nullptr, 3, 1.5f, -2, true},
      {a, 4, "MSeGetActorMatrix: Invalid point (4)", 3, 0.25f, -2, true},
      {a, -7, "MSeGetActorMatrix: Invalid point (-7)", 3, 0.25f, -2, true},
  };
  for (const Case &c : cases) {
    // Two calls show that the warning is repeated each time and is not held back after the first.
    for (int call = 1; call <= 2; ++call) {
      zt::StdoutCapture out;
      EXPECT_EQ(MSeGetActorMatrix(&m, c.actor, c.point), &m);
      const std::string text = out.take();
      EXPECT_EQ(zt::occurrences(text, "MSeGetActorMatrix"), c.warning ? 1u : 0u) << c.point << " call " << call;
      if (c.warning) EXPECT_NE(text.find(c.warning), std::string::npos) << text;
    }
    EXPECT_FLOAT_EQ(m.m[3][0], c.x) << c.point;
    EXPECT_FLOAT_EQ(m.m[3][1], c.y) << c.point;
    EXPECT_FLOAT_EQ(m.m[3][2], c.z) << c.point;
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
    // Facing a quarter turn: the local z axis lies along world x.
    EXPECT_NEAR(std::fabs(m.m[2][0]), c.turned ? 1.0f : 0.0f, 1e-5) << c.point;
    // The z component of the turned z axis is the cosine of a quarter turn, 0; an unturned matrix
    // keeps 1 here.
    EXPECT_NEAR(m.m[2][2], c.turned ? 0.0f : 1.0f, 1e-5) << c.point;
  }
  // The coordinate getter must agree with the translation the matrix gave for point -2, with w set
  // to 1.
  ZglVector v;
  EXPECT_EQ(MEfGetActorCoord(&v, a, -2), &v);
  EXPECT_TRUE(v.x == 3 && v.y == 1.5f && v.z == -2 && v.w == 1);
}

// A unit with a skeleton: point 0 of its points, on root 0 raised and in
// front, is read through the actor's frame, and the beam leaves from it
// along the point's local z axis.
TEST_F(Firing, APointTheActorHasGivesItsFrameAndTheBeamLeavesFromIt) {
  constexpr u32 HRC_AT = 0x00A00000, POINTS_AT = 0x00A10000;
  zt::ZhrDesc d;
  d.joints = 2;
  d.faces = d.dynamics = 0;
  zt::place_at(HRC_AT, zt::zhr_file(d));
  zt::EpfPoint p;
  p.pos[1] = 0.5f, p.pos[2] = 0.75f;
  zt::place_at(POINTS_AT, zt::epf_file(1.1f, {p}));
  // One matrix for each of the two joints, both identity, so the skeleton adds no movement of its
  // own and the result depends only on the point's offset and the actor's frame.
  alignas(16) static f32 globals[2][4][4];
  for (auto &g : globals) {
    memset(g, 0, sizeof g);
    g[0][0] = g[1][1] = g[2][2] = g[3][3] = 1.0f;
  }
  ZorvActor *a = actor(0, 1, 0, 2, 1.5707964f);
  ZglMatrix world;
  // The frame is a rotation about y with the actor's place (1, 0, 2) written into its translation
  // row; y stays 0.
  MMathRotateMatrixY(&world, nullptr, a->rotation[1]);
  world.m[3][0] = 1, world.m[3][2] = 2;
  memcpy(a->drawMatrix, &world, sizeof world);
  tiMRPackageSetHrcData(&a->motionPack, zt::bytes_at(HRC_AT));
  tiMRPackageSetGlobalMat(&a->motionPack, globals);
  tiMRPackageSetEntryTableC(&a->motionPack, zt::bytes_at(POINTS_AT));

  ZglMatrix m;
  zt::StdoutCapture out;
  MSeGetActorMatrix(&m, a, 0);
  EXPECT_EQ(zt::occurrences(out.take(), "MSeGetActorMatrix"), 0u);
  // Facing a quarter turn: the point's z (0.75 ahead) lies along world x.
  EXPECT_NEAR(m.m[3][0], 1.75f, 1e-5);
  // The height is the actor's 0 plus the point's 0.5. World z stays at 2 because the turn has
  // moved the whole 0.75 onto x: 1 + 0.75 = 1.75.
  EXPECT_NEAR(m.m[3][1], 0.5f, 1e-5);
  EXPECT_NEAR(m.m[3][2], 2.0f, 1e-5);
  EXPECT_NEAR(m.m[2][0], 1.0f, 1e-5);

  MSeFireEntry e = entry(1, a);
  // Setting pointA makes the beam start at point 0 of the actor.
  e.pointA = 0;
  zt::StdoutCapture fired;
  MSeFire(&e);
  EXPECT_EQ(zt::occurrences(fired.take(), "MSeGetActorMatrix"), 0u);
  // The curve is global and still holds the beam's keys after the fire. The last key is 1.75 + 20
  // = 21.75 along x, since the point's z axis lies along world x.
  EXPECT_NEAR(mefPathCurve.keys[0].x, 1.75f, 1e-5) << "key 1 is the point itself";
  EXPECT_NEAR(mefPathCurve.keys[0].y, 0.5f, 1e-5);
  EXPECT_NEAR(mefPathCurve.keys[0].z, 2.0f, 1e-5);
  EXPECT_NEAR(mefPathCurve.keys[3].x, 21.75f, 1e-4) << "key 4 twenty ahead along the point's z";
}

TEST_F(Firing, WhilePausedTheObjectsKeepTheirCountersAndDrawTheSameFrame) {
  fill_but(3);
  MSeFireEntry e = entry(1, actor(0, 0, 0, 0, 0));
  zt::StdoutCapture quiet;
  MSeFire(&e);
  // Twelve frames bring the beam to an age at which it draws; otherwise two equal paused frames
  // could both be empty and prove nothing.
  for (int f = 0; f < 12; ++f) frame();
  ov01EffectPauseSet(1);
  EXPECT_EQ(ov01EffectPauseGet(), 1);
  std::vector<s16> counters;
  for (s32 i = 0; i < MSE_OBJ_COUNT; ++i)
    if (MSeObjPool[i].drawProc) counters.push_back(mse_head(&MSeObjPool[i]).counter);
  ASSERT_EQ(counters, (std::vector<s16>{12, 12, 12}));
  // Both captures are taken while paused, so the counters and the words sent must repeat exactly.
  const std::vector<u32> first = sent([] { frame(); });
  const std::vector<u32> second = sent([] { frame(); });
  EXPECT_FALSE(zt::gif_told(first).prims.empty()) << "a lit beam draws";
  EXPECT_EQ(first, second) << "the same frame while paused";
  for (s32 i = 0; i < MSE_OBJ_COUNT; ++i)
    if (MSeObjPool[i].drawProc) EXPECT_EQ(mse_head(&MSeObjPool[i]).counter, 12);
  ov01EffectPauseSet(0);
  frame();
  for (s32 i = 0; i < MSE_OBJ_COUNT; ++i)
    if (MSeObjPool[i].drawProc) EXPECT_EQ(mse_head(&MSeObjPool[i]).counter, 13);
  const std::vector<u32> third = sent([] { frame(); });
  EXPECT_NE(third, second) << "it moves on";
  // The two calls of ov01EffectPauseSet, 1 and then 0, give both ticks; the frames run in between
  // add none.
  EXPECT_EQ(ov01TickCountGet(), 2u) << "each set counts a tick";
}

TEST_F(Firing, AQuadWithACornerBehindTheCameraCountsIt) {
  // Facing a camera that looks down: the quad's local y runs along world z.
  MEfCamParams.rotation = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};
  MIVector v[4];
  const ZglVector behind = {0, 0, -4, 1}, ahead = {0, 0, 3, 1};
  // The last argument is 20 degrees in radians. At that angle one corner falls behind the eye
  // while the other three stay in front, and the return value counts such corners.
  EXPECT_EQ(MEfMake4Vertex2(v, &behind, 1.0f, 20.0f * 0.017453292f), 1);
  EXPECT_EQ(v[2].w, 0x8000) << "the corner past the eye";
  // Joining the three words with OR checks in one step that no other corner carries the mark.
  EXPECT_EQ(v[0].w | v[1].w | v[3].w, 0);
  EXPECT_EQ(MEfMake4Vertex2(v, &ahead, 1.0f, 0.3f), 0);
  EXPECT_EQ(MEfMake4Vertex(v, &ahead, 1.0f), 0);
  // The corners at the half diagonal: (1.4142135, 0) of the facing frame at angle 0.
  EXPECT_EQ(MEfMake4Vertex2(v, &ahead, 1.0f, 0.0f), 0);
  MIVector want;
  const ZglVector corner = {1.4142135f, 0, 3, 1};
  // The expected corner is projected with the same camera and clip values. A half side of 1 puts
  // it at the square root of 2, about 1.4142, from the centre.
  MMathRotTransPersClip(&want, zglStudioGetCamera2(0), &mse_rig::CLIP, &corner);
  // The projected x may differ by one integer step from rounding; y has to match exactly.
  EXPECT_NEAR(v[0].x, want.x, 1);
  EXPECT_EQ(v[0].y, want.y);
  MEfCamParams.camera = 0;
  EXPECT_EQ(MEfMake4Vertex2(v, &ahead, 1.0f, 0.0f), 4) << "no camera: nothing in view";
}

TEST_F(Firing, TheObjectPacketGoesOutWithItsDmaTagOpenAndTheBaseIsReturned) {
  MGsGP gp;
  std::vector<u128> buffer(64);
  MGsGPInit(&gp, buffer.data(), 64);
  mef_gp_settings(&gp, MSE_ADDITIVE);
  const u32 qwc = gp.written;
  const u32 *first = reinterpret_cast<u32 *>(buffer.data());
  // The words are copied before MGsGPTerm, which sets the written count back to 0. A quadword is
  // four 32-bit words, hence 4 * qwc.
  const std::vector<u32> words(first, first + 4 * qwc);
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  const u32 *from = pCurrentPacket->pk.pos;
  EXPECT_EQ(MGsGPTerm(&gp), buffer.data());
  EXPECT_EQ(gp.written, 0u);
  EXPECT_EQ(gp.p, buffer.data());
  ASSERT_NE(pCurrentPacket->pk.dma_tag, nullptr) << "the count tag is left for the next builder call";
  // The tag's address is kept so that its count can be read once the packet is closed.
  const u32 *tag = pCurrentPacket->pk.dma_tag;
  sceVif1PkEnd(&pCurrentPacket->pk, 0);  // the next call closes it
  const std::vector<zt::VifEvent> ev = zt::vif_chain_events(from, pCurrentPacket->pk.pos);
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[0].code, 0x11000000u);
  // The mask drops the top bit of the command byte, the VIF interrupt flag, leaving the command
  // itself.
  EXPECT_EQ((ev[1].code >> 24) & 0x7F, 0x51u) << "DIRECTHL";
  EXPECT_EQ(zt::vif_chain_direct(from, pCurrentPacket->pk.pos), words);
  // The low 16 bits of a DMA tag are its quadword count, which is only filled in when the tag is
  // closed.
  EXPECT_EQ(tag[0] & 0xFFFF, qwc) << "closed by the next call over the data";
  const u32 *before = pCurrentPacket->pk.pos;
  EXPECT_EQ(MGsGPTerm(&gp), buffer.data());
  EXPECT_EQ(pCurrentPacket->pk.pos, before) << "an empty packet adds nothing";
}

TEST_F(Firing, HermiteKeysHoldTheEndsAndPassThroughTheirKeys) {
  MefPathCurve c;
  // Filling the curve with a nonzero pattern first means a key that reads 0 was really cleared by
  // the init.
  memset(&c, 0x7F, sizeof c);
  MEfHermitePathInit(&c, 4);
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c.keys[5].x, 0.0f) << "cleared";
  const ZglVector keys[4] = {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 5, 1}};
  for (int i = 0; i < 4; ++i) c.keys[i] = keys[i];
  for (s32 s = 0; s < 3; ++s) {
    MMathCalcHermiteKeyPrm(&c, s);
    ZglVector t0, t1;
    // Each segment needs a neighbour on both sides, and at the ends the end key stands in for the
    // missing one. Segment 0 uses keys 0, 0, 1, 2 and segment 2 uses keys 1, 2, 3, 3.
    const ZglVector &p0 = keys[s > 0 ? s - 1 : 0], &p3 = keys[s + 2 < 4 ? s + 2 : 3];
    MMathCalcHermitePrm(&t0, &t1, &p0, &keys[s], &keys[s + 1], &p3);
    // Twelve bytes cover x, y and z; w is left out of the comparison.
    EXPECT_EQ(memcmp(&c.tangent[0], &t0, 12), 0) << s;
    EXPECT_EQ(memcmp(&c.tangent[1], &t1, 12), 0) << s;
    ZglVector a, b;
    MMathCalcHermiteKey(&a, &c, s, 0.0f);
    // Parameter 0 must land on the segment's first key and 1 on its second, so neighbouring
    // segments meet without a gap.
    MMathCalcHermiteKey(&b, &c, s, 1.0f);
    EXPECT_NEAR(a.x, keys[s].x, 1e-5);
    EXPECT_NEAR(a.z, keys[s].z, 1e-5);
    EXPECT_NEAR(b.x, keys[s + 1].x, 1e-5);
    EXPECT_NEAR(b.z, keys[s + 1].z, 1e-5);
  }
}

TEST_F(Firing, TheWaitKindDrawsNothingAndIgnoresThePause) {
  MSeFireEntry e = entry(0);
  MSeFire(&e);
  ASSERT_EQ(MSeObjCount, 1);
  ov01EffectPauseSet(1);
  std::vector<u32> words;
  // Thirty paused frames leave the object alive and the next one frees it, so this kind's counter
  // runs on where the beam's would stand still.
  for (int f = 0; f < 30; ++f) {
    const std::vector<u32> w = sent([] { frame(); });
    words.insert(words.end(), w.begin(), w.end());
  }
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(MSeObjCount, 1);
  frame();
  EXPECT_EQ(MSeObjCount, 0) << "31 frames, paused or not";
}

TEST_F(Firing, RandomVectorsTheSceneResetAndTheTranslation) {
  MMathRandomSeed(99);
  for (int i = 0; i < 200; ++i) {
    ZglVector v;
    EXPECT_EQ(MEfMakeRandomVector(&v), &v);
    // Each component stays within plus or minus pi, while w is fixed at 1.
    for (f32 c : {v.x, v.y, v.z}) EXPECT_TRUE(c >= -3.1415927f && c <= 3.1415927f) << c;
    EXPECT_EQ(v.w, 1.0f);
  }
  ZglMatrix m;
  MEfMakeTranslationMatrix(&m);
  EXPECT_TRUE(m.m[3][0] == 1 && m.m[3][1] == 2 && m.m[3][2] == 3 && m.m[0][0] == 1 && m.m[1][1] == 1);
  MSeFireEntry e = entry(0);
  // An object and a pause are left behind on purpose, so that the zeros checked later come from
  // the reset.
  MSeFire(&e);
  ov01EffectPauseSet(3);
  u32 seed = 0;
  {
    zt::StderrCapture quiet;
    ov01SceneStateReset();  // the effect engine's noise table takes its seed once
    MSeFire(&e);
    ov01EffectPauseSet(3);
    // The seed is read after the first reset, when the noise table's single seeding is over, so
    // the second reset's step is exactly 5,489.
    seed = MMathRandomLastSeed;
    ov01SceneStateReset();
  }
  EXPECT_EQ(ov01EffectPauseGet(), 0);
  EXPECT_EQ(ov01TickCountGet(), 0u);
  EXPECT_EQ(MMathRandomLastSeed, seed + 5489) << "the previous seed plus 5,489";
  EXPECT_EQ(MSeObjCount, 0);
  EXPECT_EQ(MSeObjReady & 1, 1);
  EXPECT_EQ(_sefBattleMode, 1);
  ov01SceneSystemsShutdown();
  EXPECT_EQ(MSeObjReady & 1, 0);
  // After the shutdown clears the ready bit, the pool hands out nothing.
  EXPECT_EQ(MSeObjAlloc(), nullptr);
}

}  // namespace
