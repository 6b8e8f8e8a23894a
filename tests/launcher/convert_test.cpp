// The conversions of the first-time setup: the ffmpeg argument vectors (on
// the stand-in), the PSS sound demultiplexer, the workers and their status,
// and real ffmpeg runs on fixture discs.
#include "launcher/convert.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "launcher/lp.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "support/fake_ffmpeg.h"
#include "support/game_disc.h"
#include "support/ipu.h"
#include "support/pss.h"
#include "support/vds.h"

namespace {

using lt::LauncherTest;
using zt::pattern;

// Packs of 2048 bytes, each a pack header and one video packet of junk.
std::string fake_video(int packs, unsigned seed) {
  std::string out;
  for (int i = 0; i < packs; ++i) {
    // The length 14 is given because the literal holds zero bytes; without it the string would end
    // before its first byte. The same goes for the 4 below.
    std::string p("\0\0\1\xBA\x44\0\4\0\4\1\1\x89\xC3\xF8", 14);
    // 2028 bytes are left after the pack header (14), the packet's start code (4) and its length
    // field (2). The field is big-endian and counts only what follows it: 2028 is 0x07EC, stored
    // as 07 EC.
    const size_t body = 2048 - 14 - 6;
    p += std::string("\0\0\1\xE0", 4);
    p += (char)(body >> 8);
    p += (char)(body & 0xFF);
    std::string junk = pattern(body, seed + (unsigned)i);
    // The second zero of a pair becomes 1, so 00 00 01 cannot form in the body and a reader finds
    // just the start codes put there on purpose.
    for (size_t k = 0; k + 2 < junk.size(); ++k)  // no start code inside
      if (junk[k] == 0 && junk[k + 1] == 0) junk[k + 1] = 1;
    p += junk;
    out += p;
  }
  return out;
}

// PS-ADPCM lines of a plain wave (filter 0), any number of them.
std::string adpcm_wave(size_t lines) {
  std::string s;
  // A line is 16 bytes: the shift and filter byte, the flag byte (0, so no end flag) and 14 bytes
  // of two samples each.
  for (size_t i = 0; i < lines; ++i) {
    s += (char)0x08;  // shift 8
    s += (char)0;
    for (int k = 0; k < 14; ++k) s += (char)(((i + k) & 4) ? 0x77 : 0x99);
  }
  return s;
}

// The count is in ADPCM lines of 16 bytes, so sound_of(200) wraps 3200 bytes of wave in an ADS
// file.
std::string sound_of(size_t lines) { return zt::ads_file(adpcm_wave(lines), 48000, 2, 512); }

// Holds one plan at a time in plan_. plan() makes it from an image, conv_start() in the test runs
// it, finish() waits for it, and item() looks into it, so a reference from item() is good only
// until the next plan() or conv_free().
class Convert : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    setenv(zt::fake_ffmpeg_log_var, (tmp_ / "ffmpeg-runs").c_str(), 1);
    for (const char *v : {zt::fake_ffmpeg_exit_var, zt::fake_ffmpeg_steps_var, zt::fake_ffmpeg_pace_var,
                          zt::fake_ffmpeg_gate_var})
      unsetenv(v);
  }
  void TearDown() override {
    // The plan goes first, while the log variable and the base fixture still stand, because a test
    // that stopped early may have left workers running. plan_ can be null here, so conv_free has
    // to accept that.
    conv_free(plan_);
    plan_ = nullptr;
    unsetenv(zt::fake_ffmpeg_log_var);
    LauncherTest::TearDown();
  }
  // A plan of every movie and stream of the image.
  ConvPlan *plan(const std::string &image, const std::string &ffmpeg) {
    disc_expect(0, 0);
    DiscImage d;
    char err[300];
    EXPECT_EQ(disc_open(&d, image.c_str(), err, sizeof err), 0) << err;
    MediaEntry *m = nullptr;
    int n = disc_media(&d, &m);
    disc_close(&d);
    // A test may plan more than once; the earlier plan is freed here, and pointers to it or its
    // items are dead from now on.
    conv_free(plan_);
    plan_ = conv_plan(image.c_str(), m, n, launcher.mods_dir, ffmpeg.c_str(), launcher.log_path);
    // The items carry their own copy of each entry, so the list can go at once; item().media is
    // still read long after this.
    free(m);
    return plan_;
  }
  ConvStatus finish(ConvPlan *p) {
    ConvStatus st{};
    // Polls every 10 ms, 6000 times, so a plan that hangs fails the test after about a minute
    // instead of blocking the run. The last status read is returned then.
    for (int i = 0; i < 6000; ++i) {
      conv_status(p, &st);
      if (st.finished) return st;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the plan did not finish";
    return st;
  }
  const ConvItem &item(const char *name) {
    // Names are the disc's file names without folder and extension: "OPEN" for OPEN.PSS, "s1" for
    // sound/s1.vds.
    for (int i = 0; i < plan_->count; ++i)
      if (strcmp(plan_->items[i].media.name, name) == 0) return plan_->items[i];
    ADD_FAILURE() << "no item " << name;
    // A reference has to be returned even after a miss, so the plan must hold at least one item.
    return plan_->items[0];
  }
  // Everything under the mods folder whose name ends so.
  std::vector<std::string> leftovers(const std::string &suffix) {
    std::vector<std::string> v;
    for (const char *sub : {"/Original/movies", "/Original/music"}) {
      DirEntry *list = nullptr;
      int n = lp_list_dir((std::string(launcher.mods_dir) + sub).c_str(), &list);
      for (int i = 0; i < n; ++i) {
        std::string name = list[i].name;
        // The size test comes first because the subtraction is unsigned: for a name shorter than
        // the suffix it would wrap round and compare() would throw.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
          v.push_back(name);
      }
      free(list);
    }
    return v;
  }
  // Reads launcher.mods_dir at each call, so a test that changes the folder gets the new one. The
  // result ends in a slash, ready for a file name.
  std::string out_dir(const char *kind) { return std::string(launcher.mods_dir) + "/Original/" + kind + "/"; }
  // Owned here. A test that frees the plan itself must set this to null, or TearDown frees it a
  // second time.
  ConvPlan *plan_ = nullptr;
};

