// The motion package's binding: defaults, animations bound only with a
// sound range, table entries, and every motion file checked once against
// its reach before it is bound (a refused file leaves the package as it was).
#include "game2/motion/ti_mrpackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/camera.h"
#include "game2/engine/studio.h"
#include "game2/motion/ti_internal.h"
#include "game2/motion/ti_solver.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

// The three places lie 1 MiB apart, so a test can keep one file bound at FILE_AT while another is
// placed and refused at OTHER_AT, without one overwriting the other.
constexpr u32 FILE_AT = 0x01000000, OTHER_AT = 0x01100000, TABLE_AT = 0x01200000;
// The last bytes of console main memory: a file there has no room to spare.
constexpr u32 MAIN_END = 0x02000000;

// Copies the raw bytes of a file into console memory and returns the address as the type asked
// for. Nothing behind the copy is cleared, so what an earlier, longer file left there stays. The
// console windows must be set up first, which Package::SetUp asserts.
template <class T = void>
T *place(u32 at, const std::string &bytes) {
  // The length comes from the string's size because the files are binary and hold zero bytes.
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return (T *)zt::bytes_at(at);
}

// Placed so that it ends where main memory ends.
void *place_at_end(const std::string &bytes) { return place(MAIN_END - (u32)bytes.size(), bytes); }

// GoogleTest builds a new fixture object for each test, so pkg starts from tiMRPackageInit each
// time. Console memory is shared and not cleared here, so a test has to place the files it reads.
struct Package : testing::Test {
  TiMRPackage pkg;
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes to console
    // addresses when the windows could not be set up.
    ASSERT_TRUE(zt::console_windows());
    tiMRPackageInit(&pkg);
  }
};

// Describes an animation that puts entries in the joint, group-2, face, dynamics, visibility and
// group-3 streams, so that the checks and the version tests have more than an empty stream to
// walk.
zt::ZacDesc every_track() {
  zt::ZacDesc d;
  zt::ZacBlock j;
  // Nine bits for the nine curves that the loop appends, one curve to a set bit.
  j.mask = 0x1FF;
  for (int ch = 0; ch < 9; ++ch)
    j.curves.push_back({{0, 0, (float)ch}, {2, 5, 1, 0.3f}, {3, 8, 2, 0.1f, 0.2f}, {5, 10, 3, 0.4f, 0.5f}});
  // An empty block between two full ones: a joint without curves must not upset the reading of the
  // joint after it.
  d.joints = {j, {}, j};
  d.group2 = {j};
  d.faces = {{}};
  zt::ZacBlock dyn = j;
  dyn.weight = 0.5f;
  d.dynamics = {dyn};
  d.visibility = {{{{0, 1}, {5, 0}}}};
  d.group3 = {j};
  return d;
}

TEST_F(Package, InitialisationDefaults) {
  EXPECT_EQ(pkg.solverPasses, 1);
  EXPECT_EQ(pkg.aimJoint, 29);
  EXPECT_FLOAT_EQ(pkg.stateA.speed, 1);
  EXPECT_FLOAT_EQ(pkg.stateB.speed, 1);
  EXPECT_FLOAT_EQ(pkg.rootScale[2], 1);
  EXPECT_EQ(pkg.pAnimData, nullptr);
  EXPECT_EQ(pkg.dynamics, nullptr);
  tiMRPackageSetVectorUniform(&pkg, 2.5f);
  EXPECT_FLOAT_EQ(pkg.rootScale[1], 2.5f);
  // The capture starts just before the two calls with null. Both must report on stdout and return,
  // or the checks on the captured text would not be reached.
  zt::StdoutCapture out;
  tiMRPackageInit(nullptr);
  tiMRStateSetSpeed(nullptr, 1);
  const std::string o = out.take();
  EXPECT_NE(o.find("ASSERTION <TiMRPackage, "), std::string::npos);
  EXPECT_NE(o.find(":: pState"), std::string::npos);
}

