// The effect scene: culling into the visible list and its depth order, the
// full list, mapper uploads in depth order and by mapper, the 3D pass
// without sprites, the lines' draw order, and the small screen routines.
#include "game2/effect/draw_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sdv_alter.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "support/console_memory.h"
#include "support/effect_vu1.h"
#include "draw_chain.h"

namespace {

// Its contents do not matter here. Records and slots need a non-null pointer to count as in use,
// and this supplies one.
const u8 kTable[4] = {};
const ZglMatrix kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

std::vector<s32> numbers() {
  std::vector<s32> v;
  for (s32 i = 0; i < svVisibleEntryCount; ++i) v.push_back(svVisibleSlots[i].number);
  return v;
}
std::vector<s32> uploads() {
  s32 out[128];
  // The array is not initialised, so the count returned by the call is what limits the part that
  // is copied out.
  return std::vector<s32>(out, out + sv_scene_uploads(out, 128));
}
std::vector<s32> drawn() {
  s32 out[128];
  return std::vector<s32>(out, out + sv_scene_drawn(out, 128));
}

struct DrawScene : testing::Test {
  sCamera *cam = nullptr;

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglStudioInit();
    zglStudioMainCameraInit();
    cam = zglStudioGetActiveCamera();
    ASSERT_NE(cam, nullptr);
    // With identity matrices a record's depth is simply its z, so the expected orders can be read
    // off the positions given to record().
    cam->clipMatrix = kIdentity;
    cam->cameraMatrix = kIdentity;
    // Block A plane 0: x <= 10; every other plane 1,000 away.
    memset(&cam->planeRowsA, 0, sizeof cam->planeRowsA);
    memset(&cam->planeRowsB, 0, sizeof cam->planeRowsB);
    // A block holds its planes by column: rows 0 to 2 have the coefficients and row 3 the offset.
    // Column 0 here reads x - 10 <= 0.
    cam->planeRowsA.m[0][0] = 1;
    cam->planeRowsA.m[3][0] = -10;
    // With zero coefficients the plane value is -1000 wherever a record stands, so these planes
    // never reject anything in these tests.
    cam->planeRowsA.m[3][1] = cam->planeRowsA.m[3][2] = -1000;
    cam->planeRowsB.m[3][0] = cam->planeRowsB.m[3][1] = cam->planeRowsB.m[3][2] = -1000;
    memset((void *)pcSefScheduler, 0, sizeof pcSefScheduler);
    memset((void *)sefResourceTable, 0, sizeof sefResourceTable);
    svInitImageMapper();
    sv_draw_list_reset_for_tests();
    sv_draw_record_reset_for_tests();
    sv_draw_scene_reset_for_tests();
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    sefActiveCount = 0;
    _sefBattleMode = 0;
    sefFlagWord = 0;
  }
  void TearDown() override {
    memset((void *)pcSefScheduler, 0, sizeof pcSefScheduler);
    memset((void *)sefResourceTable, 0, sizeof sefResourceTable);
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    sefActiveCount = 0;
    svInitImageMapper();
    sv_draw_scene_reset_for_tests();
    sv_draw_record_reset_for_tests();
    sv_draw_list_reset_for_tests();
    zgl_studio_reset_for_tests();
  }
  EffectScheduler &record(s32 i, f32 x, f32 z, u32 flags, s16 mapper = 0) {
    EffectScheduler &r = pcSefScheduler[i];
    r.table = kTable;
    // The key must not be zero, since a record with key 0 is passed over; the added base keeps
    // record 0 usable.
    r.key = 0x100 + i;
    r.visible = 1;
    r.flags = flags;
    r.position[0] = x, r.position[2] = z, r.position[3] = 1;
    r.scale[0] = r.scale[1] = r.scale[2] = r.scale[3] = 1;
    r.tint[0] = r.tint[1] = r.tint[2] = r.tint[3] = 1;
    // The radius is multiplied by the record's scale before it is compared. At scale 1 a record
    // may lie up to 8 outside a plane, at scale 2 up to 16.
    r.cullRadius = 8;
    r.mapperIndex = mapper;
    return r;
  }
};

