// HD texture dumps: which textures are written, under which names, with
// which files beside them, and the settings as read.
#include "platform/gs/hd/hd_dump.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_load.h"
#include "platform/gs/hd/hd_mirror.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/gs_scene.h"
#include "support/hd_pack.h"
#include "support/hd_rig.h"
#include "support/png_decode.h"
#include "support/temp_dir.h"

namespace {

// Names that start with a dot are left out, which also drops "." and "..". A folder that can't be
// opened gives the same empty set as an empty one, so a test that cares whether the folder exists
// has to ask for that separately.
std::set<std::string> files_in(const std::string &dir) {
  std::set<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') out.insert(e->d_name);
    closedir(d);
  }
  return out;
}

using zt::hd_texture;

void upload(u32 bp, u32 bw, u32 psm, u32 w, u32 h, const std::vector<u8> &data) {
  zt::hd_upload(bp, bw, psm, 0, 0, w, h, data);
}
std::vector<u8> pattern(size_t n, u32 seed) { return zt::hd_bytes(n, seed); }

// Each test starts from a reset rig and reset HD state and leaves the HD state reset, so settings,
// frame count and already dumped keys do not pass from one test to the next.
class HdDump : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::hd_rig_reset());
    hd_reset();
  }
  void TearDown() override { hd_reset(); }
  std::string out() const { return dir / "dump"; }
  // The variables are held by scopes that end when this returns, so hd_dump_settings has to read
  // them here and later hd_dump calls work from what it kept. A null argument leaves its variable
  // untouched rather than clearing it. The dump folder itself is not made by the fixture.
  void settings(const char *pal = nullptr, const char *tbp = nullptr, const char *also = nullptr) {
    zt::EnvScope d("ZORV_PC_TEXTURE_DUMP", out());
    std::unique_ptr<zt::EnvScope> a, b, c;
    if (pal) a.reset(new zt::EnvScope("ZORV_PC_TEXTURE_DUMP_PAL", pal));
    if (tbp) b.reset(new zt::EnvScope("ZORV_PC_TEXTURE_DUMP_TBP", tbp));
    if (also) c.reset(new zt::EnvScope("ZORV_PC_TEXTURE_DUMP_ALSO", also));
    hd_dump_settings();
  }
  zt::TempDir dir;
};

TEST_F(HdDump, Ct32WholeTextureOnceByItsHash) {
  settings();
  const std::vector<u8> px = pattern(256 * 256 * 4, 1);
  upload(0, 4, PSMCT32, 256, 256, px);
  const GsDrawState st = hd_texture(0, 4, PSMCT32, 8, 8);
  zt::StderrCapture err;
  // The same unchanged texture is offered in 70 successive frames, and the checks below allow one
  // file and one log line for all of them.
  for (int f = 0; f < 70; ++f) {
    // The last argument is the format word: pixel format in the low bits, TW from bit 6, TH from
    // bit 10. With CT32 as 0, 8 << 6 is 0x200 and 8 << 10 is 0x2000, which gives the 00002200 in
    // the file name.
    hd_dump(&st, 8, 8, 8 << 6 | 8 << 10);
    hd_frame_advance();
  }
  char name[64];
  snprintf(name, sizeof name, "%016llx-00002200.png",
           (unsigned long long)zt::hd_blocks_hash(PSMCT32, 0, 4, 256, 256));
  EXPECT_EQ(files_in(out()), std::set<std::string>{name});
  const std::string log = err.take();
  const std::string said = "hdtex: dumped " + out() + "/" + name + " (tbp 0, whole)";
  EXPECT_NE(log.find(said), std::string::npos) << log;
  // Searching again from one character past the first hit finds a second message if there is one.
  EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << "once";
  const std::vector<u8> back = zt::decode_png(out() + "/" + name, 256, 256);
  ASSERT_EQ(back.size(), px.size());
  EXPECT_TRUE(std::equal(back.begin(), back.end(), px.begin())) << "the stored words, alpha kept";
}

