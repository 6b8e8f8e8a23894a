// The read engine on the second game's disc 1: synchronous and queued reads
// of plain and packed entries, the ring's order, bound and cancel, host
// files with their last sector filled, and a disc read that keeps failing.
#include "game2/engine/cd_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/engine/clock.h"
#include "common/engine/memory.h"
#include "game2/engine/cd_fixture.h"
#include "game2/field/resource.h"
#include "game2/menu/menu_bg.h"
#include "game2/menu/menu_models.h"
#include "game2/ui/font_obj.h"
#include "platform/console/adx.h"
#include "platform/core/core.h"
#include "platform/core/vsync.h"
#include "support/capture.h"

namespace {

constexpr u32 DEST = 0x00200000, DEST2 = 0x00300000;
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
std::string get(u32 a, size_t n) { return std::string((const char *)at(a), n); }

struct Event {
  s32 event, value, tag;
};
std::vector<Event> events;
void record(s32 event, s32 value, s32 tag) { events.push_back({event, value, tag}); }

std::string file_of(int archive, const std::string &path) {
  return zt::arc_file_data(zt::game2_archives(1)[archive].second, path);
}

class Game2CdRead : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    events.clear();
    memset(at(DEST), 0xEE, 0x4000);
    memset(at(DEST2), 0xEE, 0x4000);
  }
  void TearDown() override {
    zglCdReadCancel(0);
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  static s32 read(const char *name, u32 dest, s32 flags, ZglCdReadCallback cb = record) {
    char path[300];
    snprintf(path, sizeof path, "%s", name);
    return zglCdReadFile(path, at(dest), flags, cb);
  }
  // Frames of the service until the engine is idle; how many it took.
  static int frames_until_idle() {
    int n = 0;
    while (zglCdGetServicePending() != 0 && n < 1000) {
      zglCdControlThread();
      ++n;
    }
    return n;
  }
};

TEST_F(Game2CdRead, SynchronousReadsOfPlainAndPackedEntries) {
  const std::string plain = file_of(0, "SYSTEM.DAT");
  EXPECT_EQ(read("SYSTEM.DAT", DEST, 0), 2048);
  EXPECT_EQ(get(DEST, plain.size()), plain);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().event, 0);
  EXPECT_EQ(events[1].event, 1);
  EXPECT_EQ(events[1].value, 2048);
  EXPECT_EQ(events.back().event, 4);
  EXPECT_EQ(events.back().value, 0);
  EXPECT_EQ(zglCdGetServicePending(), 0);

  // Packed: read to the end of its room, unpacked in place.
  const std::string source = zt::pattern(5000, 204);  // what the fixture packed
  ASSERT_EQ(zt::arc_packed_file("x", source).data, file_of(0, "FOLDER/PACKED.BIN"));
  EXPECT_EQ(read("FOLDER/PACKED.BIN", DEST2, 0), 6144);
  EXPECT_TRUE(get(DEST2, 5000) == source);
  // Kept packed: the stored bytes as they are.
  EXPECT_EQ(read("FOLDER/PACKED.BIN", DEST, ZGL_READ_KEEP_PACKED), 6144);
  EXPECT_EQ(get(DEST, 4), std::string("ARX\0", 4));
}

TEST_F(Game2CdRead, QueuedReadsStartInTurnAndCountDown) {
  const std::string a = file_of(0, "FOLDER/SUB/NAME.EXT"), b = file_of(0, "FOLDER/SUB/NAME2.EXT");
  const std::string c = file_of(1, "BGM/A/ONE.ADX");
  EXPECT_EQ(read("FOLDER/SUB/NAME.EXT", DEST, ZGL_READ_QUEUED), (s32)a.size());
  EXPECT_EQ(read("FOLDER/SUB/NAME2.EXT", DEST2, ZGL_READ_QUEUED), 0);
  EXPECT_EQ(read("BGM/A/ONE.ADX", DEST2 + 0x2000, ZGL_READ_QUEUED), 0);
  EXPECT_EQ(zglCdQueuedCount(), 2u);
  // A synchronous read meanwhile is busy.
  EXPECT_EQ(read("SYSTEM.DAT", DEST2 + 0x3000, 0), ZGL_READ_BUSY);
  EXPECT_GE(frames_until_idle(), 3);
  std::vector<s32> done;
  for (const Event &e : events)
    if (e.event == 4) done.push_back(e.value);
  EXPECT_EQ(done, (std::vector<s32>{2, 1, 0}));
  EXPECT_EQ(get(DEST, a.size()), a);
  EXPECT_EQ(get(DEST2, b.size()), b);
  EXPECT_EQ(get(DEST2 + 0x2000, c.size()), c);
}

