// The move-effect framework: the constructor table and its refusals, the
// work-size guard, actor points, the angle and quad helpers, and the hand
// written GS packet with its clipped strips and its bound.
#include "game1/battle/presentation/mef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game1/battle/presentation/mef_internal.h"
#include "mef_rig.h"
#include "support/capture.h"

namespace {

using zt_mef::MefRig;
using zt_mef::near3;

// Tests the shared code under the move effects: creation from a type number, the object pool's
// limits, the point, angle and quad helpers, and the writer that gathers GS quadwords before they
// go to the frame packet. Each test fills a zeroed parameter block or places actors through the
// rig, then calls the helper directly. Warnings are checked by capturing standard output. Written
// graphics data is decoded from the frame packet, or read as raw quadwords when kick bits and
// buffer ends matter.
class Mef : public MefRig {};

MEfParams params_of(s32 type) {
  MEfParams p;
  // Actor, weapon and target stay null and both points 0 until a test sets them. The offset is a
  // position, so its w is set to 1 afterwards.
  memset(&p, 0, sizeof p);
  p.type = type;
  p.srcOffset = {0, 0, 0, 1};
  return p;
}

// The return value tells whether the type was accepted, not whether an object lives on: the
// refusing types return 1 with nothing alive. Slot 0 still holding the type shows that an object
// was taken and then freed.
TEST_F(Mef, TheRefusingTypesTakeAnObjectAndFreeItAndBadTypesWarn) {
  for (s32 type : {MEF_EAC00, MEF_SO14}) {
    MEfParams p = params_of(type);
    EXPECT_EQ(MEfCreate(&p), 1) << type;
    EXPECT_EQ(alive(), 0) << type;
    EXPECT_EQ(mefObjBuff[0].params.type, type) << "the object had its parameters";
  }
  // The bad values cover both sides of the range. 14 has to lie past the last type, since the
  // sweep over all types below MEF_TYPES expects 1 from each.
  for (s32 type : {14, -1, 1000}) {
    MEfParams p = params_of(type);
    zt::StdoutCapture out;
    EXPECT_EQ(MEfCreate(&p), 0);
    const std::string text = out.take();
    EXPECT_NE(text.find("MEfCreate: Invalid type (" + std::to_string(type) + ")"), std::string::npos) << text;
    EXPECT_EQ(alive(), 0);
  }
}

TEST_F(Mef, AFullPoolWarnsAndKeepsWhatIsMade) {
  // Bare objects are enough to fill the pool, as a slot counts as taken whatever its parameters
  // hold.
  for (int i = 0; i < MEFOBJ_POOL; ++i) ASSERT_NE(MEfObjCreate(), nullptr);
  MEfParams p = params_of(MEF_MSP00);
  zt::StdoutCapture out;
  EXPECT_EQ(MEfCreate(&p), 0);
  EXPECT_NE(out.take().find("MEfCreate: Couldn't create an Object"), std::string::npos);
  EXPECT_EQ(alive(), MEFOBJ_POOL);
}

// A creation that runs out of slots part way is not rolled back. GRAVON wants six streams and gets
// four, so a return of 0 does not mean that nothing was made.
TEST_F(Mef, SixStreamsWithFourFreeObjectsBuildFourAndWarn) {
  for (int i = 0; i < MEFOBJ_POOL - 4; ++i) ASSERT_NE(MEfObjCreate(), nullptr);
  MEfParams p = params_of(MEF_GRAVON);
  zt::StdoutCapture out;
  EXPECT_EQ(MEfCreate(&p), 0);
  EXPECT_NE(out.take().find("MEfCreate: Couldn't create an Object"), std::string::npos);
  EXPECT_EQ(alive(), MEFOBJ_POOL);
  // The four slots left free were the last ones, so the streams must be there, each with its type
  // and a move callback set.
  for (int i = MEFOBJ_POOL - 4; i < MEFOBJ_POOL; ++i) {
    EXPECT_EQ(mefObjBuff[i].params.type, MEF_GRAVON);
    EXPECT_NE(mefObjBuff[i].move, nullptr) << "a stream of its own";
  }
}

// Every family run through its whole life beside a neighbour object: the
// histories stay inside their work, and no script value that is not a
// number reaches a vertex (the console's conversion would put it at 0, 0).
TEST_F(Mef, EveryFamilyKeepsToItsWorkAndItsVerticesFinite) {
  const f32 nan = std::nanf("");
  // A yaw of half a turn faces the weapon down -z, towards the target at z -5.
  sActor *weapon = place(1, {0, 0, 0, 1}, MEF_PI), *target = place(2, {0, 0, -5, 1});
  for (s32 type = 0; type < MEF_TYPES; ++type) {
    SCOPED_TRACE(type);
    MEfObjInit();
    MEfObjEnabled(1);
    MEfParams p = params_of(type);
    p.actor = p.weapon = weapon;
    p.target = target;
    p.srcPoint = p.tgtPoint = -2;
    // The offset's x and z and the whole centre are not numbers, while y stays finite, so each
    // family has to cope with a partly usable position.
    p.srcOffset = {nan, 0.5f, nan, 1};
    p.centre = {nan, nan, nan, 1};
    p.tex0[0] = p.tex0[1] = 0x100;
    ASSERT_EQ(MEfCreate(&p), 1);
    const s32 made = alive();
    MEfObj *neighbour = MEfObjCreate();
    // The neighbour must sit in the slot right behind the effect's last object, where a history
    // running past its work would land. For the two refusing types nothing is alive, so it takes
    // slot 0.
    ASSERT_EQ(neighbour, &mefObjBuff[made]);
    // One fill covers the parameters and the work behind them. The flags are left as they were, so
    // the neighbour stays alive and keeps its slot.
    memset(&neighbour->params, 0x5A, sizeof neighbour->params + sizeof neighbour->work);
    size_t vertices = 0;
    // The neighbour never ends, so a count of 1 means the effect is over. The 100 frames stop the
    // loop if it never is.
    for (int f = 0; f < 100 && alive() > 1; ++f) {
      const zt::GifTold t = zt::gif_told(sent([] {
        MEfObjExec1st();
        MEfObjExec2nd();
      }));
      for (const zt::GifPrim &g : t.prims)
        for (const zt::GifVertex &v : g.v) {
          ++vertices;
          // Both coordinates have to be zero to fail, since a vertex may properly lie on one of
          // the two edges.
          ASSERT_FALSE(v.x == 0 && v.y == 0) << "frame " << f;
        }
    }
    EXPECT_EQ(alive(), 1) << "the effect ended";
    const u8 *b = (const u8 *)&neighbour->params;
    for (size_t i = 0; i < sizeof neighbour->params + sizeof neighbour->work; ++i) ASSERT_EQ(b[i], 0x5A) << i;
    // The cloud families draw nothing without the common pack's pictures.
    static const std::set<s32> blank = {MEF_EAC00, MEF_SO14, MEF_SMP01, MEF_AMP02, MEF_MSP02};
    // The two refusing types are in this set too: they leave no object, so their loop never runs a
    // frame.
    if (!blank.count(type)) {
      EXPECT_GT(vertices, 0u) << "it drew";
    }
  }
}

TEST_F(Mef, TheWorkSizeGuard) {
  // The limit itself still fits: 1024 passes and 1025 is the first size refused.
  EXPECT_EQ(MEfCheckWorkSize("MSP00", 1024), 1);
  zt::StdoutCapture out;
  EXPECT_EQ(MEfCheckWorkSize("DORA", 1025), 0);
  EXPECT_NE(out.take().find("MEfCheckWorkSize: The size of DORA has overflowed [1025 > 1024]"), std::string::npos);
}

TEST_F(Mef, ActorPointsAndWhatTheyCannotGive) {
  zt_mef::Skeleton skeleton;
  sActor *a = place(3, {2, 5, -4, 1}, MEF_PI / 2.0f);
  skeleton.attach(*a);
  // Point n is looked up at entry 8 + n, so this gives point 30 a joint number beyond the
  // skeleton's matrices.
  skeleton.accessories[8 + 30] = zt_mef::JOINTS + 2;  // a point past the joint matrices
  ZglMatrix turned;
  MMathRotateMatrixY(&turned, nullptr, MEF_PI / 2.0f);
  struct Case {
    const char *what;
    void *actor;
    s32 point;
    const char *warning;  // "" none
    ZglVector at;         // the translation
    bool turnedRows;      // rows 0-2 are the actor's facing, else the identity's
  };
  // Point -2 keeps the actor's x and z but replaces its height of 5 with 1.5. The last row passes
  // a pointer four bytes into a record, which must be treated like a null actor.
  const Case cases[] = {
      {"the root", a, -1, "", {2, 5, -4, 1}, true},
      {"the root at 1.5 whatever the height", a, -2, "", {2, 1.5f, -4, 1}, true},
      {"an accessory joint", a, 5, "", {6, 106, -6, 1}, false},
      {"below -2", a, -3, "MEfGetActorMatrix: point is out of range (-3)", {0, 0, 0, 1}, false},
      {"above 39", a, 40, "MEfGetActorMatrix: point is out of range (40)", {0, 0, 0, 1}, false},
      {"a point the skeleton lacks", a, 20, "MEfGetActorMatrix: Invalid point (20)", {0, 0, 0, 1}, false},
      {"a joint past the matrices", a, 30, "MEfGetActorMatrix: Invalid point (30)", {0, 0, 0, 1}, false},
      {"no actor", nullptr, -1, "MEfGetActorMatrix: actor is NULL", {0, 0, 0, 1}, false},
      {"no actor record", (u8 *)a + 4, -1, "MEfGetActorMatrix: actor is NULL", {0, 0, 0, 1}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Left unset on purpose of the checks below: a refused point must still fill the whole matrix,
    // with identity rows and a zero translation.
    ZglMatrix m;
    zt::StdoutCapture out;
    MEfGetActorMatrix(&m, c.actor, c.point);
    const std::string text = out.take();
    if (*c.warning)
      EXPECT_NE(text.find(c.warning), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("MEfGetActorMatrix"), std::string::npos) << text;
    EXPECT_TRUE(near3({m.m[3][0], m.m[3][1], m.m[3][2], 1}, c.at));
    EXPECT_EQ(m.m[3][3], 1.0f);
    const ZglMatrix &rows = c.turnedRows ? turned : McMathUnitMatrix;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.m[r][k], rows.m[r][k], 1e-6f) << r << "," << k;
    ZglVector v;
    {
      // This call may repeat the warning, so its output is swallowed. The inner scope ends the
      // capture before the checks, and their failure messages still reach the console.
      zt::StdoutCapture quiet;
      MEfGetActorCoord(&v, c.actor, c.point);
    }
    EXPECT_TRUE(near3(v, c.at));
    EXPECT_EQ(v.w, 1.0f);
  }
}

TEST_F(Mef, TheWeaponPointCarriesItsOffsetInThePointsAxes) {
  sActor *a = place(2, {1, 0, 1, 1}, MEF_PI / 2.0f);
  MEfParams p = params_of(MEF_MSP00);
  p.weapon = a;
  p.srcPoint = -1;
  // With the quarter turn, the offset's 3 along z becomes 3 along world x and its 2 stays height,
  // so the root at (1, 0, 1) leads to (4, 2, 1).
  p.srcOffset = {0, 2, 3, 1};
  ZglVector v;
  MEfCalcWeaponCoord(&v, &p);
  // Turned a quarter about Y, the offset's z runs along the world's x.
  ZglMatrix m;
  MEfGetActorMatrix(&m, a, -1);
  ZglVector want;
  MMathApplyMatrix(&want, &m, &p.srcOffset);
  EXPECT_TRUE(near3(v, want));
  // The sum of both distances accepts a shift along either axis and sign. The comparison with the
  // matrix product above settles the direction.
  EXPECT_NEAR(std::fabs(v.x - 1.0f) + std::fabs(v.z - 1.0f), 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.w, 1.0f);
}

TEST_F(Mef, AnglesOfLinesAndMatrices) {
  struct Case {
    ZglVector to;
    f32 pitch, yaw;
  };
  const Case cases[] = {
      {{0, 0, 5, 1}, 0.0f, 0.0f},
      {{5, 0, 0, 1}, 0.0f, MEF_PI / 2.0f},
      {{0, -5, 5, 1}, MEF_PI / 4.0f, 0.0f},  // down is a positive pitch
      {{0, 5, 5, 1}, -MEF_PI / 4.0f, 0.0f},
  };
  // The start is away from the origin, so a result taken from the end point alone, and not from
  // the difference, would fail.
  const ZglVector from = {1, 1, 1, 1};
  for (const Case &c : cases) {
    const ZglVector to = {from.x + c.to.x, from.y + c.to.y, from.z + c.to.z, 1};
    ZglVector a;
    MEfCalcAngle(&a, &from, &to);
    EXPECT_NEAR(a.x, c.pitch, 2e-3f);
    EXPECT_NEAR(a.y, c.yaw, 2e-3f);
    EXPECT_EQ(a.z, 0.0f);
    EXPECT_EQ(a.w, 1.0f);
  }
  // A matrix's -z axis: the identity looks down -z.
  ZglVector a;
  MEfCalcAngleMatrix(&a, &McMathUnitMatrix);
  // Yaw 0 points along +z, as the first row above shows, so looking down -z is half a turn.
  EXPECT_NEAR(a.y, MEF_PI, 2e-3f);
}

TEST_F(Mef, CircleAndDiscPointsStayOnTheirShapes) {
  // The odd w of 7 shows that the circle helper copies w from the centre and does not set it to 1.
  const ZglVector c = {3, 2, -1, 7};
  for (int i = 0; i < 50; ++i) {
    ZglVector v;
    MEfCalcCircumXZ(&v, &c, 1.5f);
    EXPECT_NEAR(std::hypot(v.x - c.x, v.z - c.z), 1.5f, 1e-4f);
    EXPECT_EQ(v.y, c.y);
    EXPECT_EQ(v.w, c.w);
    // The target shares the centre's x and y, so the line to it runs along z. The disc facing it
    // is then an XY plane, and z must stay at -1.
    const ZglVector target = {3, 2, 9, 1};
    MEfScatterXY(&v, &target, &c, 0.5f);
    EXPECT_LE(std::hypot(v.x - c.x, v.y - c.y), 0.5f + 1e-4f);
    EXPECT_NEAR(v.z, c.z, 1e-4f) << "in the plane facing the target";
  }
}

TEST_F(Mef, CameraFacingQuadsAndTheirClippedCorners) {
  MIVector v[4];
  const ZglVector centre = {0, 0, 0, 1};
  // The result counts the clipped corners, so 0 means that all four can be used.
  ASSERT_EQ(MEfMake4Vertex(v, &centre, 1.0f), 0);
  // Corners (+,+), (+,-), (-,+), (-,-): right-top is right and above.
  EXPECT_GT(v[0].x, v[2].x);
  EXPECT_LT(v[0].y, v[1].y) << "screen y grows downwards";
  EXPECT_EQ(v[0].x, v[1].x);
  EXPECT_EQ(v[2].y, v[0].y);
  // Turned by a quarter: corner 0 lies straight above the centre.
  MIVector t[4];
  ASSERT_EQ(MEfMake4Vertex2(t, &centre, 1.0f, MEF_PI / 2.0f), 0);
  // The helpers do not return the projected centre, so it is taken from the midpoints of the
  // unturned quad's sides.
  const s32 cx = (v[0].x + v[2].x) / 2, cy = (v[0].y + v[1].y) / 2;
  EXPECT_NEAR(t[0].x, cx, 2);
  EXPECT_LT(t[0].y, v[0].y) << "1.414 times as far out";
  EXPECT_NEAR(t[3].x, cx, 2);
  EXPECT_GT(t[3].y, v[1].y);
  EXPECT_NEAR(t[1].y, cy, 2);
  EXPECT_LT(t[1].x, v[2].x);
  // Far to the right: the right corners are clipped, the left are not.
  const ZglVector edge = {0, 0, 0, 1};
  MIVector e[4];
  ZglVector at = edge;
  // Steps of 0.25 are smaller than the quad, so the loop stops when its right side has left and
  // its left side has not. If nothing were clipped before 100, the check for 2 would fail.
  for (at.x = 0; at.x < 100 && MEfMake4Vertex(e, &at, 0.5f) == 0; at.x += 0.25f) {
  }
  EXPECT_EQ(MEfMake4Vertex(e, &at, 0.5f), 2) << at.x;
  // Clipping is marked in the corner's own w, so a writer can see which corners are affected and
  // not just how many.
  EXPECT_EQ(e[0].w, 0x8000);
  EXPECT_EQ(e[2].w, 0);
}

TEST_F(Mef, TheEnvironmentAndASpriteQuadInTheFramePacket) {
  EXPECT_TRUE(sent([] {
                MGsGP gp;
                MGsGPInit(&gp, nullptr, 0);
                MGsGPTerm(&gp);
              }).empty())
      << "an empty context adds nothing";
  const std::vector<u32> words = sent([] {
    MGsGP gp;
    MGsGPInit(&gp, nullptr, 0);
    // A null buffer selects the scratchpad at 0x70000000, whose 16 KB make the capacity of 1024
    // quadwords.
    EXPECT_EQ((uintptr_t)gp.start, 0x70000000u);
    EXPECT_EQ(gp.capacity, 1024u);
    // With true the set-up writes five registers, and with false it leaves out TEX1 and CLAMP,
    // which matter to textured drawing alone. The list below checks the order as well.
    mef_gp_env(&gp, true);
    mef_gp_env(&gp, false);
    mef_gp_tex0(&gp, 0x1234);
    MIVector v[4];
    const ZglVector c = {0, 0, 0, 1};
    ASSERT_EQ(MEfMake4Vertex(v, &c, 1.0f), 0);
    mef_gp_sprite(&gp, v, 128, 96, 64, 40);
    MGsGPTerm(&gp);
    // Ending the context sends its data on and rewinds it, so the same buffer can be filled again.
    EXPECT_EQ(gp.written, 0u);
    EXPECT_EQ(gp.p, gp.start);
  });
  const zt::GifTold t = zt::gif_told(words);
  const std::vector<std::pair<u32, u64>> want = {
      {GS_REG_TEST_1, 0x5000D}, {GS_REG_TEX1_1, 0x60}, {GS_REG_CLAMP_1, 5}, {GS_REG_ZBUF_1, 0x131000000ull},
      {GS_REG_ALPHA_1, 0x48},   {GS_REG_TEST_1, 0x5000D}, {GS_REG_ZBUF_1, 0x131000000ull},
      {GS_REG_ALPHA_1, 0x48},   {GS_REG_TEX0_1, 0x1234}};
  EXPECT_EQ(t.ad, want);
  ASSERT_EQ(t.prims.size(), 1u);
  const zt::GifPrim &q = t.prims[0];
  EXPECT_EQ(q.prim, MEF_PRIM_SPRITE);
  EXPECT_TRUE(q.eop);
  ASSERT_EQ(q.v.size(), 4u);
  // The pairs follow the corner order of MEfMake4Vertex: s is 0 at the two right corners and 1 at
  // the left ones, while t grows from top to bottom.
  const f32 st[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(q.v[k].s, st[k][0]);
    EXPECT_EQ(q.v[k].t, st[k][1]);
    EXPECT_EQ(q.v[k].q, 1.0f);
    EXPECT_EQ(q.v[k].rgba[0], 128u);
    EXPECT_EQ(q.v[k].rgba[3], 40u);
  }
}

// The drawing kick of each vertex of a strip: true when it is kicked.
std::vector<bool> kicks(const u128 *buffer, u32 nreg, u32 xyzAt, u32 loops, u32 perLoop) {
  std::vector<bool> k;
  for (u32 l = 0; l < loops; ++l)
    for (u32 i = 0; i < perLoop; ++i) {
      u32 w[4];
      // The 1 skips the GIF tag, l * nreg reaches the loop, and nreg / perLoop is the distance
      // between its vertices. For lines with 2 registers, loop 3 is read at 1 + 6 + 1 = 8.
      memcpy(w, &buffer[1 + l * nreg + xyzAt + i * (nreg / perLoop)], sizeof w);
      k.push_back(!(w[3] & MEF_NO_KICK));
    }
  return k;
}

TEST_F(Mef, StripsHoldTheKickAfterAClippedPoint) {
  // Points along x; the third lies behind the camera.
  const ZglVector points[5] = {{-2, 0, 0, 1}, {-1, 0, 0, 1}, {0, 0, 40, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}};
  alignas(16) u128 buffer[64];
  {
    MGsGP gp;
    MGsGPInit(&gp, buffer, 64);
    // The last two numbers are the quadwords and the vertices in one loop: here a colour and one
    // position.
    MefStrip s(&gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2, 1);
    for (const ZglVector &p : points) {
      u128 *q = s.loop();
      q[0] = mef_rgba(1, 2, 3, 4);
      // The strip remembers clipping from one vertex to the next, so vertex() has to be called
      // once for each vertex in drawing order.
      q[1] = s.vertex(p);
    }
    s.end();
    // The loop count is known once the strip ends. Five loops of 2 quadwords and the tag make the
    // 11 written.
    EXPECT_EQ(gif_tag_nloop(buffer[0].lo), 5u);
    EXPECT_EQ(gif_tag_prim(buffer[0].lo), MEF_PRIM_LINES);
    EXPECT_EQ(gp.written, 11u);
    // Point 2 is clipped, and point 3 would close a segment that starts there, so neither is
    // kicked. Point 4 draws from 3 and is kicked again.
    const std::vector<bool> want = {true, true, false, false, true};
    EXPECT_EQ(kicks(buffer, 2, 1, 5, 1), want) << "lines: the segment after it waits one point";
  }
  {
    MGsGP gp;
    MGsGPInit(&gp, buffer, 64);
    MefStrip s(&gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4, 2);
    for (int i = 0; i < 4; ++i) {
      u128 *q = s.loop();
      q[0] = q[2] = mef_rgba(1, 2, 3, 4);
      q[1] = s.vertex(points[i]);
      q[3] = s.vertex(points[i + 1]);
    }
    s.end();
    // Vertices: p0 p1 p1 p2 p2 p3 p3 p4; p2 clipped twice.
    const std::vector<bool> want = {true, true, true, false, false, false, false, true};
    std::vector<bool> got;
    for (u32 l = 0; l < 4; ++l)
      for (u32 at : {1u, 3u}) {
        u32 w[4];
        memcpy(w, &buffer[1 + l * 4 + at], sizeof w);
        got.push_back(!(w[3] & MEF_NO_KICK));
      }
    EXPECT_EQ(got, want) << "ribbons: two vertices wait";
  }
  {
    MGsGP gp;
    MGsGPInit(&gp, buffer, 64);
    { MefStrip s(&gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2, 1); }
    EXPECT_EQ(gp.written, 0u) << "a strip without points writes nothing";
  }
}

TEST_F(Mef, NoWriterPassesTheContextsCapacity) {
  // The buffer has 40 quadwords but the context is told 32, so the last eight keep their fill
  // unless a writer runs over.
  alignas(16) u128 buffer[40];
  memset(buffer, 0xAB, sizeof buffer);
  const u32 before = mef_dropped_for_tests();
  MGsGP gp;
  MGsGPInit(&gp, buffer, 32);
  MIVector v[4];
  const ZglVector c = {0, 0, 0, 1};
  ASSERT_EQ(MEfMake4Vertex(v, &c, 1.0f), 0);
  for (int i = 0; i < 5; ++i) mef_gp_sprite(&gp, v, 1, 1, 1, 1);  // 13 each
  // A third quad would need 39 quadwords, so it is dropped whole and no partial packet is left
  // behind.
  EXPECT_EQ(gp.written, 26u) << "two whole quads";
  {
    MefStrip s(&gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2, 1);
    for (int i = 0; i < 10; ++i)
      if (u128 *q = s.loop()) q[0] = q[1] = mef_rgba(0, 0, 0, 0);
  }
  // From 26, the tag and two loops of 2 reach 31, and a third loop would need 33.
  EXPECT_EQ(gp.written, 31u) << "a tag and two loops of the strip";
  // The drop count is compared with its value at the start, so drops from earlier tests do not
  // matter.
  EXPECT_GT(mef_dropped_for_tests(), before);
  for (int i = 32; i < 40; ++i) {
    u8 b[16];
    memcpy(b, &buffer[i], 16);
    for (u8 x : b) ASSERT_EQ(x, 0xAB) << "quadword " << i;
  }
}

}  // namespace
