// The GIF recorder's file, and a recording made by a whole run played back
// by the replayer.
#include "platform/gs/gif_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/vsync.h"
#include "platform/device/dma.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_packet.h"
#include "support/live_gs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// The register state the checks read and the set-ups write.
GsState &gs = gs_state_for_tests();

constexpr size_t SNAPSHOT_BYTES = GS_MEM_BYTES + 2 * 10 * 8 + 13 * 8 + 10 * 4 + 168 + 4 + 4 + 4 * 32;

u32 word_at(const std::string &s, size_t at) {
  u32 v;
  memcpy(&v, s.data() + at, 4);
  return v;
}

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    gif_threaded = 0;
    gs_set_workers_for_tests(0);
    gs_soft_init();
    gs_regs_reset();
    gs_record_reset();
    for (const char *v : {"ZORV_PC_GIF_RECORD", "ZORV_PC_GIF_RECORD_FRAME", "ZORV_PC_GIF_RECORD_FRAMES",
                          "ZORV_PC_GIF_RECORD_MOVIE"})
      unsetenv(v);
  }
  void TearDown() override {
    gs_record_reset();
    for (const char *v : {"ZORV_PC_GIF_RECORD", "ZORV_PC_GIF_RECORD_FRAME", "ZORV_PC_GIF_RECORD_FRAMES"}) unsetenv(v);
  }
  zt::TempDir tmp;
};

TEST_F(Recorder, TwoFramesGiveHeaderSnapshotDataFrameMarksAndEnd) {
  std::string path = tmp / "two.gif";
  setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "2", 1);
  setenv("ZORV_PC_GIF_RECORD_FRAME", "5", 1);
  gs_mem[12345] = 0xA7;
  gs.r_trxreg = 0x1122334455667788ull;
  zt::StderrCapture cap;
  for (u32 f = 3; f < 5; ++f) gs_record_frame(f);
  EXPECT_FALSE(gs_recording()) << "starts at frame 5";
  gs_record_frame(5);
  EXPECT_TRUE(gs_recording());
  zt::GifPacket p;
  p.ad_writes({{GS_REG_FRAME_1, 10ull << 16}});
  gif_transfer(3, p.data(), p.size());
  gif_reset_paths();
  gs_record_frame(6);
  gif_transfer(2, p.data(), 0);
  gs_record_frame(7);
  EXPECT_FALSE(gs_recording());
  gs_record_frame(8);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] gif record: from frame 5, 2 frames\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] gif record: done at frame 7\n"), std::string::npos) << err;

  std::string s = zt::read_file(path);
  ASSERT_EQ(s.size(), 12 + SNAPSHOT_BYTES + 12 + 32 + 12 + 12 + 12 + 12 + 12);
  EXPECT_EQ(word_at(s, 0), 0x47535231u);
  EXPECT_EQ(word_at(s, 4), 5u);
  EXPECT_EQ(word_at(s, 8), 0u);
  EXPECT_EQ((u8)s[12 + 12345], 0xA7);
  size_t trxreg_at = 12 + GS_MEM_BYTES + 160 + 11 * 8;
  EXPECT_EQ(word_at(s, trxreg_at), 0x55667788u);
  size_t at = 12 + SNAPSHOT_BYTES;
  const u32 want[][3] = {{1, 3, 2}, {0, 0, 0}, {2, 0, 0}, {3, 6, 0}, {1, 2, 0}, {3, 7, 0}, {4, 0, 0}};
  for (const auto &r : want) {
    if (r[0] == 0) {  // the two data quadwords
      EXPECT_EQ(memcmp(s.data() + at, p.data(), 32), 0);
      at += 32;
      continue;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(word_at(s, at + 4 * i), r[i]) << "record at " << at;
    at += 12;
  }
  // The snapshot loads back.
  gs_soft_init();
  gs_regs_reset();
  memset(gs_mem, 0, GS_MEM_BYTES);
  FILE *f = fopen(path.c_str(), "rb");
  u32 start = 0;
  ASSERT_TRUE(gs_record_load_snapshot(f, &start));
  fclose(f);
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(gs_mem[12345], 0xA7);
  EXPECT_EQ(gs.r_trxreg, 0x1122334455667788ull);
}