TEST_F(Game2CdRead, RingRefusesThe128thAndLongPaths) {
  ASSERT_GT(read("SYSTEM.DAT", DEST, ZGL_READ_QUEUED), 0);
  for (u32 i = 0; i < ZGL_CD_RING_SLOTS - 1; ++i) ASSERT_EQ(read("SYSTEM.DAT", DEST2, ZGL_READ_QUEUED), 0) << i;
  zt::StderrCapture cap;
  EXPECT_EQ(read("SYSTEM.DAT", DEST2, ZGL_READ_QUEUED), ZGL_READ_BUSY);
  EXPECT_NE(cap.take().find("reads wait already: SYSTEM.DAT refused"), std::string::npos);
  EXPECT_EQ(zglCdQueuedCount(), ZGL_CD_RING_SLOTS - 1);
  zglCdReadCancel(0);
  ASSERT_GT(read("SYSTEM.DAT", DEST, ZGL_READ_QUEUED), 0);
  const std::string longer(ZGL_CD_RING_PATH, 'a');
  EXPECT_EQ(read(longer.c_str(), DEST2, ZGL_READ_QUEUED), ZGL_READ_NOT_FOUND);
  EXPECT_EQ(zglCdQueuedCount(), 0u);
}

TEST_F(Game2CdRead, CancelEmptiesTheRingAndStopsTheRead) {
  ASSERT_GT(read("SYSTEM.DAT", DEST, ZGL_READ_QUEUED), 0);
  ASSERT_EQ(read("FOLDER/SUB/NAME2.EXT", DEST2, ZGL_READ_QUEUED), 0);
  zglCdReadCancel(1);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  EXPECT_EQ(zglCdQueuedCount(), 0u);
  zglCdControlThread();
  for (const Event &e : events) EXPECT_NE(e.event, 4);
  EXPECT_EQ(at(DEST2)[0], 0xEE);
}

// Each turn counts the clock's throttle down to 0, where the next clock
// read asks the drive again: its ten turns, then a fresh answer.
TEST_F(Game2CdRead, EachTurnCountsTheClocksThrottleDownSoTheDriveIsAskedAgain) {
  PresentTime[7] = 0x99;  // a stale answer: the year 2099
  ReadClockInterval = 2;
  zglCdControlThread();
  EXPECT_EQ(ReadClockInterval, 1);
  zglCdControlThread();
  EXPECT_EQ(ReadClockInterval, 0);
  zglCdControlThread();
  EXPECT_EQ(ReadClockInterval, 0) << "not below 0";
  sZglDate d{};
  zglClockRead(&d);
  EXPECT_EQ(ReadClockInterval, 10) << "the drive asked";
  EXPECT_NE(d.year, 2099) << "its answer taken, not the stale one";
}

TEST_F(Game2CdRead, HostFileFillsItsLastSector) {
  const char *name = "zorv_game2_one_byte.bin";
  FILE *f = fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  fputc(0x5A, f);
  fclose(f);
  std::string path = std::string("\\host0:") + name;
  EXPECT_EQ(read(path.c_str(), DEST, 0), 2048);
  unlink(name);
  EXPECT_EQ(at(DEST)[0], 0x5A);
  for (u32 i = 1; i < 2048; ++i) ASSERT_EQ(at(DEST)[i], (u8)(2048 - i)) << i;  // 0xFF, 0xFE, ...
  EXPECT_EQ(at(DEST)[2048], 0xEE);
  EXPECT_EQ(at(DEST)[1], 0xFF);
  EXPECT_EQ(at(DEST)[2], 0xFE);
}