TEST_F(Convert, FfmpegArgumentVectors) {
  zt::GameDisc g;
  // EDGE and OVER stand on either side of a limit: 40 bytes of sound make a movie without audio,
  // 41 bytes one with a side file. The other entries cover real sound, an IPU movie, and a stereo
  // and a mono stream.
  g.archives = {{"ZORVANEL.00",
                 {{"OPEN.PSS", zt::pss_movie(fake_video(6, 1), sound_of(200))},
                  {"EDGE.PSS", zt::pss_movie(fake_video(3, 2), std::string(40, 's'))},
                  {"OVER.PSS", zt::pss_movie(fake_video(3, 3), std::string(41, 's'))},
                  {"TOP.IPU", pattern(3000, 4)},
                  {"sound/s1.vds", std::string(4096, '\0')},
                  {"sound/v1.vdm", std::string(2048, '\0')}}}};
  const std::string image = zt::game_disc_image(g);
  ConvPlan *p = plan(image, ZORV_FAKE_FFMPEG);
  ASSERT_EQ(conv_total(p), 6);
  // One worker, so the order of the runs is the order in which items were picked; the size check
  // at the end depends on it.
  conv_start(p, 1);
  ConvStatus st = finish(p);
  EXPECT_EQ(st.failed, 0);
  const std::string img = "file:" + image;
  const std::string movies = "file:" + out_dir("movies"), music = "file:" + out_dir("music");
  auto range = [&](const char *name) {
    const MediaEntry &m = item(name).media;
    // Both numbers are positions in the image, the end being the first byte after the entry: an
    // entry of 3000 bytes at 2048 gives start 2048, end 5048.
    return "subfile,,start," + std::to_string(m.offset) + ",end," + std::to_string(m.offset + m.size) + ",,:" + img;
  };
  using Args = std::vector<std::string>;
  const Args head = {"-nostdin", "-hide_banner", "-v", "error", "-y"};
  // Three kinds of run: a PSS with sound copies the video and encodes the side file to AAC, a PSS
  // without sound copies the video alone, and an IPU movie is encoded to H.264.
  auto movie = [&](const char *name, const char *format, bool audio) {
    Args a = head;
    Args in = {"-f", format, "-protocol_whitelist", "file,subfile", "-i", range(name)};
    a.insert(a.end(), in.begin(), in.end());
    if (audio) {
      // The whitelist is given again because ffmpeg applies input options just to the next -i. The
      // side file is a plain file, so this one leaves subfile out.
      Args side = {"-f", "ads", "-protocol_whitelist", "file", "-i", movies + name + ".mp4.ads.part",
                   "-map", "0:v:0", "-map", "1:a:0", "-c:a", "aac", "-b:a", "256k", "-c:v", "copy"};
      a.insert(a.end(), side.begin(), side.end());
    } else if (std::string(format) == "mpeg") {
      Args v = {"-map", "0:v:0", "-c:v", "copy"};
      a.insert(a.end(), v.begin(), v.end());
    } else {
      Args v = {"-map", "0:v:0", "-c:v", "libx264", "-crf", "14", "-pix_fmt", "yuv420p"};
      a.insert(a.end(), v.begin(), v.end());
    }
    // The format is named because the output ends in .part, which tells ffmpeg nothing about the
    // container. Progress is written to standard output, where the launcher can read it.
    Args tail = {"-aspect", "4:3", "-movflags", "+faststart", "-progress", "pipe:1", "-nostats", "-f", "mp4",
                 movies + name + ".mp4.part"};
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
  };
  auto stream = [&](const char *name, const char *channels) {
    // The samples arrive on standard input, so the shared head with its -nostdin is not used, and
    // format, rate and channels are spelled out since raw samples carry none of them.
    return Args{"-hide_banner", "-v", "error", "-y", "-f", "s16le", "-ar", "48000", "-ac", channels,
                "-protocol_whitelist", "pipe", "-i", "pipe:0", "-c:a", "libvorbis", "-q:a", "6", "-f", "ogg",
                music + name + ".ogg.part"};
  };
  std::map<std::string, Args> want = {
      {"OPEN", movie("OPEN", "mpeg", true)},  {"EDGE", movie("EDGE", "mpeg", false)},
      {"OVER", movie("OVER", "mpeg", true)},  {"TOP", movie("TOP", "ipu", false)},
      {"s1", stream("s1", "2")},              {"v1", stream("v1", "1")},
  };
  auto runs = zt::fake_ffmpeg_runs(tmp_ / "ffmpeg-runs");
  ASSERT_EQ(runs.size(), 6u);
  std::vector<uint32_t> sizes;
  for (const Args &r : runs) {
    // The last argument is the output file; its name up to the first dot finds the item,
    // "OPEN.mp4.part" giving "OPEN". Runs are matched by name, not by position.
    const std::string &out = r.back();
    std::string name = out.substr(out.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    ASSERT_TRUE(want.count(name)) << out;
    EXPECT_EQ(r, want[name]) << name;
    sizes.push_back(item(name.c_str()).media.size);
  }
  // Sorted when read backwards means that sizes never grow from one run to the next; equal sizes
  // may follow each other.
  EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()));  // one worker: the largest first
  for (const char *m : {"OPEN", "EDGE", "OVER", "TOP"}) EXPECT_TRUE(lp_isfile((out_dir("movies") + m + ".mp4").c_str())) << m;
  for (const char *m : {"s1", "v1"}) EXPECT_TRUE(lp_isfile((out_dir("music") + m + ".ogg").c_str())) << m;
  EXPECT_EQ(leftovers(".part"), std::vector<std::string>{});
}

