/*
 * Checks actor shadows by reading the GS packets they queue, then footstep sounds, and at the end
 * real pixels. The packet tests fill actor slot 0 by hand, choose a shadow type and call
 * ACT_DrawShadow, which appends to the renderer's direct queue. sent() copies that queue and
 * ad_value() looks up a register in one packet. The queue grows from call to call, so tests that
 * draw several times set nml::s_nDirect back to 0. The pixel test needs the full order: model
 * entry, ACT_DrawShadowBegin, the shadows, ACT_DrawShadowEnd, then a renderer step.
 */
#include "game1/actors/act_shadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "game1/actors/jnt_internal.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/field/enepc.h"
#include "game1/nml/nml_internal.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "support/nml_pixels.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr u32 JOINTS_AT = 0x01240000u;
constexpr u32 MODEL_AT = 0x00400000u;

// 80 matrices to match the joint count that SetUp writes into the joint data. Tests that index or
// spread joints must stay below that.
alignas(16) ZglMatrix joints[80];

// One direct send as queued: its GIF tag and data quadwords.
struct Sent {
  u64 tag_lo, tag_hi;
  std::vector<u128> data;
  u16 pass;
  bool referenced;
};

std::vector<Sent> sent() {
  std::vector<Sent> out;
  for (s32 i = 0; i < nml::s_nDirect; ++i) {
    const NmlDirect &d = nml::s_aDirect[i];
    const u128 *q = (const u128 *)d.data;
    // qwc counts the whole packet. The first quadword is skipped, the second is the GIF tag and
    // the rest is data, so a packet of 10 quadwords gives 8 of data.
    Sent s{q[1].lo, q[1].hi, {}, d.pass, false};
    s.data.assign(q + 2, q + d.qwc);
    out.push_back(s);
  }
  return out;
}

// Reads the data as address and data pairs, with the register number in the low byte of the upper
// half. The first match wins, and a register that isn't found gives all ones. In a packet of
// vertices that byte could match by chance, so use it on register packets.
u64 ad_value(const Sent &s, u32 reg) {
  for (const u128 &q : s.data)
    if ((q.hi & 0xFF) == reg) return q.lo;
  return ~0ull;
}

class ActShadow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 1, 10, 1});
    zglStudioChange(0);
    a = &actor[0];
    // The actor is cleared and filled directly, without ACT_create. Whatever a test doesn't set is
    // zero, including the shadow type and size.
    memset(a, 0, sizeof *a);
    a->id = 0x123;
    a->flags = ACT_F_SHADOW;
    a->position = {0, 0, 0, 1};
    a->radius = 0.5f;
    a->ground.height = 0.0f;
    for (ZglMatrix &m : joints) m = jnt_identity4s;
    a->matrices = joints;
    JntData *j = (JntData *)(uintptr_t)JOINTS_AT;
    memset(j, 0, sizeof *j);
    j->magic = JNT_MAGIC;
    j->total = 80;
    a->joints = j;
    GameLoopState.player = nullptr;
    sLightSet *l = zglStudioGetLight2();
    // The light points straight down, so a light_direction.y of -1 shows that a draw recorded it.
    l->parallel[0].direction = {0.0f, -1.0f, 0.0f, 0.0f};
  }
  sCamera *cam = nullptr;
  sActor *a = nullptr;
};

TEST_F(ActShadow, TheFrameSetUpMarksEveryNearerPixelInAlphaOnly) {
  ACT_DrawShadowBegin();
  auto s = sent();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(gif_tag_nloop(s[0].tag_lo), 1u);
  EXPECT_TRUE(gif_tag_pre(s[0].tag_lo));
  EXPECT_EQ(gif_tag_prim(s[0].tag_lo), 6u);
  EXPECT_EQ(gif_tag_nreg(s[0].tag_lo), 8u);
  EXPECT_EQ(s[0].pass, 1);
  ASSERT_EQ(s[0].data.size(), 8u);
  EXPECT_EQ(s[0].data[0].lo, 0x131000000ull);
  EXPECT_EQ(s[0].data[1].lo, 0x71001ull);
  EXPECT_EQ(s[0].data[2].lo, 0x6FC007FC00Aull);
  // The upper half is the frame write mask. 0x00FFFFFF protects the three colour bytes and leaves
  // alpha writable, and the last quadword sets the same frame again with no mask.
  EXPECT_EQ(s[0].data[3].lo, (u64)0x00FFFFFF << 32 | (112 + 0x80000));
  EXPECT_EQ(s[0].data[4].hi >> 32, 0x80u);
  EXPECT_EQ(s[0].data[5].lo, 0x6FF8ull | 0x71F7ull << 32);
  EXPECT_EQ((u32)s[0].data[5].hi, 0xF00000u);
  // The sprite's two corners, in sixteenths of a pixel: 0x8FF8 - 0x6FF8 = 0x2000 is 512 pixels
  // across, and 0x8DF7 - 0x71F7 = 0x1C00 is 448 down.
  EXPECT_EQ(s[0].data[6].lo, 0x8FF8ull | 0x8DF7ull << 32);
  EXPECT_EQ(s[0].data[7].lo, 112u + 0x80000);
  ACT_DrawShadowEnd();
  s = sent();
  ASSERT_EQ(s.size(), 2u);
  // The same depth buffer value as in the set-up but without bit 32, the depth write mask, so
  // depth writes are on again after the shadows.
  EXPECT_EQ(ad_value(s[1], 0x4E), 0x31000000ull);
}

