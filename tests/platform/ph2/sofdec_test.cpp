// The Sofdec interface over the movie player: keys, states, pause, volume
// and the movie sound source, with movies made by ffmpeg and a clock the
// test drives.
#include "platform/ph2/sofdec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/io/disc.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_internal.h"
#include "platform/ph2/disc.h"
#include "support/capture.h"
#include "support/game_disc.h"
#include "support/movie_fixture.h"
#include "support/pss.h"
#include "support/temp_dir.h"

namespace {

s64 fake_ns;
void fake_now(timespec *t) {
  t->tv_sec = (time_t)(fake_ns / 1000000000);
  t->tv_nsec = (long)(fake_ns % 1000000000);
}

constexpr u32 FAR_SECTOR = 0x1a2b3;

class Sofdec : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_ns = 1000000000;
    movie_set_clock_for_tests(fake_now);
    for (const char *v : {"ZORV_PC_SKIP_MOVIES", "ZORV_PC_MOVIE_DIR", "ZORV_PC_ORIGINAL", "ZORV_PC_MODS_DIR"})
      unsetenv(v);
    setenv("ZORV_PC_MODS_DIR", (tmp_ / "mods").c_str(), 1);
    // A sparse image long enough for the far sector, holding no file names.
    image_ = tmp_ / "far.iso";
    int fd = open(image_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t)(FAR_SECTOR + 16) * 2048), 0);
    close(fd);
    use_image(image_);
    pc_sofdec_reset();
  }
  void TearDown() override {
    zt::StderrCapture quiet;
    pc_movie_close();
    movie_set_clock_for_tests(nullptr);
    pc_sofdec_reset();
    unsetenv("ZORV_ISO");
    unsetenv("ZORV_PC_MOVIE_DIR");
    unsetenv("ZORV_PC_MODS_DIR");
    unsetenv("ZORV_PC_SKIP_MOVIES");
    pc_iso_reset();
    pc_ph2_disc_names_reset();
  }
  static void use_image(const std::string &path) {
    setenv("ZORV_ISO", path.c_str(), 1);
    pc_iso_reset();
    pc_ph2_disc_names_reset();
  }
  // A replacement movie named `name` in a movies folder of its own.
  void replacement(const std::string &name, const zt::MovieShape &shape) {
    const std::string movie = zt::movie_fixture(shape);
    ASSERT_FALSE(movie.empty());
    zt::write_file(tmp_ / ("movies/" + name), "");
    unlink((tmp_ / ("movies/" + name)).c_str());
    ASSERT_EQ(symlink(movie.c_str(), (tmp_ / ("movies/" + name)).c_str()), 0);
    setenv("ZORV_PC_MOVIE_DIR", (tmp_ / "movies").c_str(), 1);
  }
  static SofdecPlayer *create() {
    SofdecPlayer *p = mwPlyCreateSofdec(nullptr, nullptr, 0);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // A small movie of `frames` frames, with `tone` seconds of sound.
  static zt::MovieShape small(int frames, double tone = 0) {
    zt::MovieShape shape;
    shape.width = 64;
    shape.height = 48;
    shape.frames = frames;
    shape.tone_seconds = tone;
    return shape;
  }
  static std::string start(SofdecPlayer *p, const char *key) {
    zt::StderrCapture cap;
    p->methods->start_file(p, key);
    return cap.take();
  }
  static void step(double seconds) { fake_ns += (s64)(seconds * 1e9); }
  zt::TempDir tmp_;
  std::string image_;
};

