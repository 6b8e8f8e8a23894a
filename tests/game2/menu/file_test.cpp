// The save and load screens run frame by frame over a card folder made for
// each test, the card layer's requests served for real; a pad script
// presses buttons by the screen's mode and step, and card doubles make a
// write fail or a card stay unformatted.
#include "game2/menu/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game2/engine/mc.h"
#include "game2/engine/render.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "game2/menu/menu_bg.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/saves.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/card_folder.h"
#include "support/console_memory.h"
#include "support/env_scope.h"
#include "support/game2_menu_files.h"
#include "support/game2_save.h"
#include "support/temp_dir.h"
#include "support/txd_table.h"
#include "menu_glyphs.h"
#include "support/gif_told.h"

namespace {

constexpr u16 CIRCLE = ZGL_PAD_CIRCLE, CROSS = ZGL_PAD_CROSS, UP = ZGL_PAD_UP, DOWN = ZGL_PAD_DOWN,
              R1 = ZGL_PAD_R1;
constexpr int FRAME_LIMIT = 3000;
// The first part of a save's folder name; the two-digit slot number follows it.
const std::string FOLDER = "BASLUS-97205Zorv2";

std::string two(int n) {
  char b[4];
  snprintf(b, sizeof b, "%02d", n);
  return b;
}

// One press of a script: made (once) on a frame where `when` holds.
struct Press {
  // Asked only while its press is the next one and the frame before had none. Some tests use it to
  // count or record something as well, so it may run several times before it holds.
  std::function<bool()> when;
  u16 buttons;
};

bool in(u8 mode, u8 state) { return saveUiMode == mode && saveUiState == state; }
// The port list is open with no message over it, and the first card has been found ready.
bool at_ports() { return in(SAVE_MODE_PORTS, 0) && saveMessageState == SAVE_MESSAGE_NONE && mcPortResult[0] == 1; }
// The table is null outside the slot list, so it is tested before use. The first slot having left
// its reading status stands for the scan having got going; tests that need another slot check that
// one too.
bool at_slots() { return in(SAVE_MODE_SLOTS, 0) && saveSlotTable && saveSlotTable[0].status != SAVE_SLOT_READING; }
bool at_transfer() { return in(SAVE_MODE_TRANSFER, 0); }

// The doubles' state.
struct Doubles {
  std::vector<Press> script;
  size_t next = 0;
  int frames = 0;
  bool pressed_last = false;
  // Run at the start of each frame, before the pad changes, so it sees what the screen's last
  // update left.
  std::function<void()> each_frame;
  bool fail_write = false, stay_unformatted = false;
  // A call past the end of this list answers 0, which is no thumbnail.
  std::vector<s32> thumbnail_sizes;  // what the encoder answers, call by call
  std::vector<s32> qualities;
  std::string card_data, location;
} d;

// All three words get the same buttons, so a press counts whichever of them the screen looks at.
void set_pad(u16 b) {
  PadData[0] = PadPort{};
  PadData[0].buttons = PadData[0].pressed = PadData[0].repeat = b;
}

// The wait for the next frame as the screen sees it: the test's own hook runs first, then either
// the way out at the frame limit or the script's next press.
void frame() {
  ++d.frames;
  if (d.each_frame) d.each_frame();
  if (d.frames > FRAME_LIMIT) {  // a script that never ends: the soft reset leaves
    // An open card request could hold the screen back from the reset, so the busy mark goes first.
    saveCardBusy = 0;
    PadData[0] = PadPort{};
    PadData[0].buttons = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
    PadData[0].pressed = ZGL_PAD_START;
    return;
  }
  u16 b = 0;
  // Every other frame at most, so each press is a new one.
  if (!d.pressed_last && d.next < d.script.size() && d.script[d.next].when()) b = d.script[d.next++].buttons;
  d.pressed_last = b != 0;
  set_pad(b);
}

// The card layer does its real work; only the answer is changed.
s32 mc_main() {
  s32 w = zglMcMain();
  // The first port's status is the low half of the word, so that half alone is replaced and the
  // second port's is kept. A busy answer passes as it is, or the screen would take a running
  // request for a finished one.
  if (d.stay_unformatted && w != ZGL_MC_BUSY) w = (s32)(((u32)w & 0xFFFF0000u) | ZGL_MC_CARD_UNFORMATTED);
  return w;
}
s32 mc_request(s32 port, s32 type, const s32 *args, s32 *result) {
  if (d.fail_write && type == ZGL_MC_WRITE) {
    *result = -5;  // the card refused: nothing is written
    // The request itself is accepted, so the screen learns of the failure from the result word, as
    // it would from a card.
    return 0;
  }
  return zglMcRequest(port, type, args, result);
}
// Serves two files from memory: the card data by its exact name and the location texts by any path
// that holds theirs. Anything else, or a file larger than the room, answers -1.
s32 load(const char *name, void *buffer, u32 room) {
  const std::string n = name;
  const std::string *bytes = n == "carddata.bin" ? &d.card_data : n.find("Location.txd") != std::string::npos ? &d.location
                                                                                                              : nullptr;
  if (!bytes || bytes->size() > room) return -1;
  memcpy(buffer, bytes->data(), bytes->size());
  return (s32)bytes->size();
}
s32 thumbnail(s32 quality, u8 *out) {
  // The number of calls so far picks the answer, so the order of sizes in a test is the order of
  // the screen's tries.
  const size_t i = d.qualities.size();
  d.qualities.push_back(quality);
  const s32 n = i < d.thumbnail_sizes.size() ? d.thumbnail_sizes[i] : 0;
  // The pattern depends on the quality, so a test can tell which try was kept: at quality 100 the
  // first bytes are 100, 113, 126.
  for (s32 k = 0; k < n; ++k) out[k] = (u8)(k * 13 + quality);
  return n;
}
const FileCalls DOUBLES = {frame, mc_main, mc_request, load, thumbnail};

// Keys count from 0 and text numbers from 1, so key 6 is text 7. These two names are what a save
// of scene 2540 shows in the slot list.
std::string location_txd() {
  std::map<int, std::string> t;
  t[6] = "Harbour";      // text 7 of scene 2540
  t[31] = "East Gate";   // text 32
  return zt::txd_table(80, t);
}

// A valid save of the given scene. `fill` goes into its first byte, so two saves can be told apart
// even where their scenes agree.
std::string save_for(int scene, u8 fill = 41) {
  zt::Game2SaveFields f;
  f.current_scene = scene;
  std::string r = zt::game2_save_record(f);
  // The thumbnail's room is the 4096 bytes from 372; zeros there mean none.
  r.replace(372, 4096, std::string(4096, '\0'));  // no thumbnail
  r[20694] = 2;   // leader id
  r[20695] = 17;  // level
  r[0] = (char)fill;
  // Sealed last: a byte changed after this makes the save count as broken, which is how the tests
  // below break one.
  zt::game2_save_seal(&r);
  return r;
}

class FileScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    GameResourceInit(0x1400000, 0x400000);
    // The autosave folder is pointed at a temporary one before the card layer is reset and
    // started, so a run does not touch real autosaves.
    autosave_env = std::make_unique<zt::EnvScope>("ZORV_AUTOSAVE_DIR", autos.path());
    mc_reset();
    zglMcInitial();
    zglMcState.core.status = 0;
    txd = zt::game2_main_menu_txd();
    menuMainTxd = (const u8 *)txd.data();
    menuMainTxdBytes = (u32)txd.size();
    // Clears the last test's script, hook and failure switches. The files and sizes set below must
    // come after it.
    d = Doubles{};
    d.card_data = zt::game2_card_data();
    d.location = location_txd();
    d.thumbnail_sizes = {3000};
    file_calls_for_tests(&DOUBLES);
    // The screen remembers its slot from one visit to the next, so each test starts it at the
    // first.
    saveSlotIndex = 0;
    memset(&gameWork, 0, sizeof gameWork);
    // The scene a new save records, and the one location_txd() has names for.
    gameWork.currentSceneId = 2540;
  }
  // The doubles and the text pointers refer to things that end with the fixture, so they are taken
  // back here, and the card layer is reset for the next test.
  void TearDown() override {
    file_calls_for_tests(nullptr);
    pc_mc_set_autosave(0);
    menuMainTxd = nullptr;
    menuMainTxdBytes = 0;
    PadData[0] = PadPort{};
    mc_reset();
  }
  std::string slot_dir(int slot) const { return FOLDER + two(slot); }
  // The save file has the same name as its folder. Slots count from 1 here, while saveSlotTable
  // and the cursor count from 0.
  std::string slot_file(int slot) const { return card / (slot_dir(slot) + "/" + slot_dir(slot)); }
  // A save folder as the game makes it: the save and its icon description.
  void put_save(int slot, const std::string &bytes) {
    ASSERT_TRUE(zt::write_file(slot_file(slot), bytes)) << slot;
    ASSERT_TRUE(zt::write_file(card / (slot_dir(slot) + "/icon.sys"), std::string(964, 'i'))) << slot;
  }
  // A missing file reads as a text no save could equal, so it is not confused with an empty one.
  std::string read(const std::string &path) const {
    bool ok = false;
    std::string b = zt::read_file(path, &ok);
    return ok ? b : std::string("<none>");
  }
  // Starts the script and the frame count anew, so a test may call it several times. The hook, the
  // failure switches and the recorded qualities are kept between calls.
  s32 run(s32 fromTitle, std::vector<Press> script) {
    d.script = std::move(script);
    d.next = 0;
    d.frames = 0;
    d.pressed_last = false;
    PadData[0] = PadPort{};
    zt::StderrCapture err;
    const s32 r = MenuFileMain(fromTitle);
    log = err.take();
    return r;
  }
  bool said(const std::string &line) const { return log.find(line) != std::string::npos; }
  // True when every press was made before the frame limit. Otherwise it prints where the script
  // stopped, as a press whose condition never held is the usual reason.
  bool script_done() const {
    if (d.next != d.script.size() || d.frames > FRAME_LIMIT)
      fprintf(stderr, "script: %zu of %zu presses made in %d frames; mode %u step %u\n", d.next, d.script.size(),
              d.frames, saveUiMode, saveUiState);
    return d.next == d.script.size() && d.frames <= FRAME_LIMIT;
  }

  // Members are destroyed in reverse order, so the environment variable is restored before the
  // folder it names is removed.
  zt::CardFolder card;
  zt::TempDir autos;
  std::unique_ptr<zt::EnvScope> autosave_env;
  std::string txd, log;
};

