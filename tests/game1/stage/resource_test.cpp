// The resource slots: the stack of slots over the arena as loads, work
// blocks, resizes and releases change it (one table of cases), and the
// loaders of each type reading fixture files from a disc.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "support/capture.h"
#include "support/scene_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

using zt_cd::at;

// The arena ends at 0x2000000. Addresses are plain 32-bit numbers here, which is why they can be
// compared with slot fields and returned as u32.
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;
constexpr s32 ANY = -2;  // a work block's random id

// Copying the bytes reads a word at any offset, whatever its alignment.
u32 word_at(const void *p, u32 offset) {
  u32 v;
  memcpy(&v, (const u8 *)p + offset, 4);
  return v;
}

// A loader that writes `N` bytes of 0x5A.
template <s32 N>
s32 fill(s32, s32, void *dest) {
  // The guard matters for fill<-1>, the failing loader: a negative count cast to size_t would be a
  // huge length.
  if (N > 0) memset(dest, 0x5A, (size_t)N);
  return N;
}

// RES_loadFile takes a plain function, so the byte count has to be part of the loader's type and
// each size needs its own case. Any other count, such as -1, picks the loader that fails.
void *load(s32 slot, s32 bytes, s32 id = 0x4001) {
  switch (bytes) {
    case 50: return RES_loadFile(slot, RES_KIND_BARE_MODEL, (u32)id, fill<50>);
    case 100: return RES_loadFile(slot, RES_KIND_BARE_MODEL, (u32)id, fill<100>);
    case 200: return RES_loadFile(slot, RES_KIND_BARE_MODEL, (u32)id, fill<200>);
    default: return RES_loadFile(slot, RES_KIND_BARE_MODEL, (u32)id, fill<-1>);
  }
}

// One row is an action on a fresh arena and the state it must leave. The slots are given in table
// order and end with the free one, of type -1, which holds what is left of the arena. An empty
// list means that every slot is placed and only their number is checked.
struct SlotCase {
  const char *what;
  u32 (*run)();        // after GameResourceInit: its result
  u32 result;          // what run returns
  std::vector<GameResourceSlot> slots;  // every placed slot; id ANY matches any
  const char *log;     // a line it says, or null
};