// Each try waits for the next vertical blank (a ticker stands in for the
// device thread's): the tries are a frame apart.
std::vector<u32> failure_blanks;
void record_failure(s32 event, s32 value, s32 tag) {
  if (event == -2) failure_blanks.push_back(__atomic_load_n(&pc_vsync_count, __ATOMIC_RELAXED));
  record(event, value, tag);
}

TEST_F(Game2CdRead, DiscReadThatKeepsFailingGivesUpAfterTriesAFrameApart) {
  // The archive placed past the image's end: every read fails.
  ArcHeader[0].baseSector = 0x7FFFFF00;
  failure_blanks.clear();
  std::atomic<bool> ticking{true};
  std::thread ticker([&] {
    while (ticking) {
      pc_vsync_raise();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  zt::StderrCapture cap;
  const s32 r = read("SYSTEM.DAT", DEST, 0, record_failure);
  ticking = false;
  ticker.join();
  EXPECT_EQ(r, ZGL_READ_NOT_FOUND);
  const std::string log = cap.take();
  ASSERT_EQ(failure_blanks.size(), (size_t)ZGL_CD_READ_TRIES);
  for (size_t i = 1; i < failure_blanks.size(); ++i) EXPECT_GT(failure_blanks[i], failure_blanks[i - 1]) << i;
  EXPECT_NE(log.find("failed 8 times: given up"), std::string::npos) << log;
  EXPECT_EQ(zglCdGetServicePending(), 0);
}

TEST_F(Game2CdRead, MissingFileIsMinusOne) {
  EXPECT_EQ(read("NOWHERE.BIN", DEST, 0), ZGL_READ_NOT_FOUND);
  EXPECT_EQ(read("NOWHERE.BIN", DEST, ZGL_READ_QUEUED), ZGL_READ_NOT_FOUND);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  EXPECT_EQ(at(DEST)[0], 0xEE);
}

// Counted loads: each finished load goes to its kind's handler with the
// tag's low byte; an unknown kind only counts down; a null path or buffer
// reads nothing and counts nothing; the wait returns with every load in or
// skipped.
TEST_F(Game2CdRead, CountedLoadsGoToTheirKindsHandlers) {
  const u32 trace = pc_trace;
  pc_trace = 1;  // every stub note, not just the first
  zt::StderrCapture cap;
  struct Load {
    const char *path;
    u32 dest;
    s32 kind, slot;
    const char *note;
  };
  const Load loads[] = {
      {"SYSTEM.DAT", DEST, ZGL_LOAD_FONT_OBJECT, 2, nullptr},
      {"FOLDER/SUB/NAME2.EXT", DEST + 0x1000, ZGL_LOAD_BG_LAYER, 3, nullptr},
      {"FOLDER/PACKED.BIN", DEST2, ZGL_LOAD_SKILL_MODEL, 0x10A, nullptr},
      // No destination image is awaited: the decoder says so and decodes nothing.
      {"BGM/A/ONE.ADX", DEST + 0x2000, ZGL_LOAD_MENU_IMAGE, 2,
       "menu_models: a read with tag 2 is no destination image awaited: ignored\n"},
      {"SE/C/D/SE0001.VAG", DEST + 0x3000, 9, 1, nullptr},
  };
  zglCdPendingReadsClear();
  fontObjSlotState[2] = FONT_SLOT_LOADING;
  // Tag 3 is the middle layer's texture; tag 10 (0x10A's low byte) model 5's model file.
  const u8 middle = bg_layer_counter(1);
  menuSkillModelLoadTally[5] = 1;
  char none[] = "SYSTEM.DAT";
  EXPECT_EQ(zglCdReadFileAsync(nullptr, at(DEST), 1, 0), 0);
  EXPECT_EQ(zglCdReadFileAsync(none, nullptr, 1, 0), 0);
  char gone[] = "NOWHERE.BIN";
  EXPECT_EQ(zglCdReadFileAsync(gone, at(DEST), 1, 1), ZGL_READ_NOT_FOUND);  // idle: refused at once
  EXPECT_EQ(zglCdPendingReads, 0);
  for (const Load &l : loads) {
    char path[64];
    snprintf(path, sizeof path, "%s", l.path);
    EXPECT_GE(zglCdReadFileAsync(path, at(l.dest), l.kind, l.slot), 0) << l.path;
  }
  // Missing, behind the others: queued, then skipped; it counts down and
  // its loader is not told.
  char missing[] = "NOWHERE.BIN";
  EXPECT_EQ(zglCdReadFileAsync(missing, at(DEST), 1, 1), 0);
  EXPECT_EQ(zglCdPendingReads, 6);
  zglCdWaitIdle();
  pc_trace = trace;
  const std::string log = cap.take();
  EXPECT_EQ(zglCdPendingReads, 0);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  std::vector<std::string> notes;
  for (const Load &l : loads)
    if (l.note) notes.push_back(l.note);
  EXPECT_EQ(zt::missing_in_order(log, notes), "") << log;
  EXPECT_EQ(fontObjSlotState[2], FONT_SLOT_LOADED) << "the UI texture slot's read is in";
  EXPECT_EQ(bg_layer_counter(1), middle + 1) << "the middle layer counted its read";
  EXPECT_EQ(menuSkillModelLoadTally[5], 2) << "model 5 counted its file";
  menuSkillModelReset();
  fontObjSlotState[2] = FONT_SLOT_EMPTY;
  EXPECT_NE(log.find("zgl: the queued read of NOWHERE.BIN cannot start: skipped\n"), std::string::npos) << log;
  EXPECT_EQ(get(DEST, 600), file_of(0, "SYSTEM.DAT"));
  EXPECT_TRUE(get(DEST2, 5000) == zt::pattern(5000, 204)) << "unpacked";
  EXPECT_EQ(get(DEST + 0x3000, 902), file_of(1, "SE/C/D/SE0001.VAG"));
}

// The arena: borrowed from the resource arena when no start is given
// (0x288000 bytes for size 0), its places sector-aligned, a sub-buffer
// carved from it and rewound, and closing it tells the loaders and gives
// the block back.
TEST_F(Game2CdRead, ArenaAndSubBufferHandOutSectorsAndCloseTellsTheLoaders) {
  GameResourceInit(0x00900040, 0x300000);
  u8 *const start = (u8 *)zglCdArenaOpen(nullptr, 0);
  ASSERT_EQ(start, at(0x00900040));
  EXPECT_EQ(zglCdArenaGetStart(), start);
  EXPECT_EQ(zglCdSectorAlloc(1), at(0x00900800));
  EXPECT_EQ(zglCdSectorAlloc(2049), at(0x00901000));
  zglCdBufferAlloc(0x3000);
  u8 *const base = at(0x00902000);
  EXPECT_EQ(zglCdBufferReserve(100), base);
  EXPECT_EQ(zglCdBufferReserve(2048), base + 2048);
  EXPECT_EQ(zglCdBufferReserve(1), base + 4096);
  const u32 trace = pc_trace;
  pc_trace = 1;
  zt::StderrCapture cap;
  // UI texture slots 3 and 4 live in the sub-buffer, the others in the arena;
  // so do the menu's models 4-10, while models 0-3 and the background
  // layers live in the arena.
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) fontObjRunLists[i] = base + 2048 * i;
  for (s32 i = 0; i < MENU_MODELS; ++i) menuSkillModelPxyBuffers[i] = base + 2048 * i;
  static sCamera camera;
  bgLayerCamera = &camera;
  zglCdBufferRewind();
  EXPECT_NE(menuSkillModelPxyBuffers[3], nullptr) << "an arena model keeps its buffer";
  EXPECT_EQ(menuSkillModelPxyBuffers[4], nullptr);
  EXPECT_EQ(bgLayerCamera, &camera);
  EXPECT_EQ(fontObjRunLists[3], nullptr);
  EXPECT_EQ(fontObjRunLists[4], nullptr);
  EXPECT_EQ(fontObjRunLists[2], base + 4096) << "an arena slot keeps its buffer";
  EXPECT_EQ(zglCdBufferReserve(1), base);
  zglCdArenaClose();
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) EXPECT_EQ(fontObjRunLists[i], nullptr) << i;
  pc_trace = trace;
  const std::string log = cap.take();
  EXPECT_EQ(menuSkillModelPxyBuffers[3], nullptr) << log;
  EXPECT_EQ(bgLayerCamera, nullptr) << log;
  EXPECT_EQ(zglCdArenaGetStart(), nullptr);
  // The block came back: a second borrow gets it again; the whole default
  // arena is readable into.
  EXPECT_EQ(zglCdArenaOpen(nullptr, 0), start);
  EXPECT_EQ(read("SYSTEM.DAT", 0x00900040 + 0x288000 - 2048, 0), 2048);
  zglCdArenaClose();
  GameResourceInit(0, 0);
}

// Reads into an arena never pass its end: a packed entry whose unpacked
// size has no room there is refused before anything is read (-1, the
// arena untouched); one that fits unpacks; a plain read too long for the
// room is refused the same way.
TEST_F(Game2CdRead, ReadsThatPassTheArenaEndAreRefusedUntouched) {
  struct Case {
    const char *path;
    u32 arena_bytes;
    s32 flags;
    s32 result;
  };
  const Case cases[] = {
      {"FOLDER/PACKED.BIN", 4096, 0, ZGL_READ_NOT_FOUND},  // unpacks to 5000
      {"FOLDER/PACKED.BIN", 4096, ZGL_READ_QUEUED, ZGL_READ_NOT_FOUND},
      {"FOLDER/PACKED.BIN", 6144, 0, 6144},
      {"FOLDER/SUB/NAME.EXT", 2048, 0, ZGL_READ_NOT_FOUND},  // 2053 bytes stored
      {"FOLDER/SUB/NAME.EXT", 4096, 0, 4096},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.arena_bytes));
    memset(at(DEST), 0xEE, 0x4000);
    ASSERT_EQ(zglCdArenaOpen(at(DEST), c.arena_bytes), at(DEST));
    zt::StderrCapture cap;
    EXPECT_EQ(read(c.path, DEST, c.flags), c.result);
    const std::string log = cap.take();
    if (c.result < 0) {
      EXPECT_NE(log.find("which has room for " + std::to_string(c.arena_bytes) + ": not read"), std::string::npos)
          << log;
      EXPECT_EQ(get(DEST, 0x4000), std::string(0x4000, '\xEE'));
      EXPECT_EQ(zglCdGetServicePending(), 0);
    } else if (std::string(c.path) == "FOLDER/PACKED.BIN") {
      EXPECT_TRUE(get(DEST, 5000) == zt::pattern(5000, 204));
    }
    EXPECT_EQ(at(DEST)[c.arena_bytes], 0xEE) << "nothing past the arena";
    zglCdArenaClose();
  }
}