TEST_F(FileScreen, LeavingThePortRowsFromTheTitleLoadsNothing) {
  struct Case {
    int row;
    u16 button;
  };
  // Cross on either card row, and circle on the row that leaves.
  static const Case cases[] = {{0, CROSS}, {1, CROSS}, {3, CIRCLE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    put_save(1, save_for(2540));
    // A pattern no save has, so a load of even part of the record would show in the comparison
    // below.
    memset(&SaveData, 0x5A, sizeof SaveData);
    const SaveDataRecord before = SaveData;
    std::vector<Press> s;
    // Each DOWN waits for the row it starts from, so row 3 is reached by presses at rows 0, 1 and
    // 2 and none is lost.
    for (int i = 0; i < c.row; ++i) s.push_back({[i] { return at_ports() && saveCursor.pos == i; }, DOWN});
    s.push_back({[c] { return at_ports() && saveCursor.pos == c.row; }, c.button});
    EXPECT_EQ(run(FILE_SCREEN_LOAD, s), 0) << log;
    EXPECT_TRUE(script_done()) << log;
    EXPECT_EQ(memcmp(&SaveData, &before, sizeof before), 0) << "nothing loaded";
    EXPECT_EQ(pc_mc_autosave_on(), 0);
  }
}

TEST_F(FileScreen, ASaveLoadsIntoSaveDataFromItsSlot) {
  const std::string save = save_for(2540);
  // The two saves differ in scene and first byte, so loading the wrong slot cannot pass.
  put_save(1, save_for(1010, 7));
  put_save(2, save);
  // The question before a load already stands on yes, so one CIRCLE is enough; the one before a
  // save stands on no and needs UP first.
  const s32 r = run(FILE_SCREEN_LOAD, {{at_ports, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[1].status == SAVE_SLOT_VALID; }, DOWN},
                                       {[] { return at_slots() && saveCursor.pos == 1; }, CIRCLE},
                                       {at_transfer, CIRCLE}});
  EXPECT_EQ(r, 1) << log;
  EXPECT_EQ(std::string((const char *)&SaveData, sizeof SaveData), save) << "the second slot's save, whole";
  EXPECT_TRUE(said("file: loaded slot 2: scene 2540")) << log;
  EXPECT_EQ(saveSlotIndex, 1) << "the cursor opens there next time";
  EXPECT_EQ(read(slot_file(2)), save) << "the card is not changed by loading";
}