TEST_F(Sofdec, CreateMakesAZeroedPlayerWithTheMethodTableAndRegistersTheSoundOnce) {
  EXPECT_FALSE(pc_sofdec_registered_for_tests());
  EXPECT_EQ(mwPlyInitSfdFx(nullptr), 0);
  EXPECT_TRUE(pc_sofdec_registered_for_tests());
  SofdecPlayer *p = create();
  EXPECT_EQ(pc_sofdec_current_for_tests(), p);
  EXPECT_EQ(p->state, SOFDEC_STOPPED);
  EXPECT_EQ(p->paused, 0);
  EXPECT_EQ(p->frame, 0);
  ASSERT_NE(p->methods, nullptr);
  for (auto *slot : p->methods->unused0) slot(p);  // the empty slots do nothing
  p->methods->unused9(p);
  EXPECT_EQ(mwPlyCalcWorkCprmSfd(nullptr), 64 + 2 * (s32)SOFDEC_PICTURE_BYTES);
  EXPECT_EQ(mwPlyCalcWorkStm(nullptr), 64);
  EXPECT_EQ(mwPlyFinishSfdFx(), 0);
  EXPECT_EQ(mwPlyCreateStm(nullptr, nullptr, 0), 0);
  mwPlyDestroyStm(nullptr);
  mwPlyRelCurFrm(p);
  mwPlyExecServer();
  MwPlyFrame f;
  memset(&f, 0x5A, sizeof f);
  mwPlyGetCurFrm(p, &f);
  EXPECT_EQ(f.frame, -1) << "not playing";
  EXPECT_EQ(f.picture, 0u);
  for (u8 b : f.rest) ASSERT_EQ(b, 0);
  p->methods->destroy(p);
  EXPECT_EQ(pc_sofdec_current_for_tests(), nullptr);
}

// The key is outside input: two hexadecimal numbers, a length, the range on
// the image.
TEST_F(Sofdec, BadKeysGiveStateFourAndTheirLogLine) {
  static const struct {
    const char *key, *shown;
  } cases[] = {
      {nullptr, "(null)"}, {"", ""},         {"12", "12"},       {"x.1", "x.1"},
      {"1.0", "1.0"},      {"1.", "1."},     {".1", ".1"},       {"123456789.1", "123456789.1"},
      {"1.1 ", "1.1 "},    {"-1.1", "-1.1"}, {"1a2b3.11", "1a2b3.11"},  // past the image's end
  };
  SofdecPlayer *p = create();
  for (const auto &c : cases) {
    const std::string log = start(p, c.key);
    EXPECT_EQ(p->state, SOFDEC_BAD_KEY) << c.shown;
    EXPECT_EQ(log, std::string("[pc] sofdec: bad file key \"") + c.shown + "\"\n") << c.shown;
  }
  p->methods->destroy(p);
}

TEST_F(Sofdec, AKeyWithoutADiscNameOpensTheSectorsNameAndItsReplacement) {
  const zt::MovieShape shape = small(12);
  replacement("MOVIE_0001A2B3.mp4", shape);
  replacement("movie_0001a2b30.mp4", shape);  // a longer name is another movie
  SofdecPlayer *p = create();
  const std::string log = start(p, "1a2b3.10");
  EXPECT_EQ(p->state, SOFDEC_PLAYING) << log;
  EXPECT_EQ(p->frame, -1);
  EXPECT_NE(log.find("movie: movie_0001a2b3 from " + tmp_ / "movies/MOVIE_0001A2B3.mp4"), std::string::npos) << log;
  p->methods->stop(p);
  EXPECT_EQ(p->state, SOFDEC_STOPPED);
  EXPECT_EQ(movie_view_for_tests().running, 0);
  p->methods->destroy(p);
}

TEST_F(Sofdec, SkippedMoviesFinishAtOnce) {
  setenv("ZORV_PC_SKIP_MOVIES", "1", 1);
  SofdecPlayer *p = create();
  const std::string log = start(p, "1a2b3.10");
  EXPECT_EQ(p->state, SOFDEC_FINISHED);
  EXPECT_NE(log.find("movie: movie_0001a2b3.sfd skipped (ZORV_PC_SKIP_MOVIES)"), std::string::npos) << log;
  EXPECT_EQ(p->methods->get_status(p), SOFDEC_FINISHED);
  p->methods->destroy(p);
}

