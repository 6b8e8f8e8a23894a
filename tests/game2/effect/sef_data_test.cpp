// Effect data lines: instances started at their frames, bursts at their
// intervals, endless and hidden instances, the particle ring, and effect
// data that points outside its file.
#include "game2/effect/sef_data.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game2/effect/effect_file.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_random.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/game2_effect.h"

namespace {

// The slot of srsRecordTable that load() fills and TearDown() empties, so that no later test finds
// a range pointing at bytes that are gone.
constexpr s32 kRecordSlot = SRS_RECORD_SLOT0;

// The lines run against scheduler record 0. SetUp() resets the state the tests share, a load()
// call describes the bytes, and sefInitEffectData() comes after that because it is handed a
// pointer into them. The tests then step the line with sefExecEffectData() and read back its
// slots, the counters and the particle ring.
struct EffectLines : testing::Test {
  void SetUp() override {
    sefNoiseInit();
    sevInitPtAllocator();
    sefClearLineDataRecords();
    std::memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
    std::memset(static_cast<void *>(&pcSefScheduler[0]), 0, sizeof pcSefScheduler[0]);
    record = &pcSefScheduler[0];
    // Has to follow the memset, which leaves index 0 here.
    record->mapperIndex = -1;
    sefCurrentRecord = record;
    sefPointTimeScale = 1.0f;
    sef_data_frame_begin();
  }
  void TearDown() override {
    srsRecordTable[kRecordSlot] = {};
    sefCurrentRecord = nullptr;
  }
  // The words as a loaded effect file's data: `bytes` at `at`.
  void load(const void *at, u32 bytes) {
    // Tag and start of data are the same address here; a test that needs the tag further inside
    // the file overwrites it after this call.
    record->loadTag = at;
    srsRecordTable[kRecordSlot] = {};
    srsRecordTable[kRecordSlot].data = (u8 *)at;
    srsRecordTable[kRecordSlot].bytes = bytes;
    srsRecordTable[kRecordSlot].room = bytes;
  }
  // Builds the words for the given instances and starts `line` on them. The bytes live in the
  // member `data` because srsRecordTable keeps a pointer to them, so `data` must not change while
  // the line runs.
  void load(const std::vector<zt::Game2EffectInstance> &instances, s32 startFrame) {
    u16 seq = 0;
    data = zt::game2_effect_lines(instances, &seq).bytes();
    load(data.data(), (u32)data.size());
    // `seq` counts 16-bit words, hence the doubling to reach the byte where the sequence begins.
    sefInitEffectData(&line, data.data() + seq * 2, startFrame);
  }
  EffectScheduler *record = nullptr;
  SefLine line = {};
  std::string data;
};

s32 live_instances() { return sef_data_instances_used(); }

TEST_F(EffectLines, InstancesStartOnTheirFramesAndBurstAtTheirIntervals) {
  // What one frame must show: the result of sefExecEffectData(), the instances in use after it,
  // and the particles emitted in that frame alone.
  struct Frame {
    s32 active, instances, emitted;
  };
  static const struct {
    const char *what;
    s16 startFrame;
    zt::Game2EffectInstance instance;
    u32 recordFlags;
    std::vector<Frame> frames;  // frames 0, 1, 2, ...
    // Whether SEF_FLAG_KEEP is set on the record once all the frames have run.
    bool keep;
  } cases[] = {
      {"a line starting at frame 10 does nothing before",
       10,
       {},
       0,
       {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0},
        {1, 1, 1}, {1, 1, 0}},
       false},
      {"a first entry of delay 1,024 ends the line", 0, {.delay = 1024}, 0, {{0, 0, 0}, {0, 0, 0}}, false},
      {"interval 5 bursts at ages 0, 5 and 10",
       0,
       {.end = 40, .per_burst = 2, .interval = 5, .life = 100},
       0,
       {{1, 1, 2}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 2}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0},
        {1, 1, 2}, {1, 1, 0}},
       false},
      {"a delayed instance waits for its delay after the start frame",
       2,
       {.delay = 3},
       0,
       {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}, {1, 1, 0}},
       false},
      {"a kept instance ends once its life and its particles are gone",
       0,
       {.end = 3, .keep = 1, .interval = 1, .life = 2},
       0,
       {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}},
       false},
      {"a killing instance ends with its life, its particles with it",
       0,
       {.end = 3, .interval = 1, .life = 2},
       0,
       {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
       false},
      {"a hidden record's instance emits nothing and lives on",
       0,
       {.end = 3, .keep = 1, .interval = 1},
       SEF_FLAG_HIDDEN,
       {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
       false},
      {"an endless instance gives the record its keep bit",
       0,
       {.end = 0, .interval = 0},
       0,
       {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
       true},
  };
  // Two cases differ only in `keep`. With end 3, interval 1 and life 2, both burst in frames 0, 1
  // and 2. The kept instance then waits for the particle born in frame 2 and the line reports 0 in
  // frame 5; the killing one is gone in frame 3.
  for (const auto &c : cases) {
    // The framework calls SetUp() once for the whole test, so each case calls it again to start
    // with fresh pools and a zeroed record.
    SetUp();
    // Set after SetUp(), which zeroes the record and would wipe the flags.
    record->flags = c.recordFlags;
    load({c.instance}, c.startFrame);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // Restarts the counters, which makes `emitted` a per-frame number: the interval 5 case
      // expects 2 in frame 0 and 0 in frame 1, not a running total.
      sef_data_frame_begin();
      const s32 active = sefExecEffectData(&line, (s32)f);
      EXPECT_EQ(active, c.frames[f].active) << c.what << ", frame " << f;
      EXPECT_EQ(live_instances(), c.frames[f].instances) << c.what << ", frame " << f;
      EXPECT_EQ(sefDataCounters.particlesEmitted, c.frames[f].emitted) << c.what << ", frame " << f;
    }
    EXPECT_EQ((record->flags & SEF_FLAG_KEEP) != 0, c.keep) << c.what;
    // Also runs on lines that have already ended, and must leave no instance in use either way.
    sefDestroyEffectData(&line);
    EXPECT_EQ(live_instances(), 0) << c.what;
  }
}