TEST_F(FileScreen, TheSlotListShowsWhatTheScanRead) {
  put_save(1, save_for(2540));
  std::string broken = save_for(2540);
  // One bit changed after the sealing is enough for the scan to call the slot broken.
  broken[5000] ^= 1;
  put_save(2, broken);
  std::vector<SaveSlotRecord> seen;
  // The table is copied while the slot list is open, because it does not outlive the screen; the
  // script leaves only once the copy is there.
  d.each_frame = [&] {
    if (seen.empty() && at_slots() && saveMessageTimer > 0) seen.assign(saveSlotTable, saveSlotTable + SAVE_SLOTS);
  };
  EXPECT_EQ(run(FILE_SCREEN_LOAD, {{at_ports, CIRCLE}, {[&] { return !seen.empty(); }, CROSS}, {at_ports, CROSS}}), 0)
      << log;
  ASSERT_EQ(seen.size(), SAVE_SLOTS) << log;
  EXPECT_EQ(seen[0].status, SAVE_SLOT_VALID);
  EXPECT_EQ(seen[0].leaderId, 2);
  EXPECT_EQ(seen[0].leaderLevel, 17);
  ASSERT_NE(seen[0].firstText, nullptr);
  EXPECT_STREQ(seen[0].firstText, "Harbour");
  ASSERT_NE(seen[0].secondText, nullptr);
  EXPECT_STREQ(seen[0].secondText, "East Gate");
  EXPECT_EQ(seen[1].status, SAVE_SLOT_BROKEN) << "one byte changed";
  for (u32 i = 2; i < SAVE_SLOTS; ++i) EXPECT_EQ(seen[i].status, SAVE_SLOT_EMPTY) << i;
  EXPECT_TRUE(said("file: slot 2 is broken")) << log;
}

TEST_F(FileScreen, ABrokenSlotIsNeitherLoadedNorOverwritten) {
  std::string broken = save_for(2540);
  broken[20000] ^= 0x40;
  put_save(1, broken);
  for (s32 mode : {FILE_SCREEN_LOAD, FILE_SCREEN_SAVE}) {
    SCOPED_TRACE(mode);
    memset(&SaveData, 0x33, sizeof SaveData);
    // Counts the frames on which the last condition below is asked in the slot list. CROSS comes
    // on the fourth, which leaves the refused CIRCLE a few frames in which it could wrongly open
    // the question.
    int circles = 0;
    const s32 r = run(mode, {{at_ports, CIRCLE},
                             {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_BROKEN; }, CIRCLE},
                             {[&] { return at_slots() && ++circles > 3; }, CROSS},
                             {at_ports, CROSS}});
    // The screen opened for saving answers 1 when it is left even though nothing was saved; opened
    // for loading it answers 0 unless a save was loaded.
    EXPECT_EQ(r, mode == FILE_SCREEN_LOAD ? 0 : 1) << log;
    EXPECT_TRUE(script_done()) << log;
    EXPECT_NE(saveUiMode, SAVE_MODE_TRANSFER);
    EXPECT_FALSE(said("file: message 535")) << "no question to overwrite";
    EXPECT_EQ(read(slot_file(1)), broken) << "the card's file as it was";
    EXPECT_EQ(SaveData.head[0], 0x33) << "nothing loaded";
  }
}

