// The debug viewer of field mode 7: choosing the cursor mode, the speed,
// the camera modes, stepping through and carrying actors, the ground
// query, the map-part inspector, the read-outs, the debug shapes' window
// tests and packets, and the delayed display switch.
#include "game1/devtools/viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/game1/stage/undu_rig.h"
#include "game1/actors/actor.h"
#include "game1/devtools/debug_shapes.h"
#include "game1/engine/camera.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/field/map.h"
#include "game1/script/natives/tcamera.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/gif_tag.h"
#include "support/collision_data.h"
#include "support/console_memory.h"

namespace {

// Drives the field debug viewer through made-up pad input and checks the globals, shape packets
// and text it leaves behind. The fixture resets the camera, actors, pads, cursor and font queue,
// then installs record as the shape sink, so packets that are drawn collect in sent. A cursor test
// sets buttons through frame, which runs updateCursor once and clears the pads; queued then
// searches the raw print queue for the read-outs. Since this state is global, SetUp has to rebuild
// it before each test, and a test that draws several shapes empties sent between them.
struct Sent {
  std::vector<u32> prims;   // the tag's PRIM of each packet
  std::vector<u32> nloops;  // its NLOOP
  std::vector<std::vector<u128>> packets;
};
Sent sent;

// The first quadword is the GIF tag: NLOOP in its low 15 bits, PRIM in the 11 bits from bit 47.
// The whole packet is copied, so a test can look at its vertices after the drawing call has
// returned.
void record(const u128 *q, u32 qwc) {
  sent.prims.push_back((u32)(q[0].lo >> 47) & 0x7FF);
  sent.nloops.push_back((u32)q[0].lo & 0x7FFF);
  sent.packets.emplace_back(q, q + qwc);
}

class Viewer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    zglStudioChange(0);
    // A plain camera: world x and y scaled by 100 about the screen centre.
    sCamera *c = zglStudioGetCamera2(0);
    zglMatrixUnit(&c->world_to_clip);
    zglMatrixUnit(&c->view_matrix);
    c->screen_scale = {100, 100, 1, 1};
    c->screen_offset = {2048, 2048, 100, 0};  // depths in front
    c->position = {0, 0, 10, 1};
    c->angles = {0, 0, 0, 0};
    memset(actor, 0, sizeof actor);
    memset(&cursor, 0, sizeof cursor);
    memset(PadData, 0, sizeof PadData);
    GameLoopState.mapResource = nullptr;
    GameLoopState.flags = 0;
    evtRunMode = 0;
    // Has to come after the cursor is zeroed, because it fills in the starting values the tests
    // count on: the free type, sub-mode 2 and speed index 3, which the read-out shows as SPD:4.
    initCursor();
    sent = {};
    debug_shapes_sink_for_tests(record);
    zgl_font_reset_for_tests();
    zglFontSetFlags(ZGL_FONT_PRINT);
    zglFontDebugMode(1);
    // Wipes the queued text behind the list heads at the front of the buffer. queued searches the
    // entire buffer, so a string left by an earlier test would otherwise count as a match.
    memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
  }
  void TearDown() override {
    debug_shapes_sink_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    memset(actor, 0, sizeof actor);
    zglFontDebugMode(0);
  }
  // One cursor frame with pad 0's buttons held and newly pressed.
  static void frame(u16 held, u16 pressed = 0, u16 held1 = 0, u16 pressed1 = 0) {
    sPadButtons &b = PadData[0].word1;
    // A newly pressed button also counts as held, as on a real pad, so callers name it once.
    // Clearing the pads after the update keeps one frame's buttons out of the next.
    b.held = (u16)(held | pressed);
    b.pressed = b.repeat = pressed;
    sPadButtons &b1 = PadData[1].word1;
    b1.held = (u16)(held1 | pressed1);
    b1.pressed = b1.repeat = pressed1;
    updateCursor(0);
    memset(PadData, 0, sizeof PadData);
  }
  static bool queued(const char *text) {
    const std::string q((const char *)fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES);
    return q.find(text) != std::string::npos;
  }
  // A non-zero id is what makes a slot live here; SetUp zeroes the whole table, so the slots a
  // test does not fill are passed over by the searches.
  static void live(int i, f32 x, f32 y, f32 z) {
    actor[i].id = (u16)(0x100 + i);
    actor[i].position = {x, y, z, 1};
  }
};