TEST_F(ActShadow, TypesWithoutADrawHereStillRecordTheLight) {
  for (u8 type : {0, 5, 6, 7, 8, 9, 10}) {
    a->shadow_type = type;
    // Cleared for each type, so that the -1 below comes from this call and not from the one
    // before.
    a->light_direction = {};
    const s32 before = nml::s_nDirect;
    ACT_DrawShadow(a);
    EXPECT_EQ(nml::s_nDirect, before) << (int)type;
    EXPECT_EQ(a->light_direction.y, -1.0f) << (int)type;
  }
  // Skipped this frame or without joint matrices: nothing at all.
  a->light_direction = {};
  a->flags |= ACT_F_SKIPPED;
  ACT_DrawShadow(a);
  EXPECT_EQ(a->light_direction.y, 0.0f);
  // The skip flag is removed so that the missing matrices alone must stop the next call before it
  // records the light.
  a->flags &= ~ACT_F_SKIPPED;
  a->matrices = nullptr;
  ACT_DrawShadow(a);
  EXPECT_EQ(a->light_direction.y, 0.0f);
}

TEST_F(ActShadow, SoftDiscFadesFromTheSizeAtItsCentre) {
  a->shadow_type = 1;
  a->shadow_size = 80;
  ACT_DrawShadow(a);
  auto s = sent();
  // One set-up packet, two triangle fans and one closing packet that turns depth writes back on.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(ad_value(s[0], 0x4E), 0x131000000ull);
  EXPECT_EQ(ad_value(s[0], 0x47), 0x53001ull);
  EXPECT_EQ(ad_value(s[0], 0x42), 0x44ull);
  for (int f = 1; f <= 2; ++f) {
    EXPECT_EQ(gif_tag_prim(s[f].tag_lo), 0x4Du);
    EXPECT_EQ(gif_tag_nreg(s[f].tag_lo), 16u);
    ASSERT_EQ(s[f].data.size(), 16u);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(s[f].data[2 * i].hi >> 32, (i == 0 || i == 7) ? 80u : 0u) << f << " " << i;
      // A vertex is a colour quadword followed by a position, hence 2 * i and 2 * i + 1. The first
      // two vertices of a fan can't complete a triangle, so they carry the bit that keeps them
      // from drawing.
      EXPECT_EQ((s[f].data[2 * i + 1].hi >> 47) & 1, i < 2 ? 1u : 0u) << "no-kick bits";
    }
  }
  EXPECT_EQ(ad_value(s[3], 0x4E), 0x31000000ull);
  // The centre lands where the camera sees the actor's feet.
  ZglScreenVertex c;
  const ZglVector feet = {0, 0.02f, 0, 1};
  zglRotTransPers(&c, nullptr, &feet, 0);
  // Positions are in sixteenths of a pixel, so a tolerance of 2 is an eighth of a pixel. The feet
  // are taken 0.02 above the ground height of 0, where the shadow lies.
  EXPECT_NEAR((double)(u32)(s[1].data[1].lo & 0xFFFF), (double)c.x, 2);
}

TEST_F(ActShadow, ADiscWithAVertexOutOfRangeIsNotDrawn) {
  a->shadow_type = 1;
  a->radius = 50.0f;  // its rim reaches behind the camera
  ACT_DrawShadow(a);
  // Not even the set-up packet may stay in the queue when the disc is dropped.
  EXPECT_EQ(nml::s_nDirect, 0);
  // No camera with active word 1: no shadow either.
  a->radius = 0.5f;
  cam->active = 2;
  ACT_DrawShadow(a);
  EXPECT_EQ(nml::s_nDirect, 0);
}