TEST_F(FileScreen, AnEmptySlotNeedsMoreThan33UnitsFree) {
  struct Case {
    int free;
    bool refused;
  };
  // The limit from both sides: 33 free is still refused, 34 is the least that gets the question.
  static const Case cases[] = {{33, true}, {0, true}, {34, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.free);
    mc_free_kb_for_tests(c.free);
    bool asked = false;
    d.each_frame = [&] { asked = asked || in(SAVE_MODE_TRANSFER, 0); };
    // One script serves both outcomes: the third press dismisses the refusal in step 10 or answers
    // the question, whichever came up, and both lead back to the slot list.
    run(FILE_SCREEN_SAVE, {{at_ports, CIRCLE},
                           {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_EMPTY; }, CIRCLE},
                           {[] { return in(SAVE_MODE_SLOTS, 10) || at_transfer(); }, CROSS},
                           {[] { return at_slots(); }, CROSS},
                           {at_ports, CROSS}});
    EXPECT_TRUE(script_done()) << log;
    EXPECT_EQ(said("file: message 547: Not enough room on the card in slot 1."), c.refused) << log;
    // The transfer mode must have been entered exactly when there was room.
    EXPECT_EQ(asked, !c.refused);
    struct stat st;
    EXPECT_NE(stat(slot_file(0).c_str(), &st), 0) << "nothing written";
  }
}

TEST_F(FileScreen, ASaveIsWrittenWithItsIconsAndShownInItsSlot) {
  gameWork.currentSceneId = 2540;
  d.thumbnail_sizes = {3000};
  bool shown_valid = false;
  // Sampled during the run, since the table is gone once the screen closes.
  d.each_frame = [&] { shown_valid = shown_valid || (saveSlotTable && saveSlotTable[0].status == SAVE_SLOT_VALID); };
  // The question opens on no. UP moves to yes and CIRCLE takes it; the script then leaves only
  // after the slot reads back as valid.
  const s32 r = run(FILE_SCREEN_SAVE, {{at_ports, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_EMPTY; }, CIRCLE},
                                       {at_transfer, UP},
                                       {at_transfer, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_VALID; }, CROSS},
                                       {at_ports, CROSS}});
  EXPECT_EQ(r, 1) << log;
  EXPECT_TRUE(script_done()) << log;
  EXPECT_TRUE(said("file: saved slot 1: scene 2540")) << log;
  const std::string file = read(card / (FOLDER + "01/" + FOLDER + "01"));
  ASSERT_EQ(file.size(), SAVE_DATA_BYTES) << log;
  EXPECT_EQ(saveImageValid(file.data(), (u32)file.size()), 1);
  // Holds because the screen builds the save in SaveData itself before it writes, thumbnail
  // included.
  EXPECT_EQ(file, std::string((const char *)&SaveData, sizeof SaveData)) << "the card holds what SaveData held";
  for (const char *name : {"icon.sys", "system.ico", "copy.ico", "delete.ico"}) {
    struct stat st;
    EXPECT_EQ(stat((card / (FOLDER + "01/" + name)).c_str(), &st), 0) << name;
  }
  s32 scene;
  // Copied out by memcpy, as a string's bytes need not be aligned for an s32.
  memcpy(&scene, file.data() + 11928, 4);
  EXPECT_EQ(scene, 2540);
  // The 100 in the pattern is the first quality tried, so this also proves that the first try was
  // the one stored.
  for (int k = 0; k < 3000; ++k) ASSERT_EQ((u8)file[372 + k], (u8)(k * 13 + 100)) << "the thumbnail at 372, byte " << k;
  EXPECT_TRUE(shown_valid);
}

TEST_F(FileScreen, TheThumbnailStepsDownUntilItFits) {
  struct Case {
    std::vector<s32> sizes;
    std::vector<s32> qualities;
    u32 kept;
  };
  // A thumbnail fits at up to 4096 bytes, the limit itself included: 9000 and 7000 are too large
  // and 4096 at quality 50 is kept. Quality falls by 25 a try, and after the fifth, at 0, there
  // are no more.
  const Case cases[] = {
      {{9000, 7000, 4096}, {100, 75, 50}, 4096},
      {{4000}, {100}, 4000},
      {{9000, 8000, 6000, 5000, 4100}, {100, 75, 50, 25, 0}, 0},  // never fits: left out
      {{9000, 8000, 6000, 5000, 900}, {100, 75, 50, 25, 0}, 900},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sizes.size());
    // run() does not clear this list, so the last case's tries would be counted again.
    d.qualities.clear();
    d.thumbnail_sizes = c.sizes;
    // Leaving at once is enough: the thumbnail is made as the screen opens, before any port is
    // chosen.
    EXPECT_EQ(run(FILE_SCREEN_SAVE, {{at_ports, CROSS}}), 1) << log;
    EXPECT_EQ(d.qualities, c.qualities);
    EXPECT_EQ(save_thumbnail_bytes(), c.kept);
  }
}

TEST_F(FileScreen, AThumbnailTooLargeEvenAtQuality10IsLeftOutAndTheSaveGoesOn) {
  // Even the last answer is 4 bytes over the 4096 there is room for.
  d.thumbnail_sizes = {9000, 8000, 6000, 5000, 4100};
  const s32 r = run(FILE_SCREEN_SAVE, {{at_ports, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_EMPTY; }, CIRCLE},
                                       {at_transfer, UP},
                                       {at_transfer, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_VALID; }, CROSS},
                                       {at_ports, CROSS}});
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(said("the save goes on without one")) << log;
  const std::string file = read(slot_file(1));
  ASSERT_EQ(file.size(), SAVE_DATA_BYTES) << log;
  // With no thumbnail the room is still there and filled with zeros, so the offsets after it do
  // not move.
  EXPECT_EQ(file.substr(372, 4096), std::string(4096, '\0'));
}