TEST_F(HdDump, T4WithRegionGivesPictureIndexPictureAndPalette) {
  settings("1");
  // T4 64 x 64 at block 0x100, a CT32 8 x 2 palette (CSM1 4-bit layout).
  const std::vector<u8> idx = pattern(64 * 64 / 2, 2);
  upload(0x100, 2, PSMT4, 64, 64, idx);
  std::vector<u32> pal(16);
  // The multiplication binds before the |, and 15 * 0x0A0B0C is 0x96A5B4, which stays clear of the
  // top byte. So the 16 entries are all different and share alpha 0x80, and a texel looked up with
  // the wrong index shows up as a wrong colour.
  for (u32 i = 0; i < 16; ++i) pal[i] = 0x80000000u | i * 0x0A0B0C;
  upload(0x300, 1, PSMCT32, 8, 2, std::vector<u8>((u8 *)pal.data(), (u8 *)pal.data() + 64));
  GsDrawState st = hd_texture(0x100, 2, PSMT4, 6, 6, 0x300);
  // Wrap mode 2 on both axes, with MINU 0, MAXU 47, MINV 0 and MAXV 31. The maxima are inclusive,
  // so the region is 48 x 32, the r48x32 of the file names.
  st.ctx_regs[GS_CLAMP] = 2 | 2 << 2 | 0ull << 4 | 47ull << 14 | 0ull << 24 | 31ull << 34;
  // The palette goes into the CLUT before the dump, from the block that TEX0 names. The .pal file
  // and the colours of the picture are checked against it.
  hd_clut_load(st.ctx_regs[GS_TEX0], 0);
  hd_dump(&st, 6, 6, PSMT4 | 6 << 6 | 6 << 10);
  const std::set<std::string> got = files_in(out());
  ASSERT_EQ(got.size(), 3u);
  const u64 ph = zt::hd_palette_hash(pal);
  int png = 0, idxpng = 0, palf = 0;
  for (const std::string &f : got) {
    // The index picture also ends in .png, so it has to be picked out before the last branch,
    // which takes whatever is left as the colour picture.
    if (f.find(".idx.png") != std::string::npos) {
      ++idxpng;
      // 0x1994 is PSMT4 (0x14) plus 6 << 6 (0x180) plus 6 << 10 (0x1800).
      EXPECT_NE(f.find("-r48x32-00001994.idx.png"), std::string::npos) << f;
    } else if (f.find(".pal") != std::string::npos) {
      ++palf;
      char n[32];
      snprintf(n, sizeof n, "%llx.pal", (unsigned long long)ph);
      EXPECT_EQ(f, n);
      const std::string text = zt::read_file(out() + "/" + f);
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
      char first[16];
      snprintf(first, sizeof first, "%08x\n", pal[0]);
      // Nine characters are one whole line: eight hex digits and the line end, here 80000000 for
      // entry 0.
      EXPECT_EQ(text.substr(0, 9), first);
    } else {
      ++png;
      char n[64];
      snprintf(n, sizeof n, "-%llx-r48x32-00001994.png", (unsigned long long)ph);
      EXPECT_NE(f.find(n), std::string::npos) << f;
      // The picture holds the palette's colours of the region's texels.
      const std::vector<u8> back = zt::decode_png(out() + "/" + f, 48, 32);
      ASSERT_EQ(back.size(), 48u * 32 * 4);
      // T4 packs two texels in a byte with the left one in the low four bits. The region starts at
      // 0, 0, so the first two pixels of the picture come from byte 0 of the upload.
      const u32 i0 = idx[0] & 15, i1 = idx[0] >> 4;
      u32 p0, p1;
      memcpy(&p0, &back[0], 4);
      memcpy(&p1, &back[4], 4);
      EXPECT_EQ(p0, pal[i0]);
      EXPECT_EQ(p1, pal[i1]);
    }
  }
  EXPECT_EQ(png + idxpng + palf, 3);
}