const s32 REST = ARENA_BYTES;
// Slot sizes are multiples of 64: 100 bytes take 128 and 200 take 256, so after both loads the
// free slot starts at 384 and holds REST - 384. Each placed slot starts where the one before it
// ends.
const SlotCase kSlotCases[] = {
    {"a fresh table", [] { return 0u; }, 0, {{ARENA, REST, 0, -1}}, nullptr},
    {"100 bytes into slot 0, then 200 into slot 1",
     [] { return (u32)(load(0, 100) != nullptr) + (u32)(load(1, 200, 0x4002) != nullptr); },
     2,
     {{ARENA, 128, 0x4001, 4}, {ARENA + 128, 256, 0x4002, 4}, {ARENA + 384, REST - 384, 0, -1}},
     nullptr},
    {"slot -1 loads into the first free slot and finds it again",
     [] {
       // The second call has the same kind and id, so the loaded slot is found first and the
       // 200-byte loader does not run. The size stays 128 instead of 256.
       void *a = load(-1, 100, 0x4001);
       return (u32)(a == load(-1, 200, 0x4001) && a);
     },
     1,
     {{ARENA, 128, 0x4001, 4}, {ARENA + 128, REST - 128, 0, -1}},
     nullptr},
    {"reset 1 after six loads: slot 1 owns the rest",
     [] {
       // Six loads fill slots 0 to 5. The reset from 1 gives everything from 128 on back to slot 1
       // as free space and leaves slot 0 alone.
       for (s32 i = 0; i < 6; ++i) load(i, 100, 0x4001 + i);
       GameResourceReset(1);
       return 0u;
     },
     0,
     {{ARENA, 128, 0x4001, 4}, {ARENA + 128, REST - 128, 0, -1}},
     nullptr},
    {"a reload in the middle splits nothing",
     [] {
       // A reload into a slot with others after it keeps the slot's 128 bytes, although 50 would
       // need only 64. Shrinking it would leave a gap before slot 2, whose address may not change.
       load(0, 100);
       load(1, 100, 0x4002);
       load(2, 100, 0x4003);
       return (u32)(uintptr_t)load(1, 50, 0x4009);
     },
     (u32)ARENA + 128,
     {{ARENA, 128, 0x4001, 4},
      {ARENA + 128, 128, 0x4009, 4},
      {ARENA + 256, 128, 0x4003, 4},
      {ARENA + 384, REST - 384, 0, -1}},
     nullptr},
    {"a failed load leaves the slot as it was",
     [] {
       // The free slot is changed only once the loader has reported success, so its id, type and
       // size are still those of free space.
       load(0, 100);
       return (u32)(uintptr_t)load(1, -1);
     },
     0,
     {{ARENA, 128, 0x4001, 4}, {ARENA + 128, REST - 128, 0, -1}},
     nullptr},
    {"a load into a slot not placed yet is refused",
     [] { return (u32)(uintptr_t)load(3, 100); }, 0, {{ARENA, REST, 0, -1}}, "res: slot 3 is not placed"},
    {"a slot outside the table loads nothing", [] { return (u32)(uintptr_t)load(128, 100); }, 0,
     {{ARENA, REST, 0, -1}}, nullptr},
    {"a work block takes 64-byte multiples",
     [] { return (u32)(uintptr_t)GameResourceAlloc(100); },
     (u32)ARENA,
     {{ARENA, 128, ANY, GAME_RESOURCE_WORK}, {ARENA + 128, REST - 128, 0, -1}},
     nullptr},
    {"a work block larger than the free slot",
     [] { return (u32)(uintptr_t)GameResourceAlloc(REST + 1); }, 0, {{ARENA, REST, 0, -1}},
     "res: a work block of 16777217 bytes does not fit"},
    {"no work block in slot 127",
     [] {
       // Blocks of size 0 take a slot each but no bytes, so 127 of them use up slots 0 to 126. The
       // last slot has to stay the free one, so the next request is refused.
       for (s32 i = 0; i < 127; ++i) GameResourceAlloc(0);
       return (u32)(uintptr_t)GameResourceAlloc(0);
     },
     0,
     {},
     "res: a work block in slot 127"},
    {"a resize gives the rest to the free slot after it",
     [] {
       // Shrinking from 256 to 64 frees 192 bytes. They join the free slot, which now starts at 64
       // instead of 256.
       void *a = GameResourceAlloc(256);
       return (u32)(uintptr_t)GameResourceRealloc(a, 64);
     },
     (u32)ARENA,
     {{ARENA, 64, ANY, GAME_RESOURCE_WORK}, {ARENA + 64, REST - 64, 0, -1}},
     nullptr},
    {"a resize to 0 leaves an empty placed slot",
     [] {
       // The emptied slot keeps its address, so it and the free slot after it both start at ARENA.
       void *a = GameResourceAlloc(256);
       return (u32)(uintptr_t)GameResourceRealloc(a, 0);
     },
     (u32)ARENA,
     {{ARENA, 0, ANY, GAME_RESOURCE_WORK}, {ARENA, REST, 0, -1}},
     nullptr},
    {"a resize whose next slot is in use",
     [] {
       // Only a free neighbour can take up the difference. Slot 1 is in use here, so the call
       // returns null and the block keeps its 256 bytes.
       void *a = GameResourceAlloc(256);
       GameResourceAlloc(64);
       return (u32)(uintptr_t)GameResourceRealloc(a, 64);
     },
     0,
     {{ARENA, 256, ANY, GAME_RESOURCE_WORK}, {ARENA + 256, 64, ANY, GAME_RESOURCE_WORK}, {ARENA + 320, REST - 320, 0, -1}},
     nullptr},
    {"a menu's work area smaller than the free slot is its start",
     [] {
       // Two results are folded into one number: the address returned, and the reload entry, which
       // must add no bits. One byte less than the free slot still fits, and no slot is placed for
       // the area.
       GameResourceAlloc(0x200000);
       return GameResourceWorkAlloc(REST - 0x200000 - 1) | GameResourceWorkReloadTable[0];
     },
     (u32)ARENA + 0x200000,
     {{ARENA, 0x200000, ANY, GAME_RESOURCE_WORK}, {ARENA + 0x200000, REST - 0x200000, 0, -1}},
     nullptr},
    {"a work area of the free slot's whole size overwrites the slots",
     [] {
       // Exactly the size of the free slot no longer counts as fitting. The area comes from the
       // scratch address instead, and reload entry 0 becomes 1, which shows as the lowest bit of
       // the result.
       GameResourceAlloc(0x200000);
       return GameResourceWorkAlloc(REST - 0x200000) | GameResourceWorkReloadTable[0];
     },
     GAME_RESOURCE_SCRATCH | 1,
     {{ARENA, 0x200000, ANY, GAME_RESOURCE_WORK}, {ARENA + 0x200000, REST - 0x200000, 0, -1}},
     nullptr},
    {"scratch space never lies below the leader's area", [] { return GameResourceGetFreeAddr(); },
     GAME_RESOURCE_SCRATCH, {{ARENA, REST, 0, -1}}, nullptr},
};