// 1,200 frames carry both instances past the last age of 1,015. The finite one ends at 1,500,
// beyond that cap, so it is held below its end and the line stays active throughout.
TEST_F(EffectLines, AnEndlessInstanceOutlivesTheAgeCapAndAFiniteOneIsHeld) {
  load({{.end = 0, .interval = 4, .life = 3}, {.end = 1500, .interval = 0}}, 0);
  // 2,000 is higher than an age can get, so the first late sample replaces it.
  f32 highest = 0.0f, lowestLate = 2000.0f;
  for (s32 f = 0; f < 1200; ++f) {
    // Stops the test on failure because the slots index the pool just below, and an ended instance
    // leaves -1 in its slot.
    ASSERT_EQ(sefExecEffectData(&line, f), 1) << "frame " << f;
    for (s32 slot : {0, 1}) {
      const f32 age = sefLineDataPool[line.slots[slot]].age;
      highest = std::max(highest, age);
      // Samples only after frame 1,100, when the climb from age 0 is over; earlier ages would hide
      // how far the held instance falls back.
      if (f > 1100 && slot == 1) lowestLate = std::min(lowestLate, age);
    }
  }
  EXPECT_LE(highest, SEF_INSTANCE_AGE_LAST) << "no instance ages past 1,015";
  EXPECT_GE(lowestLate, SEF_INSTANCE_AGE_HELD) << "the finite one goes back to 1,008, no lower";
  EXPECT_GE(sefLineDataPool[line.slots[0]].age, SEF_INSTANCE_AGE_LAST - 8.0f) << "wrapped back by twice its interval";
  // The endless one still bursts after the wrap.
  s32 bursts = 0;
  // Twenty frames at interval 4 give 5 bursts of one particle. This holds only if the wrap keeps
  // the phase, which a step back of 8, twice the interval, does.
  for (s32 f = 1200; f < 1220; ++f) {
    sef_data_frame_begin();
    sefExecEffectData(&line, f);
    bursts += sefDataCounters.particlesEmitted;
  }
  EXPECT_EQ(bursts, 5);
}