// A relative image path, or one that reads like an option or a URL, still
// reaches ffmpeg as a plain local file.
TEST_F(Convert, ImagePathsAreGivenAsFiles) {
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00", {{"ONE.IPU", pattern(3000, 4)}}}};
  const std::string image = zt::game_disc_image(g);
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The names below are relative, so the image has to lie in the current folder.
  ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
  for (const char *name : {"-v.iso", "x:y.iso", "pipe:0"}) {
    zt::write_file(tmp_ / name, zt::read_file(image));
    // The log is removed so that it holds this round's run alone, and the movie because a plan
    // leaves out what is already converted: the second round would otherwise have nothing to run.
    unlink((tmp_ / "ffmpeg-runs").c_str());
    unlink((out_dir("movies") + "ONE.mp4").c_str());
    ConvPlan *p = plan(name, ZORV_FAKE_FFMPEG);
    conv_start(p, 1);
    finish(p);
    auto runs = zt::fake_ffmpeg_runs(tmp_ / "ffmpeg-runs");
    ASSERT_EQ(runs.size(), 1u) << name;
    // Argument 10 is the input: five of the common head, then -f, ipu, -protocol_whitelist, its
    // value and -i take 0 to 9.
    const std::string &v = runs[0][10];
    // The range ends with ",,:" (three characters) and the path follows. It must be the full path
    // behind "file:", though the plan was given the bare name.
    EXPECT_EQ(v.substr(v.find(",,:") + 3), "file:" + (tmp_ / name)) << name;
    EXPECT_EQ(item("ONE").state, conv_done) << name;
  }
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Convert, DemultiplexedSoundIsThePayload) {
  // Over 3 MiB, so packets straddle the reader's refills, with packets
  // that carry no sound of ours among them.
  std::string sound = pattern(700000, 9);
  // 1200 packs of 2048 bytes are 2,457,600; with the 700,000 of sound the movie passes 3 MiB
  // (3,145,728).
  std::string video = fake_video(1200, 20);
  std::string movie = zt::pss_movie(video, sound, {1500, 1, 0x00});
  // The length field says 0x20, or 32 bytes after it: 7 in the literal and 25 of filler. The
  // stream is the private one that also carries sound, so the payload's first bytes have to tell
  // them apart.
  const std::string not_ours = std::string("\0\0\1\xBD\0\x20\x81\0\0\x80\x01\0\0", 13) + std::string(0x20 - 7, 'x');
  // A length of 3 leaves room for the packet's flag bytes and none for a payload.
  const std::string too_short = std::string("\0\0\1\xBD\0\x03\x81\0\0", 9);
  const std::string system_header = std::string("\0\0\1\xBB\0\x06", 6) + std::string(6, '\x11');
  // Unlike the packets above, this start code has no length field; a reader that took the next two
  // bytes for one would skip over real packets.
  const std::string sequence_code = std::string("\0\0\1\xB3", 4);
  const std::string junk = "no start code here";
  const size_t cut = movie.size() / 2;
  movie = movie.substr(0, cut) + not_ours + too_short + system_header + sequence_code + junk + movie.substr(cut);
  // After the program end nothing counts.
  movie += zt::pss_movie(fake_video(2, 30), "after the end", {1500, 1, 0x00});
  const std::string file = tmp_ / "movie.bin";
  // The movie starts at 1000 and has other bytes on both sides, so the offset and size passed
  // below matter.
  zt::write_file(file, std::string(1000, '\xFF') + movie + std::string(500, '\0'));
  DiscImage d{};
  // Only the descriptor and file size are filled in; the demultiplexer is given a byte range and
  // needs no disc layout.
  d.fd = open(file.c_str(), O_RDONLY);
  ASSERT_GE(d.fd, 0);
  d.file_size = lp_filesize(file.c_str());
  const std::string side = tmp_ / "side";
  int fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::atomic<int> cancel{0};
  EXPECT_EQ(pss_demux_audio(&d, 1000, movie.size(), fd, &cancel), (int64_t)sound.size());
  close(fd);
  EXPECT_TRUE(zt::read_file(side) == sound);
  // Stopped before the first refill: only what the first megabyte held.
  fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Set before the call, so the demultiplexer gives up without sound: the result is a count of 0,
  // not an error.
  cancel = 1;
  const int64_t part = pss_demux_audio(&d, 1000, movie.size(), fd, &cancel);
  close(fd);
  EXPECT_EQ(part, 0);
  // A movie cut short ends with its last whole packet.
  fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  cancel = 0;
  const int64_t cut_short = pss_demux_audio(&d, 1000, 100000, fd, &cancel);
  close(fd);
  // The count must be positive yet below the 100,000 bytes read, and the file must hold exactly
  // that many bytes from the start of the sound, so no part of a broken packet was written.
  EXPECT_GT(cut_short, 0);
  EXPECT_LT(cut_short, 100000);
  EXPECT_TRUE(zt::read_file(side) == sound.substr(0, (size_t)cut_short));
  close(d.fd);
}