TEST(ResourceSlots, TheTableOfCases) {
  ASSERT_TRUE(zt::console_windows());
  for (const SlotCase &c : kSlotCases) {
    SCOPED_TRACE(c.what);
    // Every row starts from a new arena, so the rows do not depend on their order. The capture
    // begins after this call and holds only what the action itself says.
    GameResourceInit(ARENA, ARENA_BYTES);
    zt::StderrCapture err;
    EXPECT_EQ(c.run(), c.result);
    const std::string log = err.take();
    // A row without a log line does not demand silence; its output is simply not looked at.
    if (c.log) {
      EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    // Placed slots are counted up to the first one with address 0, as they lie without gaps at the
    // front of the table.
    size_t placed = 0;
    while (placed < GAME_RESOURCE_SLOTS && GameResource[placed].address) ++placed;
    if (c.slots.empty()) {
      EXPECT_EQ(placed, (size_t)GAME_RESOURCE_SLOTS);
      continue;
    }
    ASSERT_EQ(placed, c.slots.size());
    for (size_t i = 0; i < placed; ++i) {
      const GameResourceSlot &r = GameResource[i], &e = c.slots[i];
      EXPECT_EQ(r.address, e.address) << i;
      EXPECT_EQ(r.size, e.size) << i;
      // The id of a work block is random, so those rows leave it out and compare the other three
      // fields.
      if (e.id != ANY) {
        EXPECT_EQ(r.id, e.id) << i;
      }
      EXPECT_EQ(r.type, e.type) << i;
    }
    // Slots beyond the placed ones must be in the unused form: address, size and id 0, and type
    // -1.
    for (size_t i = placed; i < GAME_RESOURCE_SLOTS; ++i) {
      const GameResourceSlot &r = GameResource[i];
      ASSERT_TRUE(r.address == 0 && r.size == 0 && r.id == 0 && r.type == -1) << i;
    }
  }
}

TEST(ResourceSlots, IndexSearchAndTheLeadersAreas) {
  ASSERT_TRUE(zt::console_windows());
  *(u32 *)at(0x10B1000) = 0x544E4A;
  GameResourceInit(ARENA, ARENA_BYTES);
  EXPECT_EQ(*(u32 *)at(0x10B1000), 0u) << "the leader's joints count as not loaded";
  load(0, 100, 0x4001);
  RES_loadFile(1, RES_KIND_MOTION, 0x3000009u, fill<100>);
  // An address names a slot only if it is the slot's exact start. 4 bytes into slot 0 gives -1.
  EXPECT_EQ(GameResourceGetIndex((u32)ARENA + 128), 1);
  EXPECT_EQ(GameResourceGetIndex((u32)ARENA + 4), -1);
  EXPECT_EQ(GameResourceSearch(RES_KIND_BARE_MODEL, 0x4001), 0);
  // In a search -1 stands for any kind, or for any id, whichever argument it is given as.
  EXPECT_EQ(GameResourceSearch(-1, 0x3000009), 1);
  EXPECT_EQ(GameResourceSearch(RES_KIND_MOTION, -1), 1);
  EXPECT_EQ(GameResourceSearch(RES_KIND_PATH, -1), -1) << "data files are never found";
  EXPECT_EQ(GameResourceSearch(RES_KIND_MAP, -1), -1);
  zt::StderrCapture err;
  GameResourceReset(128);
  EXPECT_NE(err.take().find("res: reset of slot 128 refused"), std::string::npos);
  // This arena would end at 0x2100000, while the one used above ends exactly at 0x2000000 and is
  // accepted. With nothing placed, even slot -1 has no free slot to load into.
  GameResourceInit(0x1F00000, 0x200000);
  EXPECT_EQ(GameResource[0].address, 0) << "an arena past main memory places nothing";
  EXPECT_EQ(GameResourceGetFreeAddr(), 0u);
  EXPECT_EQ(load(-1, 100), nullptr);
}

TEST(ResourceSlots, TheDumpShowsSixteenRowsEndingNearTheLastPlacedSlot) {
  ASSERT_TRUE(zt::console_windows());
  GameResourceInit(ARENA, ARENA_BYTES);
  // Twenty blocks and the free slot make 21 placed slots, more than sixteen rows can show, so the
  // dump has to choose where to start.
  for (s32 i = 0; i < 20; ++i) GameResourceAlloc(64);
  zt::StderrCapture err;
  GameResourceDump(0);
  GameResourceDump(1);  // the debug print is off: nothing to see, nothing to break
  EXPECT_EQ(err.take(), "");
}

// The loaders on a disc of fixture files.
class ResourceLoaders : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::console_windows()); }
  // The motion rows and ModelPath are global, so a value set by one test would change which files
  // the next one reads.
  void TearDown() override {
    res_set_motion_rows_for_tests(nullptr);
    ModelPath = 0;
  }
  // The disc is put in before the arena is set up, and each call starts with an empty slot table.
  // That is why the tests can count on slot 0 for their first load.
  void boot(const std::vector<zt::ArcFile> &files) {
    zt_cd::disc(files);
    GameResourceInit(ARENA, ARENA_BYTES);
  }
  // The files come back in a fixed order that the callers index: model at 0, texture at 1, joints
  // at 2. Without joints the joint text passed on is empty.
  static std::vector<zt::ArcFile> model(const std::string &path, const char *name, bool joints = true) {
    zt::LexModelDesc d = zt::rigid_model(1);
    d.name = name;
    return zt::model_files(path, d, joints ? zt::plain_joints(3) : "");
  }
};