TEST_F(HdDump, AddressFilterAndExtraDumps) {
  // Only block 512 passes the filter. The extra list drops x7, keeps its order, and holds two
  // entries that must add no files: block 0, where nothing was uploaded, and 512, which is the
  // drawn texture itself.
  settings("1", "512", "1024,x7,2048,0,512");
  EXPECT_EQ(hd_dump_also(), (std::vector<s32>{1024, 2048, 0, 512}));
  const std::vector<u8> idx = pattern(64 * 64, 3), other = pattern(64 * 64, 4), third = pattern(64 * 64, 5);
  upload(512, 2, PSMT8, 64, 64, idx);
  upload(1024, 2, PSMT8, 64, 64, other);
  upload(2048, 2, PSMT8, 64, 64, third);
  upload(3000, 2, PSMT8, 64, 64, pattern(64 * 64, 6));
  upload(4000, 1, PSMCT32, 16, 16, pattern(16 * 16 * 4, 7));
  const GsDrawState away = hd_texture(3000, 2, PSMT8, 6, 6, 4000);
  hd_clut_load(away.ctx_regs[GS_TEX0], 0);
  // A texture the filter turns away brings no extra dumps either, though 1024 and 2048 already
  // hold data.
  hd_dump(&away, 6, 6, PSMT8 | 6 << 6 | 6 << 10);
  EXPECT_TRUE(files_in(out()).empty()) << "not at block 512";
  const GsDrawState st = hd_texture(512, 2, PSMT8, 6, 6, 4000);
  hd_dump(&st, 6, 6, PSMT8 | 6 << 6 | 6 << 10);
  // Three pictures (512, 1024, 2048), each with its index picture; one palette.
  std::set<u64> hashes;
  int pngs = 0;
  // The length test comes first because f.size() - 4 would wrap round for a shorter name and make
  // compare throw.
  for (const std::string &f : files_in(out()))
    if (f.size() > 4 && f.find(".idx.png") == std::string::npos && f.compare(f.size() - 4, 4, ".png") == 0) {
      ++pngs;
      // The texture hash is the first 16 digits of the name, padded with zeros, so a fixed cut
      // reads it whole.
      hashes.insert(strtoull(f.substr(0, 16).c_str(), nullptr, 16));
    }
  EXPECT_EQ(pngs, 3);
  EXPECT_EQ(hashes, (std::set<u64>{zt::hd_blocks_hash(PSMT8, 512, 2, 64, 64),
                                   zt::hd_blocks_hash(PSMT8, 1024, 2, 64, 64),
                                   zt::hd_blocks_hash(PSMT8, 2048, 2, 64, 64)}));
  // Three pictures, three index pictures and one .pal: the extra textures are drawn with the same
  // loaded palette, so its file is shared.
  EXPECT_EQ(files_in(out()).size(), 7u);
}

TEST_F(HdDump, Ct32IsNeverFollowedByExtraDumpsAndEqualDataIsDumpedOnce) {
  settings("1", nullptr, "1024,2048");
  const std::vector<u8> px = pattern(64 * 64 * 4, 8);
  upload(512, 1, PSMCT32, 64, 64, px);
  // Different data from the texture at 512, so an extra dump of this block would show as a second
  // file. The one at 2048 would not, as its key is the same.
  upload(1024, 1, PSMCT32, 64, 64, pattern(64 * 64 * 4, 9));
  upload(2048, 1, PSMCT32, 64, 64, px);  // the same data at another address
  const GsDrawState a = hd_texture(512, 1, PSMCT32, 6, 6), c = hd_texture(2048, 1, PSMCT32, 6, 6);
  hd_dump(&a, 6, 6, 6 << 6 | 6 << 10);
  EXPECT_EQ(files_in(out()).size(), 1u) << "no extra dumps after CT32";
  hd_dump(&c, 6, 6, 6 << 6 | 6 << 10);
  EXPECT_EQ(files_in(out()).size(), 1u) << "same key";
}

TEST_F(HdDump, DirtyAndOversizedTexturesAreNotDumped) {
  settings();
  // A buffer width of 16 is 16 * 64 = 1024 pixels, matching TW 10. The height is only 8, so it is
  // the width that goes past the limit.
  upload(0, 16, PSMCT32, 1024, 8, pattern(1024 * 8 * 4, 10));
  const GsDrawState big = hd_texture(0, 16, PSMCT32, 10, 3);
  hd_dump(&big, 10, 3, 10 << 6 | 3 << 10);
  EXPECT_TRUE(files_in(out()).empty()) << "CT32 wider than 512";
  upload(4096, 1, PSMCT32, 32, 32, pattern(32 * 32 * 4, 11));
  // One 8 x 8 block out of the 16 in this 32 x 32 texture is marked, and that is enough to hold
  // back the whole dump.
  hd_write_rect(4096, 1, PSMCT32, 0, 0, 8, 8, HD_DIRTY);
  const GsDrawState d = hd_texture(4096, 1, PSMCT32, 5, 5);
  hd_dump(&d, 5, 5, 5 << 6 | 5 << 10);
  EXPECT_TRUE(files_in(out()).empty()) << "a dirty block";
}