TEST_F(ActShadow, FootBlobAlphaByTheJointsHeightOverTheShadow) {
  a->shadow_type = 2;
  struct Case {
    f32 y;
    u32 alpha;
  };
  // h = 0.02: y - h = 0.1 full, 0.2 none, 0.15 between.
  const Case cases[] = {{0.12f, 96}, {0.22f, 0}, {0.17f, 57}};
  for (const Case &c : cases) {
    nml::s_nDirect = 0;
    // Joints 30 and 20 are the two that cast a blob. Moving both to one height makes their packets
    // expect the same alpha.
    joints[30].m[3][1] = joints[20].m[3][1] = c.y;
    joints[30].m[3][0] = 0.1f, joints[20].m[3][0] = -0.1f;
    ACT_DrawShadow(a);
    auto s = sent();
    ASSERT_EQ(s.size(), 2u) << c.y;
    for (const Sent &b : s) {
      EXPECT_EQ(gif_tag_nreg(b.tag_lo), 16u);
      EXPECT_EQ(b.data[0].lo, 0x131000000ull);
      // The blob packet is three set-up quadwords, a centre at 3 and 4, five rim points up to 14
      // and a closing quadword at 15. At 0.15 above the shadow the centre expects 57, not the 48 a
      // straight line from 96 to 0 would give, so the fade isn't linear.
      EXPECT_NEAR((double)(b.data[3].hi >> 32), c.alpha, 1) << c.y;
      for (int k = 1; k < 6; ++k) EXPECT_EQ(b.data[3 + 2 * k].hi >> 32, 0u);
      EXPECT_EQ(b.data[4 + 2 * 5].lo, b.data[4 + 2 * 1].lo) << "the fan closes on its second point";
      EXPECT_EQ(b.data[15].lo, 0x31000000ull);
    }
  }
}

TEST_F(ActShadow, BoneVolumesFromTheDefaultDefinitionAndFreeRows) {
  a->shadow_type = 4;
  a->shadow_size = 16;
  a->light_direction = {0.3f, -0.9f, 0.1f, 0};
  // Joints spread so that every segment has a length.
  for (int j = 0; j < 80; ++j) joints[j].m[3][0] = 0.01f * j, joints[j].m[3][1] = 0.5f + 0.005f * j;
  ACT_DrawShadow(a);
  auto s = sent();
  ASSERT_GT(s.size(), 3u);
  // Blends by a fixed factor, held in the upper half, instead of the source alpha. The factor is
  // the shadow size of 16.
  EXPECT_EQ(ad_value(s[0], 0x42), 0x64ull | 16ull << 32);
  EXPECT_EQ(ad_value(s[0], 0x06), (u64)6 << 32 | (112u * 32 + 0x64020000u));
  EXPECT_EQ(ad_value(s[0], 0x14), 0ull);
  EXPECT_EQ(ad_value(s.back(), 0x4C), 112u + 0x80000) << "frame write mask 0 at the end";
  int back = 0, front = 0, flushes = 0;
  for (const Sent &p : s) {
    if (gif_tag_prim(p.tag_lo) == 4 && gif_tag_pre(p.tag_lo)) ++back;
    if (gif_tag_prim(p.tag_lo) == 0x54 && gif_tag_pre(p.tag_lo)) {
      ++front;
      EXPECT_EQ(ad_value(p, 0x47), 0x70009ull + 16 * 16);
    }
    // A packet with nothing but a write to register 0x3F comes once per volume, so counting these
    // counts the volumes drawn.
    if (p.data.size() == 1 && (p.data[0].hi & 0xFF) == 0x3F) ++flushes;
  }
  // 24 segments of 14 faces: every face is a back or a front face, backs twice.
  EXPECT_EQ(flushes, 24);
  // A back face gives two plain strips and a front face one textured strip. With 24 * 14 = 336
  // faces, plain strips plus twice the textured ones must be 672, whichever way the faces turn.
  EXPECT_EQ(back + 2 * front, 2 * 14 * 24);
  // An id whose row is a free row's empty definition draws no volume.
  nml::s_nDirect = 0;
  // Row 0 takes the new id but keeps its own definition buffer, which is still empty.
  DropShadowDefineTable[0] = {(s16)0xFFFF, 0x5001, DropShadowDefineTable[0].definition};
  a->id = 0x5001;
  ACT_DrawShadow(a);
  s = sent();
  ASSERT_EQ(s.size(), 2u) << "the preparation and the closing frame";
  // The table is global, so the row is freed again. Otherwise later tests would find it still
  // claimed.
  DropShadowDefineTable[0].id = 0xFFFF;
  DropShadowDefineTable[0].mask = 0;
}

