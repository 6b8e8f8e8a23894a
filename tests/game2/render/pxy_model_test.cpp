// The pxy model and txy texture formats as the renderer reads them: node
// lookup, the version rule, the once-only check of counts and tables
// against the block's span, scrambled blocks, and the table addresses a
// submission takes from the offsets.
#include "game2/render/pxy_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game2/engine/cd_read.h"
#include "game2/render/pxy.h"
#include "game2/engine/cd_fixture.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"

namespace {

using namespace zt;

// Tests that need several blocks step upwards from these bases. The two are 0x400000 bytes apart,
// which leaves room for the longest run here, sixteen models at steps of 0x10000.
constexpr u32 MODEL_AT = 0x01000000;
constexpr u32 TEXTURE_AT = 0x01400000;

// Copies the bytes as they are, with no check of room or content, so a damaged block arrives just
// as damaged. A second block at the same address overwrites the first, and pointers from the first
// call then see the new bytes.
PxyModel *place(const std::string &bytes, u32 at = MODEL_AT) {
  memcpy(bytes_at(at), bytes.data(), bytes.size());
  return (PxyModel *)bytes_at(at);
}
TxyBlock *place_texture(const std::string &bytes, u32 at = TEXTURE_AT) {
  memcpy(bytes_at(at), bytes.data(), bytes.size());
  return (TxyBlock *)bytes_at(at);
}

PxyModelDesc named_nodes() {
  PxyModelDesc d;
  // The last name is 34 letters long, to show that a long name is compared over its whole length:
  // the full string finds node 3 and "nnnn" finds nothing.
  d.nodes = {PxyNodeDesc{"root"}, PxyNodeDesc{"arm_L"}, PxyNodeDesc{"arm_R"}, PxyNodeDesc{std::string(34, 'n')}};
  return d;
}

class PxyFormat : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    // A block's verdict is kept after its first check. The tests place different models at the
    // same address, so the verdicts of the test before are dropped here.
    pxy_model_reset_for_tests();
  }
};

TEST_F(PxyFormat, NodesAreFoundByTheirExactName) {
  const PxyModel *m = place(pxy_model(named_nodes()));
  struct Case {
    const char *name;
    s32 index;
  };
  const std::string full(34, 'n');
  // Near misses in every direction: another case (arm_l), a name cut short (arm), one letter too
  // many (arm_L_), and the empty string.
  const Case cases[] = {{"root", 0}, {"arm_L", 1}, {"arm_R", 2}, {"arm_l", -1}, {"arm", -1},
                        {"arm_L_", -1}, {"", -1}, {full.c_str(), 3}, {"nnnn", -1}};
  for (const Case &c : cases) EXPECT_EQ(pxyFindEntryIndex(m, c.name), c.index) << c.name;
  EXPECT_EQ(pxyFindEntryIndex(m, nullptr), -1);
  EXPECT_EQ(pxyFindEntryIndex(nullptr, "root"), -1);
  // The node table is found from the block's start plus nodeOffset. With four nodes the valid
  // indices are 0 to 3, so 4 below is the first one refused.
  EXPECT_EQ(pxyGetEntry(m, 2), (PxyNode *)(bytes_at(MODEL_AT) + m->nodeOffset) + 2);
  EXPECT_STREQ(pxyGetEntry(m, 1)->name, "arm_L");
  EXPECT_EQ(pxyGetEntry(m, 4), nullptr);
  EXPECT_EQ(pxyGetEntry(m, -1), nullptr);
  EXPECT_EQ(pxyGetEntry(nullptr, 0), nullptr);

  PxyModelDesc none;
  none.nodes.clear();
  none.parts.clear();
  // Placed 0x10000 further on, so that it is a block of its own and `m` stays whole.
  const PxyModel *empty = place(pxy_model(none), MODEL_AT + 0x10000);
  EXPECT_EQ(pxyFindEntryIndex(empty, "root"), -1) << "no nodes";
  EXPECT_EQ(pxyGetEntry(empty, 0), nullptr);

  std::string wrong = pxy_model(named_nodes());
  wrong[0] = 'P';
  EXPECT_EQ(pxyFindEntryIndex(place(wrong, MODEL_AT + 0x20000), "root"), -1) << "wrong magic";
}