TEST_F(DrawScene, TheCullKeepsRecordsInsideOrNeverCulledDeepestFirst) {
  const u32 placed = SV_RECORD_PLACED;
  record(0, 1000, 5, placed | SV_RECORD_NEVER_CULLED);  // far outside, drawn
  // x = 18 is exactly 8 beyond the plane at 10. A distance equal to the radius is already out,
  // while the 7.9 of the next record is still in.
  record(1, 18, 9, placed);                              // 8 outside: its radius
  record(2, 17.9f, 3, placed);                           // 7.9 outside: touches
  record(3, 25, 7, placed).scale[0] = 2;                 // radius 16
  record(4, 5000, 0, 0);                                 // not placed: default depth 0
  record(5, 0, 7, placed);                               // same depth as 3, after it
  record(6, 0, 2, placed).visible = 0;
  record(7, 0, 2, placed).key = 0;
  record(8, 0, 20, placed).table = nullptr;
  record(9, 1000, 4, placed);  // outside
  sefCullSchedulerEntries();
  // Records 3 and 5 share depth 7 and come out in index order, so the sort must keep the order of
  // equal entries.
  EXPECT_EQ(numbers(), (std::vector<s32>{3, 5, 0, 2, 4}));
  EXPECT_EQ(svVisibleSlots[0].depth, 7.0f);
  EXPECT_EQ(svVisibleSlots[4].depth, 0.0f);
  // The resource field is 0 for a scheduler record and 1 for a resource slot. The number alone is
  // ambiguous, because both kinds count from 0.
  for (s32 i = 0; i < svVisibleEntryCount; ++i) EXPECT_EQ(svVisibleSlots[i].resource, 0);
  // In battle mode nothing is culled.
  _sefBattleMode = 1;
  sefCullSchedulerEntries();
  // Records 1 and 9 come back, since the planes alone had removed them. Records 6, 7 and 8 stay
  // away: being invisible, having no key or having no table excludes them whether or not culling
  // is on.
  EXPECT_EQ(numbers(), (std::vector<s32>{1, 3, 5, 0, 9, 2, 4}));
  // Without a camera nothing is culled, whatever the registers held.
  _sefBattleMode = 0;
  // An inactive camera makes the studio return null. The cull then has no planes to test against
  // and has to keep whatever qualifies otherwise.
  cam->active = 0;
  ASSERT_EQ(zglStudioGetActiveCamera(), nullptr);
  sefCullSchedulerEntries();
  EXPECT_EQ(numbers(), (std::vector<s32>{1, 3, 5, 0, 9, 2, 4}));
}

TEST_F(DrawScene, AFullVisibleListCountsItsRefusalsAndIsNeverWrittenPast) {
  // Together with the slots below this fills the list to its exact limit, with nothing refused
  // yet.
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) record(i, 0, f32(i), SV_RECORD_PLACED);
  for (s32 i = 0; i < SEF_RESOURCE_SLOTS; ++i) {
    ParticleResourceSlot &s = sefResourceTable[i];
    s.inUse = kTable;
    s.liveTotal = 1;
    s.position[2] = 100.0f + f32(i);
    s.matrix = kIdentity;
  }
  // The array has more room than the list may use. The surplus gets a pattern, so a write past the
  // last permitted entry shows up in the comparison below.
  SvVisibleEntry past[SV_VISIBLE_ROOM - SV_VISIBLE_MOST];
  memset(past, 0x5A, sizeof past);
  memcpy(&svVisibleSlots[SV_VISIBLE_MOST], past, sizeof past);
  sefCullSchedulerEntries();
  ASSERT_EQ(svVisibleEntryCount, SV_VISIBLE_MOST);
  EXPECT_EQ(sv_visible_refused(), 0u);
  EXPECT_EQ(svVisibleSlots[0].resource, 1) << "the deepest: a slot";
  EXPECT_EQ(svVisibleSlots[0].number, SEF_RESOURCE_SLOTS - 1);
  EXPECT_EQ(svVisibleSlots[SV_VISIBLE_MOST - 1].resource, 0);
  EXPECT_EQ(svVisibleSlots[SV_VISIBLE_MOST - 1].number, 0);
  // A full list turns an entry down, returns false and counts the refusal, for records and slots
  // alike; what is already listed stays.
  EXPECT_FALSE(sv_visible_add(7, 0, 1.0f));
  EXPECT_FALSE(sv_visible_add(8, 1, 2.0f));
  EXPECT_EQ(svVisibleEntryCount, SV_VISIBLE_MOST);
  EXPECT_EQ(sv_visible_refused(), 2u);
  EXPECT_EQ(memcmp(&svVisibleSlots[SV_VISIBLE_MOST], past, sizeof past), 0);
  // The next cull starts the count again; a slot outside the view is no entry.
  sefResourceTable[2].position[0] = 50;  // outside x <= 10 by more than 6
  sefCullSchedulerEntries();
  EXPECT_EQ(sv_visible_refused(), 0u);
  EXPECT_EQ(svVisibleEntryCount, SV_VISIBLE_MOST - 1);
  for (s32 i = 0; i < svVisibleEntryCount; ++i)
    EXPECT_FALSE(svVisibleSlots[i].resource == 1 && svVisibleSlots[i].number == 2);
}