u32 closed_movies;
u32 count_closed_movies(void) { return closed_movies; }

// A recording asked to wait for movies starts its frame count anew after the
// last of them closed.
TEST_F(Recorder, WaitsForClosedMovies) {
  std::string path = tmp / "after.gif";
  setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "1", 1);
  setenv("ZORV_PC_GIF_RECORD_FRAME", "3", 1);
  setenv("ZORV_PC_GIF_RECORD_MOVIE", "2", 1);
  closed_movies = 0;
  gs_record_set_movie_count(count_closed_movies);
  zt::StderrCapture cap;
  for (u32 f = 1; f <= 20; ++f) {
    if (f == 11) closed_movies = 1;
    if (f == 12) closed_movies = 2;  // the start moves to 3 + 12
    gs_record_frame(f);
    EXPECT_EQ(gs_recording(), f == 15) << "frame " << f;
  }
  gs_record_set_movie_count(nullptr);
  unsetenv("ZORV_PC_GIF_RECORD_MOVIE");
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] gif record: from frame 15, 1 frames\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] gif record: done at frame 16\n"), std::string::npos) << err;
}

// A snapshot whose vertex queue or GIF path state the GS cannot be in is
// refused: the parser and the vertex queue would index past their arrays.
TEST_F(Recorder, CorruptSnapshotStatesAreRefused) {
  std::string path = tmp / "one.gif";
  setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "1", 1);
  gs_write_reg(GS_REG_PRIM, 1);  // lines: at most one vertex waits
  gs_record_frame(1);
  gs_record_frame(2);
  ASSERT_FALSE(gs_recording());
  const std::string good = zt::read_file(path);
  const size_t prim_at = 12 + GS_MEM_BYTES + 160;
  const size_t vq_count_at = 12 + GS_MEM_BYTES + 160 + 13 * 8 + 10 * 4 + 168;
  const size_t path3_at = vq_count_at + 8 + 3 * 32;  // active, nloop, flg, nreg, reg, eop, regs
  struct Case {
    const char *what;
    size_t at;
    u32 value;
    bool loads;
  };
  static const Case cases[] = {
      {"untouched", 0, 0, true},
      {"one line vertex queued", vq_count_at, 1, true},
      {"two line vertices queued", vq_count_at, 2, false},
      {"queue count far out", vq_count_at, 0xFFFFFFFFu, false},
      {"triangle type, nothing queued", prim_at, 3, true},
      {"path 3 active, nreg 0", path3_at + 12, 0, false},
      {"path 3 active, nreg 17", path3_at + 12, 17, false},
      {"path 3 active, reg past nreg", path3_at + 16, 4, false},
      {"path 3 active, flg 4", path3_at + 8, 4, false},
  };
  for (const Case &c : cases) {
    std::string s = good;
    if (c.at) memcpy(s.data() + c.at, &c.value, 4);
    if (c.at >= path3_at) {  // make path 3 active with work left: nloop 1, nreg 4, reg 0
      const u32 active = 1, nloop = 1, nreg = 4;
      memcpy(s.data() + path3_at, &active, 4);
      memcpy(s.data() + path3_at + 4, &nloop, 4);
      if (c.at != path3_at + 12) memcpy(s.data() + path3_at + 12, &nreg, 4);
    }
    std::string file = tmp / "case.gif";
    ASSERT_TRUE(zt::write_file(file, s));
    FILE *f = fopen(file.c_str(), "rb");
    ASSERT_TRUE(f);
    u32 start = 0;
    EXPECT_EQ(gs_record_load_snapshot(f, &start), c.loads) << c.what;
    fclose(f);
    EXPECT_LE(gs.vq_count, 2u) << c.what;
    for (const GsGifPath &p : gs.gif) {
      if (p.active && p.nloop) {
        EXPECT_LT(p.reg, p.nreg) << c.what;
      }
    }
  }
  // A path state the parser left mid-packet is a good one.
  std::string s = good;
  const u32 mid[5] = {1, 2, 0, 4, 3};
  memcpy(s.data() + path3_at, mid, sizeof mid);
  ASSERT_TRUE(zt::write_file(tmp / "mid.gif", s));
  FILE *f = fopen((tmp / "mid.gif").c_str(), "rb");
  u32 start = 0;
  EXPECT_TRUE(gs_record_load_snapshot(f, &start));
  fclose(f);
}