TEST_F(Viewer, HoldingCircleCyclesTheModesAndTheReleaseAppliesOnce) {
  std::vector<s32> seen;
  // Circle stays held while Up is new in each frame, so every pass moves one mode on: 1, 2, 3, 4
  // and round to 0. The cursor type must not follow until Circle is let go.
  for (int i = 0; i < 5; ++i) {
    frame(ZGL_PAD_CIRCLE, ZGL_PAD_UP);
    seen.push_back(cursorMode);
  }
  EXPECT_EQ(seen, (std::vector<s32>{1, 2, 3, 4, 0}));
  EXPECT_EQ(cursor.type, CURSOR_FREE) << "nothing applied while held";
  zglStudioGetCamera2(0)->angles.z = 0.5f;
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(zglStudioGetCamera2(0)->angles.z, 0.5f);
  frame(0);
  EXPECT_EQ(cursorMode, -1);
  EXPECT_EQ(zglStudioGetCamera2(0)->angles.z, 0.0f) << "the release applied the mode: the roll is reset";
  zglStudioGetCamera2(0)->angles.z = 0.5f;
  // No button was held in the frame before, so this is not a release. The roll set by hand must
  // survive, or the mode would be applied again in every idle frame.
  frame(0);
  EXPECT_EQ(zglStudioGetCamera2(0)->angles.z, 0.5f) << "once";

  // Square chooses too, and down from 0 wraps to 4; YZ puts the eye on x.
  frame(ZGL_PAD_SQUARE, ZGL_PAD_DOWN);
  EXPECT_EQ(cursorMode, 4);
  frame(ZGL_PAD_SQUARE, ZGL_PAD_DOWN);
  frame(ZGL_PAD_SQUARE, ZGL_PAD_DOWN);
  frame(ZGL_PAD_SQUARE, ZGL_PAD_DOWN);
  // Four Downs have gone 4, 3, 2, 1, so the release applies mode 1, CURSOR_YZ. The eye stands at z
  // 10 and the cursor at the origin, which gives the distance of 10 used for the x offset. The
  // target is the address of the cursor's own position, so the camera reads it live instead of a
  // copy.
  frame(0);
  EXPECT_EQ(cursor.type, CURSOR_YZ);
  EXPECT_EQ(tcamera[0].trans_mode, TCAMERA_CNS);
  EXPECT_EQ(tcamera[0].trans.cns.offset[0], -10.0f) << "the eye 10 away";
  EXPECT_EQ(tcamera[0].trans.cns.target, &cursor.position.x);
  EXPECT_EQ(tcamera[0].view_mode, TCAMERA_CNS);
}

TEST_F(Viewer, TheSpeedWrapsOverEightStepsAndTheReadOutShowsItPlusOne) {
  cursor.speed_index = 7;
  frame(0, ZGL_PAD_UP);
  EXPECT_EQ(cursor.speed_index, 0);
  EXPECT_TRUE(queued("FREE 2 SPD:1")) << "sub-mode 2 after initCursor";
  frame(0, ZGL_PAD_DOWN);
  EXPECT_EQ(cursor.speed_index, 7);
  EXPECT_TRUE(queued("IX:  0.000"));
  EXPECT_TRUE(queued("PX:  0.000\nPY:  0.000\nPZ: 10.000"));
}