TEST_F(DrawScene, DepthOrderUploadsAMapperWheneverItChanges) {
  _imageMapper[3].builds = _imageMapper[5].builds = 1;
  record(0, 0, 4, SV_RECORD_PLACED, 3);
  record(1, 0, 3, SV_RECORD_PLACED, 3);
  record(2, 0, 2, SV_RECORD_PLACED, 5);
  record(3, 0, 1, SV_RECORD_PLACED, 3);
  sefEntryCounts[3][0] = sefEntryCounts[5][0] = 14;
  // The totals row has to cover what the pass will draw, as the list is sized from it: four
  // records at 14 each make 56.
  sefEntryCounts[SEF_COUNT_TOTALS][0] = 56;
  // The scene is drawn from the visible list, so the cull has to run before the draw.
  sefCullSchedulerEntries();
  svSceneFlagsSet(SV_SCENE_DEPTH_ORDER);
  svDrawScene2D();
  // Going by depth, the mappers are 3, 3, 5, 3. The second record finds mapper 3 already loaded;
  // the last has to load it again because mapper 5 replaced it.
  EXPECT_EQ(uploads(), (std::vector<s32>{3, 5, 3}));
  EXPECT_EQ(drawn(), (std::vector<s32>{0, 1, 2, 3}));
  // By mapper: mapper 3's records together, after the others' mappers.
  svSceneFlagsClear(SV_SCENE_DEPTH_ORDER);
  _imageMapper[1].builds = _imageMapper[2].builds = 1;
  // The list holds record numbers, not mappers, so this change takes effect in the next draw
  // without another cull.
  pcSefScheduler[1].mapperIndex = 1;
  pcSefScheduler[2].mapperIndex = 2;
  sefEntryCounts[1][0] = sefEntryCounts[2][0] = 14;
  svDrawScene2D();
  // Mappers are taken in rising order. Mapper 5 is still uploaded although no record uses it any
  // more, because its count is not zero. Records 0 and 3 share mapper 3 and keep their depth
  // order.
  EXPECT_EQ(uploads(), (std::vector<s32>{1, 2, 3, 5}));
  EXPECT_EQ(drawn(), (std::vector<s32>{1, 2, 0, 3}));
  svSceneFlagsClear(~0u);
}

// In depth order a record's own trails are drawn right after it; the pass
// by mapper draws them with their mapper instead.
TEST_F(DrawScene, DepthOrderDrawsARecordsTrailsAfterIt) {
  zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  sdvInitAlters();
  AlterRequest q = {};
  q.life = SDV_ALTER_ENDLESS;
  q.maxPoints = 64;
  q.mapper = 2;
  q.blend = 1;
  q.colour[3] = 128;
  // Ties the trail to scheduler record 1. Trails are found through this number, so a trail whose
  // owner is not in the visible list is not drawn in depth order.
  q.ownerIndex = 1;
  // The low 16 bits of the returned handle are the index into the table.
  AlterRecord &a = sdvAlterTable[sdvCreateAlter(&q) & 0xFFFF];
  // A trail point is a pair, one position in each ring. Three pairs enclose two segments, which is
  // the number of strips expected below.
  for (s32 k = 0; k < 3; ++k) {
    a.ringA[k] = {f32(k), 0, 0, 1};
    a.ringB[k] = {f32(k), 1, 0, 1};
  }
  a.count = a.ringStart = 3;
  record(0, 0, 4, SV_RECORD_PLACED);
  record(1, 0, 3, SV_RECORD_PLACED);
  sefCullSchedulerEntries();
  svSceneFlagsSet(SV_SCENE_DEPTH_ORDER);
  // Counts the references of 33 quadwords in the chain. A trail segment adds one, so their number
  // is the number of segments drawn.
  const auto strips = [](const std::vector<zt::VifEvent> &ev) {
    s32 n = 0;
    for (const zt::VifEvent &e : ev) n += e.kind == zt::VifEvent::REF && e.qwc == 33 ? 1 : 0;
    return n;
  };
  const u32 *from = zt::draw_chain_mark();
  svDrawScene2D();
  EXPECT_EQ(strips(zt::draw_chain_since(from)), 2) << "two segments of record 1's trail";
  a.request.ownerIndex = 5;  // no visible record owns it
  from = zt::draw_chain_mark();
  svDrawScene2D();
  EXPECT_EQ(strips(zt::draw_chain_since(from)), 0);
  svSceneFlagsClear(~0u);
  sdvInitAlters();
  zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
}