TEST_F(Recorder, ControlRequestsStartAtTheNextFrame) {
  zt::StderrCapture cap;
  gs_record_start((tmp / "ctl.gif").c_str(), 0);
  gs_record_frame(40);
  EXPECT_TRUE(gs_recording());
  gs_record_start((tmp / "nodir/x.gif").c_str(), 3);
  for (u32 f = 41; f < 340; ++f) gs_record_frame(f);
  EXPECT_TRUE(gs_recording()) << "300 frames by default";
  gs_record_frame(340);
  EXPECT_FALSE(gs_recording());
  gs_record_frame(341);  // the waiting request is taken now
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] gif record: " + (tmp / "ctl.gif") + " from frame 40, 300 frames\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("[pc] gif record: done at frame 340\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] gif record: cannot write " + (tmp / "nodir/x.gif") + ": No such file or directory\n"),
            std::string::npos)
      << err;
}

// The vertical-blank thread never waits for the feed: while another thread
// holds it (a transfer waiting on a full GIF queue), a due start, asked by
// the environment or by a control request, moves to the next frame, which
// still takes its snapshot.
TEST_F(Recorder, AStartWhileTheFeedIsHeldMovesToTheNextFrame) {
  for (const bool by_control : {false, true}) {
    SCOPED_TRACE(by_control ? "control request" : "environment");
    gs_record_reset();
    const std::string path = tmp / (by_control ? "ctl.gif" : "env.gif");
    if (by_control) {
      gs_record_start(path.c_str(), 1);
    } else {
      setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
      setenv("ZORV_PC_GIF_RECORD_FRAMES", "1", 1);
      setenv("ZORV_PC_GIF_RECORD_FRAME", "3", 1);
    }
    std::atomic<bool> held{false}, let_go{false};
    std::thread feeder([&] {
      pc_gs::FeedLock feeding;
      held.store(true);
      while (!let_go.load()) std::this_thread::yield();
    });
    while (!held.load()) std::this_thread::yield();
    zt::StderrCapture cap;
    gs_record_frame(3);  // returns: it would hang here if it waited
    EXPECT_FALSE(gs_recording());
    let_go.store(true);
    feeder.join();
    gs_record_frame(4);
    EXPECT_TRUE(gs_recording());
    gs_record_frame(5);
    EXPECT_FALSE(gs_recording());
    const std::string err = cap.take();
    EXPECT_NE(err.find(" from frame 4, 1 frames\n"), std::string::npos) << err;
    const std::string s = zt::read_file(path);
    ASSERT_GE(s.size(), 12u);
    EXPECT_EQ(word_at(s, 4), 4u) << "the snapshot's frame";
    unsetenv("ZORV_PC_GIF_RECORD");
  }
}

