// The title on the test's thread over the synthetic game disc: the start
// row by the saves, when input is taken, the idle count and the mod panel,
// the result words of a new game and of a load, the light particles' starts,
// the texture's checks and the picture, the theatre's scenes, and a new
// game's set-up reaching the sound driver.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "flow_rig.h"
#include "game1/engine/flags.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound_client.h"
#include "game1/flow/title.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/theatre/theatre.h"
#include "platform/theatre/theatre_internal.h"
#include "support/archive.h"
#include "support/capture.h"
#include "support/fake_tsd.h"
#include "support/game1_disc.h"
#include "support/lex_model.h"
#include "support/live_gs.h"
#include "support/temp_dir.h"

namespace {

// The doubles' state: the mod panel is asked first in every title frame, so
// its calls number the frames.
struct Doubles {
  int frame = 0;                    // title frames begun
  // As initialised the range 0 to -1 is empty, so the panel stays closed unless a test sets both
  // ends.
  int panel_from = 0, panel_to = -1;  // frames with the panel open
  std::vector<int> loads;           // frames the load screen was called in
  s32 load_result = 0;
  // The buttons of a title frame.
  std::function<sPadButtons(int frame)> buttons;
};
// The doubles are plain functions with no context argument, so their state is global; SetUp
// replaces it before each test of the fixture.
Doubles d;

// Open, the panel takes the frame's presses as the real one does.
s32 panel_double(const s32 *) {
  // Counted before anything else in the frame, so the first title frame is 1 and the range test
  // below uses the frame that is just beginning.
  ++d.frame;
  const bool open = d.frame >= d.panel_from && d.frame <= d.panel_to;
  if (open) PadData[0].word1.pressed = PadData[0].word1.repeat = 0;
  return open;
}
// Answers with the result the test has set, 0 for a cancelled load and 1 for a finished one, and
// notes the frame so that a test can tell exactly when the pick was taken.
s32 load_double(s32 mode) {
  EXPECT_EQ(mode, 1);
  d.loads.push_back(d.frame);
  return d.load_result;
}

sPadButtons press(u16 b) { return sPadButtons{b, b, b, 0}; }

// Where the tests expect the texture file in memory; the decoded picture is expected behind it.
constexpr u32 TEXTURE_AT = 0x1001000;

// Each call of title() is one whole visit to the title: it returns only when a pick, a load or the
// idle count ends it. Tests therefore script the buttons by frame number beforehand and inspect
// the probe, the log and the game state afterwards.
class TitleScreen : public ::testing::Test {
 protected:
  // The device thread and the GS take the picture copies.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    // The three paths lie in the test's own temporary directory and nothing here creates them, so
    // mods, a theatre pak or saves on the host cannot change the result.
    setenv("ZORV_PC_MODS_DIR", (tmp / "mods").c_str(), 1);
    setenv("ZORV_PC_THEATRE_PAK", (tmp / "no.pak").c_str(), 1);
    setenv("ZORV_SAVE_DIR", (tmp / "card").c_str(), 1);
    theatre_reset();
    boot(zt::game1_disc());
    d = Doubles{};
    flow::install(nullptr, load_double, panel_double);
    zglRenderSetReso(1);
    // The hook prepares the buttons of the coming frame. panel_double raises d.frame only when
    // that frame begins, hence the + 1.
    flow::rig().each_frame = [](int, sPadButtons &next) {
      if (d.buttons) next = d.buttons(d.frame + 1);
    };
  }
  void TearDown() override {
    flow::uninstall();
    theatre_reset();
    unsetenv("ZORV_PC_MODS_DIR");
    unsetenv("ZORV_PC_THEATRE_PAK");
    unsetenv("ZORV_SAVE_DIR");
  }
  // Can be called again within a test: the disc of SetUp is left before the new one is booted. The
  // image is a member, so it lives as long as the fixture.
  void boot(const zt::GameDisc &disc) {
    zt_cd::leave_cd();
    image = zt::game_disc_image(disc);
    zt_cd::boot_cd(image);
  }
  // One visit with the log of it.
  s32 title(std::string *err = nullptr) {
    zt::StderrCapture cap;
    const s32 w = Title();
    const std::string e = cap.take();
    if (err) *err = e;
    return w;
  }
  zt::TempDir tmp;
  std::string image;
};