TEST_F(FileScreen, AFailedWriteShowsTheFailureAndKeepsTheOldSave) {
  // Another scene than the game's 2540, so even a partial overwrite would change the file.
  const std::string old = save_for(1010);
  put_save(1, old);
  d.fail_write = true;
  // The same steps as a good save up to the write; the screen then goes to its error mode, and
  // CIRCLE there leads back to the port list.
  run(FILE_SCREEN_SAVE, {{at_ports, CIRCLE},
                         {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_VALID; }, CIRCLE},
                         {at_transfer, UP},
                         {at_transfer, CIRCLE},
                         {[] { return in(SAVE_MODE_ERROR, 0); }, CIRCLE},
                         {at_ports, CROSS}});
  EXPECT_TRUE(script_done()) << log;
  EXPECT_TRUE(said("file: message 551: Saving failed on the card in slot 1.")) << log;
  EXPECT_FALSE(said("file: saved slot")) << log;
  EXPECT_EQ(read(slot_file(1)), old) << "the old save, byte for byte";
}

TEST_F(FileScreen, ASaveBrokenAfterTheScanIsNotLoaded) {
  const std::string save = save_for(2540);
  put_save(1, save);
  memset(&SaveData, 0x21, sizeof SaveData);
  const SaveDataRecord before = SaveData;
  std::string broken = save;
  // Broken only in this copy: the scan must see the good file first, so that the list offers the
  // slot.
  broken[15000] ^= 2;
  const s32 r = run(FILE_SCREEN_LOAD, {{at_ports, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_VALID; }, CIRCLE},
                                       {[&] {
                                          // The card's file changes behind the list.
                                          if (at_transfer()) put_save(1, broken);
                                          // The file is swapped in the same frame that gives the
                                          // yes, which puts the change after the scan and before
                                          // the load reads the card.
                                          return at_transfer();
                                        },
                                        CIRCLE},
                                       {[] { return in(SAVE_MODE_ERROR, 0); }, CIRCLE},
                                       {at_ports, CROSS}});
  EXPECT_EQ(r, 0) << log;
  EXPECT_TRUE(script_done()) << log;
  EXPECT_TRUE(said("file: message 559: Loading failed on the card in slot 1.")) << log;
  EXPECT_TRUE(said("save: checksum")) << log;
  // The bytes read are checked before they reach the live record, so a failed load leaves the game
  // as it was.
  EXPECT_EQ(memcmp(&SaveData, &before, sizeof before), 0) << "the live record unchanged";
}

TEST_F(FileScreen, ACardThatStaysUnformattedEndsWithTheFormatFailure) {
  d.stay_unformatted = true;
  // Step 17 is the question whether to format, and it opens on no, so UP has to reach position 0
  // before CIRCLE. The formatting runs, but mc_main() goes on reporting the card as unformatted,
  // which the screen must take as a failure.
  const s32 r = run(FILE_SCREEN_SAVE,
                    {{[] { return in(SAVE_MODE_PORTS, 0) && mcPortResult[0] == SAVE_PORT_UNFORMATTED; }, CIRCLE},
                     {[] { return in(SAVE_MODE_PORTS, 17); }, UP},
                     {[] { return in(SAVE_MODE_PORTS, 17) && saveUiOptionItem.cursor.pos == 0; }, CIRCLE},
                     {[] { return in(SAVE_MODE_PORTS, 0) && saveMessageState == SAVE_MESSAGE_DISMISS; }, CIRCLE},
                     {[] { return in(SAVE_MODE_PORTS, 0) && saveMessageState == SAVE_MESSAGE_NONE; }, CROSS}});
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(script_done()) << log;
  EXPECT_TRUE(said("file: message 539: Formatting the card in slot 1.")) << log;
  EXPECT_TRUE(said("file: message 541: The card in slot 1 could not be formatted.")) << log;
}

TEST_F(FileScreen, SavingInTheClearDataSceneAsksBeforeLeaving) {
  gameWork.currentSceneId = 7057;
  bool asked_no = false;
  // In this scene CROSS on the port list leads to a question in step 30. The script answers no
  // first, checks that the port list is back, then asks again and moves up to yes.
  const s32 r = run(FILE_SCREEN_SAVE, {{at_ports, CROSS},
                                       {[] { return in(SAVE_MODE_PORTS, 30); }, CIRCLE},  // the default: no
                                       {[&] { return asked_no = in(SAVE_MODE_PORTS, 0); }, CROSS},
                                       {[] { return in(SAVE_MODE_PORTS, 30); }, UP},
                                       {[] { return in(SAVE_MODE_PORTS, 30) && saveUiOptionItem.cursor.pos == 0; },
                                        CIRCLE}});
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(script_done()) << log;
  EXPECT_TRUE(asked_no) << "no kept the screen open";
}