TEST_F(Package, AnimationsBindWithTheirRangeAndABackwardOneIsIgnored) {
  zt::ZacDesc a = every_track(), back;
  // The fractions tell truncation from rounding: 2.9 becomes rangeStart 2, where rounding would
  // give 3, and 30.5 becomes rangeEnd 30.
  a.start = 2.9f;
  a.end = 30.5f;
  back.start = 10;
  back.end = 5;
  const void *anim = place(FILE_AT, zt::zac_file(a));
  tiMRPackageSetAnimData(&pkg, anim);
  EXPECT_EQ(pkg.pAnimData, anim);
  EXPECT_EQ(pkg.stateA.rangeStart, 2);
  EXPECT_EQ(pkg.stateA.rangeEnd, 30);
  // The backward file goes to OTHER_AT because the package still points at the one in FILE_AT. Its
  // range of 10 to 5 makes the call leave both pointer and range alone.
  tiMRPackageSetAnimData(&pkg, place(OTHER_AT, zt::zac_file(back)));
  EXPECT_EQ(pkg.pAnimData, anim) << "the previous animation stays";
  // The same file can serve both channels: bound as a face animation, its range goes to state B.
  tiMRPackageSetFaceAnimData(&pkg, anim);
  EXPECT_EQ(pkg.stateB.rangeEnd, 30);
  // Null is not treated like a refused file: it unbinds the animation instead of keeping the
  // previous one.
  tiMRPackageSetAnimData(&pkg, nullptr);
  EXPECT_EQ(pkg.pAnimData, nullptr);
}

TEST_F(Package, TableEntries) {
  zt::ZacDesc a, b, back;
  a.end = 12;
  b.start = 4;
  b.end = 8;
  back.start = 9;
  back.end = 1;
  // Entry 0 ends at 12, entry 1 runs from 4 to 8, and entry 2 is present but runs backwards from 9
  // to 1. Indices 0 to 2 are therefore inside the table, yet 2 cannot be selected.
  const u8 *table = place<u8>(TABLE_AT, zt::anim_table({zt::zac_file(a), zt::zac_file(b), zt::zac_file(back)}));
  tiMRPackageSetAnimTable(&pkg, table);
  ASSERT_EQ(pkg.animTable, table);
  tiMRPackageSelectAnimEntry(&pkg, 1);
  EXPECT_EQ(pkg.pAnimData, tiAnimTableEntry(table, 1));
  EXPECT_EQ(pkg.stateA.rangeStart, 4);
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_SELECTED, TI_STATE_SELECTED);
  const void *bound = pkg.pAnimData;
  // The flag raised by the good selection is cleared by hand, so that the refused one can be seen
  // not to raise it again.
  pkg.stateA.flags = 0;
  tiMRPackageSelectAnimEntry(&pkg, 3);  // beyond the table
  EXPECT_EQ(pkg.pAnimData, bound);
  EXPECT_EQ(pkg.stateA.flags, 0u);
  tiMRPackageSelectAnimEntry(&pkg, 2);  // end before start
  EXPECT_EQ(pkg.pAnimData, bound) << "the previous animation plays on";
  // Validity takes two things, an index inside the table and a range that runs forwards. Entry 2
  // fails on its range, 3 and -1 fail on the index.
  EXPECT_EQ(tiMRPackageIsAnimEntryValid(&pkg, 0), 1);
  EXPECT_EQ(tiMRPackageIsAnimEntryValid(&pkg, 2), 0);
  EXPECT_EQ(tiMRPackageIsAnimEntryValid(&pkg, 3), 0);
  EXPECT_EQ(tiMRPackageIsAnimEntryValid(&pkg, -1), 0);
  // A new package is needed because pkg already has the table. With entry 5 the pointer must stay
  // null, so the entry has to be judged before the table is stored.
  TiMRPackage other;
  tiMRPackageInit(&other);
  tiMRPackageSetAnimTableAndEntry(&other, table, 5);
  EXPECT_EQ(other.animTable, nullptr) << "an invalid entry changes nothing";
  tiMRPackageSetAnimTableAndEntry(&other, table, 0);
  EXPECT_EQ(other.animTable, table);
  EXPECT_EQ(other.stateA.rangeEnd, 12);
}