// ---- The start row and when input is taken

TEST_F(TitleScreen, TheCursorStartsOnLoadWhenACardOrTheHardDiskHoldsASave) {
  struct Case {
    s32 saves1, saves2;
    // The row is 1 as soon as either count is above 0. A count of 0 and the negative -10 both
    // leave it at 0.
    s32 row;
  } cases[] = {{0, -10, 0}, {1, -10, 1}, {0, 3, 1}, {-10, -10, 0}, {2, 2, 1}};
  for (const Case &c : cases) {
    flow::rig().cards.saves[0] = c.saves1;
    flow::rig().cards.saves[1] = c.saves2;
    // Only a count of 0 or more goes with a present second card; -10 goes with state 0.
    flow::rig().cards.state[1] = c.saves2 >= 0 ? 1 : 0;
    d.frame = 0;
    std::string err;
    // No buttons are scripted, so every visit runs until the idle count ends it.
    EXPECT_EQ(title(&err), (s32)TITLE_TO_LOGOS);
    EXPECT_EQ(title_probe_for_tests().row, c.row) << c.saves1 << " " << c.saves2;
    char line[128];
    snprintf(line, sizeof line, "title: shown, cursor on row %d (saves: %d and %d on the cards, ",
             c.row, c.saves1, c.saves2);
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
}

TEST_F(TitleScreen, NothingIsTakenDuringTheFadeAndCircleIsTakenInTheFrameAfterIt) {
  // CIRCLE is pressed anew in every frame, so the visit ends in the first frame that takes input
  // at all.
  d.buttons = [](int) { return press(ZGL_PAD_CIRCLE); };
  EXPECT_EQ(title(), (s32)TITLE_TO_FIELD);
  EXPECT_EQ(d.frame, 33) << "128 down by 4 a frame: 32 frames of fade";
  // Sound 1 goes with a pick and sound 3 with a move. The single entry shows that the 32 presses
  // during the fade were silent too.
  EXPECT_EQ(flow::rig().sounds, std::vector<int>{1});
}

TEST_F(TitleScreen, AMoveBlocksInputForFourFrames) {
  d.buttons = [](int f) {
    if (f == 40) return press(ZGL_PAD_DOWN);
    // Both buttons are down from frame 41 on. In frame 45, the first that takes input again,
    // CIRCLE wins over DOWN: the sounds show one move and one pick, not a second move.
    return f > 40 ? press(ZGL_PAD_CIRCLE | ZGL_PAD_DOWN) : sPadButtons{};
  };
  EXPECT_EQ(title(), 0) << "the load screen double cancels";
  EXPECT_EQ(d.loads, std::vector<int>{45}) << "moved in frame 40; frames 41 to 44 take nothing";
  EXPECT_EQ(flow::rig().sounds, (std::vector<int>{3, 1}));
}

TEST_F(TitleScreen, TheCursorKeepsToItsThreeRows) {
  // Up on the first row, then down five times, four frames apart past the delay.
  d.buttons = [](int f) {
    if (f == 40) return press(ZGL_PAD_UP);
    // The presses fall in frames 45, 50, 55, 60 and 65, each the first frame after the four that a
    // move blocks.
    if (f > 40 && f <= 65 && (f - 40) % 5 == 0) return press(ZGL_PAD_DOWN);
    return sPadButtons{};
  };
  std::vector<s32> rows;
  // This replaces the hook of SetUp, so it has to hand on the buttons itself or the script would
  // never reach the title.
  flow::rig().each_frame = [&rows](int, sPadButtons &next) {
    // Seven samples, frames 40 to 70 in steps of 5. The one of frame 45 already shows that frame's
    // move: 0 after the useless UP, then 1, then 2 for the rest, because DOWN on the last row does
    // not wrap.
    if (d.frame >= 40 && d.frame <= 70 && d.frame % 5 == 0) rows.push_back(title_probe_for_tests().row);
    next = d.buttons(d.frame + 1);
  };
  EXPECT_EQ(title(), (s32)TITLE_TO_LOGOS);
  EXPECT_EQ(rows, (std::vector<s32>{0, 1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(flow::rig().sounds, (std::vector<int>{3, 3})) << "a sound for each move only";
}

// ---- The idle count and the mod panel

TEST_F(TitleScreen, SixHundredIdleFramesGiveTheLogosWord) {
  EXPECT_EQ(title(), (s32)TITLE_TO_LOGOS);
  // The 32 frames of the fade are part of the 600; the count does not wait for input to open.
  EXPECT_EQ(d.frame, 600);
  EXPECT_EQ((u32)TITLE_TO_LOGOS, 0x02A007F8u);
}

TEST_F(TitleScreen, AnOpenModPanelHoldsTheIdleCount) {
  d.panel_from = 100;
  d.panel_to = 199;
  // CIRCLE is pressed in every frame of the open panel. panel_double clears it before the title
  // looks, so no pick may come of it.
  d.buttons = [](int f) { return f >= 100 && f <= 199 ? press(ZGL_PAD_CIRCLE) : sPadButtons{}; };
  EXPECT_EQ(title(), (s32)TITLE_TO_LOGOS);
  // A count merely paused would end in frame 700, with 99 frames before the panel and 501 after
  // it. 199 + 599 = 798 shows that the open panel puts the count back to its full 600.
  EXPECT_EQ(d.frame, 798) << "599 left when the panel closes after frame 199";
  EXPECT_TRUE(d.loads.empty());
}

// ---- Result words

TEST_F(TitleScreen, ANewGameClearsTheStateAndGivesTheFieldWordWithItsFirstScene) {
  // These fields start with values a new game must not keep, so the checks below cannot pass on
  // memory that was already clear.
  GameLoopState.flags = 0x800;
  GameLoopState.battleRequest = 7;
  GameLoopState.resume = 1;
  SaveData.soundOutput = 0;
  d.buttons = [](int f) { return f == 50 ? press(ZGL_PAD_START) : sPadButtons{}; };
  EXPECT_EQ(title(), (s32)TITLE_TO_FIELD);
  EXPECT_EQ((u32)TITLE_TO_FIELD, 0x01245C58u);
  // 0x3E8 is 1000: the scene is 0x10000000 plus an event number, the same form the theatre's
  // in-game scenes use.
  EXPECT_EQ(GameLoopState.sceneId, 0x100003E8);
  EXPECT_EQ(GameLoopState.resume, 0);
  EXPECT_EQ(GameLoopState.flags, 0u);
  EXPECT_EQ(GameLoopState.battleRequest, 0);
  EXPECT_EQ(SaveData.soundOutput, 1) << "PartyDataInit";
  EXPECT_TRUE(d.loads.empty());
}

TEST_F(TitleScreen, ALoadGivesZeroWhenCancelledAndTheFieldWordResumedWhenLoaded) {
  flow::rig().cards.saves[0] = 1;  // the cursor starts on load
  d.buttons = [](int f) { return f == 40 ? press(ZGL_PAD_CIRCLE) : sPadButtons{}; };
  d.load_result = 0;
  EXPECT_EQ(title(), 0);
  EXPECT_EQ(d.loads, std::vector<int>{40});
  // Restarts the frame numbers and empties the list of loads, so the script for frame 40 works for
  // a second visit. The save count lies in the rig and stays, so the cursor starts on load again.
  d = Doubles{};
  d.buttons = [](int f) { return f == 40 ? press(ZGL_PAD_CIRCLE) : sPadButtons{}; };
  d.load_result = 1;
  // Cleared so that the 1 below can only come from this visit.
  GameLoopState.resume = 0;
  EXPECT_EQ(title(), (s32)TITLE_TO_FIELD);
  EXPECT_EQ(GameLoopState.resume, 1);
}

// ---- The particles

// Sets the generator so that its next zglSRand() answers r.
void next_rand(u32 r) {
  // An odd number is its own inverse mod 8, so starting from the multiplier gives 3 correct low
  // bits. Each step doubles them: 6, 12, 24, 48, 96, so six steps more than cover the 64.
  u64 inverse = 0x41C64E6D;  // Newton's steps: the multiplier's inverse mod 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - 0x41C64E6Dull * inverse;
  // Undoes one step of the generator, state * 0x41C64E6D + 0x3039, whose answer is read from bit
  // 16 up. The low 16 bits are free and left at 0.
  const u64 after = (u64)r << 16;
  const u64 before = (after - 0x3039) * inverse;
  // The 64-bit state is kept as two words, the low one first.
  iRandSeed[0] = (u32)before;
  iRandSeed[1] = (u32)(before >> 32);
}

TEST(TitleParticles, ResetStartsEvenOnesAtTheLeftAndOddOnesAtTheRight) {
  // The rows fit masks of a single r. For particle 7 and r = 0x1234: the low 11 bits, 0x234, on
  // 0x1A00 give 0x1C34; the low 13 bits give 0x1234; the low 7 bits, 52, plus 8 give 60; the low 6
  // bits, also 52, plus 16 give 68. Even particles start from -0x200 instead and have the third
  // value negated.
  struct Case {
    s32 i;
    u32 r;
    s16 x, y, vx, vy;
    u16 size;
  } cases[] = {
      // r = 0: the slowest and smallest, at the top, drifting up.
      {0, 0x0000, -0x200, 0, -8, -3, 16},
      {1, 0x0000, 0x1A00, 0, 8, -3, 16},
      // r = 0x7FFF: the fastest and largest, at the bottom, drifting down.
      {2, 0x7FFF, 0x5FF, 0x1FFF, -135, 67, 79},
      {3, 0x7FFF, 0x21FF, 0x1FFF, 135, 67, 79},
      // Either side of the middle: no drift.
      {4, 0x0E00, 0x400, 0xE00, -8, 0, 16},
      {5, 0x0C01, 0x1E01, 0xC01, 9, 0, 17},
      {7, 0x1234, 0x1C34, 0x1234, 60, 7, 68},
  };
  for (const Case &c : cases) {
    sTitleParticle p[8];
    memset(p, 0xAB, sizeof p);
    // Must come directly before particle_reset(): any other draw in between would use up the
    // prepared answer.
    next_rand(c.r);
    particle_reset(p, c.i);
    const sTitleParticle &t = p[c.i];
    EXPECT_EQ(t.x, c.x) << c.i;
    EXPECT_EQ(t.y, c.y) << c.i;
    EXPECT_EQ(t.vx, c.vx) << c.i;
    EXPECT_EQ(t.vy, c.vy) << c.i;
    EXPECT_EQ(t.size, c.size) << c.i;
    // The index with its lowest bit flipped is the other particle of the pair, 6 for particle 7;
    // it must still hold the fill.
    EXPECT_EQ(p[c.i ^ 1].x, (s16)0xABAB) << "only particle i changes";
  }
}

// ---- The texture and the picture

u32 round2048(u32 n) { return (n + 2047) & ~2047u; }

TEST_F(TitleScreen, TheFixturesImageIsUploadedAndThePictureDecodedAfterTheTexture) {
  std::string err;
  title(&err);
  const TitleProbe p = title_probe_for_tests();
  EXPECT_EQ(p.images, 1u) << err;
  const u32 texture = (u32)zt::title_texture().size();
  // The texture's size is rounded up to 2048, then the sum up to 64. A file of 3000 bytes would
  // take 4096 and put the picture at 0x1002000. TEXTURE_AT is itself a multiple of 2048, so the
  // second rounding changes nothing here.
  EXPECT_EQ(p.picture_at, (TEXTURE_AT + round2048(texture) + 63) & ~63u);
  // Compared after the visit, so it also shows that decoding the picture did not write over the
  // texture.
  EXPECT_EQ(memcmp((void *)(uintptr_t)TEXTURE_AT, zt::title_texture().data(), texture), 0);
  const u32 *px = (const u32 *)(uintptr_t)p.picture_at;
  int off = 0;
  // The steps of 40 and 24 are multiples of 8, so each sample has the same place inside its 8 by 8
  // JPEG block. The grey must come back within 3 in each of the three colour bytes.
  for (int y = 4; y < 448; y += 40)
    for (int x = 4; x < 512; x += 24) {
      const u32 v = px[y * 512 + x];
      const int g = zt::title_picture_grey(x, y);
      off += std::abs((int)(v & 0xFF) - g) > 3 || std::abs((int)(v >> 8 & 0xFF) - g) > 3 ||
             std::abs((int)(v >> 16 & 0xFF) - g) > 3;
    }
  EXPECT_EQ(off, 0);
  // The first line the title logs is the one saying that it is shown, so no complaint came before
  // it.
  EXPECT_EQ(err.find("title: "), err.find("title: shown")) << err;
}

// A texture of two images, the second changed by `poke` (a word of its
// table row).
std::string two_images(u32 word, u32 value) {
  const std::string one = zt::title_texture();
  // A table row is five words behind a 16-byte header. Word 3 counts the quadwords of data and
  // word 4 is their byte offset in the file.
  u32 e[5];
  memcpy(e, one.data() + 16, sizeof e);
  const std::vector<u32> data((const u32 *)(one.data() + e[4]), (const u32 *)(one.data() + e[4] + e[3] * 16));
  std::string two = zt::ztx_file({zt::ZtxImageDesc{e[0], e[1], 0, data}, zt::ZtxImageDesc{e[0], e[1], 0, data}});
  // Skips the header and the first row of 20 bytes, so word 4 of the second row lies at byte 52.
  // The first image stays valid.
  memcpy(&two[16 + 20 + 4 * word], &value, 4);
  return two;
}

zt::GameDisc disc_with_texture(const std::string &ztx) {
  zt::GameDisc disc = zt::game1_disc();
  // Relies on the order of files in game1_disc(): entry 1 is the texture, and entry 2, cut short
  // in a later test, is the picture.
  disc.archives[0].second[1].data = ztx;
  return disc;
}

TEST_F(TitleScreen, AnImageOutsideItsFileOrOutsideGsMemoryIsSkippedWithALine) {
  // Poking a word does not change the length, so the size of any such file serves for the first
  // case: an offset equal to it leaves no byte to read.
  const u32 size = (u32)two_images(0, 0).size();
  struct Case {
    const char *what;
    u32 word, value;
    const char *where;
  } cases[] = {
      {"data past the file", 4, size, "the file"},
      {"data off a quadword", 4, 0x31, "the file"},
      {"more quadwords than the file", 3, 0x10000, "the file"},
      {"no quadwords", 3, 0, "the file"},
      {"a destination past GS memory", 2, 0x3F0000, "GS memory"},
      {"a height past GS memory", 1, 2000, "GS memory"},
      {"a width of 0", 0, 8u << 16, "GS memory"},
  };
  for (const Case &c : cases) {
    boot(disc_with_texture(two_images(c.word, c.value)));
    std::string err;
    title(&err);
    // The other image must still be uploaded: a bad row costs only itself.
    EXPECT_EQ(title_probe_for_tests().images, 1u) << c.what << "\n" << err;
    const std::string line = std::string("title: data\\oskavi\\title_obj.ztx image 1 (");
    const size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << err;
    EXPECT_NE(err.find(std::string("lies outside ") + c.where + ": skipped\n", at), std::string::npos)
        << c.what << "\n" << err;
    // A visit lasts hundreds of frames, so a check repeated in each of them would fill the log.
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "once: " << c.what;
  }
}

TEST_F(TitleScreen, ATableOutsideTheFileUploadsNothing) {
  const u32 size = (u32)zt::title_texture().size();
  // The first count is one row more than the file has room for. The other two wrap when multiplied
  // by 20 in 32 bits, 0x80000000 to 0 and 0x0CCCCCCD to 4, so a size check done in 32 bits would
  // let them through.
  for (u32 count : {(size - 16) / 20 + 1, 0x80000000u, 0x0CCCCCCDu}) {
    std::string ztx = zt::title_texture();
    // The number of images is the word at byte 8 of the header.
    memcpy(&ztx[8], &count, 4);
    boot(disc_with_texture(ztx));
    std::string err;
    title(&err);
    EXPECT_EQ(title_probe_for_tests().images, 0u) << count;
    EXPECT_NE(err.find("do not fit its " + std::to_string(ztx.size()) + " bytes: nothing uploaded\n"),
              std::string::npos)
        << err;
  }
}

TEST_F(TitleScreen, APictureTooBigForTheArenaIsNotReadAndTheTitleShowsBlack) {
  // A directory entry of 16 MiB for the picture: more than is left of main
  // memory past the decoded picture.
  zt::GameDisc disc = zt::game1_disc();
  disc.archives[0].second.pop_back();
  boot(disc);
  zt::GameDisc big = disc;
  big.archives.clear();
  std::string archive = zt::archive_directory(
      {{"oskavi/title_obj.ztx", 1, (u32)zt::title_texture().size()}, {"title.jpg", 1, 16u << 20}});
  // Padding to 2048 bytes puts the texture at the start of the second sector, the 1 in both
  // directory entries. Only the directory claims 16 MiB for the picture; the archive itself stays
  // small.
  archive.resize(2048, '\0');
  archive += zt::title_texture();
  big.extra.push_back({"ZORVANEL.00", archive, ""});
  boot(big);
  // Fills the place where the picture will go, with 64 bytes to spare for its alignment, so that
  // the zeros below must have been written by the title.
  memset((void *)(uintptr_t)(TEXTURE_AT + round2048((u32)zt::title_texture().size())), 0x55, 512 * 448 * 4 + 64);
  std::string err;
  title(&err);
  EXPECT_NE(err.find("title: data\\title.jpg (16777216 bytes) does not fit in the title's memory at 0x"),
            std::string::npos)
      << err;
  const u32 *px = (const u32 *)(uintptr_t)title_probe_for_tests().picture_at;
  for (u32 i = 0; i < 512 * 448; ++i) ASSERT_EQ(px[i], 0u) << i;
}

TEST_F(TitleScreen, APictureCutShortShowsBlack) {
  zt::GameDisc disc = zt::game1_disc();
  std::string &jpg = disc.archives[0].second[2].data;
  // The remaining third still begins as a JPEG, so the failure comes while decoding and not for
  // want of a file.
  jpg.resize(jpg.size() / 3);
  boot(disc);
  std::string err;
  title(&err);
  EXPECT_NE(err.find("title: data\\title.jpg cannot be decoded: the title shows black\n"), std::string::npos) << err;
  const u32 *px = (const u32 *)(uintptr_t)title_probe_for_tests().picture_at;
  for (u32 i = 0; i < 512 * 448; ++i) ASSERT_EQ(px[i], 0u) << i;
}

// ---- The theatre's scenes

TEST_F(TitleScreen, AnInGameSceneGivesTheFieldWordWithItsEvent) {
  // Guards the test's premise: scene 3 has to be an in-game one with this event, or the scene
  // number below means nothing.
  ASSERT_EQ(pc_theatre_event(3), 1010);
  GameLoopState.resume = 1;
  EXPECT_EQ(theatreStart(3), (s32)TITLE_TO_FIELD);
  EXPECT_EQ(GameLoopState.sceneId, 0x10000000 + 1010);
  EXPECT_EQ(GameLoopState.resume, 0);
  EXPECT_EQ(theatreOpen, 0);
  // The scene is still to be played in the field, so the theatre stays active here, unlike after a
  // movie, which is over when theatreStart() returns.
  EXPECT_TRUE(pc_theatre_active());
}

TEST_F(TitleScreen, AMovieSceneBuildsItsPathPlaysItAndGivesZero) {
  ASSERT_STREQ(pc_theatre_movie(0), "PROLOGUE");
  // The log of calls is compared whole, so entries of earlier tests must go first.
  field_calls_clear_for_tests();
  GameLoopState.sceneId = 5;
  EXPECT_EQ(theatreStart(0), 0);
  EXPECT_EQ(std::string(field_calls_for_tests()), "GameTheatreMovie(data\\movie\\mpeg2\\PROLOGUE.pss, 0, 0x1800000)\n");
  EXPECT_EQ(GameLoopState.sceneId, 5) << "the field is not entered";
  EXPECT_FALSE(pc_theatre_active()) << "finished";
  EXPECT_EQ(pc_theatre_reopen(), 0) << "the browser opens on it again";
}

TEST(TitleMoviePath, SeventyFiveCharactersAtMost) {
  char out[TITLE_MOVIE_PATH_MAX + 1];
  // The directory takes 17 characters and the extension 4, so 54 + 21 = 75 just fits and 55 gives
  // 76.
  const std::string fits(54, 'M'), longer(55, 'M');
  ASSERT_TRUE(title_movie_path(fits.c_str(), out));
  EXPECT_EQ(std::string(out), "data\\movie\\mpeg2\\" + fits + ".pss");
  EXPECT_EQ(strlen(out), 75u);
  zt::StderrCapture cap;
  EXPECT_FALSE(title_movie_path(longer.c_str(), out));
  // The buffer still held the path of the first call; a refusal empties it, so a caller cannot
  // play the previous movie by mistake.
  EXPECT_STREQ(out, "");
  EXPECT_NE(cap.take().find("makes a path of 76 characters, more than 75: not played"), std::string::npos);
}

// ---- A new game's set-up reaches the sound driver

TEST(TitleGameInit, SendsOutputModeOneAndSetsThePartysFirstBytes) {
  ASSERT_TRUE(zt::console_windows());
  zt::fake_tsd_install();
  zgl_sound_client_reset_for_tests();
  zglSoundInitial();
  // Start-up sends calls of its own. They have to arrive before the list is cleared, or they would
  // be counted with those of TitleGameInit().
  ASSERT_TRUE(zt::fake_tsd_settle());
  zt::fake_tsd_clear_calls();
  memset(&SaveData, 0, sizeof SaveData);
  zt::StderrCapture cap;
  TitleGameInit();
  cap.take();
  int mode_calls = 0;
  for (const zt::FakeTsdCall &c : zt::fake_tsd_calls())
    if (c.fno == 16) {
      ++mode_calls;
      EXPECT_EQ(c.head.word[0], 1u);
    }
  // The mode has to be sent exactly once; the loop's check alone would also pass if no such call
  // were made.
  EXPECT_EQ(mode_calls, 1);
  // Read as raw bytes, so the offsets in the save are checked along with the values. SaveData was
  // zeroed above, so each 1 was written by TitleGameInit().
  const u8 *save = (const u8 *)&SaveData;
  EXPECT_EQ(save[40], 1);
  EXPECT_EQ(save[65700], 1);
  EXPECT_EQ(save[65701], 0);
  EXPECT_EQ(save[65702], 1);
  zt::fake_tsd_settle();
}

}  // namespace