// Once the middleware's file device is open every disc read goes through
// it: synchronous and queued, packed entries unpacked as before.
TEST_F(Game2CdRead, DiscReadsGoThroughTheFileDeviceOnceItIsOpen) {
  const s32 h = ADXF_Open("CDV:DVD-ROM");
  ASSERT_GT(h, 0);
  zglCdDeviceHandle = h;
  const std::string plain = file_of(0, "SYSTEM.DAT"), b = file_of(0, "FOLDER/SUB/NAME2.EXT");
  EXPECT_EQ(read("SYSTEM.DAT", DEST, 0), 2048);
  EXPECT_EQ(get(DEST, plain.size()), plain);
  EXPECT_EQ(read("FOLDER/PACKED.BIN", DEST2, 0), 6144);
  EXPECT_TRUE(get(DEST2, 5000) == zt::pattern(5000, 204));
  memset(at(DEST), 0xEE, 0x4000);
  EXPECT_EQ(read("FOLDER/SUB/NAME2.EXT", DEST, ZGL_READ_QUEUED), (s32)b.size());
  EXPECT_EQ(read("SYSTEM.DAT", DEST + 0x1000, ZGL_READ_QUEUED), 0);
  EXPECT_GE(frames_until_idle(), 2);
  EXPECT_EQ(get(DEST, b.size()), b);
  EXPECT_EQ(get(DEST + 0x1000, plain.size()), plain);
  EXPECT_EQ(zglCdSyncDone(), 1);
  zglCdDeviceHandle = 0;
  ADXF_Close(h);
}

}  // namespace