TEST_F(Package, TrackStreamsByVersion) {
  zt::ZacDesc cur = every_track(), old = every_track();
  old.version = 1.3f;
  ZacTracks t;
  EXPECT_TRUE(zacHeaderTracks(place<ZacHeader>(FILE_AT, zt::zac_file(cur)), &t));
  EXPECT_EQ(t.count[ZAC_VISIBILITY], 1u);
  EXPECT_EQ(t.count[ZAC_GROUP3], 1u);
  EXPECT_EQ(t.offset[ZAC_JOINT], 72u);
  // False means an older layout, not a failure: the tracks are still filled in, with the joint
  // stream's offset read from byte 48 instead of 72, and tiZacCheck accepts the file below.
  EXPECT_FALSE(zacHeaderTracks(place<ZacHeader>(OTHER_AT, zt::zac_file(old)), &t));
  EXPECT_EQ(t.offset[ZAC_JOINT], 48u);
  // t still held a count of 1 from the current file, and the old description lists a group-3 block
  // too, so the 0 must have been written by this call.
  EXPECT_EQ(t.count[ZAC_GROUP3], 0u) << "no group-3 tracks before 1.4";
  EXPECT_TRUE(tiZacCheck(zt::bytes_at(OTHER_AT)));
}

TEST_F(Package, DynamicsNodesAreFilledFromTheHierarchy) {
  zt::ZhrDesc d;
  void *hrc = place(FILE_AT, zt::zhr_file(d));
  tiMRPackageSetHrcData(&pkg, hrc);
  ASSERT_EQ(pkg.pHrcData, hrc);
  TiDynamicsNode nodes[2];
  // Zeroed first, so the values checked below can have come only from the fill.
  memset(nodes, 0, sizeof nodes);
  tiMRPackageFillNodes(&pkg, nodes);
  const u32 first = d.joints + d.faces;  // the first dynamics node
  // A node's rest translation in x equals its node number. Dynamics nodes follow the joints and
  // faces, so the first one shows joints + faces and the second one more, here read from its
  // velocity.
  EXPECT_FLOAT_EQ(nodes[0].position[0], (float)first);
  EXPECT_FLOAT_EQ(nodes[1].velocity[0], (float)first + 1);
  EXPECT_FLOAT_EQ(nodes[1].gust, 1.0f);
  // The node keeps a pointer into the hierarchy file, 176 bytes after the first dynamics record,
  // so the file must stay in place while the nodes are in use.
  EXPECT_EQ(nodes[1].record, (const u8 *)hrc + ((const ZhrHeader *)hrc)->dynamicsOffset + 176);
}

// Each file's writer output cut short by one byte at the end of main
// memory, and single header words made wrong: refused, the package kept.
TEST_F(Package, EveryFileIsCheckedAgainstItsReachBeforeItIsBound) {
  zt::StderrCapture err;
  const std::string hrc = zt::zhr_file(zt::ZhrDesc{}), zac = zt::zac_file(every_track()),
                    table = zt::anim_table({zt::zac_file(every_track())}),
                    epf = zt::epf_file(1.1f, {{1, 2, {0, 0, 0}, {0, 0, 0}}});
  void *good_hrc = place(FILE_AT, hrc);
  tiMRPackageSetHrcData(&pkg, good_hrc);
  ASSERT_EQ(pkg.pHrcData, good_hrc);
  // Each case overwrites one 32-bit word, at byte offset at, in an otherwise good file. Some words
  // point out of reach. Others stay in reach but land on other data, such as offset 16 inside the
  // header, which a plain bounds test would let through. 0xFFFFFFF0 is close enough to 2^32 that
  // adding 16 in 32 bits gives 0.
  static const struct {
    const char *what;
    int file;  // 0 hrc, 1 zac, 2 table, 3 epf
    u32 at, word;
  } cases[] = {
      {"nodes past the cap", 0, 12, 100000},
      {"node counts past the total", 0, 16, 40},
      {"face records far away", 0, 48, 0x01F00000},
      {"locators far away", 0, 56, 0xFFFFFFF0},
      {"face records over the header", 0, 48, 16},
      {"locators over the face records", 0, 56, 240 + 80 * 2 + 16},
      {"too many joint tracks", 1, 16, 100000},
      {"joint stream outside", 1, 48, 0x7FFFFFFF},
      {"joint stream at 0", 1, 48, 0},
      {"table entries past the cap", 2, 8, 5000},
      {"an entry outside", 2, 12, 0x40000000},
      {"points past the end", 3, 8, 1000},
  };
  // The order must match the numbers in the file column above and in the two chains of checks
  // below.
  const std::string *files[] = {&hrc, &zac, &table, &epf};
  for (const auto &c : cases) {
    // A copy, so that one case's wrong word does not carry over to the next.
    std::string bytes = *files[c.file];
    zt::put_u32(bytes, c.at, c.word);
    void *p = place_at_end(bytes);
    const bool ok = c.file == 0 ? tiZhrCheck(p) : c.file == 1 ? tiZacCheck(p) : c.file == 2 ? tiAnimTableCheck(p)
                                                                                             : tiEpfCheck(p);
    EXPECT_FALSE(ok) << c.what;
  }
  // Whole files at the end of memory pass; one byte less does not.
  for (int f = 0; f < 4; ++f) {
    const std::string &bytes = *files[f];
    auto check = [&](void *p) {
      return f == 0 ? tiZhrCheck(p) : f == 1 ? tiZacCheck(p) : f == 2 ? tiAnimTableCheck(p) : tiEpfCheck(p);
    };
    // The writers pad to 16; the last real byte is what must fit.
    size_t used = bytes.size();
    while (used > 0 && bytes[used - 1] == 0) --used;
    EXPECT_TRUE(check(place_at_end(bytes))) << f;
    // Cuts off the last non-zero byte and rounds down to a multiple of four, which keeps the
    // file's start on a word boundary. With used = 1000 the length is 999 & ~3 = 996.
    EXPECT_FALSE(check(place_at_end(bytes.substr(0, (used - 1) & ~size_t(3))))) << f;
  }
  std::string bad = hrc;
  // The word that the first case sets far too high is here too low: 2 is fewer than the nodes the
  // file describes.
  zt::put_u32(bad, 12, 2);
  tiMRPackageSetHrcData(&pkg, place(OTHER_AT, bad));
  EXPECT_EQ(pkg.pHrcData, good_hrc) << "a refused hierarchy is not bound";
  // The address in the message is OTHER_AT, so the text cannot come from the cases above, which
  // were placed against MAIN_END.
  EXPECT_NE(err.take().find("motion: the hierarchy at 0x01100000 is refused"), std::string::npos);
  // Outside console main memory nothing is read.
  alignas(16) static u8 host[256];
  // The bytes are those of a good hierarchy, so the refusal is due to where they lie. The copy
  // takes 256 bytes from hrc, which must be at least that long.
  memcpy(host, hrc.data(), sizeof host);
  EXPECT_FALSE(tiZhrCheck(host));
}