TEST_F(Convert, ProgressAndCancelLeaveNoPartFiles) {
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00",
                 {{"A.PSS", zt::pss_movie(fake_video(8, 1), sound_of(100))},
                  {"B.IPU", pattern(9000, 2)},
                  {"C.IPU", pattern(5000, 3)},
                  {"sound/s.vdm", std::string(1024 * 2, '\0')}}}};
  setenv(zt::fake_ffmpeg_gate_var, (tmp_ / "gate").c_str(), 1);
  setenv(zt::fake_ffmpeg_steps_var, "2", 1);
  ConvPlan *p = plan(zt::game_disc_image(g), ZORV_FAKE_FFMPEG);
  conv_start(p, 2);
  // The two largest movies report half their bytes, then wait at the gate.
  const uint64_t total = item("A").media.size + item("B").media.size + item("C").media.size + item("s").media.size;
  const double half = (double)(item("A").media.size / 2 + item("B").media.size / 2) / (double)total;
  ConvStatus st{};
  // Waits up to 30 seconds for both movies to report; the fraction starts at 0 from the empty
  // status.
  for (int i = 0; i < 3000 && st.fraction < half; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    conv_status(p, &st);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // and nothing more comes
  conv_status(p, &st);
  EXPECT_DOUBLE_EQ(st.fraction, half);
  EXPECT_EQ(st.finished, 0);
  EXPECT_EQ(st.movies_total, 3);
  EXPECT_EQ(st.music_total, 1);
  // The name shown is that of the largest item being converted.
  EXPECT_STREQ(st.name, item("A").media.size > item("B").media.size ? "A" : "B");
  // Part files must exist now, or finding none after the cancel would prove nothing.
  EXPECT_FALSE(leftovers(".part").empty());
  // The folders are checked straight after this, so conv_free may return only when the workers
  // have stopped and cleaned up.
  conv_free(p);  // ends the waiting ffmpegs
  plan_ = nullptr;
  EXPECT_EQ(leftovers(".part"), std::vector<std::string>{});
  EXPECT_EQ(leftovers(".mp4"), std::vector<std::string>{});
  // A cancelled item is not a failed one and leaves no line in the log.
  EXPECT_EQ(zt::read_file(launcher.log_path).find("could not convert"), std::string::npos);
}