TEST_F(FileScreen, R1MovesThreeSlotsAndTheScrollStopsAt17) {
  struct Case {
    int presses;
    u16 button;
    s32 cursor;
    u8 scroll;
  };
  // Slots run from 0 to 19 and three show at once, so the scroll ends at 17. Seven presses of R1
  // would reach 21 and are held at 19; three of DOWN reach slot 3, which scrolls the list by one.
  static const Case cases[] = {{1, R1, 3, 3}, {2, R1, 6, 6}, {7, R1, 19, 17}, {3, DOWN, 3, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.presses);
    // Leaving the list can change where it opens next, so each case goes back to the first slot.
    saveSlotIndex = 0;
    std::vector<Press> s = {{at_ports, CIRCLE}};
    for (int i = 0; i < c.presses; ++i) s.push_back({at_slots, c.button});
    // Values the screen never has, so a condition that was not reached fails the checks below.
    s32 cursor = -1;
    u8 scroll = 99;
    // Records before it tests, so what remains is the state on the very frame CROSS was given,
    // after the moves have been handled.
    s.push_back({[&] {
                   cursor = saveCursor.pos;
                   scroll = saveListScroll;
                   return at_slots();
                 },
                 CROSS});
    s.push_back({at_ports, CROSS});
    run(FILE_SCREEN_LOAD, s);
    EXPECT_TRUE(script_done()) << log;
    EXPECT_EQ(cursor, c.cursor);
    EXPECT_EQ(scroll, c.scroll);
  }
}

TEST_F(FileScreen, TheAutosavesLoadWithoutChangingTheirFolder) {
  const std::string save = save_for(2540);
  // The autosave folder is laid out like a card: a folder for each slot with a save of the same
  // name and its icon file inside.
  const std::string dir = autos / (FOLDER + "01");
  ASSERT_TRUE(zt::write_file(dir + "/" + FOLDER + "01", save));
  ASSERT_TRUE(zt::write_file(dir + "/icon.sys", std::string(964, 'i')));
  // The autosaves are the third row of the port list, under the two cards; from there on the steps
  // are those of a card.
  const s32 r = run(FILE_SCREEN_LOAD, {{at_ports, DOWN},
                                       {[] { return at_ports() && saveCursor.pos == 1; }, DOWN},
                                       {[] { return at_ports() && saveCursor.pos == 2; }, CIRCLE},
                                       {[] { return at_slots() && saveSlotTable[0].status == SAVE_SLOT_VALID; }, CIRCLE},
                                       {at_transfer, CIRCLE}});
  EXPECT_EQ(r, 1) << log;
  EXPECT_TRUE(said("file: loaded slot 1 of the autosaves: scene 2540")) << log;
  EXPECT_EQ(std::string((const char *)&SaveData, sizeof SaveData), save);
  EXPECT_EQ(read(dir + "/" + FOLDER + "01"), save);
  EXPECT_EQ(pc_mc_autosave_on(), 0) << "the view is off once the screen closes";
}

TEST(SaveMessageSetChoice, ThePortDigitReplacesTheFirstMark) {
  struct Case {
    std::string text;
    s32 port;
    std::string out;
  };
  // The mark byte and the digit are written as two literals, because a hex escape would take the
  // digit after it as part of its own number.
  const Case cases[] = {
      {"Slot ##.", 0, "Slot \x07" "1."},
      {"Slot ##.", 1, "Slot \x07" "2."},
      {"Slot \xA3\xB0!", 1, "Slot \x07" "2!"},
      {"Slot \x82\x4F!", 0, "Slot \x07" "1!"},
      {"Slot \x07" "1 again", 1, "Slot \x07" "2 again"},  // only the digit changes
      {"\xA4###", 0, "\xA4#\x07" "1"},                      // a pair is skipped whole
      {"No mark # here", 1, "No mark # here"},
      {"## and ##", 1, "\x07" "2 and ##"},
  };
  for (const Case &c : cases) {
    // Zeroed and larger than any case, so the text stays terminated. A mark and its replacement
    // are both two bytes long, so the text keeps its length.
    char buf[64] = {};
    memcpy(buf, c.text.data(), c.text.size());
    saveMessageSetChoice(buf, c.port);
    EXPECT_EQ(std::string(buf), c.out) << c.text;
    // A second call with the other port must find the mark byte the first one left and change the
    // digit behind it. A text with no mark stays as it is both times.
    saveMessageSetChoice(buf, c.port ^ 1);
    std::string again = c.out;
    const size_t at = again.find('\x07');
    if (at != std::string::npos) again[at + 1] = c.port ? '1' : '2';
    EXPECT_EQ(std::string(buf), again) << "replaced again: " << c.text;
  }
}

// Every frame the screen runs clears the whole screen to black first, so
// nothing of the field under it or of an earlier state stays on screen; the
// caller's clear (here the depth only, skipped) comes back once it closes.
TEST_F(FileScreen, EachFrameClearsTheWholeScreenAndTheCallersClearComesBack) {
  const sRenderRecord render = sRender;
  sRender.cameraScreenWidth = 512;
  sRender.cameraScreenHeight = 448;
  zglRenderClearEnvInit();
  // Not black, so a frame that still used the caller's clear would fail the check on colour below.
  zglRenderClearColor(0x80204060u);
  zglRenderClearDepth();
  zglRenderClearSkip = 1;
  // Taken after the caller's clear is set up and before the screen runs, for a byte by byte
  // comparison once it closes.
  const sClearEnv before = ClearEnv;
  int frames = 0, cleared = 0;
  d.each_frame = [&] {
    ++frames;
    // The clear is itself a GIF packet in memory, so it can be read back without drawing anything.
    const u32 *w = (const u32 *)&ClearEnv;
    const zt::GifTold t = zt::gif_told(std::vector<u32>(w, w + sizeof ClearEnv / 4));
    // 0x47 is the GS register TEST_1. Its alpha test field decides whether colour is written or,
    // as in the caller's clear, only depth.
    const std::vector<u64> tests = zt::gif_writes(t, 0x47);
    ASSERT_FALSE(tests.empty());
    ASSERT_EQ(t.prims.size(), 1u);
    const zt::GifPrim &p = t.prims[0];
    ASSERT_EQ(p.v.size(), 2u);
    const bool frame_written = ((tests[0] >> 1) & 7) == 1;  // the alpha test always passes
    const bool black = p.v[0].rgba[0] == 0 && p.v[0].rgba[1] == 0 && p.v[0].rgba[2] == 0;
    // Corners in sixteenths around the draw offset (1792, 1824): the whole 512 x 448.
    const bool whole = p.v[0].x <= 1792 * 16 && p.v[0].y <= 1824 * 16 && p.v[1].x >= (1792 + 511) * 16 &&
                       p.v[1].y >= (1824 + 447) * 16;
    // A frame counts only if the clear writes colour, is black, covers the screen and is not
    // skipped; the total must then equal the frames run.
    cleared += frame_written && black && whole && !zglRenderClearSkip;
  };
  EXPECT_EQ(run(0, {{at_ports, CROSS}}), 1) << log;
  EXPECT_GT(frames, 2);
  EXPECT_EQ(cleared, frames) << "every frame of the screen";
  EXPECT_EQ(memcmp(&ClearEnv, &before, sizeof before), 0) << "the caller's clear";
  // The skip mark must come back as well, or the caller's frame would be cleared although it asked
  // for none.
  EXPECT_EQ(zglRenderClearSkip, 1);
  zglRenderClearSkip = 0;
  zglRenderClearEnvInit();
  sRender = render;
}