TEST_F(HdDump, EmptyPackMakesTheFolderOnly) {
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir / "no-pack");
  zt::EnvScope d("ZORV_PC_TEXTURE_DUMP", out());
  const HdTexOps none{};
  EXPECT_EQ(hd_setup(&none), nullptr);
  EXPECT_FALSE(hd_active());
  // Needed beside the next check, since files_in gives an empty set for a missing folder too.
  EXPECT_TRUE(zt::path_exists(out()));
  EXPECT_TRUE(files_in(out()).empty());
}

TEST(HdDumpAlso, ParsedWithBounds) {
  struct Case {
    const char *text;
    std::vector<s32> want;
  } cases[] = {
      {"", {}},
      {"1024,2048", {1024, 2048}},
      {"12x,3", {3}},             // not a number: skipped, not read as 12
      {",,7,", {7}},
      {"-5,6", {6}},
      {"99999999999,8", {8}},     // past 32 bits
      {" 9,10", {10}},
  };
  for (const Case &c : cases) EXPECT_EQ(hd_parse_also(c.text), c.want) << c.text;
  // 127 characters are read; an entry the limit cuts is dropped.
  std::string longer(120, ',');
  // The 127 characters end after "56", so a parser that took the cut entry would return 56 as
  // well.
  longer += "1234,56789";  // "1234" ends at 124, "56789" would end at 130
  EXPECT_EQ(hd_parse_also(longer.c_str()), (std::vector<s32>{1234}));
}

}  // namespace