TEST_F(Convert, FailuresAreLoggedAndLeaveNothing) {
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00", {{"BAD.IPU", pattern(3000, 2)}, {"sound/s.vds", std::string(2048 * 3, '\0')}}}};
  setenv(zt::fake_ffmpeg_exit_var, "1", 1);
  ConvPlan *p = plan(zt::game_disc_image(g), ZORV_FAKE_FFMPEG);
  conv_start(p, 2);
  ConvStatus st = finish(p);
  EXPECT_EQ(st.failed, 2);
  // Failed items count with their full size, so the progress reaches the end even when nothing was
  // converted.
  EXPECT_DOUBLE_EQ(st.fraction, 1.0);
  EXPECT_EQ(item("BAD").state, conv_failed);
  EXPECT_EQ(leftovers(".part"), std::vector<std::string>{});
  EXPECT_EQ(leftovers(".mp4"), std::vector<std::string>{});
  EXPECT_EQ(leftovers(".ogg"), std::vector<std::string>{});
  const std::string log = zt::read_file(launcher.log_path);
  EXPECT_NE(log.find("launcher: could not convert BAD\n"), std::string::npos) << log;
  EXPECT_NE(log.find("launcher: could not convert s\n"), std::string::npos) << log;
}

// Workers that cannot open the image leave nobody to convert: the plan
// still finishes, its items failed.
TEST_F(Convert, APlanWithoutWorkersFinishes) {
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00", {{"A.IPU", pattern(3000, 2)}, {"B.IPU", pattern(3000, 3)}}}};
  const std::string image = tmp_ / "moved.iso";
  // A copy is used because the image gets deleted below.
  zt::write_file(image, zt::read_file(zt::game_disc_image(g)));
  ConvPlan *p = plan(image, ZORV_FAKE_FFMPEG);
  // The order matters: planning has to read the disc, and the workers open it again by its path
  // after conv_start.
  unlink(image.c_str());
  conv_start(p, 3);
  ConvStatus st = finish(p);
  EXPECT_EQ(st.failed, 2);
  EXPECT_EQ(st.finished, 1);
  EXPECT_EQ(zt::fake_ffmpeg_runs(tmp_ / "ffmpeg-runs").size(), 0u);
  const std::string log = zt::read_file(launcher.log_path);
  EXPECT_NE(log.find("launcher: could not convert A\n"), std::string::npos) << log;
  EXPECT_NE(log.find("launcher: could not convert B\n"), std::string::npos) << log;
}

TEST_F(Convert, StatusCounts) {
  MediaEntry media[5] = {{"M1", 0, 100, media_pss}, {"M2", 0, 300, media_ipu}, {"S1", 0, 50, media_vds},
                         {"S2", 0, 1000, media_vdm}, {"M3", 0, 700, media_pss}};
  // A finished movie in the folder keeps M3 out of the plan, so items 0 to 3 are M1, M2, S1 and
  // S2. The plan is never started; the states are set by hand.
  zt::write_file(std::string(launcher.mods_dir) + "/Original/movies/M3.mp4", "there");
  // Stored in plan_ as well, so TearDown frees it.
  ConvPlan *p = plan_ = conv_plan("/disc.iso", media, 5, launcher.mods_dir, "ffmpeg", nullptr);
  ASSERT_NE(p, nullptr);
  p->items[0].state = conv_done;
  p->items[1].state = conv_running;
  p->items[1].done = 120;
  p->items[2].state = conv_failed;
  p->items[3].state = conv_running;
  p->items[3].done = 10;
  ConvStatus st;
  conv_status(p, &st);
  EXPECT_EQ(st.movies_done, 1);
  EXPECT_EQ(st.movies_total, 2);  // the one already there is not counted
  // S1 failed: it is counted under failed, not as done.
  EXPECT_EQ(st.music_done, 0);
  EXPECT_EQ(st.music_total, 2);
  EXPECT_EQ(st.failed, 1);
  // Done and failed items count in full, running ones by their bytes so far: 280 of 1450, about
  // 0.19.
  EXPECT_DOUBLE_EQ(st.fraction, (100.0 + 120 + 50 + 10) / (100 + 300 + 50 + 1000));
  EXPECT_EQ(st.finished, 0);
  EXPECT_STREQ(st.name, "S2");
  // The one failed item does not keep the plan from being finished, and with nothing running the
  // name is empty.
  p->items[1].state = p->items[3].state = conv_done;
  conv_status(p, &st);
  EXPECT_EQ(st.finished, 1);
  EXPECT_STREQ(st.name, "");
  // The number of workers grows more slowly than the argument and stops at 4.
  EXPECT_EQ(conv_threads_for(2), 2);
  EXPECT_EQ(conv_threads_for(4), 3);
  EXPECT_EQ(conv_threads_for(7), 3);
  EXPECT_EQ(conv_threads_for(8), 4);
  EXPECT_EQ(conv_threads_for(64), 4);
}