TEST_F(DrawScene, MapperZeroIsDrawnFirstAndUploadedForActiveSlots) {
  record(0, 0, 4, SV_RECORD_PLACED, 0);
  sefCullSchedulerEntries();
  svDrawScene2D();
  EXPECT_EQ(uploads(), std::vector<s32>{});
  EXPECT_EQ(drawn(), std::vector<s32>{}) << "row 0 counts no 2D sprites";
  // Two separate conditions are met here: the count lets the mapper's records be drawn, and an
  // active slot calls for the upload of mapper 0.
  sefEntryCounts[0][0] = 14;
  sefActiveCount = 1;
  svDrawScene2D();
  EXPECT_EQ(uploads(), std::vector<s32>{0});
  EXPECT_EQ(drawn(), std::vector<s32>{0});
}

TEST_F(DrawScene, AFrameWithoutThreeDSpritesOpensNoThreeDList) {
  zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  _imageMapper[3].builds = 1;
  record(0, 0, 4, SV_RECORD_PLACED, 3);
  // Column 0 counts the 2D sprites and column 1 the 3D ones. Filling just the first gives a frame
  // in which the 3D pass has nothing to do.
  sefEntryCounts[3][0] = 14;
  sefEntryCounts[SEF_COUNT_TOTALS][0] = 14;
  sefCullSchedulerEntries();
  // Set beforehand so that the check below can see that the skipped pass left the drawing mode
  // alone.
  _draw3D = SV_PASS_2D;
  const u32 *from = zt::draw_chain_mark();
  svDrawScene3D();
  EXPECT_TRUE(zt::draw_chain_since(from).empty());
  EXPECT_EQ(_draw3D, SV_PASS_2D);
  EXPECT_EQ(svDrawList.capacity, 0);
  // With 3D sprites counted the pass runs: the microprogram goes first.
  sefEntryCounts[3][1] = sefEntryCounts[SEF_COUNT_TOTALS][1] = 14;
  from = zt::draw_chain_mark();
  svDrawScene3D();
  EXPECT_FALSE(zt::draw_chain_since(from).empty());
  EXPECT_EQ(_draw3D, SV_PASS_3D);
  EXPECT_EQ(drawn(), std::vector<s32>{0});
  zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
}

TEST_F(DrawScene, LinesAreCollectedByDrawOrder) {
  EffectScheduler &r = record(0, 0, 0, 0);
  // The record keeps its lines as raw storage, so the test views that storage as an array of lines
  // in order to fill it.
  SefLine *lines = reinterpret_cast<SefLine *>(r.linesAndSchedules);
  // Sets the slots and draw orders of the first two lines to -1, which marks a slot as unused.
  memset(lines, 0xFF, sizeof(SefLine) * 2);
  for (s32 d : {10, 11, 12, 13, 14, 15}) sefLineDataPool[d].frames[0].flags = 0;
  lines[0].flags = SEF_LINE_RAN;
  // Orders are signed and sorted upwards, so -1 comes first. Data 10 and 12 both have order 5 and
  // come out as 12, 10: among equals the later slot goes first.
  const s8 data[4] = {10, 11, 12, 13}, order[4] = {5, -1, 5, 2};
  memcpy(lines[0].slots, data, 4);
  memcpy(lines[0].drawOrder, order, 4);
  // A line that does not run, and a hidden instance.
  lines[1].flags = 0;
  lines[1].slots[0] = 14;
  // The lowest order of the visible ones, so it would head the result if a line without the run
  // flag were collected.
  lines[1].drawOrder[0] = -5;
  lines[0].slots[4] = 15;
  lines[0].drawOrder[4] = -9;
  sefLineDataPool[15].frames[0].flags = SV_FIRST_HIDDEN;
  // Room for each slot of each line in the record, the largest number that can be collected.
  SvLinePair out[SEF_RECORD_LINES * SEF_LINE_SLOTS];
  ASSERT_EQ(svCollectSortedLines(&r, out), 4);
  const s16 wantOrder[4] = {-1, 2, 5, 5}, wantLine[4] = {11, 13, 12, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].order, wantOrder[i]) << i;
    EXPECT_EQ(out[i].line, wantLine[i]) << i;
  }
  svSceneFlagsSet(SV_SCENE_SHOW_HIDDEN);
  ASSERT_EQ(svCollectSortedLines(&r, out), 5);
  // Order -9 puts the hidden instance at the front once the scene flag lets it through.
  EXPECT_EQ(out[0].line, 15);
  svSceneFlagsClear(~0u);
  sefLineDataPool[15].frames[0].flags = 0;
}