// A package with a body animation from 0 to 10 already bound, at time scale 1 and the initial
// speed of 1.
struct Advance : Package {
  void SetUp() override {
    Package::SetUp();
    // The studio camera outlives the test, and one test below leaves its time scale at 2, so it is
    // set again here.
    zglStudioGetCamera2(0)->timeScale = 1.0f;
    zt::ZacDesc d;
    d.start = 0;
    d.end = 10;
    tiMRPackageSetAnimData(&pkg, place(FILE_AT, zt::zac_file(d)));
    ASSERT_NE(pkg.pAnimData, nullptr);
  }
};

TEST_F(Advance, WrappedAdvanceSetsDoneOnTheUpdateThatWraps) {
  pkg.stateA.speed = 0.5f;
  // 9.8 + 0.5 = 10.3 passes the end at 10. The position goes to the start itself, and the 0.3 left
  // over is dropped.
  pkg.stateA.position = 9.8f;
  pkg.stateA.flags = TI_STATE_BLENDING;
  tiMRPackageAdvanceAnim(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 0.0f);
  // The whole flag word is compared, which shows that the blending flag went as the done flag
  // came.
  EXPECT_EQ(pkg.stateA.flags, TI_STATE_DONE) << "the wrap ends the blend";
  tiMRPackageAdvanceAnim(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 0.5f);
  // The done flag lasts for one update, so a caller has to look at it before the next advance.
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_DONE, 0u);
  // Backwards past the start: to the end.
  pkg.stateA.speed = -0.5f;
  pkg.stateA.position = 0.2f;
  tiMRPackageAdvanceAnim(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 10.0f);
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_DONE, TI_STATE_DONE);
  // The studio's time scale scales the step.
  zglStudioGetCamera2(0)->timeScale = 2.0f;
  pkg.stateA.speed = 1.0f;
  pkg.stateA.position = 3.0f;
  // Speed 1 times scale 2 moves the position from 3 to 5.
  tiMRPackageAdvanceAnim(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 5.0f);
}