TEST_F(Convert, WhetherFfmpegRuns) {
  // Each script misses one of the two conditions: the first prints but exits with 1, the second
  // exits with 0 but prints nothing.
  const std::string prints_and_fails = tmp_ / "fails.sh", silent = tmp_ / "silent.sh";
  zt::write_file(prints_and_fails, "#!/bin/sh\necho ffmpeg version x\nexit 1\n");
  zt::write_file(silent, "#!/bin/sh\nexit 0\n");
  chmod(prints_and_fails.c_str(), 0755);
  chmod(silent.c_str(), 0755);
  EXPECT_EQ(conv_ffmpeg_works(ZORV_FAKE_FFMPEG), 1);
  EXPECT_EQ(conv_ffmpeg_works((tmp_ / "missing").c_str()), 0);
  EXPECT_EQ(conv_ffmpeg_works(prints_and_fails.c_str()), 0);
  EXPECT_EQ(conv_ffmpeg_works(silent.c_str()), 0);
  auto runs = zt::fake_ffmpeg_runs(tmp_ / "ffmpeg-runs");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"-hide_banner", "-v", "error", "-version"}));
}

// Stereo and mono streams as the stand-in receives them (it keeps the raw
// samples): the reference decode, the right channel silent after its end,
// and a trailing partial block left out.
struct StreamFixture {
  zt::AdpcmClip left, right, mono;
  std::string vds, vdm;
  // A line holds 28 samples. The right channel ends after 130 of the left's 300 lines; the mono
  // stream has 128 lines, exactly two blocks of 64.
  StreamFixture()
      : left(zt::adpcm_channel(zt::tone(28 * 300, 440, 12000))),
        right(zt::adpcm_channel(zt::tone(28 * 130, 660, 9000))),
        mono(zt::adpcm_encode(zt::tone(28 * 128, 220, 15000))) {
    vds = zt::vds_stream(left.bytes, right.bytes);
    // The 500 extra bytes are less than a 1024-byte block. With no end flag before them, only the
    // rule about whole blocks keeps them out of the result.
    vdm = zt::vdm_stream(mono.bytes) + std::string((const char *)mono.bytes.data(), 500);  // no end flag
  }
  std::vector<int16_t> stereo_want() const {
    std::vector<int16_t> v;
    // Left and right alternate, and the left channel sets the length: 8400 pairs, the right value
    // being 0 from pair 3640 on.
    for (size_t i = 0; i < left.decoded.size(); ++i) {
      v.push_back(left.decoded[i]);
      v.push_back(i < right.decoded.size() ? right.decoded[i] : 0);
    }
    return v;
  }
};

std::vector<int16_t> samples(const std::string &bytes) {
  // An odd last byte is dropped. The bytes are copied as they are, which fits s16le on a
  // little-endian host.
  std::vector<int16_t> v(bytes.size() / 2);
  memcpy(v.data(), bytes.data(), v.size() * 2);
  return v;
}

TEST_F(Convert, StreamsAreDecodedInto16BitSamples) {
  StreamFixture f;
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00", {{"sound/st.vds", f.vds}, {"sound/mo.vdm", f.vdm}}}};
  ConvPlan *p = plan(zt::game_disc_image(g), ZORV_FAKE_FFMPEG);
  conv_start(p, 2);
  ConvStatus st = finish(p);
  EXPECT_EQ(st.music_done, 2);
  EXPECT_EQ(f.vds.size(), 5u * 2048);  // 300 lines: five blocks
  // Progress counts bytes read from the disc, not samples written.
  EXPECT_EQ(item("st").done, 5u * 2048);
  EXPECT_EQ(item("mo").done, 2u * 1024);  // the partial block is not read
  EXPECT_TRUE(samples(zt::read_file(out_dir("music") + "st.ogg")) == f.stereo_want());
  const std::vector<int16_t> mono = samples(zt::read_file(out_dir("music") + "mo.ogg"));
  EXPECT_EQ(mono.size(), 2u * 64 * 28);
  EXPECT_TRUE(mono == f.mono.decoded);
}