TEST_F(PxyFormat, TheVersionTimesTenTruncatedMustBePositive) {
  struct Case {
    f32 version;
    bool ok;
  };
  // 0.1 * 10 is 1 and passes, while 0.05 * 10 is 0.5, is cut to 0 and fails. The rule is therefore
  // stricter than a version above zero.
  const Case cases[] = {{1.0f, true}, {0.1f, true}, {0.05f, false}, {0.0f, false}, {-2.0f, false}, {3.5f, true}};
  u32 at = MODEL_AT;
  for (const Case &c : cases) {
    PxyModelDesc d;
    d.version = c.version;
    EXPECT_EQ(pxy_model_check(place(pxy_model(d), at)), c.ok) << c.version;
    // A new address for each case, so that no case is answered with the verdict kept for the one
    // before.
    at += 0x1000;
  }
}

TEST_F(PxyFormat, APartCountOfZeroIsAcceptedWithNoTables) {
  PxyModelDesc d;
  d.parts.clear();
  PxyModel *m = place(pxy_model(d));
  PxyModelTables t;
  // Success does not mean that every table is there: without parts, both the part table and the
  // ranges come back null while the nodes are still given. A caller must look at the count before
  // it reads the parts.
  ASSERT_TRUE(pxy_model_tables(m, &t));
  EXPECT_EQ(t.parts, nullptr);
  EXPECT_EQ(t.partRanges, nullptr);
  EXPECT_NE(t.nodes, nullptr);
}

TEST_F(PxyFormat, TablesAreTurnedIntoAddresses) {
  PxyModelDesc d = pxy_box_desc();
  // Joints and a track are added to the box so that the joint matrices and the track tables are
  // really in the block and their addresses can be compared.
  d.joints = 2;
  d.tracks = {PxyTrackDesc{0, 10, 0, 0, 0, {{0, 1, 0, 0}, {10, 2, 0, 0}}}};
  // pxy_model fills the layout with the byte offset of each table it wrote; an expected address is
  // the block's start plus that offset.
  PxyLayout l;
  PxyModel *m = place(pxy_model(d, &l));
  PxyModelTables t;
  ASSERT_TRUE(pxy_model_tables(m, &t));
  u8 *b = bytes_at(MODEL_AT);
  EXPECT_EQ((u8 *)t.parts, b + l.parts);
  EXPECT_EQ((u8 *)t.partRanges, b + l.part_ranges);
  EXPECT_EQ((u8 *)t.nodes, b + l.nodes);
  EXPECT_EQ((u8 *)t.nodeMatrices, b + l.node_matrices);
  EXPECT_EQ((u8 *)t.jointMatrices, b + l.joint_matrices);
  EXPECT_EQ((u8 *)t.defaultJointMatrices, b + l.default_joint_matrices);
  EXPECT_EQ((u8 *)t.geometry, b + l.geometry_table);
  EXPECT_EQ((u8 *)t.trackTable, b + l.track_table);
  EXPECT_EQ((u8 *)t.trackList, b + l.track_list);
  EXPECT_EQ(t.secondModel, nullptr);
  EXPECT_EQ(m->partCount, 6);
  EXPECT_EQ(t.partRanges->opaqueCount, 6);
  EXPECT_EQ(t.geometry[5].offset, l.geometry[5]);
  // The faces come in pairs along x, y and z, the positive side first, so part 3 is the second of
  // the y pair.
  EXPECT_EQ(t.parts[3].sphere[1], -1.0f) << "the -y face";
  EXPECT_EQ(t.trackTable->count, 1);
  // The track list holds offsets from the block's start, not addresses, even after the tables have
  // been resolved, so the block's address is added here.
  EXPECT_EQ(((PxyTrack *)(b + t.trackList[0]))->keyCount, 2);
}

// One fault poked into a sound model: refused, with its reason said once.
struct Fault {
  const char *what;
  std::function<void(std::string &, const PxyLayout &)> poke;
  const char *reason;
};

// A memcpy, because an offset into a string's bytes promises no alignment. The offset is not
// checked against the string's size.
void put32(std::string &b, u32 at, u32 v) { memcpy(&b[at], &v, 4); }
void put16(std::string &b, u32 at, u16 v) { memcpy(&b[at], &v, 2); }