TEST_F(Viewer, CameraModesAndTheirFallBack) {
  VW_setCursorMode(CURSOR_FCV);
  EXPECT_EQ(cursor.type, CURSOR_FREE) << "type 4 without a callback";
  EXPECT_EQ(tcamera[0].trans_mode, TCAMERA_STILL);
  EXPECT_EQ(cursor.sub_mode, 2);
  static int calls;
  calls = 0;
  // The lambda captures nothing so that it can pass as a plain function pointer, which is why
  // calls is static and set to 0 by hand. The int stays owned by the test: it is freed through
  // callback_argument before the callback is cleared.
  VW_setCursorFunc([](void *a) { calls += *(int *)a; }, new int(3));
  VW_setCursorMode(CURSOR_FCV);
  EXPECT_EQ(cursor.type, CURSOR_FCV);
  EXPECT_EQ(tcamera[0].view_mode, TCAMERA_STILL);
  frame(0);
  EXPECT_EQ(calls, 3) << "mode 4 runs its callback";
  delete (int *)cursor.callback_argument;
  VW_setCursorFunc(nullptr, nullptr);
  // The eye closer than 1 counts as 1.
  const f32 at[3] = {0, 0, 9.5f};
  VW_setCursor(at);
  // The eye is at z 10 and the cursor now at 9.5, so the distance is 0.5 and gets raised to 1. For
  // the XZ mode the offset goes on y.
  VW_setCursorMode(CURSOR_XZ);
  EXPECT_EQ(tcamera[0].trans.cns.offset[1], 1.0f);
  ZglVector got;
  VW_getCursor(&got);
  EXPECT_EQ(got.z, 9.5f);
  EXPECT_EQ(got.w, 1.0f);
}

TEST_F(Viewer, StepsThroughLiveActorsAndWrapsTheIndex) {
  live(4, 1, 0, 1);
  live(9, 2, 0, 2);
  live(7, 3, 0, 3);
  actor[7].flags = ACT_F_HIDDEN;
  // The index kept is one past the actor found, so that the next search starts behind it: actor 4
  // leaves 5, actor 9 leaves 10. When nothing is found, R1 restarts at 0 and R2 at 63.
  frame(0, 0, 0, ZGL_PAD_R1);
  EXPECT_EQ(cursor.actor_index, 5);
  EXPECT_EQ(cursor.position.x, 1.0f);
  frame(0, 0, 0, ZGL_PAD_R1);
  EXPECT_EQ(cursor.actor_index, 10) << "the hidden actor 7 passed over";
  frame(0, 0, 0, ZGL_PAD_R1);
  EXPECT_EQ(cursor.actor_index, 0) << "past the last live actor";
  cursor.actor_index = 3;
  frame(0, 0, 0, ZGL_PAD_R2);
  EXPECT_EQ(cursor.actor_index, 63) << "below the first";
  EXPECT_EQ(prevActor(100), &actor[9]) << "a start above 63 from 63 down";
  EXPECT_EQ(nextActor(-5), &actor[4]);
  EXPECT_EQ(nextActor(64), nullptr);
}

TEST_F(Viewer, TheLaterOfTwoActorsInReachIsCarriedThenDropped) {
  // Actors 2 and 5 are 0.2 and 0.3 from the cursor and within reach, actor 6 at 0.6 is not. Actor
  // 5 is taken although 2 is nearer, so slot order decides and not distance.
  live(2, 0.2f, 0, 0);
  live(5, 0, 0.3f, 0);
  live(6, 0, 0, 0.6f);
  frame(0, ZGL_PAD_TRIANGLE);
  ASSERT_EQ(cursor.grabbed, &actor[5]);
  frame(ZGL_PAD_L1);
  const f32 s = cursorSpeed[3];
  EXPECT_FLOAT_EQ(cursor.position.y, s);
  // Actor 5 stood at y 0.3 but ends at s, the cursor's own height: the offset starts at zero, so a
  // grabbed actor jumps to the cursor instead of keeping its gap.
  EXPECT_FLOAT_EQ(actor[5].position.y, s) << "carried at the cursor plus its offset";
  frame(0, 0, ZGL_PAD_UP | ZGL_PAD_RIGHT);
  EXPECT_FLOAT_EQ(cursor.grab_offset[1], 0.0333333f);
  EXPECT_FLOAT_EQ(actor[5].rotation[1], 0.02617994f);
  // Leftover movement must be cleared on the drop, or the actor could slide away from where it was
  // put down.
  actor[5].frame_move = {1, 2, 3, 0};
  frame(0, ZGL_PAD_TRIANGLE);
  EXPECT_EQ(cursor.grabbed, nullptr);
  EXPECT_EQ(actor[5].frame_move.x, 0.0f);
  EXPECT_EQ(actor[5].frame_move.y, 0.0f);
}