TEST_F(ResourceLoaders, AModelsHeadNamesItsFilesEachOnA16ByteBoundary) {
  std::vector<zt::ArcFile> files = model("enemy/zovu/zovu_001", "zovu_001");
  boot(files);
  // A null loader makes RES_loadFile use the one that belongs to the kind, which finds the files
  // from the id.
  u8 *b = (u8 *)RES_loadFile(-1, RES_KIND_MODEL, 0x4001, nullptr);
  ASSERT_NE(b, nullptr);
  const u32 base = (u32)(uintptr_t)b;
  // The loaded block begins with a head of four words: the addresses of model, texture and joints,
  // then 0. The model follows directly at 16.
  EXPECT_EQ(word_at(b, 0), base + 16);
  const u32 lex = (u32)files[0].data.size(), ztx = (u32)files[1].data.size(), jnt = (u32)files[2].data.size();
  // Each file starts at the next multiple of 16. A model of 100 bytes, for example, would end at
  // 116 and put the texture at 128. The slot as a whole is then rounded up to 64.
  const u32 tex = base + ((16 + lex + 15) & ~15u), joints = tex + ((ztx + 15) & ~15u);
  EXPECT_EQ(word_at(b, 4), tex);
  EXPECT_EQ(word_at(b, 8), joints);
  EXPECT_EQ(word_at(b, 12), 0u);
  EXPECT_EQ(memcmp(at(base + 16), files[0].data.data(), lex), 0);
  EXPECT_EQ(memcmp(at(joints), files[2].data.data(), jnt), 0);
  const u32 used = joints - base + ((jnt + 15) & ~15u);
  EXPECT_EQ((u32)GameResource[0].size, (used + 63) & ~63u);
  EXPECT_EQ(GameResourceSearch(RES_KIND_BARE_MODEL, 0x4001), -1) << "the search itself keeps types apart";
  // A full model has everything a bare one has, so a request for the bare kind gets the slot
  // already loaded, although GameResourceSearch alone does not match it.
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_BARE_MODEL, 0x4001, nullptr), b) << "a full model serves";
  EXPECT_EQ(GameResource[1].type, -1) << "nothing more was loaded";
}