TEST_F(Sofdec, APausedPlayerStaysPlayingAtItsFrame) {
  const zt::MovieShape shape = small(30);
  replacement("movie_0001a2b3.mp4", shape);
  SofdecPlayer *p = create();
  start(p, "1a2b3.1");
  ASSERT_EQ(p->state, SOFDEC_PLAYING);
  for (int i = 0; i < 5; ++i) {
    movie_wait_frames_for_tests(1, 10000);
    EXPECT_EQ(p->methods->get_status(p), SOFDEC_PLAYING);
    step(1.0 / 29.97);
  }
  const s32 at = p->frame;
  EXPECT_GT(at, 0);
  MwPlyFrame f;
  mwPlyGetCurFrm(p, &f);
  EXPECT_EQ(f.frame, at);
  p->methods->pause(p, 1);
  for (int i = 0; i < 10; ++i) {
    step(0.1);
    EXPECT_EQ(p->methods->get_status(p), SOFDEC_PLAYING);
    EXPECT_EQ(p->frame, at);
  }
  p->methods->pause(p, 0);
  for (int i = 0; i < 5; ++i) {
    movie_wait_frames_for_tests(1, 10000);
    p->methods->get_status(p);
    step(1.0 / 29.97);
  }
  EXPECT_GT(p->frame, at) << "on again once resumed";
  p->methods->destroy(p);
}

// Given the room, the player writes each frame's picture for the game to
// draw (fitted to 512 x 448, alternating between its two pictures) and the
// presenters leave the screen to the game; without it they show the movie.
TEST_F(Sofdec, WithItsWorkThePlayerWritesTheFramesPicturesAndThePresentersStandAside) {
  const zt::MovieShape shape = small(30);
  replacement("movie_0001a2b3.mp4", shape);
  std::vector<u8> work((size_t)mwPlyCalcWorkCprmSfd(nullptr) + 64);
  u8 *area = (u8 *)(((uintptr_t)work.data() + 63) & ~(uintptr_t)63);
  SofdecPlayer *p = mwPlyCreateSofdec(nullptr, area, mwPlyCalcWorkCprmSfd(nullptr));
  ASSERT_NE(p, nullptr);
  start(p, "1a2b3.1");
  ASSERT_EQ(p->state, SOFDEC_PLAYING);
  u32 seen[2] = {0, 0};
  for (int i = 0; i < 6; ++i) {
    movie_wait_frames_for_tests(1, 10000);
    p->methods->get_status(p);
    MwPlyFrame f;
    mwPlyGetCurFrm(p, &f);
    ASSERT_GE(f.frame, 0);
    ASSERT_NE(f.picture, 0u) << i;
    const u32 first = (u32)(uintptr_t)area + 64;
    ASSERT_TRUE(f.picture == first || f.picture == first + SOFDEC_PICTURE_BYTES) << std::hex << f.picture;
    seen[(f.picture - first) / SOFDEC_PICTURE_BYTES] = 1;
    // The frame's colour across the whole picture (the fixture's frames are flat).
    const u32 *px = (const u32 *)(uintptr_t)f.picture;
    for (int at : {0, 256 * 448 + 200, 512 * 448 - 1}) {
      EXPECT_NEAR((int)(px[at] & 0xFF), zt::movie_fixture_red(f.frame), 3) << at;
      EXPECT_NEAR((int)(px[at] >> 8 & 0xFF), zt::movie_fixture_green(f.frame), 3) << at;
      EXPECT_EQ(px[at] >> 24, 0x80u) << at;
    }
    EXPECT_EQ(pc_movie_take(nullptr, nullptr), 0) << "the game draws this movie";
    step(1.0 / 29.97);
  }
  EXPECT_EQ(seen[0] + seen[1], 2u) << "both pictures in turn";
  p->methods->destroy(p);
  // A player without the room: no pictures, the movie goes to the presenters.
  SofdecPlayer *q = create();
  start(q, "1a2b3.1");
  movie_wait_frames_for_tests(1, 10000);
  q->methods->get_status(q);
  MwPlyFrame f;
  mwPlyGetCurFrm(q, &f);
  EXPECT_GE(f.frame, 0);
  EXPECT_EQ(f.picture, 0u);
  EXPECT_EQ(pc_movie_take(nullptr, nullptr), 1);
  q->methods->destroy(q);
}