TEST_F(Advance, UnwrappedAdvanceRunsOnPastTheEnd) {
  pkg.stateA.speed = 0.5f;
  pkg.stateA.position = 9.8f;
  tiMRPackageAdvanceAnimUnwrapped(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 10.3f);
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_DONE, TI_STATE_DONE);
  tiMRPackageAdvanceAnimUnwrapped(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 10.8f);
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_DONE, TI_STATE_DONE) << "every update past the end";
  // The face channel runs on state B against its own animation.
  tiMRPackageSetFaceAnimData(&pkg, pkg.pAnimData);
  pkg.stateB.position = 9.5f;
  // State B still has its initial speed of 1: 9.5 + 1 = 10.5 passes 10 and wraps to 0.
  tiMRPackageAdvanceFaceAnim(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateB.position, 0.0f);
  EXPECT_EQ(pkg.stateB.flags & TI_STATE_DONE, TI_STATE_DONE);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 10.8f) << "the body channel is not touched";
}

TEST_F(Advance, PartsAnimationWrapsOnItsOwnFrames) {
  std::string pam(16, '\0');
  // The first and last frame are 16-bit words at bytes 8 and 10. From 5.5 a step of 1 gives 6.5,
  // past 6, so the position returns to 2 and not to 0. Under the fixture's own range of 0 to 10 it
  // would not wrap.
  zt::put_u16(pam, 8, 2);
  zt::put_u16(pam, 10, 6);
  tiMRPackageSetAnimData(&pkg, nullptr);
  tiMRPackageSetClampRange(&pkg, place(OTHER_AT, pam));
  ASSERT_NE(pkg.pPamData, nullptr);
  pkg.stateA.position = 5.5f;
  tiMRPackageAdvanceAnim(&pkg);
  EXPECT_FLOAT_EQ(pkg.stateA.position, 2.0f);
  EXPECT_EQ(pkg.stateA.flags & TI_STATE_DONE, TI_STATE_DONE);
}

TEST_F(Package, NodePointsByPositionAndByIdentifier) {
  alignas(16) static f32 globals[13][4][4];
  memset(globals, 0, sizeof globals);
  for (int n = 0; n < 13; ++n) {
    for (int i = 0; i < 4; ++i) globals[n][i][i] = 1.0f;
    globals[n][3][0] = 100.0f * (float)n;  // node n translates by 100 n in x
  }
  zt::ZhrDesc d;
  tiMRPackageSetHrcData(&pkg, place(FILE_AT, zt::zhr_file(d)));
  tiMRPackageSetGlobalMat(&pkg, globals);
  // Each record holds an identifier, a node and a position. The identifiers are out of order, so a
  // search by identifier and a lookup by index part ways: in version 1.1 identifier 9 finds the
  // second record, x 2 on node 2, hence 202, and 0 finds nothing although a record 0 exists.
  const std::vector<zt::EpfPoint> points = {{5, 1, {1, 0, 0}, {0, 0, 0}},
                                             {9, 2, {2, 0, 0}, {0, 0, 0}},
                                             {2, 3, {3, 0, 0}, {0, 0, 0}}};
  static const struct {
    float version;
    s32 point, useNode;
    s32 found;
    float x;
  } cases[] = {
      {1.0f, 2, 0, 1, 3},   // the third record
      {1.0f, 2, 1, 1, 303}, // through node 3
      {1.0f, 3, 0, 0, 0},   // past the list
      {1.1f, 2, 0, 1, 3},   // identifier 2 wherever it stands
      {1.1f, 9, 1, 1, 202},
      {1.1f, 0, 0, 0, 0},   // no such identifier
  };
  // Each file gets a place of its own, 0x1000 further on, so the table still bound is not
  // overwritten before the next one is accepted.
  u32 at = TABLE_AT;
  for (const auto &c : cases) {
    tiMRPackageSetEntryTableC(&pkg, place(at, zt::epf_file(c.version, points)));
    at += 0x1000;
    ASSERT_NE(pkg.pointData, nullptr);
    // Preset to -1, so the 1 expected in the last component must have been written by the call.
    f32 out[4] = {-1, -1, -1, -1};
    EXPECT_EQ(tiMRPackageGetNodePoint(&pkg, c.point, out, c.useNode), c.found) << c.version << " " << c.point;
    if (c.found) {
      EXPECT_FLOAT_EQ(out[0], c.x);
      EXPECT_FLOAT_EQ(out[3], 1.0f);
    }
  }
  // A point whose node lies past the hierarchy's node count is none.
  tiMRPackageSetEntryTableC(&pkg, place(at, zt::epf_file(1.1f, {{1, 400, {1, 0, 0}, {0, 0, 0}}})));
  f32 out[4];
  // The node number matters only when the point goes through that node's matrix. Node 400 fails
  // there, while the same record is still found without it.
  EXPECT_EQ(tiMRPackageGetNodePoint(&pkg, 1, out, 1), 0);
  EXPECT_EQ(tiMRPackageGetNodePoint(&pkg, 1, out, 0), 1);
}