TEST_F(PxyFormat, CountsPastTheirCapsAndTablesPastTheSpanAreRefused) {
  PxyModelDesc d = pxy_box_desc();
  d.tracks = {PxyTrackDesc{0, 10, 0, 0, 0, {{0, 1, 0, 0}}}};
  PxyLayout l;
  const std::string sound = pxy_model(d, &l);
  const u32 span = l.end;
  // The counts are meant to tell two checks apart. 4097 parts break the cap, whereas 4000 keep
  // within it and fail because the table leaves the span; likewise 2000 joints break their cap and
  // 900 only lack room for matrices. ~0u reads as -1. Node 1 is already out of range, and so is a
  // range of 7 in a model of 6 parts.
  const Fault faults[] = {
      {"too many parts", [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_PART_COUNT, 4097); }, "part count"},
      {"a negative part count", [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_PART_COUNT, ~0u); },
       "part count"},
      {"too many nodes", [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_NODE_COUNT, 5000); }, "node count"},
      {"too many joints", [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_JOINT_COUNT, 2000); },
       "joint count"},
      {"too many layers", [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_LAYERS, 1000); }, "layer count"},
      {"more parts than the span holds", [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_PART_COUNT, 4000); },
       "parts reach past"},
      {"parts offset past the span", [span](std::string &b, const PxyLayout &) { put32(b, PXY_AT_PARTS, span); },
       "parts reach past"},
      {"nodes offset past the span", [span](std::string &b, const PxyLayout &) { put32(b, PXY_AT_NODES, span - 16); },
       "nodes reach past"},
      {"a part's node out of range", [](std::string &b, const PxyLayout &l) { put16(b, l.parts + 96 + 0x10, 1); },
       "names no node"},
      {"a part's geometry record past the span",
       [](std::string &b, const PxyLayout &l) { put16(b, l.parts + 0x04, 0x7000); }, "geometry reaches past"},
      {"geometry data past the span",
       [](std::string &b, const PxyLayout &l) { put32(b, l.geometry_table + 4, 0x100000); }, "geometry reaches past"},
      {"ranges naming parts that are not there",
       [](std::string &b, const PxyLayout &l) { put32(b, l.part_ranges + 0x18, 7); }, "part ranges"},
      {"too many tracks", [](std::string &b, const PxyLayout &l) { put32(b, l.track_table + 4, 32); }, "track table"},
      {"a track's keys past the span",
       [](std::string &b, const PxyLayout &l) { put32(b, l.tracks[0], 100000); }, "a track reaches past"},
      {"joints without room for their matrices",
       [](std::string &b, const PxyLayout &) { put32(b, PXY_AT_JOINT_COUNT, 900); }, "joint matrices"},
  };
  u32 at = MODEL_AT;
  for (const Fault &f : faults) {
    // Every fault starts from a fresh copy of the sound model and gets its own address, so faults
    // do not add up and no verdict is reused.
    std::string b = sound;
    f.poke(b, l);
    PxyModel *m = place(b, at);
    zt::StderrCapture cap;
    EXPECT_FALSE(pxy_model_check(m)) << f.what;
    // Asked again on purpose: the answer must stay the same without a second message. The node
    // lookup below refuses the model too, and is held to the same single line.
    EXPECT_FALSE(pxy_model_check(m)) << f.what;
    EXPECT_EQ(pxyFindEntryIndex(m, "box"), -1) << f.what;
    const std::string said = cap.take();
    EXPECT_EQ(zt::occurrences(said, "pxy: the model \"BOX\" at"), 1u) << f.what << ": " << said;
    EXPECT_NE(said.find(f.reason), std::string::npos) << f.what << ": " << said;
    at += 0x10000;
  }
  // The unchanged model passes, so each refusal above comes from its poke.
  EXPECT_TRUE(pxy_model_check(place(sound, at))) << "the sound model itself";
}

