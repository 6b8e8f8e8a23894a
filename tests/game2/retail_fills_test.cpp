// The second program's disc-piece table filled from the demo disc: the
// renderer's five program images and size records come back from the disc
// as the test microprograms were made, every piece the disc carries is one
// the table names, and a disc without the tables file leaves them empty.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/engine/water_feed.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/program.h"
#include "platform/core/program.h"
#include "platform/core/retail_fill.h"
#include "support/capture.h"
#include "support/effect_vu1.h"
#include "support/env_scope.h"
#include "support/game_disc.h"
#include "support/game2_pieces.h"
#include "support/pxy_vu1.h"
#include "support/water_vu1.h"

namespace {

// Every test starts from zeroed destination tables with the variant set to game 2. Most tests then
// build a disc image, pass it to fill() and compare the global tables and the captured log with
// what the support builders give. Those tables are shared by the whole process, so they are zeroed
// again afterwards.
class Game2Fill : public testing::Test {
 protected:
  // The old variant is saved before it is overwritten, since TearDown puts it back. The zeroing
  // matters to the checks: the bytes past an image, and the tables after a disc that places
  // nothing, are expected to read 0.
  void SetUp() override {
    old_game_ = pc_variant.game;
    pc_variant.game = 2;
    clear();
  }
  void TearDown() override {
    clear();
    pc_variant.game = old_game_;
  }
  // Capacities are in bytes. A size record is 16 bytes, the four words that the tests read as
  // size[0] to size[3].
  static void clear() {
    for (const PxyProgramMode &m : pxyProgramModes) {
      memset(m.image, 0, m.capacity);
      memset(m.size, 0, 16);
    }
    memset(zglWaterPacketEntries, 0, sizeof zglWaterPacketEntries);
    memset(zglWaterPacketQuadwords, 0, sizeof zglWaterPacketQuadwords);
    memset(svEffectMicrocodeData, 0, sizeof svEffectMicrocodeData);
    memset(svEffectMicrocodeQuadwords, 0, sizeof svEffectMicrocodeQuadwords);
  }
  // Runs the program's own fill on `disc`; what it logged.
  static std::string fill(const zt::GameDisc &disc) {
    const std::string image = zt::game_disc_image(disc);
    // An EXPECT, because gtest's ASSERT macros return without a value and this function returns a
    // string.
    EXPECT_FALSE(image.empty());
    zt::EnvScope iso("ZORV_ISO", image);
    // A setting inherited from the shell would otherwise reach the fill. It is not put back
    // afterwards.
    unsetenv("ZORV_PC_NO_RETAIL_FILL");
    zt::StderrCapture cap;
    pc_retail_fill();
    return cap.take();
  }