TEST_F(Viewer, CrossPutsTheCursorOnTheGroundAndAHoleLeavesItsHeight) {
  zt::ColMesh m;
  // The flat piece lies around the origin at height 0.75. The point (0.5, 0.5) is over it, so the
  // cursor drops from 3 to 0.75; (9, 9) is well off it, so the height of 1.25 must stay exactly as
  // it was.
  zt::add_flat(m, -2, -2, 1, 4, 4, 0.75f);
  ur::Current ground(ur::one_mesh(m));
  ASSERT_TRUE(ground.ok);
  cursor.position = {0.5f, 3, 0.5f, 1};
  frame(ZGL_PAD_CROSS);
  EXPECT_FLOAT_EQ(cursor.position.y, 0.75f);
  EXPECT_TRUE(queued("MAP-HEIGHT: 0.750000"));
  cursor.position = {9, 1.25f, 9, 1};
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(cursor.position.y, 1.25f) << "no ground here";
  EXPECT_TRUE(queued("MAP-HEIGHT:\x0c\x80\x01\x01HOLE_HEIGHT"));
}

TEST_F(Viewer, AFrameDrawsTheCursorCrossAndTheReadOuts) {
  EvtTools();
  ASSERT_EQ(sent.prims.size(), 1u) << "the axis cross";
  EXPECT_EQ(sent.prims[0], 0x9u) << "Gouraud lines";
  // Three axes with two end points each.
  EXPECT_EQ(sent.nloops[0], 6u);
  EXPECT_TRUE(queued("IX:  0.000\nIY:  0.000\nIZ:  0.000"));
  EXPECT_TRUE(queued("FREE 2 SPD:4"));
  // Select with triangle runs the scene; the cursor stays.
  PadData[0].word1.held = ZGL_PAD_SELECT | ZGL_PAD_TRIANGLE;
  PadData[0].word1.pressed = ZGL_PAD_TRIANGLE;
  EvtTools();
  EXPECT_EQ(evtRunMode, 1);
  PadData[0].word1.held = ZGL_PAD_SELECT | ZGL_PAD_TRIANGLE;
  PadData[0].word1.pressed = ZGL_PAD_TRIANGLE;
  EvtTools();
  EXPECT_EQ(evtRunMode, 0);
}