TEST_F(Package, NodeMatricesTurnThenMoveInTheNodesFrame) {
  alignas(16) static f32 globals[13][4][4];
  memset(globals, 0, sizeof globals);
  for (int n = 0; n < 13; ++n) {
    for (int i = 0; i < 4; ++i) globals[n][i][i] = 1.0f;
    globals[n][3][1] = 10.0f * (float)n;
  }
  tiMRPackageSetHrcData(&pkg, place(FILE_AT, zt::zhr_file(zt::ZhrDesc{})));
  tiMRPackageSetGlobalMat(&pkg, globals);
  // A quarter turn about z carries (1, 0, 0) to (0, 1, 0), and node 2 adds 20 in y, which gives
  // 21. Without the node the y is 1.
  tiMRPackageSetEntryTableC(&pkg, place(TABLE_AT, zt::epf_file(1.1f, {{4, 2, {1, 0, 0}, {0, 0, 1.5707964f}}})));
  f32 m[4][4];
  ASSERT_EQ(tiMRPackageGetNodeMatrix(&pkg, 4, m, 1), 1);
  // The translation (1, 0, 0) goes through the turn about z, then node 2.
  EXPECT_NEAR(m[3][0], 0.0f, 1e-5f);
  EXPECT_NEAR(m[3][1], 21.0f, 1e-5f);
  EXPECT_NEAR(m[0][1], 1.0f, 1e-5f) << "x turned onto y";
  ASSERT_EQ(tiMRPackageGetNodeMatrix(&pkg, 4, m, 0), 1);
  EXPECT_NEAR(m[3][1], 1.0f, 1e-5f) << "from the unit matrix";
  EXPECT_EQ(tiMRPackageGetNodeMatrix(&pkg, 5, m, 1), 0);
}

// The update over a skeleton with a group-3 joint (node 4), a face node
// (5) and two dynamics nodes (6, 7): which solvers ran shows in the poses
// they leave.
struct Update : Package {
  // Static, so poses outlive a single update and a solver that did not run leaves the older pose
  // behind.
  alignas(16) static inline f32 local[16][4][4], global[16][4][4], place_mat[4][4];
  TiDynamicsNode nodes[2];
  u8 *hrc = nullptr;
  // Places and binds a hierarchy with the two animations; a version of 0 stands for no animation
  // on that channel. The hierarchy must be set before the nodes are filled, since their values
  // come from it.
  void bind(float hrc_version, float body, float face) {
    zt::ZhrDesc d;
    d.version = hrc_version;
    d.group3 = 1;
    hrc = place<u8>(FILE_AT, zt::zhr_file(d));
    tiMRPackageSetHrcData(&pkg, hrc);
    tiMRPackageSetLocalMat(&pkg, local);
    tiMRPackageSetGlobalMat(&pkg, global);
    tiMRPackageFillNodes(&pkg, nodes);
    memset(place_mat, 0, sizeof place_mat);
    for (int i = 0; i < 4; ++i) place_mat[i][i] = 1.0f;
    pkg.pPlaceMat = place_mat;
    zt::ZacDesc a;
    a.version = body;
    // The two empty blocks belong to roots 0 and 1, so the constant track (1, 2, 3) lands on node
    // 2.
    a.joints = {{}, {}, zt::zac_constant_block(0x7, {1, 2, 3})};
    a.group3 = {zt::zac_constant_block(0x7, {0, 0, 7})};
    a.dynamics = {zt::zac_constant_block(0, {}, 0, 0.25f)};
    tiMRPackageSetAnimData(&pkg, body ? place(OTHER_AT, zt::zac_file(a)) : nullptr);
    zt::ZacDesc f;
    f.version = face;
    f.faces = {zt::zac_constant_block(0x7, {0, 9, 0})};
    tiMRPackageSetFaceAnimData(&pkg, face ? place(TABLE_AT, zt::zac_file(f)) : nullptr);
  }
  // The update writes the follow weight into the first dynamics record of the hierarchy file
  // itself. bind places the file anew, which also discards the weight of the case before.
  f32 follow_weight() { return ti::fl(hrc + ((const ZhrHeader *)hrc)->dynamicsOffset, 44); }
};