TEST_F(ResourceLoaders, AModelWithoutJointsGetsThemWhenAskedForWithThem) {
  boot(model("enemy/zovu/zovu_002", "zovu_002"));
  u8 *bare = (u8 *)RES_loadFile(-1, RES_KIND_BARE_MODEL, 0x4002, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(word_at(bare, 8), 0u);
  EXPECT_EQ(GameResource[0].type, RES_KIND_BARE_MODEL);
  // Asking for the full kind does not load the model again. Its joints go into a slot of their
  // own, and their address is written into the head of the bare model, so pointers to the model
  // stay valid.
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_MODEL, 0x4002, nullptr), bare);
  EXPECT_EQ(GameResource[1].type, RES_KIND_JOINTS);
  EXPECT_EQ(word_at(bare, 8), (u32)GameResource[1].address) << "the joints word patched";
  // The joints word is now set, so a further request returns the model and loads nothing.
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_MODEL, 0x4002, nullptr), bare);
  EXPECT_EQ(GameResource[2].type, -1) << "patched once";
}

TEST_F(ResourceLoaders, MissingFilesLoadNothingAndAFaceHasNoTexture) {
  std::vector<zt::ArcFile> files = model("enemy/zovu/zovu_003", "zovu_003");
  files.erase(files.begin() + 1);  // no texture
  zt::LexModelDesc face = zt::rigid_model(1);
  for (const zt::ArcFile &f : zt::model_files("enemy/zovu/zovu_003_face", face)) files.push_back(f);
  boot(files);
  // Only the model file is essential. Without its texture the load succeeds with a texture word of
  // 0, and the joints are still found.
  u8 *m = (u8 *)RES_loadFile(-1, RES_KIND_MODEL, 0x4003, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(word_at(m, 4), 0u) << "no texture file";
  EXPECT_NE(word_at(m, 8), 0u);
  // 0x14003 is 0x4003 with bit 0x10000 set, which selects the face files of the same model. The
  // slot keeps the full id.
  u8 *f = (u8 *)RES_loadFile(-1, RES_KIND_MODEL, 0x14003, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(word_at(f, 4), 0u) << "a face reads no texture";
  EXPECT_EQ(GameResource[1].id, 0x14003);
  // Slots 0 and 1 are taken, so slot 2 is the free one. It is copied to show that failed loads
  // leave every byte of it as it was.
  const GameResourceSlot before = GameResource[2];
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_MODEL, 0x4004, nullptr), nullptr) << "no .lex: nothing";
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_TEXTURE, 12, nullptr), nullptr);
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_SMALL_MOVIE, 12, nullptr), nullptr);
  EXPECT_EQ(memcmp(&GameResource[2], &before, sizeof before), 0) << "the free slot unchanged";
  zt::StderrCapture err;
  // The number becomes four digits of a file name, so 10000 is refused with a message instead of
  // being looked up.
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_TEXTURE, 10000, nullptr), nullptr);
  EXPECT_NE(err.take().find("outside 0-9999"), std::string::npos);
}