TEST_F(ActShadow, ScriptDefinitionsAreBoundedByChainsOf8AndTheBuffer) {
  a->shadow_type = 4;
  a->light_direction = {0.3f, -0.9f, 0.1f, 0};
  // Joints at one height but 0.02 apart in x, so two different joints give a segment with a length
  // and a repeated joint gives none.
  for (int j = 0; j < 80; ++j) joints[j].m[3][0] = 0.02f * j, joints[j].m[3][1] = 0.5f;
  u8 *def = DropShadowDefineTable[1].definition;
  ASSERT_NE(def, nullptr);
  DropShadowDefineTable[1] = {(s16)0xFFFF, 0x6002, def};
  a->id = 0x6002;
  struct Case {
    std::vector<s8> bytes;
    int volumes;
  };
  // Traced for the second case: joint 100 is past the 80 of the actor and drops out, and 2 to 2
  // has no length, which leaves 1 to 2 and 2 to 3. In the third case every record names joint 4,
  // so nothing can be drawn and the point is that the walk ends with the buffer.
  const Case cases[] = {
      // Twelve records in one chain: eight drawn.
      {{1, 5, 5, 2, 5, 5, 3, 5, 5, 4, 5, 5, 5, 5, 5, 6, 5, 5, 7, 5, 5, 8, 5, 5, 9, 5, 5, 10, 5, 5, 11, 5, 5, 12, 5,
        5, -1, 10, 0, -1},
       8},
      // Joints beyond the actor's and a zero-length segment are skipped.
      {{1, 5, 5, 100, 5, 5, 2, 5, 5, 2, 5, 5, 3, 5, 5, -1, 10, 0, -1}, 2},
      // A chain that never ends within the 256 bytes.
      {std::vector<s8>(256, 4), 0},
  };
  for (const Case &c : cases) {
    // Filled with -1, the end mark, so that nothing from the previous case is read after a shorter
    // definition.
    memset(def, 0xFF, ACT_SHADOW_DEFINITION);
    memcpy(def, c.bytes.data(), c.bytes.size() < 256 ? c.bytes.size() : 256);
    nml::s_nDirect = 0;
    ACT_DrawShadow(a);
    int flushes = 0;
    for (const Sent &p : sent())
      if (p.data.size() == 1 && (p.data[0].hi & 0xFF) == 0x3F) ++flushes;
    EXPECT_EQ(flushes, c.volumes) << c.bytes.size();
  }
  DropShadowDefineTable[1].mask = 0;
  DropShadowDefineTable[1].id = 0xFFFF;
}

TEST_F(ActShadow, FootstepsCrossTheirFrames) {
  a->id = 1;
  a->flags |= ACT_F_FOOTSTEPS;
  GameLoopState.player = a;
  PartyDataGet()->leader_id = 1;
  a->anim.motion = 1;
  // The shadow meshes (mesh group 3): a strip of ground kinds along x,
  // attribute n under x from n to n + 1.
  const u32 kinds[] = {0, 0x2500, 0x2600, 0x2700};
  zt::ColMesh strips;
  for (u32 n = 0; n < 4; ++n) {
    strips.attributes.push_back({{kinds[n], 0}});
    zt::add_flat(strips, (float)n, -1, 1, 1, 2, 0.0f, n);
  }
  zt::CollisionData d;
  d.ground = {ur::flat(-1, -1, 1, 6, 2, 0.0f)};
  d.mesh_groups = {{}, {}, {}, {strips}};
  ur::Current map(d);
  ASSERT_TRUE(map.ok);
  struct Case {
    s16 last;
    s32 cur;
    u16 motion;
    u32 attr;
    s32 sound;
  };
  // A sound plays when a step frame lies between the last frame and the current one. From 1 to 3
  // passes the first step. From 1 to 17 passes that one as well and the later step wins. From 15
  // to 2 goes round the loop's end. A last frame of 99 means there is none to compare with, so
  // nothing plays.
  const Case cases[] = {
      {1, 3, 1, 0, 0x20001},      {1, 3, 1, 0x2500, 0x20009}, {15, 2, 1, 0, 0x20002}, {1, 17, 1, 0, 0x20002},
      {99, 5, 1, 0, 0},           {0, 1, 3, 0, 0x20003},      {2, 13, 3, 0x2600, 0x20010}, {1, 3, 1, 0x2700, 0x20001},
  };
  for (const Case &c : cases) {
    a->footstep_frame = c.last;
    a->anim.motion = c.motion;
    // The extra 0.001 s keeps time * 30 just above the frame, so that rounding can't turn it into
    // the one before.
    a->anim.time = (f32)c.cur / 30.0f + 0.001f;
    // Puts the actor in the middle of the strip with that ground kind: 0x2600 has index 2, so x is
    // 2.5.
    a->position.x = 0.5f + (float)(std::find(std::begin(kinds), std::end(kinds), c.attr) - std::begin(kinds));
    EXPECT_EQ(act_footstep_sound(a), c.sound) << c.last << " " << c.cur;
    EXPECT_EQ(a->footstep_frame, c.cur);
  }
  // Blending, another motion, or another leader's table.
  a->anim.motion = 2;
  EXPECT_EQ(act_footstep_sound(a), 0);
  // A motion without steps stores 99, so the next walk starts afresh instead of comparing with an
  // old frame.
  EXPECT_EQ(a->footstep_frame, 99);
  a->anim.motion = 1;
  a->anim.time = 3.0f / 30 + 0.001f;
  EXPECT_EQ(act_footstep_sound(a), 0) << "the first walking frame after 99 plays nothing";
  PartyDataGet()->leader_id = 4;
  a->footstep_frame = 14;
  a->anim.time = 15.0f / 30 + 0.001f;
  EXPECT_EQ(act_footstep_sound(a), 0x20002);
  PartyDataGet()->leader_id = 1;
  // Another party member plays only while its command byte is set; no bank: nothing.
  GameLoopState.player = nullptr;
  a->footstep_frame = 1;
  a->anim.time = 3.0f / 30 + 0.001f;
  EXPECT_EQ(act_footstep_sound(a), 0);
  enepc[0].command = 1;
  // Set back because the call above moved it on. Otherwise no step would be crossed and the result
  // would be 0 for another reason.
  a->footstep_frame = 1;
  EXPECT_EQ(act_footstep_sound(a), 0) << "no enemy sound bank";
  enepc[0].command = 0;
  a->id = 0x1001;
  EXPECT_EQ(act_footstep_sound(a), 0);
}