TEST_F(PxyFormat, WithNoStatedSpanTheModelStaysInMainMemory) {
  PxyModelDesc d = pxy_box_desc();
  // Without a stated span the limit is the end of the 32 MB of main memory, 0x02000000, instead of
  // the block's own end.
  d.stated_span = false;
  std::string b = pxy_model(d);
  EXPECT_TRUE(pxy_model_check(place(b)));
  // Near the end of main memory the same offsets reach past it.
  const u32 near_end = 0x02000000 - 0x100;
  PxyLayout l;
  // Called again just to fill the layout, whose end is needed for the guard below: a model of
  // 0x100 bytes or fewer would fit before the limit and the case would prove nothing.
  pxy_model(d, &l);
  ASSERT_GT(l.end, 0x100u);
  // Only 0x100 bytes are left before the limit, so only the head is copied. Its offsets still
  // describe the whole model and so point past the end.
  std::string head = b.substr(0, 0x100);
  EXPECT_FALSE(pxy_model_check(place(head, near_end)));
}

TEST_F(PxyFormat, AScrambledModelIsRefusedWithItsLine) {
  PxyModelDesc d = pxy_box_desc();
  d.scrambled = true;
  PxyModel *m = place(pxy_model(d));
  zt::StderrCapture cap;
  EXPECT_FALSE(pxy_model_check(m));
  EXPECT_FALSE(pxy_model_check(m));
  EXPECT_EQ(pxyFindEntryIndex(m, "box"), -1);
  const std::string said = cap.take();
  EXPECT_EQ(zt::occurrences(said, "pxy: the model \"BOX\" at 0x01000000 is stored scrambled and no unscrambling "
                                  "routine is known: not drawn"),
            1u)
      << said;
  // A refusal leaves the block alone: the flag stays set, so the model is still known as scrambled
  // when it is met again.
  EXPECT_NE(m->flags & PXY_MODEL_SCRAMBLED, 0u) << "left as it was";
  EXPECT_EQ(pxyDescrambleHeader(place(pxy_box_model(), MODEL_AT + 0x10000)), 0) << "a plain model: nothing to do";
}

TEST_F(PxyFormat, TextureBlocksAreCheckedOnce) {
  TxyLayout l;
  TxyDesc two;
  // Two channels, the first with two images and the second with one, so the faults below can hit a
  // list that is not the first.
  two.channels = {{TxyImageDesc{}, TxyImageDesc{}}, {TxyImageDesc{}}};
  const std::string sound = txy_block(two, &l);
  EXPECT_TRUE(pxy_texture_check(place_texture(sound)));
  EXPECT_TRUE(pxy_texture_check(place_texture(txy_box_texture(), TEXTURE_AT + 0x10000)));

  struct Case {
    const char *what;
    u32 at, value;
    const char *reason;
  };
  // Each case overwrites one 32-bit word of a sound block: `at` is its byte offset, taken from the
  // layout where it lies inside a list.
  const Case cases[] = {
      {"too many channels", 4, 300, "channel count"},
      {"a list past the block", 16, 0x100000, "texture list"},
      {"an image count past the block", l.lists[0] + 20, 900, "texture list"},
      {"image data past the block", l.lists[1] + 32 + 20, 0x10000, "an image reaches"},
      {"a length shorter than its lists", 8, 48, "reaches past it"},
  };
  // The two sound blocks above use the first two steps of 0x10000, so the damaged ones start at
  // the third.
  u32 at = TEXTURE_AT + 0x20000;
  for (const Case &c : cases) {
    std::string b = sound;
    memcpy(&b[c.at], &c.value, 4);
    TxyBlock *t = place_texture(b, at);
    zt::StderrCapture cap;
    EXPECT_FALSE(pxy_texture_check(t)) << c.what;
    EXPECT_FALSE(pxy_texture_check(t)) << c.what;
    const std::string said = cap.take();
    EXPECT_EQ(zt::occurrences(said, "pxy: the texture block at"), 1u) << c.what << ": " << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << ": " << said;
    at += 0x10000;
  }

  TxyDesc scrambled;
  scrambled.scrambled = true;
  TxyBlock *s = place_texture(txy_block(scrambled), at);
  zt::StderrCapture cap;
  EXPECT_FALSE(pxy_texture_check(s));
  EXPECT_FALSE(pxy_texture_check(s));
  EXPECT_EQ(zt::occurrences(cap.take(), "is stored scrambled and no unscrambling routine is known: not used"), 1u);
  // An address 8 bytes off a quadword boundary is refused for its alignment, whatever lies there.
  EXPECT_FALSE(pxy_texture_check((TxyBlock *)bytes_at(TEXTURE_AT + 8))) << "unaligned";
  EXPECT_FALSE(pxy_texture_check(nullptr));
}