TEST_F(EffectLines, TheParticleRingHoldsOneLessThanItsSizeAndWraps) {
  // A fresh ring hands out its indices in order, 0 to 1,098. Index 1,099 stays in the ring as the
  // one entry that cannot be taken while nothing has been freed.
  for (s32 i = 0; i < SEF_PARTICLE_COUNT - 1; ++i) ASSERT_EQ(sevAllocPtAllocator(), i);
  EXPECT_EQ(sevAllocPtAllocator(), -1) << "1,099 live: the ring is full";
  // Loaded after the ring is drained, so the instance starts but its burst finds no particle.
  load({{.interval = 1}}, 0);
  sefExecEffectData(&line, 0);
  SefLineData *d = &sefLineDataPool[line.slots[0]];
  EXPECT_EQ(sefCreateParticle(d, -1), -1);
  EXPECT_GE(sefDataCounters.refusals, 2) << "the burst and the call above were refused";
  // Freed indices come back in the order they were put, across the wrap.
  sevFreePtAllocator(7);
  sevFreePtAllocator(3);
  sevFreePtAllocator(5000);  // not a particle: ignored
  // The freed 7 and 3 went into places 0 and 1. Taking place 1,099 gives 1099 and wraps, place 0
  // gives 7, and then the ring is full again although 3 is still queued: take stands at 1 and put
  // at 2.
  EXPECT_EQ(sevAllocPtAllocator(), 1099);
  EXPECT_EQ(sevAllocPtAllocator(), 7);
  EXPECT_EQ(sevAllocPtAllocator(), -1);
  EXPECT_EQ(_ptAlloc.take, 1);
  EXPECT_EQ(_ptAlloc.put, 2);
  sevInitPtAllocator();
  sevFreePtAllocator(9);
  EXPECT_EQ(_ptAlloc.put, 0) << "nothing taken: a put is ignored";
}

// The burst asks for 300 and gets 256. Only one frame runs and the life is 100, so no particle can
// have gone back to the ring before the destroy call.
TEST_F(EffectLines, AnInstanceKeepsAtMost256ParticlesAndFreesThemWhenItEnds) {
  load({{.end = 3, .per_burst = 300, .interval = 1, .life = 100}}, 0);
  sefExecEffectData(&line, 0);
  EXPECT_EQ(sefDataCounters.particlesEmitted, SEF_INSTANCE_PARTICLES);
  EXPECT_EQ(_ptAlloc.take, SEF_INSTANCE_PARTICLES);
  sefDestroyEffectData(&line);
  EXPECT_EQ(live_instances(), 0);
  EXPECT_EQ(_ptAlloc.put, SEF_INSTANCE_PARTICLES) << "every particle back in the ring";
}

TEST_F(EffectLines, KillChildrenEndsTheChildWithItsParent) {
  // Slot 1 emits from slot 0's particles; slot 0 has keep 0 (kill children).
  load({{.end = 2, .interval = 1, .life = 1}, {.end = 0, .parent = 0, .code = 16, .interval = 1, .life = 50}}, 0);
  sefExecEffectData(&line, 0);
  // Without these two checks a parent or child that never started would pass the test: the loop
  // would stop at once and slot 1 would hold -1 anyway.
  ASSERT_GE(line.slots[0], 0);
  ASSERT_GE(line.slots[1], 0);
  // Declared outside the loop because its final value tells whether the parent ended or the frames
  // ran out. The child is endless, so its end can only come from the parent.
  s32 f = 1;
  for (; f < 10 && line.slots[0] >= 0; ++f) sefExecEffectData(&line, f);
  EXPECT_LT(f, 10) << "the parent ended";
  EXPECT_EQ(line.slots[1], -1) << "and its child with it";
  EXPECT_EQ(live_instances(), 0);
}