// What the screen draws in each of its states, read from the GIF stream the
// font sends: the port box only while choosing a port, the slot rows only in
// the slot list and the transfer, the "being read" label only on slots not
// yet read (or while the card is not ready), the yes/no box only while open,
// the progress line only while saving.
TEST_F(FileScreen, EachElementIsDrawnOnlyInItsStates) {
  // An area in screen pixels. A state is judged by whether glyphs fall inside it, so wording may
  // change without breaking the test.
  struct Rect {
    const char *name;
    s32 x0, y0, x1, y1;
  };
  const Rect SELECT{"the port box's title", 165, 158, 240, 178}, PORTS{"the port rows", 180, 179, 360, 218},
      NUMBERS{"the slot numbers", 36, 58, 70, 76}, READING{"a slot being read", 130, 97, 330, 118},
      EMPTY{"an empty slot", 38, 80, 130, 125}, BOX{"the yes/no box", 220, 252, 320, 292},
      SAVING{"the saving line", 230, 274, 330, 292}, HEADER{"the header", 16, 12, 300, 30},
      HINT{"the message's button hint", 446, 378, 512, 404};
  // A table of the test's own in place of a scan's, so each status can be set directly.
  SaveSlotRecord slots[SAVE_SLOTS] = {};
  // `set` turns the ready port list into the state under test; `shown` and `hidden` are the areas
  // that must then have glyphs or have none.
  struct Case {
    const char *what;
    std::function<void()> set;
    std::vector<Rect> shown, hidden;
  };
  auto statuses = [&](s32 st) {
    for (SaveSlotRecord &r : slots) r.status = st;
  };
  const Case cases[] = {
      {"choosing a port", [&] { statuses(SAVE_SLOT_EMPTY); },
       {SELECT, PORTS, HEADER}, {NUMBERS, READING, EMPTY, SAVING, HINT}},
      {"a message waiting for a button",
       [&] {
         statuses(SAVE_SLOT_EMPTY);
         // This state alone brings up the button hint; the first case leaves it out and expects
         // the same area empty.
         saveMessageState = SAVE_MESSAGE_DISMISS;
       },
       {SELECT, PORTS, HINT}, {NUMBERS, READING, EMPTY, SAVING}},
      {"the slots being read",
       [&] {
         saveUiSetMode(SAVE_MODE_SLOTS);
         statuses(SAVE_SLOT_READING);
       },
       {NUMBERS, READING, HEADER}, {SELECT, PORTS, EMPTY, BOX, SAVING}},
      {"the slots read, all empty",
       [&] {
         saveUiSetMode(SAVE_MODE_SLOTS);
         statuses(SAVE_SLOT_EMPTY);
       },
       {NUMBERS, EMPTY}, {SELECT, PORTS, READING, BOX, SAVING}},
      {"the card no longer ready",
       [&] {
         saveUiSetMode(SAVE_MODE_SLOTS);
         statuses(SAVE_SLOT_EMPTY);
         // The slots keep their empty status, yet with the card not ready the screen must show
         // them as being read.
         mcPortResult[0] = 0;
       },
       {NUMBERS, READING}, {SELECT, PORTS, EMPTY}},
      {"the question over an empty slot",
       [&] {
         saveUiSetMode(SAVE_MODE_SLOTS);
         statuses(SAVE_SLOT_EMPTY);
         saveUiSetMode(SAVE_MODE_TRANSFER);
         // Opens the box at once; otherwise it would take frames of fading in, and no update runs
         // here.
         saveUiOptionItem.fade = 8;
       },
       {NUMBERS, EMPTY, BOX}, {SELECT, PORTS, READING}},
      {"saving",
       [&] {
         saveUiSetMode(SAVE_MODE_SLOTS);
         statuses(SAVE_SLOT_EMPTY);
         saveUiSetMode(SAVE_MODE_TRANSFER);
         // A total above zero is what marks a save in progress; the case before has the same mode
         // without it.
         saveProgressTotal = 146;
       },
       {NUMBERS, SAVING}, {SELECT, PORTS, READING}},
  };
  const menu_glyphs::Origin o = menu_glyphs::origin("$init;$bg0;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    saveSlotTable = slots;
    saveSlotIndex = 0;
    // Each case first goes back to the port list on a ready card, since the one before may have
    // left another mode or a card not ready. This must come before set().
    saveUiInit(0);
    mcPortResult[0] = 1;
    saveUiSetMode(SAVE_MODE_PORTS);
    c.set();
    menu_glyphs::start();
    saveScreenDraw();
    // Ends the collecting that start() began, so the glyphs belong to the one drawing between
    // them.
    const std::vector<menu_glyphs::Glyph> g = menu_glyphs::flush(o);
    for (const Rect &r : c.shown) EXPECT_GT(menu_glyphs::in(g, r.x0, r.y0, r.x1, r.y1), 0u) << r.name << " shown";
    for (const Rect &r : c.hidden) EXPECT_EQ(menu_glyphs::in(g, r.x0, r.y0, r.x1, r.y1), 0u) << r.name << " hidden";
  }
  // The table is a local array, so the global pointer must not outlive this test.
  saveSlotTable = nullptr;
  saveProgressTotal = saveProgressFrame = 0;
}

