// The Sound and Movie natives: stream names, kinds and pitches through the
// engine's sound layer to the fake driver and the disc; movie names and the
// Movie object's fields against the field's movie layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/sound.h"
#include "game1/field/movie.h"
#include "game1/script/natives/natives.h"
#include "game1/world/field_log.h"
#include "platform/sound/music.h"
#include "platform/sound/music_internal.h"
#include "support/fake_tsd.h"
#include "support/script_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// Two patterns of the same length, so that comparing StreamBuffer with one file's text also proves
// the other file was not the one read.
const std::string &stereo_file() {
  static const std::string f = zt::pattern(9000, 31);
  return f;
}
const std::string &multi_file() {
  static const std::string f = zt::pattern(9000, 32);
  return f;
}

// The image is built on the first call and its path is kept for later ones. Both files share the
// base name s000042 and differ only in extension, so a stream number has to select the extension
// as well as the name.
const std::string &stream_disc() {
  static const std::string path = [] {
    zt::GameDisc d;
    d.archives = {{"ZORVANEL.00", {{"sound/vda/s000042.vds", stereo_file()}, {"sound/vda/s000042.vdm", multi_file()}}}};
    return zt::game_disc_image(d);
  }();
  return path;
}

class SoundNatives : public ::testing::Test {
 protected:
  // The fake driver goes in before zglSoundInitial, so that start-up already talks to it. The
  // recorded calls are cleared last, which leaves a test with only the calls it caused itself.
  void SetUp() override {
    zt::fake_tsd_install();
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    zt_cd::boot_cd(stream_disc());
    zt::fake_tsd_clear_calls();
  }
  void TearDown() override {
    zglSoundStreamStop(0);
    zt::fake_tsd_settle();
  }
};

TEST_F(SoundNatives, StreamNumbersNameTheFileItsKindAndTheRateThePitch) {
  struct Case {
    s32 number, rate, volume, pan;
    u8 mode;
    // The driver function number that must turn up among the recorded calls for this kind of
    // stream.
    s32 open_call;
    const std::string *file;
    u32 pitch;
  };
  // Both numbers lead to s000042; the extra million picks the stereo file. The pitch is the rate
  // relative to 48000, with 4096 as one: 22050 * 4096 / 48000 = 1881.6, cut down to 1881.
  const Case cases[] = {
      {1000042, 48000, 100, 0, ZGL_STREAM_VAG_STEREO, 176, &stereo_file(), 4096},
      {42, 22050, 90, 20, ZGL_STREAM_VAG_MONO, 177, &multi_file(), 1881},
  };
  for (const Case &c : cases) {
    // Both cases expect the same noted name, so it is cleared first; otherwise the second case
    // could pass on what the first one left.
    pc_audio_note_stream(nullptr);
    u32 args[4] = {(u32)c.number, (u32)c.rate, (u32)c.volume, (u32)c.pan};
    Java_zorv_Sound_streamPlay__IIII(nullptr, args, nullptr);
    EXPECT_EQ(SoundWork.stream_mode, c.mode) << c.number;
    EXPECT_EQ(pc_music::noted_stream_for_tests(), "s000042") << c.number;
    EXPECT_EQ(std::string((const char *)StreamBuffer, 4096), c.file->substr(0, 4096)) << "the file read";
    zt::fake_tsd_settle();
    std::vector<s32> fnos;
    u32 pitch = 0, volume = 0;
    for (const zt::FakeTsdCall &call : zt::fake_tsd_calls()) {
      fnos.push_back(call.fno);
      // Call 179 carries the volume in word 0 and the pitch in word 2. If several were made the
      // last one counts, and if none was, both stay 0 and the checks below fail.
      if (call.fno == 179) volume = call.head.word[0], pitch = call.head.word[2];
    }
    EXPECT_NE(std::find(fnos.begin(), fnos.end(), c.open_call), fnos.end()) << c.number;
    EXPECT_EQ(pitch, c.pitch) << c.number;
    EXPECT_EQ(volume, (u32)c.volume) << c.number;
    zglSoundStreamStop(0);
    zt::fake_tsd_settle();
    zt::fake_tsd_clear_calls();
  }
}

class MovieNatives : public ::testing::Test {
 protected:
  void SetUp() override { field_calls_clear_for_tests(); }
  // These globals outlive the fixture, so the values a test writes are put back here.
  void TearDown() override {
    GameMovieFrame = 0;
    GameMovieTransparent = 0;
    GameMovieAlpha = 128;
  }
  zt::ScriptRig rig;
};

TEST_F(MovieNatives, StartNamesTheMovieByTheNumbersLastFourDigits) {
  struct Case {
    s32 number;
    const char *name;
  };
  // The sign is dropped before the digits are taken: -98761 gives 8761. The lowest s32,
  // -2147483648, has no positive counterpart in 32 bits and must still give 3648.
  const Case cases[] = {{12345, "mv2345"}, {7, "mv0007"}, {-98761, "mv8761"}, {(s32)0x80000000, "mv3648"}};
  std::string want;
  for (const Case &c : cases) {
    u32 args[2] = {0, (u32)c.number};
    Java_zorv_Movie_start__I(nullptr, args, nullptr);
    want += std::string("GameMoviePlay(data\\movie\\full\\") + c.name + ".ipu)\n";
  }
  // The argument is multiplied by 1024 on its way to the movie layer: 16 arrives as 16384.
  u32 init[2] = {0, 16};
  Java_zorv_Movie_init__I(nullptr, init, nullptr);
  Java_zorv_Movie_stop__(nullptr, init, nullptr);
  EXPECT_EQ(std::string(field_calls_for_tests()), want + "GameMovieInit(16384)\nGameMovieStop()\n");
}

TEST_F(MovieNatives, UpdateExchangesTheFrameTransparencyAndAlphaWithTheMovieLayer) {
  ScriptObject *movie = newObject(classJava_zorv_Movie);
  ASSERT_NE(movie, nullptr);
  // For an instance field, value is the byte offset inside the object. An unknown name fails the
  // expectation and falls back to offset 0, so the lambda still returns an address within the
  // object.
  auto at = [&](const char *name) {
    ScriptField *f = lookupClassField(classJava_zorv_Movie, loadConstString(name, -1), 0);
    EXPECT_NE(f, nullptr) << name;
    return (u8 *)movie + (f ? f->value : 0);
  };
  *at("transparent") = 1;
  *at("alpha") = 64;
  GameMovieFrame = -5;  // no movie runs: the last frame stands
  u32 args[1] = {(u32)(uintptr_t)movie};
  Java_zorv_Movie_update__(nullptr, args, nullptr);
  s32 frame;
  // All four bytes are compared, so the sign has to be extended: -5 widened without it would read
  // as 65531.
  memcpy(&frame, at("frame"), 4);
  EXPECT_EQ(frame, -5) << "the 16-bit frame widened";
  EXPECT_EQ(GameMovieTransparent, 1);
  EXPECT_EQ(GameMovieAlpha, 64);

  // Not a Movie: nothing is read or written.
  GameMovieAlpha = 128;
  u32 none[1] = {(u32)(uintptr_t)newObject(classJava_zorv_Stage)};
  Java_zorv_Movie_update__(nullptr, none, nullptr);
  EXPECT_EQ(GameMovieAlpha, 128);
}

}  // namespace