// Real ffmpeg: what a stream's entries say about it.
std::string probe(const std::string &file, const std::string &entries) {
  char ffprobe[1024];
  // Without ffprobe this text is returned, so the comparison fails and shows why.
  if (lp_find_program("ffprobe", ffprobe, sizeof ffprobe) != 0) return "no ffprobe";
  zt::RunOptions o;
  // Gives key=value lines in ffprobe's own order, not the order asked for: the stream test asks
  // for channels before sample_rate and gets them the other way round.
  o.args = {"-v", "error", "-show_entries", entries, "-of", "default=noprint_wrappers=1", file};
  return zt::run(ffprobe, o).out;
}

class RealFfmpeg : public Convert {};

TEST_F(RealFfmpeg, MoviesBecomeMp4) {
  const std::string video = zt::mpeg2_program_stream(25, 160, 120);
  ASSERT_FALSE(video.empty());
  zt::GameDisc g;
  // One movie with sound, one without, and one that is no movie at all; the broken one must not
  // spoil the others.
  g.archives = {{"ZORVANEL.00",
                 {{"OPEN.PSS", zt::pss_movie(video, sound_of(900))},
                  {"QUIET.PSS", video},
                  {"BROKEN.PSS", pattern(20000, 7)}}}};
  ConvPlan *p = plan(zt::game_disc_image(g), "ffmpeg");
  conv_start(p, 3);
  ConvStatus st = finish(p);
  EXPECT_EQ(st.movies_done, 2);
  EXPECT_EQ(st.failed, 1);
  const std::string open = out_dir("movies") + "OPEN.mp4", quiet = out_dir("movies") + "QUIET.mp4";
  // The video is still MPEG-2, so it was copied and not encoded again. The ratio appears once,
  // since the audio stream has none.
  EXPECT_EQ(probe(open, "stream=codec_name,display_aspect_ratio"),
            "codec_name=mpeg2video\ndisplay_aspect_ratio=4:3\ncodec_name=aac\n");
  EXPECT_EQ(probe(quiet, "stream=codec_name"), "codec_name=mpeg2video\n");
  EXPECT_FALSE(lp_isfile((out_dir("movies") + "BROKEN.mp4").c_str()));
  EXPECT_EQ(leftovers(".part"), std::vector<std::string>{});
  EXPECT_NE(zt::read_file(launcher.log_path).find("launcher: could not convert BROKEN\n"), std::string::npos);
}

TEST_F(RealFfmpeg, PathsWithColonsAndCommas) {
  const std::string video = zt::mpeg2_program_stream(25, 160, 120);
  ASSERT_FALSE(video.empty());
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00",
                 {{"OPEN.PSS", zt::pss_movie(video, sound_of(300))}, {"sound/v1.vdm", adpcm_wave(64 * 20)}}}};
  // Colons and commas also separate the parts of a subfile address, so a path holding them must
  // pass through whole.
  const std::string image = tmp_ / "disc:one,two.iso";
  zt::write_file(image, zt::read_file(zt::game_disc_image(g)));
  // Changed before plan(), which hands this folder to the conversion.
  snprintf(launcher.mods_dir, sizeof launcher.mods_dir, "%s", (tmp_ / "mods:a,b/ph1").c_str());
  ConvPlan *p = plan(image, "ffmpeg");
  conv_start(p, 2);
  ConvStatus st = finish(p);
  EXPECT_EQ(st.failed, 0) << zt::read_file(launcher.log_path);
  EXPECT_EQ(probe(out_dir("movies") + "OPEN.mp4", "stream=codec_name"), "codec_name=mpeg2video\ncodec_name=aac\n");
  EXPECT_EQ(probe(out_dir("music") + "v1.ogg", "stream=codec_name,channels"), "codec_name=vorbis\nchannels=1\n");
}