TEST_F(DrawScene, SceneFlagOperations) {
  svSceneFlagsClear(~0u);
  svSceneFlagsSet(0x5);
  // The test returns the bits found, not a truth value: 5 masked with 7 is 5. The toggle then
  // gives 5 ^ 3 = 6, and clearing 4 leaves 2.
  EXPECT_EQ(svSceneFlagsTest(0x7), 0x5u);
  svSceneFlagsToggle(0x3);
  EXPECT_EQ(svSceneFlagsTest(~0u), 0x6u);
  svSceneFlagsClear(0x4);
  EXPECT_EQ(svSceneFlagsTest(~0u), 0x2u);
  svSceneFlagsClear(~0u);
}

// Rectangles are left, top, right, bottom on a 512 by 448 screen. In the split form a positive
// offset trims A and a negative one trims B: p = 20 gives A a top of 20 and a right edge of 512 -
// 20 = 492, while q = -4 gives B a left edge of 4 and a bottom of 444. In the fill form A is held
// to the screen, so 600 becomes 512.
TEST_F(DrawScene, ScreenClipRectangles) {
  struct Case {
    bool split;
    s64 p, q;
    s64 a[4], b[4];
  } cases[] = {
      {true, -16, 8, {8, 0, 512, 440}, {0, 16, 496, 448}},
      {true, 20, -4, {0, 20, 492, 448}, {4, 0, 512, 444}},
      {true, 0, 0, {0, 0, 512, 448}, {0, 0, 512, 448}},
      {false, 600, 100, {0, 0, 512, 100}, {348, 0, 512, 448}},
      {false, 100, 900, {0, 0, 100, 448}, {0, 412, 512, 448}},
  };
  for (const Case &c : cases) {
    // -1 is not an expected coordinate, so an element the routine fails to write makes the
    // comparison fail.
    s64 a[4] = {-1, -1, -1, -1}, b[4] = {-1, -1, -1, -1};
    if (c.split)
      clipRectOffsetSplit(a, b, c.p, c.q);
    else
      clipRectFill(a, b, c.p, c.q);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(a[i], c.a[i]) << c.p << "," << c.q << " A " << i;
      EXPECT_EQ(b[i], c.b[i]) << c.p << "," << c.q << " B " << i;
    }
  }
}

// Yaw is the angle of x against z, and pitch that of -y against the length in the x-z plane, so a
// direction pointing to negative y has positive pitch. For (1, -1, 1) that length is the root of
// 2. Straight along y there is no horizontal part, and yaw has to come out as 0.
TEST_F(DrawScene, DirectionsTurnIntoPitchAndYaw) {
  const f32 pi = 3.14159265f;
  struct Case {
    ZglVector d;
    f32 pitch, yaw;
  } cases[] = {
      {{0, 0, 1, 0}, 0, 0},
      {{1, 0, 0, 0}, 0, pi / 2},
      {{0, -1, 0, 0}, pi / 2, 0},
      {{1, -1, 1, 0}, std::atan2(1.0f, std::sqrt(2.0f)), pi / 4},
  };
  for (const Case &c : cases) {
    // Filled with 9 so that the checks on z and w prove that the routine writes them.
    ZglVector out = {9, 9, 9, 9};
    vu0DirectionToAngles(&out, &c.d);
    EXPECT_NEAR(out.x, c.pitch, 0.01f) << c.d.x << "," << c.d.y << "," << c.d.z;
    EXPECT_NEAR(out.y, c.yaw, 0.01f) << c.d.x << "," << c.d.y << "," << c.d.z;
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(out.w, 1.0f);
  }
}

}  // namespace
