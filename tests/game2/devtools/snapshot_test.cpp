// Screen snapshots: the quality each argument encodes with, the file names
// counted up (past 9999 back to 0000), the information record beside a
// snapshot, the files under the working directory's host folder and
// nowhere else, and the save-thumbnail image, whose two pictures decode
// to the screen.
#include "game2/devtools/snapshot.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/engine/memory.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 DRAW_PAGE = 70;  // the draw buffer the snapshots read
// SetUp puts this address in WorkEnd, and the quality test expects it back as 00b00000 in the
// printed snapshot line, so the two must change together.
constexpr u32 WORK = 0xB00000;

// Every file under `dir`, relative to it.
void walk(const std::string &dir, const std::string &rel, std::set<std::string> *out) {
  DIR *d = opendir(dir.c_str());
  // A folder that cannot be opened adds nothing, so it looks the same as an empty one.
  if (!d) return;
  while (dirent *e = readdir(d)) {
    const std::string n = e->d_name;
    // Following these two entries would make the recursion endless.
    if (n == "." || n == "..") continue;
    const std::string r = rel.empty() ? n : rel + "/" + n;
    if (e->d_type == DT_DIR) {
      walk(dir + "/" + n, r, out);
    } else {
      out->insert(r);
    }
  }
  closedir(d);
}

// Gives each test a known 512 x 448 picture in the draw buffer and a fresh temporary folder as
// working directory, so that host0: paths land under it and can be listed and compared.
class Snapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    sRender.sRenderPrevDispfbBase = DRAW_PAGE;
    picture = zt::test_picture_rgb(512, 448);
    // In two halves: one transfer holds at most 0x7FFF quadwords.
    for (int half = 0; half < 2; ++half) {
      // Half the picture is 512 * 224 * 3 = 344,064 bytes, or 21,504 quadwords, which fits one
      // transfer; all 448 rows would need 43,008.
      const std::vector<u8> rows(picture.begin() + half * 512 * 224 * 3, picture.begin() + (half + 1) * 512 * 224 * 3);
      // A page is 32 blocks, so page 70 starts at block 2240; the width of 8 counts units of 64
      // pixels, and the last argument puts the second half at row 224.
      zt::live_gs_upload_rgb(DRAW_PAGE * 32, 8, rows, 512, 224, 0, half * 224);
    }
    WorkEnd = WORK;
    snapshot_thumbnail_real_for_tests();
    // The name counter is global and outlives a test. It is reset here and in TearDown, so that
    // the expected names can start at game0000.
    snapshot_name_reset_for_tests();
    ASSERT_TRUE(zt::write_file(dir / "home/zorv/work/snap/.keep", ""));
    cwd = std::make_unique<zt::CwdScope>(dir.path());
    ASSERT_TRUE(cwd->ok());
  }
  void TearDown() override {
    cwd.reset();
    snapshot_name_reset_for_tests();
  }
  // Lists the whole temporary folder rather than the snap folder alone, so a file written to a
  // wrong place in it shows up too. The set makes the order of readdir irrelevant.
  std::set<std::string> files() const {
    std::set<std::string> out;
    walk(dir.path(), "", &out);
    out.erase("home/zorv/work/snap/.keep");
    return out;
  }
  std::string snap(const std::string &name) const { return zt::read_file(dir / ("home/zorv/work/snap/" + name)); }
  zt::TempDir dir;
  std::unique_ptr<zt::CwdScope> cwd;
  std::vector<u8> picture;
};

// Negative arguments from -1 to -5 pick a preset row, others are the quality itself, capped at
// 100: -4 encodes with 50, 80 with 80, 130 with 100.
TEST_F(Snapshots, EachQualityEncodesWithItsThreeValues) {
  const struct {
    s32 quality;
    const char *said;
  } cases[] = {{-4, "50,50,0\n"}, {80, "80,80,0\n"}, {-1, "100,100,0\n"}, {-5, "30,30,0\n"}, {130, "100,100,0\n"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.quality);
    zt::StdoutCapture cap;
    GameSnapShotWriteJpeg("host0:/home/zorv/work/snap/q.jpg", c.quality);
    const std::string out = cap.take();
    EXPECT_NE(out.find("*** SnapShot:host0:/home/zorv/work/snap/q.jpg,00b00000 ***\n"), std::string::npos) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
  }
  // Row 4 and its plain quality are one encoding; another quality another.
  GameSnapShotWriteJpeg("host0:/home/zorv/work/snap/a.jpg", -4);
  GameSnapShotWriteJpeg("host0:/home/zorv/work/snap/b.jpg", 50);
  GameSnapShotWriteJpeg("host0:/home/zorv/work/snap/c.jpg", 90);
  // The size check comes first because two empty reads would also compare equal.
  EXPECT_GT(snap("a.jpg").size(), 1000u);
  EXPECT_EQ(snap("a.jpg"), snap("b.jpg"));
  EXPECT_NE(snap("a.jpg"), snap("c.jpg"));
  zt::StderrCapture err;
  // One past the last row, -5: the call reports it and leaves no file behind.
  GameSnapShotWriteJpeg("host0:/home/zorv/work/snap/none.jpg", -6);
  EXPECT_NE(err.take().find("quality -6 names no row"), std::string::npos);
  EXPECT_FALSE(zt::path_exists(dir / "home/zorv/work/snap/none.jpg"));
}