// A recording that cannot be opened or written says so once, with the
// reason, and records nothing more; it never reports a saved file.
TEST_F(Recorder, WriteFailuresAreSaidOnceAndStopTheRecording) {
  struct Case {
    const char *what;
    bool control;       // asked by the control file, else by the environment
    const char *path;   // "@" stands for a file in a missing folder
    const char *reason;
    bool opened;        // the file opened, so the failure stops a recording
  };
  static const Case cases[] = {
      {"environment, full disk", false, "/dev/full", "No space left on device", true},
      {"control file, full disk", true, "/dev/full", "No space left on device", true},
      {"environment, missing folder", false, "@", "No such file or directory", false},
      {"control file, missing folder", true, "@", "No such file or directory", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    gs_record_reset();
    const std::string path = strcmp(c.path, "@") ? std::string(c.path) : tmp / "nodir/x.gif";
    unsetenv("ZORV_PC_GIF_RECORD");
    if (c.control) {
      gs_record_start(path.c_str(), 3);
    } else {
      setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
      setenv("ZORV_PC_GIF_RECORD_FRAMES", "3", 1);
    }
    zt::StderrCapture cap;
    for (u32 f = 1; f <= 6; ++f) {
      gs_record_frame(f);
      EXPECT_FALSE(gs_recording()) << "frame " << f;
    }
    const std::string err = cap.take();
    const std::string said = "[pc] gif record: cannot write " + path + ": " + c.reason +
                             (c.opened ? "; recording stopped\n" : "\n");
    const size_t at = err.find(said);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("gif record: cannot write", at + said.size()), std::string::npos) << "said once\n" << err;
    EXPECT_EQ(err.find(" from frame "), std::string::npos) << err;
    EXPECT_EQ(err.find("done at frame"), std::string::npos) << err;
  }
}

TEST_F(Recorder, ReplayerRefusesFilesThatAreNotWholeRecordings) {
  ASSERT_TRUE(zt::write_file(tmp / "junk.gif", "GIF89a not ours"));
  std::string cut(12 + 1000, '\0');
  u32 magic = 0x47535231;
  memcpy(cut.data(), &magic, 4);
  ASSERT_TRUE(zt::write_file(tmp / "cut.gif", cut));
  for (const char *name : {"junk.gif", "cut.gif", "missing.gif"}) {
    zt::RunOptions o;
    o.args = {tmp / name, tmp.path()};
    auto r = zt::run(zt::program("gif_replay"), o);
    EXPECT_EQ(r.exit_code, 1) << name << "\n" << r.err;
    EXPECT_NE(r.err.find("gif_replay: "), std::string::npos) << r.err;
  }
}

zt::RunResult replay(const std::string &recording, const std::string &out_dir) {
  zt::RunOptions o;
  o.args = {recording, out_dir};
  return zt::run(zt::program("gif_replay"), o);
}

// A recording that writes every GS register, SIGNAL, FINISH and LABEL
// among them, replays without the console's register window.
TEST_F(Recorder, EveryRegisterReplays) {
  std::string path = tmp / "regs.gif";
  setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "2", 1);
  gs_record_frame(1);
  ASSERT_TRUE(gs_recording());
  std::vector<std::pair<u32, u64>> writes;
  u64 x = 0x9E3779B97F4A7C15ull;
  for (u32 reg = 0; reg < 0x80; ++reg) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // TRXDIR 3 turns transfers off again; the draws stay small.
    u64 v = reg == GS_REG_TRXDIR ? 3 : reg == GS_REG_PRIM ? x & 0x7F8 : (x & 0x000003FF000003FFull);
    writes.push_back({reg, v});
  }
  const u32 SIGNAL = 0x60, LABEL = 0x62;  // the GS takes them; nothing here draws on them
  writes.push_back({SIGNAL, 0xFFFFFFFF00000001ull});
  writes.push_back({GS_REG_FINISH, 0});
  writes.push_back({LABEL, 0x0000FFFF00000002ull});
  zt::GifPacket p;
  p.ad_writes(writes);
  gif_transfer(3, p.data(), p.size());
  gs_record_frame(2);
  gif_transfer(3, p.data(), p.size());
  gs_record_frame(3);
  ASSERT_FALSE(gs_recording());
  auto r = replay(path, tmp.path());
  EXPECT_EQ(r.term_signal, 0) << r.err;
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("gif_replay: 2 frames from frame 1\n"), std::string::npos) << r.out << r.err;
}