TEST_F(Update, SolverPathsByVersion) {
  // The group-3 column alternates between the rest value 4 and the track's 7, so a pose left over
  // from the case before cannot pass. The last row expects a weight of 0.5 although its file says
  // 0.25: before 1.3 the weight is not taken from the track.
  static const struct {
    float body, face;
    f32 joint[3], group3[3], weight, face_at[3];
  } cases[] = {
      {0, 0, {2, 0, 0}, {4, 0, 0}, 0, {5, 0, 0}},           // no animations: rest poses
      {1.4f, 1.4f, {1, 2, 3}, {0, 0, 7}, 0.25f, {0, 9, 0}},  //
      {1.3f, 1.4f, {1, 2, 3}, {4, 0, 0}, 0.25f, {0, 9, 0}},  // old body: no group-3 tracks, weights read
      {1.4f, 1.3f, {1, 2, 3}, {0, 0, 7}, 0.25f, {0, 9, 0}},  // current body, old face
      {1.2f, 1.2f, {1, 2, 3}, {4, 0, 0}, 0.5f, {0, 9, 0}},   // before 1.3: half followed
  };
  for (const auto &c : cases) {
    tiMRPackageInit(&pkg);
    bind(2.4f, c.body, c.face);
    tiMRPackageUpdate(&pkg);
    const std::string what = std::to_string(c.body) + "/" + std::to_string(c.face);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(local[2][3][i], c.joint[i]) << what;
      EXPECT_FLOAT_EQ(local[4][3][i], c.group3[i]) << what;
      EXPECT_FLOAT_EQ(local[5][3][i], c.face_at[i]) << what;
    }
    EXPECT_FLOAT_EQ(follow_weight(), c.weight) << what;
  }
}

TEST_F(Update, PassesRunThenReturnToOne) {
  bind(2.4f, 1.4f, 0);
  // Each pass of the global solve decays a dropped aim by 20 %.
  pkg.aimJoint = 2;
  pkg.stateA.aimAngles[1] = 1.0f;
  // Three passes leave 0.8 * 0.8 * 0.8 = 0.512 of the angle. The count holds for one update and
  // then falls back to 1, so a caller who wants more passes must ask again each time.
  tiMRPackageSetSolverPasses(&pkg, 3);
  tiMRPackageUpdate(&pkg);
  EXPECT_NEAR(pkg.stateA.aimAngles[1], 0.512f, 1e-6f);
  EXPECT_EQ(pkg.solverPasses, 1);
  // With 0 the global solve is skipped; a single pass would have brought the angle down to 0.4096.
  tiMRPackageSetSolverPasses(&pkg, 0);
  tiMRPackageUpdate(&pkg);
  EXPECT_NEAR(pkg.stateA.aimAngles[1], 0.512f, 1e-6f) << "no pass at 0";
  EXPECT_EQ(pkg.solverPasses, 1);
  // The update clears the updated flag at its start and, with no scaled joint here, does not raise
  // it again. The done flag belongs to the advance functions and stays.
  pkg.stateA.flags = pkg.stateB.flags = TI_STATE_UPDATED | TI_STATE_DONE;
  tiMRPackageUpdate(&pkg);
  EXPECT_EQ(pkg.stateA.flags, TI_STATE_DONE);
  EXPECT_EQ(pkg.stateB.flags, TI_STATE_DONE);
}

TEST_F(Update, AnOldHierarchyIsReportedEveryUpdateAndStillSolved) {
  bind(2.2f, 1.4f, 0);
  zt::StdoutCapture out;
  tiMRPackageUpdate(&pkg);
  tiMRPackageUpdate(&pkg);
  const std::string o = out.take();
  // Two updates give two reports: the message is not held back after the first, and the update
  // goes on after it.
  EXPECT_EQ(zt::times_said(o, "pMRPackage->pHrcData->fileVersion >= CURRENT_ZHR_VERSION && \"illegal zhr version\""),
            2u)
      << o;
  // The rest pose has y 0, so a y of 2 can only come from the track.
  EXPECT_FLOAT_EQ(local[2][3][1], 2.0f) << "the joint still takes its track";
  EXPECT_FLOAT_EQ(global[2][3][0], 2.0f) << "after root 1 at (1, 0, 0)";
}

}  // namespace