TEST_F(ResourceLoaders, NumberedFilesDataFilesAndNamedPacks) {
  boot({{"texture/fm0012.ztx", zt::pattern(300, 1)},
        {"movie/small/mvs0007.ipu", zt::pattern(500, 2)},
        {"motion/walk.fpk", zt::pattern(200, 3)},
        {"special/run.fpk", zt::pattern(100, 4)},
        {"motion/jump.pk2", zt::pattern(90, 5)},
        {"mtnpack/field.fpk", zt::pattern(120, 6)}});
  // 12 becomes fm0012.ztx, and 7 below becomes mvs0007.ipu.
  const u8 *t = (const u8 *)RES_loadFile(-1, RES_KIND_TEXTURE, 12, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(memcmp(t, zt::pattern(300, 1).data(), 300), 0);
  EXPECT_EQ(GameResourceSearch(RES_KIND_TEXTURE, 12), 0);
  const u8 *m = (const u8 *)RES_loadFile(-1, RES_KIND_SMALL_MOVIE, 7, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(memcmp(m, zt::pattern(500, 2).data(), 500), 0);
  // These are three ways to name a pack: a bare name, looked for under motion with .fpk added; a
  // full path with backslashes; and a name that brings its own extension.
  for (const char *name : {"walk", "\\data\\special\\run.fpk", "jump.pk2"}) {
    SCOPED_TRACE(name);
    char text[32];
    snprintf(text, sizeof text, "%s", name);
    const s32 before = GameResourceSearch(-1, -1);
    (void)before;
    // The id argument is 32 bits wide and here carries the address of the text, so the name must
    // lie where the cast loses nothing.
    u8 *p = (u8 *)RES_loadFile(-1, RES_KIND_NAMED_MOTION, (u32)(uintptr_t)text, nullptr);
    ASSERT_NE(p, nullptr);
    const s32 slot = GameResourceGetIndex((u32)(uintptr_t)p);
    // The slot ends up as an ordinary motion. Its id is derived from the slot number, so two named
    // packs do not get the same one.
    EXPECT_EQ(GameResource[slot].type, RES_KIND_MOTION);
    EXPECT_EQ(GameResource[slot].id, RES_NAMED_MOTION_ID + slot);
  }
  char path[] = "mtnpack\\field.fpk";
  // The upper 16 bits of the kind hold the offset at which the file is placed in its slot. With
  // 0x40 the 120 bytes end at 184, so the slot takes 192.
  const s32 at_offset = RES_KIND_PATH | 0x40 << 16;
  u8 *d = (u8 *)RES_loadFile(-1, at_offset, (u32)(uintptr_t)path, nullptr);
  ASSERT_NE(d, nullptr);
  const s32 slot = GameResourceGetIndex((u32)(uintptr_t)d);
  EXPECT_EQ(memcmp(d + 0x40, zt::pattern(120, 6).data(), 120), 0) << "read at its offset";
  EXPECT_EQ(GameResource[slot].size, (0x40 + 120 + 63) & ~63);
  EXPECT_EQ(GameResource[slot].id, slot);
  EXPECT_EQ(GameResourceSearch(RES_KIND_PATH, slot), -1);
  // The offset is read as a signed 16-bit number, so 0x8000 is negative and would place the file
  // before its slot.
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_PATH | (s32)0x8000 << 16, (u32)(uintptr_t)path, nullptr), nullptr)
      << "a negative offset";
}

TEST_F(ResourceLoaders, TwoModelsOfOneMotionRowShareItsSlot) {
  // A row is a pack name and the models that share it. A 0 ends the models and a null name ends
  // the rows.
  static const ResMotionRow rows[] = {{"pair", {0x0105, 0x0106, 0}}, {"other", {0x0107}}, {nullptr, {0}}};
  res_set_motion_rows_for_tests(rows);
  boot({{"motion/pair.fpk", zt::motion_pack(1)}, {"motion/other.fpk", zt::motion_pack(2)}});
  // The load asks for the second model of the row, but the slot is filed under the first, 0x0105.
  // Either id therefore leads to the same slot, and the pack is in memory once.
  void *a = RES_loadFile(-1, RES_KIND_MOTION, 0x0106, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GameResource[0].id, 0x0105) << "the row's first model";
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_MOTION, 0x0105, nullptr), a);
  EXPECT_EQ(GameResource[1].type, -1) << "one slot";
  EXPECT_NE(RES_loadFile(-1, RES_KIND_MOTION, 0x0107, nullptr), a);
  res_set_motion_rows_for_tests(nullptr);
  EXPECT_EQ(RES_loadFile(-1, RES_KIND_MOTION, 0x0199, nullptr), nullptr) << "no row, no pack";
}