namespace {

// The renderer's read stood in for: a rectangle of w x h GS pixels at scale
// 2, each GL pixel's bytes from its place and the frame.
struct ShotReads {
  int calls = 0;
  u32 bp = 0, bw = 0, psm = 0;
};
ShotReads shot_reads;
// Stands in for the renderer and records what it was asked for. The bytes depend on the frame
// number, so a picture from the wrong frame does not match.
bool fake_shot(u32 bp, u32 bw, u32 psm, u32, u32, u32 w, u32 h, std::vector<u8> *rgb, int *ow, int *oh) {
  ++shot_reads.calls;
  shot_reads.bp = bp, shot_reads.bw = bw, shot_reads.psm = psm;
  *ow = (int)w * 2;
  *oh = (int)h * 2;
  rgb->resize((size_t)*ow * *oh * 3);
  for (size_t i = 0; i < rgb->size(); ++i) (*rgb)[i] = (u8)(i * 7 + hd_frame_now());
  return true;
}

struct ShotCase {
  const char *name;
  bool folder;        // ZORV_PC_TEXTURE_SHOT set
  const char *every;  // ZORV_PC_TEXTURE_SHOT_EVERY, or unset
  u32 frames;         // frames run from the first
  std::set<std::string> want;
};

class HdShot : public ::testing::Test {
 protected:
  void SetUp() override {
    hd_reset();
    hd_shot_set_reader(fake_shot);
    shot_reads = ShotReads{};
  }
  void TearDown() override {
    // hd_reset does not take the reader out: the table test below calls it between cases and still
    // counts reads. So it is removed by hand here.
    hd_shot_set_reader(nullptr);
    hd_reset();
  }
  // Frames up to `last`, each with its shot hook, as the frame step runs it.
  void run(u32 last) {
    // The limit is a frame number, not a count of steps. If the counter has already reached it,
    // nothing runs.
    while (hd_frame_now() < last) {
      hd_frame_advance();
      hd_shot(0x1A40, 10, 0, 0, 0, 4, 3);
    }
  }
};

TEST_F(HdShot, ShotsOnEveryIntervalFrameOnlyWithTheFolder) {
  // 601 frames pass both 300 and 600 but stop short of 900.
  const std::set<std::string> each_300 = {"hd_000300.ppm", "hd_000600.ppm"};
  static const ShotCase cases[] = {
      {"by default every 300th frame", true, nullptr, 601, each_300},
      {"every second frame", true, "2", 7, {"hd_000002.ppm", "hd_000004.ppm", "hd_000006.ppm"}},
      {"zero means 300", true, "0", 601, each_300},
      {"below zero means 300", true, "-4", 601, each_300},
      {"not a number means 300", true, "x", 601, each_300},
      {"past 32 bits", true, "4294967296", 10, {}},
      {"without the folder nothing", false, "1", 10, {}},
  };
  for (const ShotCase &c : cases) {
    zt::TempDir dir;
    // Puts the frame counter back, without which run would stop at once for a case whose limit is
    // no higher than the last one's.
    hd_reset();
    shot_reads = ShotReads{};
    std::unique_ptr<zt::EnvScope> folder, every;
    // The scope is made only when the case sets the variable, and lasts until the case ends, so it
    // covers run. Otherwise the variable is cleared, so that a value from the caller's environment
    // can't change the result.
    if (c.folder) folder.reset(new zt::EnvScope("ZORV_PC_TEXTURE_SHOT", dir.path()));
    else unsetenv("ZORV_PC_TEXTURE_SHOT");
    if (c.every) every.reset(new zt::EnvScope("ZORV_PC_TEXTURE_SHOT_EVERY", c.every));
    else unsetenv("ZORV_PC_TEXTURE_SHOT_EVERY");
    run(c.frames);
    EXPECT_EQ(files_in(dir.path()), c.want) << c.name;
    EXPECT_EQ(shot_reads.calls, (int)c.want.size()) << c.name << ": the target read on shot frames only";
  }
}

TEST_F(HdShot, PictureIsTheTargetsRectangleAtTheRenderScale) {
  zt::TempDir dir;
  zt::EnvScope folder("ZORV_PC_TEXTURE_SHOT", dir.path());
  zt::EnvScope every("ZORV_PC_TEXTURE_SHOT_EVERY", "5");
  run(5);
  EXPECT_EQ(shot_reads.bp, 0x1A40u);
  EXPECT_EQ(shot_reads.bw, 10u);
  bool ok = false;
  const std::string ppm = zt::read_file(dir / "hd_000005.ppm", &ok);
  ASSERT_TRUE(ok);
  // The hook is given 4 x 3 and the reader doubles both sides, so the header has to carry the
  // reader's 8 x 6 and not the size asked for.
  const std::string head = "P6\n8 6\n255\n";
  ASSERT_EQ(ppm.size(), head.size() + 8 * 6 * 3);
  EXPECT_EQ(ppm.substr(0, head.size()), head);
  // The reader's bytes come through in order, with no row flipped. For example byte 50 is 350 + 5
  // = 355, which is 99 in eight bits.
  for (size_t i = 0; i < 8 * 6 * 3; ++i) ASSERT_EQ((u8)ppm[head.size() + i], (u8)(i * 7 + 5)) << i;
}

TEST_F(HdShot, AFolderThatCannotBeWrittenIsReportedOnce) {
  zt::TempDir dir;
  zt::EnvScope folder("ZORV_PC_TEXTURE_SHOT", dir / "missing");
  zt::EnvScope every("ZORV_PC_TEXTURE_SHOT_EVERY", "1");
  zt::StderrCapture err;
  run(4);
  const std::string log = err.take();
  const std::string said = "hdtex: cannot write the texture shot " + dir.path() + "/missing/hd_000002.ppm";
  const size_t at = log.find(said);
  EXPECT_NE(at, std::string::npos) << log;
  // The shorter text is searched for, so a message about a later frame's file would be caught too.
  EXPECT_EQ(log.find("hdtex: cannot write", at + 1), std::string::npos) << "said once: " << log;
  // Frames 2, 3 and 4 each read the target: a failed write silences later messages but does not
  // stop the shots.
  EXPECT_EQ(shot_reads.calls, 3);
}

}  // namespace