// IPU movies are re-encoded: the flat macroblocks come back as their colours.
TEST_F(RealFfmpeg, IpuMoviesBecomeH264WithTheirColours) {
  const zt::IpuColour colours[2] = {{150, 60, 190}, {60, 200, 100}};
  // Colours alternate by column, so a macroblock that is shifted by one shows up as the wrong
  // colour.
  auto colour = [&](int, int column, int) { return colours[column & 1]; };
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00", {{"FLAT.IPU", zt::ipu_flat_stream(64, 32, 6, colour)}}}};
  ConvPlan *p = plan(zt::game_disc_image(g), "ffmpeg");
  conv_start(p, 1);
  ConvStatus st = finish(p);
  ASSERT_EQ(st.movies_done, 1) << zt::read_file(launcher.log_path);
  const std::string out = out_dir("movies") + "FLAT.mp4";
  EXPECT_EQ(probe(out, "stream=codec_name,width,height,display_aspect_ratio,nb_frames"),
            "codec_name=h264\nwidth=64\nheight=32\ndisplay_aspect_ratio=4:3\nnb_frames=6\n");
  char ffmpeg[1024];
  ASSERT_EQ(lp_find_program("ffmpeg", ffmpeg, sizeof ffmpeg), 0);
  zt::RunOptions o;
  o.args = {"-v", "error", "-i", out, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"};
  const std::string rgb = zt::run(ffmpeg, o).out;
  ASSERT_EQ(rgb.size(), 64u * 32 * 3);
  // The middle of each macroblock, away from the chroma edges between them.
  for (int column = 0; column < 4; ++column) {
    int want[3];
    zt::ipu_expected_rgb(colours[column & 1], want);
    // Row 8 and the middle of a 16-pixel column, three bytes a pixel: for column 1 that is (8 * 64
    // + 24) * 3 = 1608.
    const size_t at = ((size_t)8 * 64 + (size_t)column * 16 + 8) * 3;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR((unsigned char)rgb[at + c], want[c], 6) << "macroblock " << column << " channel " << c;
  }
}

// Decoded back into 16-bit samples.
std::vector<int16_t> pcm_of(const std::string &file, int channels) {
  zt::RunOptions o;
  o.args = {"-v", "error", "-i", file, "-f", "s16le", "-ac", std::to_string(channels), "-ar", "48000", "pipe:1"};
  char ffmpeg[1024];
  // No samples without ffmpeg; the callers' length checks then fail.
  if (lp_find_program("ffmpeg", ffmpeg, sizeof ffmpeg) != 0) return {};
  return samples(zt::run(ffmpeg, o).out);
}

double rms(const std::vector<int16_t> &v, size_t from, size_t to, size_t stride, size_t first) {
  double sum = 0;
  size_t n = 0;
  // from and to count frames, stride is the number of channels and first the channel: 10, 20, 2, 1
  // reads samples 21, 23 and so on to 39. It stops at the end of the vector, and an empty range
  // gives 0.
  for (size_t i = from * stride + first; i < to * stride && i < v.size(); i += stride, ++n) sum += (double)v[i] * v[i];
  return n ? std::sqrt(sum / (double)n) : 0;
}

TEST_F(RealFfmpeg, StreamsBecomeOgg) {
  StreamFixture f;
  zt::GameDisc g;
  g.archives = {{"ZORVANEL.00", {{"sound/st.vds", f.vds}, {"sound/mo.vdm", f.vdm}}}};
  ConvPlan *p = plan(zt::game_disc_image(g), "ffmpeg");
  conv_start(p, 2);
  ConvStatus st = finish(p);
  ASSERT_EQ(st.music_done, 2) << zt::read_file(launcher.log_path);
  EXPECT_EQ(probe(out_dir("music") + "st.ogg", "stream=codec_name,channels,sample_rate"),
            "codec_name=vorbis\nsample_rate=48000\nchannels=2\n");
  // ffmpeg's Vorbis decoder does not give the stream's exact length back
  // (it may add the last block's tail): the samples are compared where both
  // have them.
  const std::vector<int16_t> want = f.stereo_want(), got = pcm_of(out_dir("music") + "st.ogg", 2);
  const size_t frames = std::min(want.size(), got.size()) / 2, right_end = f.right.decoded.size();
  // At least 95 percent must be there (more than 7980 of 8400 frames), or a nearly empty decode
  // could pass the comparison.
  ASSERT_GT(frames, want.size() / 2 * 95 / 100);
  std::vector<int16_t> diff(frames * 2);
  for (size_t i = 0; i < frames * 2; ++i) diff[i] = (int16_t)(got[i] - want[i]);
  for (int ch = 0; ch < 2; ++ch) {
    // The right channel is compared as far as its own sound goes; the silence after it has its own
    // check below.
    const size_t end = ch ? right_end : frames;
    // Vorbis is lossy, so the error is measured against the signal: its level must stay below 5
    // percent of the original's.
    EXPECT_LT(rms(diff, 0, end, 2, ch), 0.05 * rms(want, 0, end, 2, ch)) << "channel " << ch;
  }
  // The right channel ended first: silence from there on.
  EXPECT_LT(rms(got, right_end + 2048, frames, 2, 1), 0.01 * rms(want, 0, right_end, 2, 1));
  const std::vector<int16_t> mono = pcm_of(out_dir("music") + "mo.ogg", 1);
  const size_t n = std::min(mono.size(), f.mono.decoded.size());
  // The same length rule for mono: more than 3404 of the 3584 samples.
  ASSERT_GT(n, f.mono.decoded.size() * 95 / 100);
  std::vector<int16_t> mdiff(n);
  for (size_t i = 0; i < n; ++i) mdiff[i] = (int16_t)(mono[i] - f.mono.decoded[i]);
  EXPECT_LT(rms(mdiff, 0, n, 1, 0), 0.05 * rms(f.mono.decoded, 0, n, 1, 0));
}

}  // namespace