// Uses no fixture, so it clears the request frames itself. The entries are registered after the
// rebuild, because a rebuild drops actors that no scheduler record refers to.
TEST(EffectData, SlotFlagsGoToTheSelectedActors) {
  sefRebuildEntryTable();
  static ZorvActor owner, second, third;
  std::memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
  sefRequestFrames.objects[SEF_SLOT_OWNER] = &owner;
  sefRequestFrames.objects[SEF_SLOT_SECOND] = &second;
  sefRequestFrames.objects[SEF_SLOT_ATTACHMENT] = &third;
  for (void *a : {(void *)&owner, (void *)&second, (void *)&third}) sefRegisterEntry(a, SEF_ENTRY_OTHER);
  // `select` is a bit mask: 1 is the owner, 2 the second actor, 4 the attachment, so 6 reaches the
  // last two. 0 acts like 1.
  static const struct {
    s32 select;
    bool owner, second, third;
  } cases[] = {{0, true, false, false}, {1, true, false, false}, {2, false, true, false}, {6, false, true, true}};
  for (const auto &c : cases) {
    sefResetEntryFlags();
    sefApplySlotFlags(c.select, 0x100, 1);
    EXPECT_EQ((sefGetEntryFlags(&owner) & 0x100) != 0, c.owner) << c.select;
    EXPECT_EQ((sefGetEntryFlags(&second) & 0x100) != 0, c.second) << c.select;
    EXPECT_EQ((sefGetEntryFlags(&third) & 0x100) != 0, c.third) << c.select;
    // The last argument 0 clears the bits that 1 sets, here for all three actors at once.
    sefApplySlotFlags(7, 0x100, 0);
    EXPECT_EQ(sefGetEntryFlags(&owner) & 0x100, 0u) << c.select;
  }
}

// The effect file ends where a protected page begins: a read past it
// faults the test.
struct GuardedFile {
  // Rounds the size up to whole pages and copies the bytes to their end, so that the last byte
  // touches the protected page. With 4,096-byte pages, a 100-byte file starts 3,996 bytes into the
  // mapping.
  explicit GuardedFile(const std::string &bytes) {
    page = (size_t)sysconf(_SC_PAGESIZE);
    size = (bytes.size() + page - 1) / page * page;
    base = (u8 *)mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    at = base + size - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    // The size is a multiple of the page, so this address is page-aligned as mprotect() requires.
    mprotect(base + size, page, PROT_NONE);
  }
  ~GuardedFile() { munmap(base, size + page); }
  size_t page, size;
  u8 *base, *at;
};

TEST_F(EffectLines, DataPointingPastItsFileIsRefusedOnceAndTheOtherLinesRunOn) {
  // Line 1: its second entry's line record lies past the file; the first
  // asks for 5,000 particles a burst.
  u16 seq = 0;
  const zt::EffectScriptData words =
      zt::game2_effect_lines({{.end = 20, .per_burst = 5000, .interval = 2}, {.delay = 1, .record_past_end = true}},
                             &seq);
  const std::string file = zt::effect_file({zt::effect_script("pe012_003", 1, words.bytes())}, false);
  GuardedFile g(file);
  // The tag lies 64 bytes into the file, after the chunk head. Offsets count from the tag, while
  // the permitted range is still the whole file.
  const u8 *tag = g.at + 64;
  load(g.at, (u32)file.size());
  // Must follow load(), which sets the tag to the start of the file.
  record->loadTag = tag;
  sefInitEffectData(&line, tag + seq * 2, 0);
  // Line 2: a sequence whose entries run into the protected page.
  SefLine cut = {};
  // Six bytes before the end leave three 16-bit words before the protected page.
  sefInitEffectData(&cut, g.at + file.size() - 6, 0);
  // The lines run 30 frames, and each message must still appear exactly once.
  zt::StderrCapture err;
  for (s32 f = 0; f < 30; ++f) {
    sefExecEffectData(&line, f);
    sefExecEffectData(&cut, f);
  }
  const std::string log = err.take();
  EXPECT_EQ(zt::occurrences(log, "a line record lies outside its effect file"), 1u) << log;
  EXPECT_EQ(zt::occurrences(log, "an instance sequence runs past its effect file"), 1u) << log;
  EXPECT_EQ(zt::occurrences(log, "asks 5000 particles a burst, more than its 256: clamped"), 1u) << log;
  EXPECT_LE(_ptAlloc.take, SEF_INSTANCE_PARTICLES);
  // The offset helper: the word itself, index -1 and the target are bounded.
  const u16 *words_at = (const u16 *)(g.at + file.size() - 2);
  EXPECT_EQ(sef_data_at(tag, words_at + 1, 0, 2), nullptr) << "the offset word lies past the file";
  const u16 before = 0x10;
  // Puts the same non-zero offset in front of the file and in front of the tag, so the two lookups
  // with index -1 differ only in whether their word lies inside the file.
  std::memcpy(g.at - 2, &before, 2);
  std::memcpy(g.at + 62, &before, 2);
  EXPECT_EQ(sef_data_at(g.at, g.at, -1, 2), nullptr) << "the word before lies before the file";
  EXPECT_NE(sef_data_at(tag, tag, -1, 2), nullptr) << "the word before, inside the file (the chunk head)";
  EXPECT_EQ(sef_data_at(tag, tag, -2, 2), nullptr);
  // Both lines are destroyed while the mapping exists; `g` unmaps it on leaving the test.
  sefDestroyEffectData(&line);
  sefDestroyEffectData(&cut);
}