// The demo disc's box as the game reads it from ZORVANEL.00.
class PxyDemoDisc : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    // The reader is reset once the disc fixture is up, and in TearDown before the fixture goes
    // down: the reverse order, so the reader is never reset without its disc.
    zglCdReset();
    pxy_model_reset_for_tests();
  }
  void TearDown() override {
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  static s32 read(const char *name, u32 dest) {
    // The reader is given a local, writable copy of the path. The buffer takes 63 characters and a
    // longer path would be cut without a word.
    char path[64];
    snprintf(path, sizeof path, "%s", name);
    return zglCdReadFile(path, bytes_at(dest), 0, nullptr);
  }
};

TEST_F(PxyDemoDisc, TheBoxAndItsTextureAreReadAndAccepted) {
  ASSERT_GT(read(PXY_BOX_PATH, MODEL_AT), 0);
  PxyModel *m = (PxyModel *)bytes_at(MODEL_AT);
  ASSERT_TRUE(pxy_model_check(m));
  EXPECT_STREQ(m->name, "BOX");
  EXPECT_EQ(pxyFindEntryIndex(m, "box"), 0);
  PxyModelTables t;
  ASSERT_TRUE(pxy_model_tables(m, &t));
  ASSERT_EQ(m->partCount, 6);
  // Each face's VU1 data: its four corners on its own side, its own colour.
  for (int f = 0; f < 6; ++f) {
    // A part names a geometry record by index, and the record's offset counts from the start of
    // the model block, not from the geometry table.
    const u32 *w = (const u32 *)((const u8 *)m + t.geometry[t.parts[f].geometry].offset);
    EXPECT_EQ(w[2], 4u) << "four vertices, face " << f;
    const f32 *v = (const f32 *)(w + 6);  // vertex 0: position, colour, ST
    // Faces go in pairs per axis, positive side first: face 3 has axis 1 and an odd number, so its
    // vertex must lie at y = -1.
    const int axis = f / 2;
    EXPECT_EQ(v[axis], f % 2 ? -1.0f : 1.0f) << f;
    // The position fills the first four floats, so the colour starts at v[4]. Red is the low byte
    // of the packed colour and green the next.
    EXPECT_EQ((u32)v[4], BOX_FACE_COLOURS[f] & 0xFF) << f;
    EXPECT_EQ((u32)v[5], (BOX_FACE_COLOURS[f] >> 8) & 0xFF) << f;
  }
  ASSERT_GT(read(TXY_BOX_PATH, TEXTURE_AT), 0);
  // The record starts out cleared, so the pointer found in it afterwards can only come from
  // nmlModelSetTexture having accepted the block.
  pxyResetGlobals();
  nmlModelSetTexture((TxyBlock *)bytes_at(TEXTURE_AT));
  ASSERT_EQ(pxyState.record.pxyTxyBlock, (TxyBlock *)bytes_at(TEXTURE_AT));
  const TxyBlock *tex = pxyState.record.pxyTxyBlock;
  EXPECT_EQ(tex->channelCount, 1u);
  // The words right after the block's header are the offsets of the channels' lists, counted from
  // the block's start; the first image record follows the list's head.
  const u8 *list = (const u8 *)tex + ((const u32 *)(tex + 1))[0];
  const TxyImage &img = *(const TxyImage *)(list + TXY_LIST_HEAD);
  EXPECT_EQ(img.width, 8);
  // 64 pixels of 4 bytes are 256 bytes, or 16 quadwords, and the tag makes 17. The 16 bytes added
  // below step over that tag.
  EXPECT_EQ(img.qwc, 17u) << "the IMAGE tag and 64 pixels";
  const u32 *pixels = (const u32 *)((const u8 *)tex + img.data + 16);
  EXPECT_EQ(pixels[0], BOX_TEXTURE_COLOURS[0]);
  // In an image 8 pixels wide, pixel 7 ends the first row and lies in the upper right quadrant;
  // pixel 63 is the last one, in the lower right.
  EXPECT_EQ(pixels[7], BOX_TEXTURE_COLOURS[1]);
  EXPECT_EQ(pixels[63], BOX_TEXTURE_COLOURS[3]);
}

}  // namespace