// The grid spans 2 units either side of its centre. At x 4 it runs from 2 to 6, and 6 is beyond
// 5.12, so it is dropped whole, while the axis passes on its end at 2. At x -4 that first end is
// at -6 and the axis goes too.
TEST_F(Viewer, TheGridNeedsEveryCornerInsideTheAxisOnlyItsFirstEnd) {
  struct Case {
    const char *name;
    f32 x;  // the shape's centre
    bool grid, axis;
  };
  // The window reaches 5.12 units either way; scale 4 puts the grid's
  // corners and the axis ends 2 units out.
  static const Case cases[] = {
      {"all inside", 0, true, true},
      {"a corner outside", 4, false, true},  // the negative x end at 2 stays inside
      {"the first end outside", -4, false, false},
  };
  for (const Case &c : cases) {
    sent = {};
    ZglMatrix m;
    zglMatrixUnit(&m);
    m.m[3][0] = c.x;
    drawGrid(&m, 4);
    EXPECT_EQ(sent.prims.size(), c.grid ? 1u : 0u) << c.name;
    if (c.grid) {
      EXPECT_EQ(sent.prims[0], 0xAu);
      // Five points in a line strip draw a square's four sides, the last point closing it.
      EXPECT_EQ(sent.nloops[0], 5u);
    }
    sent = {};
    drawAxis(&m, 4);
    EXPECT_EQ(sent.prims.size(), c.axis ? 1u : 0u) << c.name;
  }
  // A screen circle: 17 points round the centre, 16 segments.
  sent = {};
  ZglMatrix m;
  zglMatrixUnit(&m);
  drawCircle2(&m, 10, 3);
  ASSERT_EQ(sent.nloops.size(), 1u);
  EXPECT_EQ(sent.nloops[0], 17u);
  const std::vector<u128> &q = sent.packets[0];
  EXPECT_EQ(q[1].lo, 192u | (u64)192 << 32) << "the yellow of pair 3";
  // Vertex coordinates are in sixteenths of a pixel, x in the low word and y from bit 32. The
  // centre is (2048, 2048) and the radius 10, hence 2048 and 2058.
  EXPECT_EQ((u32)q[2].lo & 0xFFFF, 2048u * 16) << "the first point straight up";
  EXPECT_EQ((u32)(q[2].lo >> 32) & 0xFFFF, 2058u * 16);
  EXPECT_EQ((u32)q[2].hi, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(ball2point(&cursor.position, &cursor.position, 0.5f), 0.0f);
  const ZglVector far = {1, 0, 0, 1};
  // The point is 1 away from a ball of radius 0.5. A miss gives -1, which no distance can be, so 0
  // stays free to mean the very centre.
  EXPECT_EQ(ball2point(&far, &cursor.position, 0.5f), -1.0f);
}

TEST_F(Viewer, ThePartInspectorStaysInsideTheMapsParts) {
  MAP_serach();  // no map: nothing
  EXPECT_EQ(partsIndex, 0);
  alignas(16) static u8 model[4096];
  memset(model, 0, sizeof model);
  LexModel *lm = (LexModel *)model;
  lm->parts = 3;
  lm->nodes = 3;
  lm->matrix_offset = 1024;
  // The matrices sit inside the model block at matrix_offset, counted from its start. Their x
  // translations of 0, 10 and 20 tell the parts apart in the read-out.
  ZglMatrix *mats = (ZglMatrix *)(model + 1024);
  for (int i = 0; i < 3; ++i) zglMatrixUnit(&mats[i]), mats[i].m[3][0] = 10.0f * (f32)i;
  sMapResource r{};
  r.model = lm;
  GameLoopState.mapResource = &r;
  // Five presses against three parts: the index must stop at 2, as going further would read past
  // the last matrix. Going down it stops at 0 in the same way.
  for (int i = 0; i < 5; ++i) {
    PadData[1].word1.repeat = ZGL_PAD_UP;
    MAP_serach();
  }
  EXPECT_EQ(partsIndex, 2) << "the last part at most";
  EXPECT_TRUE(queued("  2"));
  EXPECT_TRUE(queued(" 20.00   0.00   0.00   1.00"));
  for (int i = 0; i < 5; ++i) {
    PadData[1].word1.repeat = ZGL_PAD_DOWN;
    MAP_serach();
  }
  EXPECT_EQ(partsIndex, 0);
  PadData[1].word1.repeat = 0;
  lm->parts = 0;
  MAP_serach();
  EXPECT_EQ(partsIndex, 0) << "a map without parts shows none";
  // r lives on this test's stack, so the global must not keep pointing at it.
  GameLoopState.mapResource = nullptr;
}

}  // namespace