// Two body volumes over a grey wall: each darkens it, their overlap only once.
class ActShadowPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
  }
  sCamera *cam = nullptr;
};

TEST_F(ActShadowPixels, OverlappingVolumesDarkenOnce) {
  // The wall at z = 0 across the view, grey.
  zt::LexModelDesc d = zt::rigid_model(1);
  std::vector<zt::NmlVertex> v;
  const f32 corners[4][2] = {{-6, -4}, {6, -4}, {-6, 4}, {6, 4}};
  for (const auto &c : corners) v.push_back({{c[0], c[1], 0, 1}, {200, 200, 200, 128}, {0, 0, 1, 0}});
  zt::nml_vu1_drawn_part(d.parts[0], v, 4);
  const u32 model = zt::write_lex(MODEL_AT, d).model;
  alignas(16) static ZglMatrix m[2][4];
  sActor *act[2] = {&actor[0], &actor[1]};
  for (int i = 0; i < 2; ++i) {
    sActor *x = act[i];
    memset(x, 0, sizeof *x);
    x->id = 0x200;
    x->shadow_type = 3;
    x->shadow_size = 64;
    x->radius = 1.0f;
    // With radius 1 the volumes reach from -1.8 to 0.2 and from -0.2 to 1.8. So x = -1.5 and 1.5
    // lie in one each, x = 0 in both, and the wall sample at x = 4 in neither.
    x->position = {i ? 0.8f : -0.8f, 0, 0, 1};
    x->ground.height = 0.0f;
    for (ZglMatrix &k : m[i]) k = jnt_identity4s;
    x->matrices = m[i];
  }
  // The wall is entered before the shadows, since they darken what is already drawn.
  nmlModelEntry((LexModel *)(uintptr_t)model);
  ACT_DrawShadowBegin();
  ACT_DrawShadow(act[0]);
  ACT_DrawShadow(act[1]);
  ACT_DrawShadowEnd();
  zt::nml_pixels_step();
  const u32 page = sRender.draw_page;
  const u32 wall = zt::nml_pixel_at(cam, page, 4, 2, 0) & 0xFF;
  const u32 one = zt::nml_pixel_at(cam, page, -1.5f, 0, 0) & 0xFF;
  const u32 both = zt::nml_pixel_at(cam, page, 0, 0, 0) & 0xFF;
  const u32 other = zt::nml_pixel_at(cam, page, 1.5f, 0, 0) & 0xFF;
  EXPECT_EQ(wall, 200u);
  EXPECT_NEAR(one, 100, 2);
  EXPECT_NEAR(other, 100, 2);
  // Size 64 out of 128 takes half: 200 becomes 100. Darkening the overlap twice would give 50.
  EXPECT_NEAR(both, 100, 2) << "darkened once where the volumes overlap";
}

}  // namespace