TEST_F(Sofdec, VolumeInTenthsOfADecibel) {
  static const struct {
    s32 volume;
    float gain;
  } cases[] = {{0, 1.0f}, {50, 1.0f}, {-200, 0.1f}, {-60, 0.501187f}, {-959, 0.0000160325f}, {-960, 0.0f}, {-5000, 0.0f}};
  SofdecPlayer *p = create();
  for (const auto &c : cases) {
    p->methods->set_volume(p, c.volume);
    EXPECT_NEAR(pc_sofdec_gain_for_tests(), c.gain, c.gain * 1e-4 + 1e-9) << c.volume;
  }
  p->methods->destroy(p);
}

// sofdec_mix adds the movie's sound × the gain, clamped; -960 silences it.
TEST_F(Sofdec, MixAddsTheMovieSoundByTheGainAndMinus960SilencesIt) {
  replacement("movie_0001a2b3.mp4", small(60, 2));
  SofdecPlayer *p = create();
  start(p, "1a2b3.1");
  ASSERT_EQ(p->state, SOFDEC_PLAYING);
  movie_wait_frames_for_tests(3, 10000);
  // Wait until the tone is in the ring (bounded), then mix 3000 frames:
  // more than one piece of 1,024.
  for (int i = 0; i < 500 && movie_view_for_tests().sound_fill < 3000 * 4 * 2; ++i) usleep(10000);
  ASSERT_GE(movie_view_for_tests().sound_fill, 3000u * 4 * 2);
  std::vector<s16> out(2 * 3000, 1000);
  p->methods->get_status(p);  // the movie is being played
  p->methods->set_volume(p, -960);
  sofdec_mix(out.data(), 3000);
  for (s16 v : out) ASSERT_EQ(v, 1000) << "silenced";
  p->methods->set_volume(p, 0);
  p->methods->get_status(p);
  sofdec_mix(out.data(), 3000);
  int changed = 0;
  for (s16 v : out) changed += v != 1000;
  EXPECT_GT(changed, 3000) << "the tone was added";
  p->methods->destroy(p);
}

// From the disc: an MPEG program stream with console sound at a known
// sector of the second game's disc plays to its end (state 3) with its
// frames shown and its sound mixed.
TEST_F(Sofdec, ADiscMovieWithConsoleSoundPlaysToItsEnd) {
  const std::string video = zt::mpeg2_program_stream(20, 64, 48);
  ASSERT_FALSE(video.empty());
  std::vector<int16_t> tone;
  const std::string sound = zt::ads_tones(2, 512, 48000, 40, &tone);
  zt::GameDisc disc = zt::game2_disc(1);
  disc.extra.push_back({"MOVIE/EP01.SFD", zt::pss_movie(video, sound), ""});
  const std::string path = zt::game_disc_image(disc);
  ASSERT_FALSE(path.empty());
  use_image(path);
  const zt::IsoRecord r = zt::iso_record(zt::read_file(path), "MOVIE/EP01.SFD");
  ASSERT_TRUE(r.found);
  const u32 sector = r.sector, length = (r.size + 2047) / 2048;
  char key[32];
  snprintf(key, sizeof key, "%x.%x", sector, length);

  SofdecPlayer *p = create();
  const std::string log = start(p, key);
  ASSERT_EQ(p->state, SOFDEC_PLAYING) << log;
  EXPECT_NE(log.find("movie: EP01 from the disc"), std::string::npos) << log << ": named by the disc's file";
  EXPECT_NE(log.find("PS2 sound"), std::string::npos) << log;
  std::vector<s16> mixed;
  std::vector<int> shown;
  for (int i = 0; i < 400 && p->methods->get_status(p) == SOFDEC_PLAYING; ++i) {
    movie_wait_frames_for_tests(1, 10000);
    if (shown.empty() || shown.back() != p->frame) shown.push_back(p->frame);
    std::vector<s16> piece(2 * 1601, 0);
    sofdec_mix(piece.data(), 1601);
    mixed.insert(mixed.end(), piece.begin(), piece.end());
    step(1.0 / 29.97);
  }
  EXPECT_EQ(p->state, SOFDEC_FINISHED);
  EXPECT_GE(shown.size(), 10u) << "frames shown on the way";
  int loud = 0;
  for (s16 v : mixed) loud += std::abs(v) > 256;
  EXPECT_GT(loud, 1000) << "the console sound reached the mix";
  p->methods->destroy(p);
}

}  // namespace