TEST_F(Snapshots, SnapshotsCountTheNameUpAndTheRecordGoesBesideThem) {
  // A recognisable value, looked for at byte 16 of the record below.
  gameWork.mapResourceId = 0x12345678;
  zt::StdoutCapture quiet;
  GameSnapShotExecute(-3, 0);
  // The second argument asks for the record, which takes its picture's number: game0001 has both
  // files, game0000 only the jpg.
  GameSnapShotExecute(-3, 1);
  EXPECT_EQ(files(), (std::set<std::string>{"home/zorv/work/snap/game0000.jpg", "home/zorv/work/snap/game0001.jpg",
                                            "home/zorv/work/snap/game0001.bin"}))
      << "under the working directory's host folder, nowhere else";
  const std::string jpg = snap("game0000.jpg");
  ASSERT_GT(jpg.size(), 2u);
  EXPECT_EQ((u8)jpg[0], 0xFF);
  EXPECT_EQ((u8)jpg[1], 0xD8);
  const std::string bin = snap("game0001.bin");
  ASSERT_EQ(bin.size(), SNAPSHOT_INFO_BYTES);
  u32 map = 0;
  memcpy(&map, bin.data() + 16, 4);
  EXPECT_EQ(map, 0x12345678u);
  EXPECT_EQ(bin.substr(20), std::string(140, '\0'));
  EXPECT_STREQ(snapname, "host0:/home/zorv/work/snap/game0002.jpg") << "the extension back to jpg";
}

TEST_F(Snapshots, TheNameCountsWithCarriesAndWrapsAfter9999) {
  const struct {
    s32 number;
    const char *next;
  } cases[] = {{9, "game0010.jpg"}, {99, "game0100.jpg"}, {999, "game1000.jpg"}, {1239, "game1240.jpg"},
               {9999, "game0000.jpg"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.number);
    // The call saves under the number given and returns it, then leaves the next name in snapname.
    // The last 12 characters are the bare file name, as in game0010.jpg after 9.
    EXPECT_EQ(GameSnapShotSaveFile(c.number, "x", 1), c.number);
    EXPECT_STREQ(snapname + strlen(snapname) - 12, c.next);
  }
  // This relies on 9999 being the last case: the name has wrapped to 0000, so -1 saves there.
  EXPECT_EQ(GameSnapShotSaveFile(-1, "yz", 2), 0) << "the current number";
  EXPECT_EQ(snap("game0000.jpg"), "yz");
  EXPECT_EQ(snap("game9999.jpg"), "x");
  // The first digit alone.
  EXPECT_EQ(GameSnapShotNumber(-1), 0);
  // The save above moved the name on to 0001; setting the first digit to 7 makes it 7001 and keeps
  // the other three.
  EXPECT_EQ(GameSnapShotNumber(7), 7);
  EXPECT_STREQ(snapname + strlen(snapname) - 12, "game7001.jpg");
}

TEST_F(Snapshots, TheSaveImageCarriesTheRecordTheThumbnailAndThePicture) {
  std::vector<u8> buf(SNAPSHOT_IMAGE_BYTES);
  zt::StdoutCapture quiet;
  const s32 n = GameSnapShotSave(-2, buf.data());
  ASSERT_GT(n, (s32)SNAPSHOT_IMAGE_HEAD + 1000);
  EXPECT_EQ(buf[0], 0xFF);
  EXPECT_EQ(buf[1], 0xD8);
  EXPECT_EQ(buf[2], 0xFF);
  EXPECT_EQ(buf[3], 0xEE);
  // A JPEG segment's length is stored high byte first. It covers more than the thumbnail, and
  // taking off 164 leaves the thumbnail's own size, which also locates the full picture behind it.
  const u32 thumb = (buf[4] << 8 | buf[5]) - 164u;
  ASSERT_GT(thumb, 100u);
  // Keeps both slices below inside the bytes that were written.
  ASSERT_LT(SNAPSHOT_IMAGE_HEAD + thumb, (u32)n);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(zt::stb_decode(std::string((const char *)buf.data() + SNAPSHOT_IMAGE_HEAD, thumb), &w, &h, &rgb));
  // A quarter of the screen each way: 512 / 4 by 448 / 4.
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 112);
  const std::string full((const char *)buf.data() + SNAPSHOT_IMAGE_HEAD + thumb, n - SNAPSHOT_IMAGE_HEAD - thumb);
  ASSERT_TRUE(zt::stb_decode(full, &w, &h, &rgb));
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 448);
  // JPEG loses detail, so the picture is compared by its signal-to-noise ratio and not byte for
  // byte.
  EXPECT_GT(zt::psnr(rgb, picture), 25.0) << "the draw buffer's picture";
  EXPECT_TRUE(files().empty()) << "built in memory";
}

}  // namespace