// A texture frame's register word takes the picture's palette by the
// frame's palette id (from the default pack for ids with bit 8), loaded
// with it; a frame whose palette is missing keeps none.
TEST_F(EffectLines, ATextureFramesPictureTakesItsOwnPalette) {
  // The pack is global, so its contents are saved here and put back at the end.
  EffectImageMapper &pack = _imageMapper[0];
  const EffectImageMapper saved = pack;
  static const u8 pixels[64] = {}, colours[64] = {};
  pack = {};
  // Picture 1 at block 0x300. The table names it 0x101: id 1 plus bit 8, which selects this
  // default pack.
  pack.items[0] = {pixels, 64, 1, SV_ITEM_IMAGE, 1, 0, 0x300, 8, 64, 64, 64, 6, 6, nullptr};
  // Palette 2 at block 0x3C0, named 0x102 in the table. `colours` is a separate array from
  // `pixels`, so comparing pointers shows which one a frame took.
  pack.items[1] = {colours, 64, 1, SV_ITEM_PALETTE, 2, 0, 0x3C0, 8, 0, 16, 16, 4, 4, nullptr};
  // Two frames: picture 1 with palette 2, then picture 1 with palette 9
  // (none such); the end word.
  const u16 table[] = {0, 0, 0x101, 0x102, 0, 0, 4, 0, 0x101, 0x109, 0, 0, 1024, 0, 0, 0, 0, 0};
  SefLineData d = {};
  d.animation = reinterpret_cast<const u8 *>(table);
  ASSERT_EQ(sefAnalyzeAnim(&d), 2);
  // Expected palette block, palette load field and palette pointer for each frame. All are zero
  // for palette 9, though its picture still resolves.
  const struct {
    u32 cbp, cld;
    const void *clut;
  } want[] = {{0x3C0, 1, colours}, {0, 0, nullptr}};
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    // The register is kept as two 32-bit halves, low half first. Widening before the shift keeps
    // the upper half from being lost.
    const u64 tex0 = u64(d.frames[f].tex0[0]) | u64(d.frames[f].tex0[1]) << 32;
    EXPECT_EQ(tex0 & 0x3FFF, 0x300u) << "the picture's block";
    EXPECT_EQ(tex0 >> 20 & 0x3F, 0x13u) << "8-bit indexed";
    EXPECT_EQ(tex0 >> 37 & 0x3FFF, want[f].cbp);
    EXPECT_EQ(tex0 >> 51 & 0xF, 0u) << "32-bit palette entries";
    EXPECT_EQ(tex0 >> 61 & 7, want[f].cld);
    EXPECT_EQ(d.frames[f].clut, want[f].clut);
  }
  pack = saved;
}

}  // namespace