 private:
  int old_game_ = 1;
};

TEST_F(Game2Fill, TheDemoDiscFillsTheProgramImagesAndSizeRecords) {
  const std::string err = fill(zt::game2_disc(1));
  EXPECT_EQ(err.find("left empty"), std::string::npos) << err;
  for (u32 m = 0; m < PXY_MODES; ++m) {
    const PxyProgramMode &mode = pxyProgramModes[m];
    const std::vector<u32> want = zt::pxy_vu1_program_image(m);
    // The wanted image is counted in 32-bit words, the capacity in bytes and the size record in
    // quadwords. An image of 8 words takes 32 bytes and is recorded as 2. The length is asserted
    // first so that memcmp stays inside the destination.
    ASSERT_LE(4 * want.size(), mode.capacity) << mode.name;
    EXPECT_EQ(memcmp(mode.image, want.data(), 4 * want.size()), 0) << mode.name;
    for (u32 i = 4 * want.size(); i < mode.capacity; ++i)
      ASSERT_EQ(mode.image[i], 0) << mode.name << " byte " << i << " past the image";
    EXPECT_EQ(mode.size[0], want.size() / 4) << mode.name;
    EXPECT_EQ(mode.size[1] | mode.size[2] | mode.size[3], 0u) << mode.name;
    // The text stops at "0x", so the test does not depend on where the disc builder puts the
    // piece.
    EXPECT_NE(err.find(std::string(" disc pieces: zgl") + mode.name + "MicrocodeProgram from SLUS_972.05 at 0x"),
              std::string::npos)
        << mode.name << "\n" << err;
  }
}

TEST_F(Game2Fill, TheDemoDiscFillsTheWaterProgramAndItsLength) {
  const std::string err = fill(zt::game2_disc(1));
  const std::vector<u32> want = zt::water_vu1_program_image();
  ASSERT_LE(4 * want.size(), sizeof zglWaterPacketEntries);
  EXPECT_EQ(memcmp(zglWaterPacketEntries, want.data(), 4 * want.size()), 0);
  // Starts at the first byte after the image. ASSERT stops at the first stray byte instead of
  // reporting each one.
  for (size_t i = 4 * want.size(); i < sizeof zglWaterPacketEntries; ++i)
    ASSERT_EQ(zglWaterPacketEntries[i], 0) << "byte " << i << " past the image";
  EXPECT_EQ(zglWaterPacketQuadwords[0], want.size() / 4);
  EXPECT_NE(err.find(" disc pieces: zglWaterPacketEntries from SLUS_972.05 at 0x"), std::string::npos) << err;
}

TEST_F(Game2Fill, TheDemoDiscFillsTheEffectMicroprogramAndItsSize) {
  const std::string err = fill(zt::game2_disc(1));
  const std::vector<u32> want = zt::effect_vu1_program_image();
  ASSERT_LE(4 * want.size(), sizeof svEffectMicrocodeData);
  EXPECT_EQ(memcmp(svEffectMicrocodeData, want.data(), 4 * want.size()), 0);
  for (size_t i = 4 * want.size(); i < sizeof svEffectMicrocodeData; ++i)
    ASSERT_EQ(svEffectMicrocodeData[i], 0) << "byte " << i << " past the image";
  EXPECT_EQ(svEffectMicrocodeQuadwords[0], want.size() / 4);
  EXPECT_TRUE(sv_microcode_ready());
  EXPECT_NE(err.find(" disc pieces: svEffectMicrocodeData from SLUS_972.05 at 0x"), std::string::npos) << err;
}

// A row that places the microprogram past the boot file's end stops the
// start with the fill's message.
TEST_F(Game2Fill, AnEffectMicroprogramRowPastTheBootFileEndsTheStart) {
  zt::GameDisc disc = zt::game2_disc(1);
  bool moved = false;
  for (zt::IsoFile &f : disc.extra) {
    if (f.path != PC_DISC_ROWS_FILE) continue;
    std::string out, line;
    std::istringstream in(f.data);
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::string table, id, name, file, offset, length;
      // Only a line with six fields and this name is rewritten, with a new offset and its own
      // length. Other lines, shorter ones included, are copied as they stand.
      if (w >> table >> id >> name >> file >> offset >> length && name == "svEffectMicrocodeData") {
        line = table + " " + id + " " + name + " " + file + " 0x7fff00 " + length;
        moved = true;
      }
      out += line + "\n";
    }
    f.data = out;
  }
  // Without this, a renamed row would leave the disc unchanged and the exit check below would fail
  // for an unrelated reason.
  ASSERT_TRUE(moved);
  const std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::EnvScope iso("ZORV_ISO", image);
  unsetenv("ZORV_PC_NO_RETAIL_FILL");
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. It
  // matches stderr itself, which is why the fill is called directly and not through fill() with
  // its capture.
  EXPECT_EXIT(pc_retail_fill(), testing::ExitedWithCode(3), "SLUS_972.05 is on the disc image but too short");
}

// A piece the disc carries under a name the table does not give would be
// carried for nothing.
TEST_F(Game2Fill, EveryPieceOfTheDemoDiscIsARowOfTheTable) {
  for (const zt::DiscPiece &p : zt::game2_disc_pieces()) {
    // The table ends at a row with a null destination. A row's name may be null too, so it is
    // tested before the comparison with a std::string.
    const pc_retail_fill_row *row = pc_retail_fill_table();
    while (row->destination && !(row->name && p.name == row->name)) ++row;
    ASSERT_NE(row->destination, nullptr) << p.name;
    EXPECT_EQ(row->offset, PC_RF_NO_OFFSET) << p.name << ": its release place is not known";
    // A piece may be shorter than its row, but not longer.
    EXPECT_LE(p.bytes.size(), row->length) << p.name;
  }
}

TEST_F(Game2Fill, WithoutTheTablesFileThePiecesStayEmpty) {
  zt::GameDisc disc = zt::game2_disc(1);
  std::vector<zt::IsoFile> kept;
  for (const zt::IsoFile &f : disc.extra)
    if (f.path != PC_DISC_ROWS_FILE) kept.push_back(f);
  // Exactly one file must have gone, or the disc would still carry its rows.
  ASSERT_EQ(kept.size() + 1, disc.extra.size());
  disc.extra = kept;
  const std::string err = fill(disc);
  int named = 0, rows = 0;
  // Both counts come from the table, so the expected message follows when rows are added. With 10
  // rows, 7 of them without an offset, it reads "7 of 10".
  for (const pc_retail_fill_row *r = pc_retail_fill_table(); r->destination; ++r, ++rows)
    named += r->offset == PC_RF_NO_OFFSET;
  const std::string said = " disc pieces: " + std::to_string(named) + " of " + std::to_string(rows) +
                           " left empty (this disc does not place them)\n";
  EXPECT_NE(err.find(said), std::string::npos) << err;
  for (const PxyProgramMode &m : pxyProgramModes) {
    for (u32 i = 0; i < m.capacity; ++i) ASSERT_EQ(m.image[i], 0) << m.name;
    EXPECT_EQ(m.size[0], 0u) << m.name;
  }
  EXPECT_EQ(zglWaterPacketQuadwords[0], 0u) << "the water program's length";
  EXPECT_EQ(svEffectMicrocodeQuadwords[0], 0u) << "the effect microprogram's size";
}

}  // namespace