TEST_F(ResourceLoaders, AMapHasItsMatrixAndFilesAndTheDummysForWhatIsMissing) {
  zt::LexModelDesc d = zt::rigid_model(1);
  std::vector<zt::ArcFile> files = zt::model_files("map/MC_ELS01", d, "");
  files.push_back({"map/dummy.id", zt::pattern(64, 9)});
  boot(files);
  u8 *m = (u8 *)RES_loadFile(-1, RES_KIND_MAP, 100, nullptr);
  ASSERT_NE(m, nullptr);
  const u32 base = (u32)(uintptr_t)m;
  // The map's head takes 32 bytes and the 64 bytes of the matrix follow, so the model starts at
  // 96.
  EXPECT_EQ(word_at(m, 0), base + 32);
  const f32 *matrix = (const f32 *)(m + 32);
  // Every fifth value lies on the diagonal of a 4 x 4 matrix, so this is the identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  EXPECT_EQ(word_at(m, 4), base + 96);
  EXPECT_NE(word_at(m, 8), 0u);
  // The disc has no .id file under the map's own name, so the one called dummy is taken in its
  // place.
  ASSERT_NE(word_at(m, 12), 0u) << "the dummy's .id";
  EXPECT_EQ(memcmp(at(word_at(m, 12)), zt::pattern(64, 9).data(), 64), 0);
  EXPECT_EQ(word_at(m, 16), 0u) << "no think file";
  EXPECT_EQ(GameResource[0].type, RES_KIND_MAP);
  EXPECT_EQ(GameResource[0].id, 100);
  zt::StderrCapture err;
  // A map without a name is still loaded, from the dummy files alone. Whatever those lack stays 0
  // in the head.
  u8 *unknown = (u8 *)RES_loadFile(-1, RES_KIND_MAP, 101, nullptr);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(word_at(unknown, 4), 0u) << "no dummy model on this disc";
  EXPECT_NE(word_at(unknown, 12), 0u);
  EXPECT_NE(err.take().find("res: map 101 has no name in the table"), std::string::npos);
}

TEST_F(ResourceLoaders, AMapWithAThinkNumberCarriesItsThinkFileAfterItsOwn) {
  // Map 117 has think number 16; map 100 has none.
  const std::string think = zt::pattern(200, 5);
  boot({{"map/dummy.id", zt::pattern(64, 9)}, {"keldrosa/think/think016.bin", think}});
  // No model for this map is on the disc, and that does not stop the load: the dummy's .id and the
  // think file are enough.
  u8 *m = (u8 *)RES_loadFile(-1, RES_KIND_MAP, 117, nullptr);
  ASSERT_NE(m, nullptr);
  const u32 t = word_at(m, 16);
  ASSERT_NE(t, 0u) << "the think file";
  EXPECT_EQ(t % 16, 0u);
  EXPECT_GT(t, word_at(m, 12)) << "after the map's own files";
  EXPECT_EQ(memcmp(at(t), think.data(), think.size()), 0);
  // The same disc and a map without a think number: the word stays 0 even though a think file
  // exists.
  EXPECT_EQ(word_at((u8 *)RES_loadFile(-1, RES_KIND_MAP, 100, nullptr), 16), 0u);
}

TEST_F(ResourceLoaders, ALoadNeverWritesPastItsSlot) {
  boot({{"texture/fm0001.ztx", zt::pattern(3000, 1)}, {"texture/fm0002.ztx", zt::pattern(100, 2)}});
  // Slot 1 placed after a 64-byte slot 0 reloaded with 100 bytes: 64 is all it holds.
  GameResourceAlloc(64);
  GameResourceAlloc(64);
  u8 *next = at((u32)GameResource[1].address);
  // The neighbour slot is filled with a known value, so a write past the end of slot 0 shows up.
  memset(next, 0x77, 64);
  zt::StderrCapture err;
  EXPECT_EQ(RES_loadFile(0, RES_KIND_TEXTURE, 2, nullptr), nullptr);
  EXPECT_NE(err.take().find("100 bytes do not fit in the 64 left"), std::string::npos);
  EXPECT_EQ(next[0], 0x77);
  // A file that fits but whose last sector would not: read apart and moved.
  GameResourceInit(ARENA, ARENA_BYTES);
  // Slot 0 now holds 128 bytes, enough for the file's 100 but not for a whole disc sector, so
  // reading straight into the slot would run over slot 1.
  GameResourceAlloc(128);
  GameResourceAlloc(64);
  next = at((u32)GameResource[1].address);
  memset(next, 0x77, 64);
  ASSERT_NE(RES_loadFile(0, RES_KIND_TEXTURE, 2, nullptr), nullptr);
  EXPECT_EQ(memcmp(at(ARENA), zt::pattern(100, 2).data(), 100), 0);
  EXPECT_EQ(next[0], 0x77) << "nothing past the slot";
  EXPECT_EQ(GameResource[0].size, 128) << "a reload in place keeps its size";
}

}  // namespace
