// The in-battle movies: the IPU player's request, its decode-buffer limit,
// its sprite, skips and names; the MPEG-2 player with a stand-in player:
// its one retry after ten frames, its abort and its stop.
#include "game1/battle/presentation/mmovie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "support/live_gs.h"
#include "support/vif_chain.h"
#include "platform/device/gs_lib.h"

namespace {

// Builds a 6000-byte movie file: a 16-byte header, zero apart from the tag and three 16-bit
// numbers stored low byte first (width at 8, height at 10, frame count at 12), then filler. A
// width of 640, 0x280, is stored as 0x80, 0x02.
std::string ipum(u16 w, u16 h, u16 frames) {
  std::string d(6000, '\x21');
  memset(&d[0], 0, 16);
  memcpy(&d[0], "ipum", 4);
  d[8] = (char)w, d[9] = (char)(w >> 8);
  d[10] = (char)h, d[11] = (char)(h >> 8);
  d[12] = (char)frames, d[13] = (char)(frames >> 8);
  return d;
}

// The stand-in full-screen player: what it was asked, what it answers.
struct Player {
  std::vector<std::string> opened;
  std::vector<int> open_results;  // in turn; then 0
  std::vector<int> play_results;  // in turn; then 0
  int plays = 0, closes = 0;
};
Player pl;
// Records the path before choosing the answer, so a refused open is counted too. The n-th open
// takes the n-th entry of open_results: with {0, -1, -1} the first succeeds and the next two fail.
int pl_open(const char *path, u32, s32) {
  pl.opened.push_back(path);
  const size_t i = pl.opened.size() - 1;
  return i < pl.open_results.size() ? pl.open_results[i] : 0;
}
// Hands out the zero-based number of the call as the frame. Closing and reopening don't reset the
// count, so play_results runs on across a retry instead of starting over.
int pl_play(int *frame) {
  const int i = pl.plays++;
  if (frame) *frame = i;
  return i < (int)pl.play_results.size() ? pl.play_results[i] : 0;
}
int pl_frame(void *, int, int) { return 0; }
void pl_close() { ++pl.closes; }
const ZglMoviePlayer kPlayer = {pl_open, pl_play, pl_frame, pl_close};

constexpr u32 IMAGE = 0x00400000;  // where the pictures are read back
constexpr u32 W = 512, H = 448;

// GS memory pages of the frame buffers, filled and read back.
void fill(u32 page, u32 colour) { zt::live_gs_fill(page, W, H, colour); }
// Reads the whole 512 by 448 picture back into IMAGE and picks one pixel from it. A GS page is 32
// blocks, hence the page times 32, and the buffer width is given in units of 64 pixels, so 8 here.
// The mask drops the alpha byte and leaves the 24 colour bits.
u32 pixel(u32 page, u32 x, u32 y) {
  GsStoreImage sp;
  sceGsSetDefStoreImage(&sp, (int)page * 32, W / 64, 0, 0, 0, W, H);
  u32 *out = zt::words_at(IMAGE);
  EXPECT_EQ(sceGsExecStoreImage(&sp, out), 0);
  return out[y * W + x] & 0xFFFFFF;
}

class MMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zglPacketInit();
    zglRenderInit();
    sceGsSyncVCallback(nullptr);
    pl = {};
    zgl_movie_player_for_tests(&kPlayer);
    MMvInit();
    MMv2Init();
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  void TearDown() override {
    MMvStop();
    MMv2Stop();
    zgl_movie_player_for_tests(nullptr);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  // What `f` writes to standard output.
  template <class F>
  static std::string out(F f) {
    zt::StdoutCapture c;
    f();
    return c.take();
  }
};

class MMovieDisc : public MMovie {
 protected:
  void SetUp() override {
    MMovie::SetUp();
    zt::GameDisc d;
    // The archive entries have no "data" folder in front and use forward slashes, while the tests
    // ask for "data\\tavrosi\\movie\\...". The movies all hold three frames.
    d.archives = {{"ZORVANEL.00",
                   {{"tavrosi/movie/w640.ipu", ipum(640, 32, 3)},
                    {"tavrosi/movie/w800.ipu", ipum(800, 32, 3)},
                    {"tavrosi/movie/small.ipu", ipum(64, 48, 3)}}}};
    zt_cd::boot_cd(zt::game_disc_image(d));
  }
  void TearDown() override {
    MMovie::TearDown();
  }
};

TEST_F(MMovie, IdlePlayersReportNothing) {
  EXPECT_EQ(mvFlags_00A43720, 5u);
  EXPECT_EQ(mvFlags_00A43724, 5u);
  EXPECT_EQ(MMvGetTime(nullptr, nullptr), 0);
  // Starting at 9 shows that an idle player writes zeros rather than leaving the caller's values
  // alone.
  s32 c = 9, t = 9;
  EXPECT_EQ(MMvGetTime(&c, &t), 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(MMvIsPlaying(), 0);
  EXPECT_EQ(MMv2IsPlaying(), 0);
  EXPECT_EQ(MMvStop(), 0);
  // The result is the flag word after the change: 5 loses the bit of value 4 and gives 1, and
  // switching on again brings back 5.
  EXPECT_EQ(MMvSkipEnabled(0), 1u);
  EXPECT_EQ(MMvSkipEnabled(1), 5u);
  EXPECT_EQ(MMv2SkipEnabled(0), 1u);
}

TEST_F(MMovieDisc, SixHundredFortyWidePlaysEightHundredIsRefused) {
  const sMMvRequest wide = {MMV_OWN_SIZE, "data\\tavrosi\\movie\\w640.ipu", 10, 20, 0, 0};
  EXPECT_EQ(MMvPlay2(&wide), 1);
  EXPECT_EQ(MMvIsPlaying(), 1);
  const sMovieInfo *m = mmovie_record_for_tests();
  EXPECT_EQ(m->width, 640);
  EXPECT_EQ(m->mb_row, 2560u);
  EXPECT_EQ((u32)(uintptr_t)m->data, 0x1D9E000u);
  EXPECT_EQ(m->stream.ring[0].base, m->data);
  // A ring of at most 0x40000 bytes from 0x1D9E000 ends by 0x1DDE000, short of the first picture
  // buffer at 0x1E1E000.
  EXPECT_LE(m->stream.ring[0].size, 0x40000u) << "the ring stays in its area";
  EXPECT_EQ((u32)(uintptr_t)m->pixels[0], 0x1E1E000u);
  EXPECT_EQ((u32)(uintptr_t)m->pixels[1], 0x1E2A000u);
  const u128 *e = mmovie_sprite_for_tests();
  EXPECT_EQ(gif_tag_nloop(e[0].lo), 1u);
  EXPECT_TRUE(gif_tag_eop(e[0].lo));
  EXPECT_TRUE(gif_tag_pre(e[0].lo));
  EXPECT_EQ(gif_tag_prim(e[0].lo), 0x116u) << "a textured sprite with UV addressing";
  EXPECT_EQ(gif_tag_flg(e[0].lo), (u32)GIF_FLG_PACKED);
  EXPECT_EQ(gif_tag_nreg(e[0].lo), 8u);
  const u32 regs[8] = {GIF_REG_AD, GIF_REG_AD,   GIF_REG_AD, GIF_REG_RGBAQ,
                       GIF_REG_UV, GIF_REG_XYZ2, GIF_REG_UV, GIF_REG_XYZ2};
  for (u32 i = 0; i < 8; ++i) EXPECT_EQ(gif_tag_reg(e[0].hi, i), regs[i]) << i;
  EXPECT_EQ(gs_ad_reg(e[1].hi), (u32)zgs::TEXFLUSH);
  EXPECT_EQ(gs_ad_reg(e[2].hi), (u32)zgs::CLAMP_1);
  EXPECT_EQ(e[2].lo, 0x7FFFF0ull);
  EXPECT_EQ(e[4].lo, 0x0000008000000080ull) << "colour 128, 128, 128, 128";
  EXPECT_EQ(e[4].hi, 0x0000008000000080ull);
  // Positions are in sixteenths of a pixel. 0x6FF8 is 1791.5, which is 2048 less half the
  // 512-pixel width and half a pixel more; 0x71F7 is 2048 less half the 448 lines and nine
  // sixteenths. The left edge at 10 so becomes 160 + 28664 = 28824, or 1801.5.
  EXPECT_EQ(e[6].lo, (u64)(10 * 16 + 0x6FF8) | (u64)(20 * 16 + 0x71F7) << 32);
  // The low word of this half is Z; the bit that would hold back drawing at this vertex is clear.
  EXPECT_EQ(e[6].hi, 0x80000000ull);
  // Texel coordinates are in sixteenths as well, with no offset: 640 texels give 10240.
  EXPECT_EQ(e[7].lo, (u64)(640 * 16) | (u64)(32 * 16) << 32);
  // The far corner is the requested position plus the movie's own size: 10 + 640 = 650 and 20 + 32
  // = 52.
  EXPECT_EQ(e[8].lo, (u64)(650 * 16 + 0x6FF8) | (u64)(52 * 16 + 0x71F7) << 32);
  s32 c = -1, t = -1;
  EXPECT_EQ(MMvGetTime(&c, &t), 3);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(t, 3);
  // A second request while it plays.
  std::string text = out([&] { EXPECT_EQ(MMvPlay2(&wide), 0); });
  EXPECT_NE(text.find("MMvPlay: Now playing, wait for the end of movie"), std::string::npos) << text;
  EXPECT_EQ(MMvStop(), 0);
  EXPECT_EQ(MMvIsPlaying(), 0);

  // Only the width differs in the file, with height and frame count as in the movie just accepted,
  // so the refusal must come from the size.
  const sMMvRequest wider = {MMV_OWN_SIZE, "data\\tavrosi\\movie\\w800.ipu", 0, 0, 0, 0};
  text = out([&] { EXPECT_EQ(MMvPlay2(&wider), 0); });
  EXPECT_TRUE(zt::in_order(text, {"MMvPlay: Could not play the movie, because",
                                  "MMvPlay: the size of the decode buffer is not sufficient"}))
      << text;
  EXPECT_EQ(MMvIsPlaying(), 0);
  EXPECT_EQ(StrList, nullptr) << "the refused movie's stream is closed";

  text = out([&] { EXPECT_EQ(MMvPlay("data\\tavrosi\\movie\\none.ipu"), 0); });
  EXPECT_NE(text.find("MMvPlay: Failed to open 'data\\tavrosi\\movie\\none.ipu'"), std::string::npos) << text;
}

// Full screen wins over the movie's own size; the sprite takes the spare
// buffer each frame, and the player stops after the last frame.
TEST_F(MMovieDisc, FramesGoUpAsOneSpriteUntilTheMovieEnds) {
  EXPECT_EQ(MMvPlay("data\\tavrosi\\movie\\small.ipu"), 1);
  const u128 *e = mmovie_sprite_for_tests();
  // Without a request the sprite starts at 0, 0 and covers 512 by 448, while the texel corner
  // stays at the movie's 64 by 48: the picture is stretched, 8 times across.
  EXPECT_EQ(e[6].lo, (u64)0x6FF8 | (u64)0x71F7 << 32);
  EXPECT_EQ(e[8].lo, (u64)(512 * 16 + 0x6FF8) | (u64)(448 * 16 + 0x71F7) << 32);
  EXPECT_EQ(e[7].lo, (u64)(64 * 16) | (u64)(48 * 16) << 32);
  s32 frames = 0;
  std::vector<std::vector<u32>> sent;
  out([&] {
    while (MMvIsPlaying() && frames < 10) {
      // The packet position before and after MMvExec brackets what that one frame added, and the
      // chain's direct data is taken from that span. The limit of 10 frames turns a movie that
      // never ends into a failed count instead of a hang.
      ZglPacket *p = zglPacketGetCurrent();
      const u32 *from = p->pk.pos;
      MMvExec();
      sent.push_back(zt::vif_chain_direct(from, p->pk.pos));
      ++frames;
    }
  });
  EXPECT_EQ(frames, 3);
  // Each frame the nine quadwords go into the frame's packet.
  const u32 *words = (const u32 *)e;
  // Nine quadwords are 36 words. The sprite is compared as it stands after the last frame, so each
  // of the three packets must also have named the same texture page.
  for (const std::vector<u32> &w : sent) EXPECT_EQ(w, std::vector<u32>(words, words + 36));
  const u32 fp = sRender.spare_page;
  EXPECT_EQ(e[3].hi, (u64)zgs::TEX0_1);
  // The texture base is the page times 32. 0x20000 sets a buffer width of 8, that is 512 pixels;
  // the size exponents are both 9, the height's being split across the two words, for a 512 by 512
  // texture. The function is modulate, under which the colour 128 leaves the texels unchanged.
  EXPECT_EQ(e[3].lo, (u64)(fp << 5 | 0x20000u | 0x64000000u) | (u64)0x20000006u << 32);
  EXPECT_EQ(StrList, nullptr);
}

TEST_F(MMovieDisc, SkipsOnlyWhileSkippingIsAllowed) {
  ASSERT_EQ(MMvPlay("data\\tavrosi\\movie\\small.ipu"), 1);
  MMvSkipEnabled(0);
  PadData[0].word1.held = ZGL_PAD_SELECT;
  PadData[0].word1.pressed = ZGL_PAD_CROSS;
  out([] { MMvExec(); });
  EXPECT_EQ(MMvIsPlaying(), 1) << "skipping is off";
  MMvSkipEnabled(1);
  // CROSS is still set as pressed from above, so the missing SELECT is the one thing that changes.
  PadData[0].word1.held = 0;
  out([] { MMvExec(); });
  EXPECT_EQ(MMvIsPlaying(), 1) << "cross without select";
  PadData[0].word1.held = ZGL_PAD_SELECT;
  out([] { MMvExec(); });
  EXPECT_EQ(MMvIsPlaying(), 0);

  // The full-screen player skips with start.
  ASSERT_EQ(MMv2Play("data\\keldrosa\\mv\\kiss.pss"), 1);
  // No play_results are scripted, so pl_play keeps answering 0 and this movie can't end by itself:
  // only the skip can stop it.
  MMv2SkipEnabled(0);
  PadData[0].word1.pressed = ZGL_PAD_START;
  MMv2Exec();
  EXPECT_EQ(MMv2IsPlaying(), 1);
  MMv2SkipEnabled(1);
  MMv2Exec();
  EXPECT_EQ(MMv2IsPlaying(), 0);
  EXPECT_EQ(pl.closes, 1);
}

TEST_F(MMovie, NamesKeepTheirFirst127CharactersAndStayInTheirFolders) {
  const std::string longName(200, 'a');
  // No disc is set up in this fixture, and the result is ignored: the name has to be stored, and
  // cut, whether or not the movie can be opened.
  out([&] { MMvPlay(longName.c_str()); });
  EXPECT_EQ(std::string(mmovie_name_for_tests()), longName.substr(0, 127));
  EXPECT_EQ(MMv2Play(longName.c_str()), 1);
  EXPECT_EQ(std::string(mmovie2_name_for_tests()), longName.substr(0, 127));
  ASSERT_EQ(pl.opened.size(), 1u);
  // The player behind MMv2Play must receive the cut name too, not the caller's 200 characters.
  EXPECT_EQ(pl.opened[0], longName.substr(0, 127));
  // A step up to the parent folder inside the name, a leading slash and a leading backslash are
  // each refused, with a message and a result of 0.
  for (const char *bad : {"data\\..\\..\\etc", "/etc/passwd", "\\x.ipu"}) {
    const std::string text = out([&] { EXPECT_EQ(MMvPlay(bad), 0) << bad; });
    EXPECT_NE(text.find("MMvPlay: refused the movie name"), std::string::npos) << text;
  }
}

TEST_F(MMovie, AFullScreenDecodeFailureIsRetriedOnceAfterTenFrames) {
  // The script spans both openings: the first plays one frame and fails on its second, and the
  // reopened movie gets 0, 0 and then -1.
  pl.play_results = {0, -1, 0, 0, -1};
  ASSERT_EQ(MMv2Play("data\\keldrosa\\mv\\gr.pss"), 1);
  std::string text = out([&] { EXPECT_EQ(MMv2Play("data\\keldrosa\\mv\\gr.pss"), 0); });
  EXPECT_NE(text.find("MMv2Play: Now playing, wait for the end of movie"), std::string::npos);
  MMv2Exec();
  MMv2Exec();  // the failure
  EXPECT_EQ(pl.closes, 1);
  EXPECT_EQ(mmovie2_retries_for_tests(), 1);
  text = out([&] {
    // Nine frames of waiting must not reopen the movie, though it still counts as playing; the
    // tenth call below does.
    for (int i = 0; i < 9; ++i) MMv2Exec();
  });
  EXPECT_EQ(pl.opened.size(), 1u) << "not before the tenth frame";
  EXPECT_EQ(MMv2IsPlaying(), 1);
  text = out([] { MMv2Exec(); });
  ASSERT_EQ(pl.opened.size(), 2u);
  EXPECT_EQ(pl.opened[1], "data\\keldrosa\\mv\\gr.pss");
  EXPECT_NE(text.find("MMv2Exec: Retrying...(1/1)"), std::string::npos) << text;
  EXPECT_EQ(MMv2IsPlaying(), 1);
  const int plays = pl.plays;
  // These three calls use up the entries 0, 0 and -1. Good frames after the reopening don't earn
  // another retry.
  MMv2Exec();
  MMv2Exec();
  MMv2Exec();  // fails again: no second retry
  EXPECT_EQ(pl.plays, plays + 3);
  text = out([&] {
    for (int i = 0; i < 10; ++i) MMv2Exec();
  });
  EXPECT_NE(text.find("MMv2Exec: Failed to retry, abort"), std::string::npos) << text;
  EXPECT_EQ(text.find("Retrying"), std::string::npos) << text;
  EXPECT_EQ(pl.opened.size(), 2u);
  EXPECT_EQ(MMv2IsPlaying(), 0);
  // One close for each of the two opens; giving up must not close a second time.
  EXPECT_EQ(pl.closes, 2);
}

TEST_F(MMovie, AFailedReopenAbortsAndAFailedOpenNeverPlays) {
  // The answers go in turn to the first play, to the retry and to the separate play at the end of
  // the test.
  pl.open_results = {0, -1, -1};
  pl.play_results = {-1};
  ASSERT_EQ(MMv2Play("data\\keldrosa\\mv\\gr.pss"), 1);
  const std::string text = out([] {
    // One call meets the decode failure and ten more reach the retry, whose failed open leads to
    // the abort within the same eleven calls.
    for (int i = 0; i < 11; ++i) MMv2Exec();
  });
  EXPECT_TRUE(zt::in_order(text, {"MMv2Exec: Retrying...(1/1)", "MMv2Exec: Failed to open 'data\\keldrosa\\mv\\gr.pss'",
                                  "MMv2Exec: Failed to retry, abort"}))
      << text;
  EXPECT_EQ(MMv2IsPlaying(), 0);
  const std::string text2 = out([] { EXPECT_EQ(MMv2Play("data\\keldrosa\\mv\\none.pss"), 0); });
  EXPECT_NE(text2.find("MMv2Play: Failed to open 'data\\keldrosa\\mv\\none.pss'"), std::string::npos) << text2;
  EXPECT_EQ(MMv2IsPlaying(), 0);
}

// The end of a movie and a stop both copy the displayed picture into the
// drawing buffer, so the last frame stays; a stop of nothing copies nothing.
TEST_F(MMovie, TheEndAndAStopKeepTheLastFrame) {
  const u32 shown = 0x00302010, drawn = 0x00050607;
  // Refills both buffers with different colours. A copy leaves them equal, so without this the
  // second half could not tell a new copy from the old one.
  auto reset = [&] {
    fill(sRender.disp_next, shown);
    fill(sRender.draw_next, drawn);
  };
  reset();
  MMv2Stop();
  // Waits until the GS transfers are through; a readback before that could still see the old
  // picture.
  sceGsSyncPath(0, 0);
  EXPECT_EQ(pixel(sRender.draw_next, 100, 100), drawn) << "nothing played";
  ASSERT_EQ(MMv2Play("data\\keldrosa\\mv\\kiss.pss"), 1);
  MMv2Exec();
  MMv2Stop();
  sceGsSyncPath(0, 0);
  EXPECT_EQ(pixel(sRender.draw_next, 100, 100), shown);
  EXPECT_EQ(pl.closes, 1);
  EXPECT_EQ(MMv2IsPlaying(), 0);

  pl = {};
  // The second answer, 1, is how the player reports the end of the movie, as opposed to the
  // negative value of a failure.
  pl.play_results = {0, 1};
  reset();
  ASSERT_EQ(MMv2Play("data\\keldrosa\\mv\\kiss.pss"), 1);
  MMv2Exec();
  sceGsSyncPath(0, 0);
  // An ordinary frame copies nothing: the drawing buffer changes only with the end on the next
  // call.
  EXPECT_EQ(pixel(sRender.draw_next, 100, 100), drawn);
  MMv2Exec();
  sceGsSyncPath(0, 0);
  EXPECT_EQ(pixel(sRender.draw_next, 100, 100), shown) << "the end";
  EXPECT_EQ(MMv2IsPlaying(), 0);
  EXPECT_EQ(pl.closes, 1);
}

}  // namespace