// The screen's frames, as the models and the screen's drawing meet in
// them: 'm' the models run with the background's layers alone shown (every
// other actor skipped), 'x' the models with anything else, 'd' the screen's
// drawing queued, '|' the frame's end.
std::string frame_events;
// Stands in for running the models and judges the flags at that moment: the three layers must have
// neither draw flag set, and any other actor in use must be marked to be skipped once.
void note_models() {
  save_background_show();
  bool alone = true;
  for (s32 l = 0; l < BG_LAYERS; ++l) alone &= (bgLayerObjects[l]->drawFlags & (ZORV_DRAW_FROZEN | ZORV_DRAW_SKIP_ONCE)) == 0;
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) {
    const ZorvActor &a = ZorvActorPool[i];
    const bool layer = &a == bgLayerObjects[0] || &a == bgLayerObjects[1] || &a == bgLayerObjects[2];
    if ((a.stateBits & ZORV_ACTOR_IN_USE) && !layer) alone &= (a.drawFlags & ZORV_DRAW_SKIP_ONCE) != 0;
  }
  frame_events += alone ? 'm' : 'x';
}
void note_draw() { frame_events += 'd'; }
// Marks the end of the frame, then does the normal frame's work, so the pad script runs as in the
// other tests.
void note_frame() {
  frame_events += '|';
  frame();
}

// Every frame of a visit runs the models with the menu background's three
// layers alone (the field's actors skipped), from the two frames before the
// first update on, and once the screen runs its drawing is queued in the
// same frame: the background under the list, not the field.
TEST_F(FileScreen, EachFrameShowsTheBackgroundsLayersAloneUnderTheScreen) {
  ZorvActorPoolInitDefault();
  bg_layer_reset_for_tests();
  sCamera camera{};
  bgLayerCamera = &camera;  // the layers show only once the camera is theirs
  for (s32 l = 0; l < BG_LAYERS; ++l) {
    bgLayerObjects[l] = ZorvActorAlloc();
    ASSERT_NE(bgLayerObjects[l], nullptr);
    // The layers start hidden and the field's actor below starts shown, the opposite of what is
    // wanted, so an 'm' can only come from the screen changing both.
    bgLayerObjects[l]->drawFlags = ZORV_DRAW_FROZEN | ZORV_DRAW_SKIP_ONCE;
  }
  ZorvActor *field = ZorvActorAlloc();
  ASSERT_NE(field, nullptr);
  field->drawFlags = 0;
  // A copy of the usual doubles with the frame call replaced and the two for drawing and models
  // filled in.
  FileCalls calls = DOUBLES;
  calls.frame = note_frame;
  calls.draw = note_draw;
  calls.actors = note_models;
  file_calls_for_tests(&calls);
  frame_events.clear();
  EXPECT_EQ(run(1, {{at_ports, DOWN}, {at_ports, DOWN}, {at_ports, CROSS}}), 0) << log;
  EXPECT_TRUE(script_done());
  const std::string e = frame_events;
  EXPECT_EQ(e.rfind("m|m|", 0), 0u) << e;
  std::string each;
  // The first two frames run the models with nothing drawn; every later one queues the drawing and
  // then runs the models. Five frames would read m|m|dm|dm|dm|.
  for (int f = 0; f < d.frames - 2; ++f) each += "dm|";
  EXPECT_EQ(e, "m|m|" + each);
  EXPECT_GT(d.frames, 6);
  // `calls` and `camera` are local to this test, so the pointers to them are replaced before it
  // returns.
  file_calls_for_tests(&DOUBLES);
  bg_layer_reset_for_tests();
  zorv_actor_reset_for_tests();
}

TEST(EucStrcat, TwoByteCharactersAreCopiedWhole) {
  char buf[8] = "ab";
  // The size counts the end byte: 4 letters and one pair make 6, and a second pair would make 8
  // and leave no room for the end. It is dropped whole, as half a pair would be a broken
  // character.
  eucStrcat(buf, "cd\xA4\xA2\xA4\xA4", sizeof buf);
  EXPECT_EQ(std::string(buf), "abcd\xA4\xA2") << "the second pair does not fit with the end";
  // The length is in bytes, so the pair counts as two.
  EXPECT_EQ(eucStrLength(buf), 6);
  eucStrClear(buf);
  EXPECT_EQ(eucStrLength(buf), 0);
}

}  // namespace