// A file cut inside a record (a program killed while writing) replays to its
// last whole frame.
TEST_F(Recorder, ACutTailReplaysToTheLastWholeFrame) {
  std::string path = tmp / "three.gif";
  setenv("ZORV_PC_GIF_RECORD", path.c_str(), 1);
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "3", 1);
  zt::GifPacket p;
  p.ad_writes({{GS_REG_FRAME_1, 10ull << 16}, {GS_REG_FRAME_1, 10ull << 16}});
  gs_record_frame(1);
  for (u32 f = 2; f <= 4; ++f) {
    gif_transfer(3, p.data(), p.size());
    gs_record_frame(f);
  }
  const std::string whole = zt::read_file(path);
  const size_t tail = 12 + 12 + 16 * p.size();  // the last frame's data, its mark and the end
  for (size_t cut : {(size_t)5, (size_t)20, tail - 1}) {
    std::string file = tmp / "cut.gif";
    ASSERT_TRUE(zt::write_file(file, whole.substr(0, whole.size() - cut)));
    auto r = replay(file, tmp.path());
    EXPECT_EQ(r.exit_code, 0) << cut << "\n" << r.err;
    const char *want = cut < 12 ? "gif_replay: 3 frames from frame 1 (no end record)\n"
                                : "gif_replay: 2 frames from frame 1 (no end record)\n";
    EXPECT_NE(r.out.find(want), std::string::npos) << cut << ": " << r.out;
    EXPECT_NE(r.err.find("ends inside a record"), std::string::npos) << cut << ": " << r.err;
  }
  // A data record that promises the most the replayer takes (64 MiB) and
  // holds a few quadwords is cut as well.
  std::string file = tmp / "promise.gif";
  const u32 promise[3] = {GS_REC_DATA, 3, (64u << 20) / 16};
  std::string big = whole.substr(0, whole.size() - 12) + std::string((const char *)promise, 12) + std::string(40, '\x11');
  ASSERT_TRUE(zt::write_file(file, big));
  auto r = replay(file, tmp.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("gif_replay: 3 frames from frame 1 (no end record)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("ends inside a record"), std::string::npos) << r.err;
}

// Every end of a run that the platform controls closes a recording still
// going after its last whole frame: the file replays, with its end record.
struct EndCase {
  const char *what;
  std::vector<std::string> args;
  bool window;
  bool signal;
  int code;
};

const EndCase end_cases[] = {
    {"SIGTERM", {"window", "idle"}, false, true, 143},
    {"SIGTERM with a window", {"window", "idle"}, true, true, 143},
    {"quit request", {"window", "quit-request", "12"}, false, false, 0},
    {"quit request with a window", {"window", "quit-request", "12"}, true, false, 0},
    {"window closed", {"window", "quit-event", "12"}, true, false, 0},
    {"deadlock", {"deadlock", "presenting"}, false, false, 3},
};

class RecordAtExit : public ::testing::TestWithParam<EndCase> {};

TEST_P(RecordAtExit, TheEndClosesTheRecording) {
  const EndCase &c = GetParam();
  {
    zt::TempDir tmp;
    zt::RunOptions o;
    o.args = c.args;
    if (c.window) o.env = {{"ZORV_PC_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "dummy"}, {"ZORV_PC_SCALE", "1"}};
    if (c.signal) o.signals = {{"gif record: from frame", 300, SIGTERM}};
    o.env.push_back({"ZORV_PC_GS_THREADS", "0"});
    o.env.push_back({"ZORV_PC_GIF_RECORD", tmp / "run.gif"});
    o.env.push_back({"ZORV_PC_GIF_RECORD_FRAMES", "100000"});
    o.timeout_ms = 50000;
    auto r = zt::run(zt::program("zorv_probe"), o);
    ASSERT_EQ(r.exit_code, c.code) << c.what << "\n" << r.err;
    size_t at = r.err.find("[pc] gif record: closed at exit after frame ");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << r.err;
    u32 last = (u32)atoi(r.err.c_str() + at + 44);
    ASSERT_TRUE(zt::write_file(tmp / "replay/.keep", ""));
    auto rr = replay(tmp / "run.gif", tmp / "replay");
    ASSERT_EQ(rr.exit_code, 0) << c.what << "\n" << rr.err;
    EXPECT_EQ(rr.err.find("ends inside a record"), std::string::npos) << c.what << "\n" << rr.err;
    u32 frames = 0, start = 0;
    ASSERT_EQ(sscanf(rr.out.c_str(), "gif_replay: %u frames from frame %u", &frames, &start), 2) << rr.out;
    EXPECT_EQ(rr.out.find("no end record"), std::string::npos) << c.what << ": " << rr.out;
    EXPECT_EQ(frames, last > start ? last - start : 0) << c.what;
    if (last > start) {
      char name[32];
      snprintf(name, sizeof name, "/frame_%05u.ppm", last);
      EXPECT_TRUE(zt::path_exists(tmp / "replay" + name)) << c.what << name;
    }
  }
}
// A recording whose writes fail is not reported as closed at exit.
TEST(RecordAtExitFailed, TheExitLineSaysTheRecordingWasNotSaved) {
  zt::RunOptions o;
  o.args = {"window", "quit-request", "12"};
  o.env = {{"ZORV_PC_GS_THREADS", "0"}, {"ZORV_PC_GIF_RECORD", "/dev/full"}, {"ZORV_PC_GIF_RECORD_FRAMES", "100000"}};
  o.timeout_ms = 50000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("[pc] gif record: cannot write /dev/full: No space left on device; recording stopped\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("closed at exit"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[pc] gif record: /dev/full not saved whole: writing stopped after frame "), std::string::npos)
      << r.err;
}

INSTANTIATE_TEST_SUITE_P(Ends, RecordAtExit, ::testing::ValuesIn(end_cases),
                         [](const ::testing::TestParamInfo<EndCase> &i) {
                           std::string n;
                           for (const char *p = i.param.what; *p; ++p)
                             if (isalnum((unsigned char)*p)) n += *p;
                           return n;
                         });

void record_and_replay(const char *gs_threads) {
  zt::TempDir tmp;
  std::string shots = tmp / "run", replay = tmp / "replay";
  ASSERT_TRUE(zt::write_file(shots + "/.keep", ""));
  ASSERT_TRUE(zt::write_file(replay + "/.keep", ""));
  zt::RunOptions o;
  o.args = {"window", "picture", "34"};
  o.env = {{"ZORV_PC_GS_THREADS", gs_threads},
           {"ZORV_PC_SHOT_DIR", shots},
           {"ZORV_PC_SHOT_EVERY", "1"},
           {"ZORV_PC_GIF_RECORD", tmp / "run.gif"},
           {"ZORV_PC_GIF_RECORD_FRAMES", "30"}};
  o.timeout_ms = 40000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_NE(r.err.find("[pc] gif record: done at frame 31\n"), std::string::npos) << r.err;

  zt::RunOptions ro;
  ro.args = {tmp / "run.gif", replay};
  auto rr = zt::run(zt::program("gif_replay"), ro);
  ASSERT_EQ(rr.exit_code, 0) << rr.err;
  EXPECT_NE(rr.out.find("gif_replay: 30 frames from frame 1\n"), std::string::npos) << rr.out;
  int with_picture = 0;
  // Frame 1 opened the recording; marks follow at frames 2 to 31. With GS
  // workers a frame's read-out may lag its mark, so the run's last frame is
  // compared there.
  const bool threaded = std::string(gs_threads) != "0";
  for (u32 f = threaded ? 31 : 2; f <= 31; ++f) {
    char name[32];
    snprintf(name, sizeof name, "/frame_%05u.ppm", f);
    bool ok_run = false, ok_replay = false;
    std::string a = zt::read_file(shots + name, &ok_run), b = zt::read_file(replay + name, &ok_replay);
    ASSERT_TRUE(ok_run && ok_replay) << name;
    EXPECT_TRUE(a == b) << gs_threads << " threads: " << name << " differs";
    if (a.find_first_not_of('\0', 16) != std::string::npos) ++with_picture;
  }
  EXPECT_GT(with_picture, 0) << "the picture arrived within the recording";
}

// A run of the probe records its frames; the replayer gives the same
// pictures as the run's own screenshots.
TEST(RecordReplay, AReplayedRecordingGivesTheSameFrames) { record_and_replay("0"); }
TEST(RecordReplay, ARecordingMadeWithGsWorkersReplaysTheSame) { record_and_replay("2"); }

// With the device's threads feeding the GS, a frame's mark stands where the
// frame's read-out does: behind every transfer started before its blank,
// also one the DMA thread has not reached (it is held at the end of the
// one before, as a loaded host holds it), so a replayed frame is the run's.
std::atomic<int> ends_seen{0};
std::atomic<bool> ends_let_go{false};
void hold_the_first_end(int) {
  if (ends_seen.fetch_add(1) == 0)
    while (!ends_let_go.load()) usleep(500);
}

TEST(RecordLive, AFrameMarkFollowsTheTransfersStartedBeforeItsBlank) {
  ASSERT_TRUE(zt::console_windows());
  zt::live_gs_start();
  gs_record_reset();
  auto packet = [](u32 at, u64 rgbaq) {
    zt::GifPacket p;
    p.ad_writes({{GS_REG_RGBAQ, rgbaq}});
    memcpy(zt::words_at(at), p.data(), 16 * (size_t)p.size());
    return p;
  };
  const zt::GifPacket first = packet(0x00340000, 0x11223344AABBCCDDull);
  const zt::GifPacket held = packet(0x00341000, 0x5566778899EEFF00ull);
  ends_seen.store(0);
  ends_let_go.store(false);
  dma_set_end_hook_for_tests(hold_the_first_end);
  ASSERT_EQ(gif_dma_normal(0x00340000, first.size()), 0);
  for (int i = 0; i < 200000 && ends_seen.load() == 0; ++i) usleep(50);  // a hang guard only
  ASSERT_EQ(ends_seen.load(), 1) << "the DMA thread is held at the first packet's end";
  ASSERT_EQ(gif_dma_normal(0x00341000, held.size()), 0);
  // Every blank of the recording comes after the second packet started.
  zt::TempDir tmp;
  const std::string path = tmp / "held.gif";
  gs_record_start(path.c_str(), 2);
  for (int i = 0; i < 600 && !gs_recording(); ++i) pc_vsync_wait();
  ASSERT_TRUE(gs_recording());
  for (int i = 0; i < 4; ++i) pc_vsync_wait();
  ends_let_go.store(true);
  for (int i = 0; i < 600 && gs_recording(); ++i) pc_vsync_wait();
  dma_set_end_hook_for_tests(nullptr);
  ASSERT_FALSE(gs_recording());

  // The records after the snapshot: the held packet's data (H), other data
  // (D) and the frame marks (F).
  const std::string s = zt::read_file(path);
  const std::string held_bytes((const char *)held.data(), 16 * (size_t)held.size());
  std::string order;
  size_t at = 12 + SNAPSHOT_BYTES;
  while (at + 12 <= s.size() && word_at(s, at) != GS_REC_END) {
    const u32 kind = word_at(s, at), n = word_at(s, at + 8);
    at += 12;
    if (kind == GS_REC_FRAME) order += 'F';
    if (kind != GS_REC_DATA) continue;
    ASSERT_LE(at + 16 * (size_t)n, s.size());
    order += s.compare(at, 16 * (size_t)n, held_bytes) == 0 ? 'H' : 'D';
    at += 16 * (size_t)n;
  }
  ASSERT_LE(at + 12, s.size());
  EXPECT_EQ(word_at(s, at), GS_REC_END);
  EXPECT_EQ(order, "HFF");
}

}  // namespace
