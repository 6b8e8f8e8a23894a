// The save and load screens on the game threads: MenuFileMain runs on the
// control thread over temporary card and autosave folders while a script
// presses pad 0's buttons by the screen's state.
#include "game1/menu/file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game1/engine/mc.h"
#include "game1/engine/pad.h"
#include "game1/field/snapshot.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/stage/resource.h"
#include "game1/world/battle_data.h"
#include "game1/world/save_data.h"
#include "platform/console/saves.h"
#include "platform/console/types.h"
#include "platform/core/program.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/game1_disc.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "support/hostile_files.h"
#include "support/nml_rig.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_rig.h"

namespace {

constexpr u16 CIRCLE = ZGL_PAD_CIRCLE, CROSS = ZGL_PAD_CROSS, UP = ZGL_PAD_UP, DOWN = ZGL_PAD_DOWN;

// One step of a script: while the screen is in `state`, press `buttons`
// every other frame until `done` holds (by default: the state has changed).
struct Step {
  u8 state;
  u16 buttons;
  // Needed when a state takes several presses, such as moving a cursor to a given row before
  // confirming. Without it the step ends when the screen leaves the state.
  std::function<bool(const sFileWork &)> done = nullptr;
};

// Slots count from 0 here and in the file names, while the screen and its log count from 1, so
// slot 0 is "slot 1" in a message. The same name serves for the folder and for the file in it.
std::string slot_name(int slot) {
  char name[32];
  snprintf(name, sizeof name, "BASLUS-97103Zorv%02d", slot);
  return name;
}

// The map number is written into the finished record, so the checksum has to be made again
// afterwards; without save_seal the record would list as corrupt.
std::string record_with(uint32_t scene, int16_t map) {
  zt::SaveFields f;
  f.scene_id = scene;
  f.money = 4321;
  std::string r = zt::save_record(f);
  zt::save_put(&r, offsetof(sSaveData, mapNo), (uint16_t)map, 2);
  zt::save_seal(&r);
  return r;
}

// A thumbnail of w x h with noise, so that it does not pack small.
void noise_pixel(int x, int y, uint8_t *rgb) {
  const uint32_t v = (uint32_t)(x * 7919 + y * 104729) * 2654435761u;
  rgb[0] = (uint8_t)(v >> 24), rgb[1] = (uint8_t)(v >> 16), rgb[2] = (uint8_t)(v >> 8);
}
void grey_pixel(int, int, uint8_t *rgb) { rgb[0] = rgb[1] = rgb[2] = 0x70; }

// Puts the picture into the thumbnail field without changing the record's length: a short one is
// followed by zeros, a long one is cut at SAVE_THUMBNAIL_BYTES. The record is sealed again, so a
// refusal is due to the picture and not to the checksum.
std::string with_thumbnail(std::string r, const std::string &jpeg) {
  r.replace(SAVE_THUMBNAIL_AT, SAVE_THUMBNAIL_BYTES, std::string(SAVE_THUMBNAIL_BYTES, '\0'));
  r.replace(SAVE_THUMBNAIL_AT, std::min<size_t>(jpeg.size(), SAVE_THUMBNAIL_BYTES), jpeg, 0, SAVE_THUMBNAIL_BYTES);
  zt::save_seal(&r);
  return r;
}

class FileScreen : public ::testing::Test {
 protected:
  // Gives each test empty card and autosave folders of its own. The folders and the variables
  // naming them come before the resets and zglMcInitial, so the card code starts out on them.
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt_menu::menu_visit_reset();
    ASSERT_EQ(mkdir(card_dir().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(auto_dir().c_str(), 0755), 0);
    card_env = std::make_unique<zt::EnvScope>("ZORV_SAVE_DIR", card_dir());
    auto_env = std::make_unique<zt::EnvScope>("ZORV_AUTOSAVE_DIR", auto_dir());
    mc_reset();
    autosave_reset();
    zglMcInitial();
    zt_cd::boot_cd(zt::game_disc_image(zt::game1_disc()));
    GameResourceInit(0x1000000, 0x1000000);
    snapshot_thumbnail_for_tests(nullptr, 0);  // no GS here to draw a thumbnail from
    dataPlUnitInit();  // a save takes the live unit records: none left by an earlier test
  }
  // Clears what the screens share with later tests: the pad, SaveData, the switch that sends card
  // paths to the autosaves, and the thumbnail override. The two folder variables are still set
  // while mc_reset and autosave_reset run.
  void TearDown() override {
    memset(PadData, 0, sizeof PadData);
    memset(&SaveData, 0, sizeof SaveData);
    pc_mc_set_autosave(0);
    snapshot_thumbnail_real_for_tests();
    zt::system_sounds_stop();
    mc_reset();
    autosave_reset();
  }
  std::string card_dir() const { return tmp / "card"; }
  std::string auto_dir() const { return tmp / "auto"; }
  std::string card_file(int slot) const { return card_dir() + "/" + slot_name(slot) + "/" + slot_name(slot); }
  // Returns false if the slot's folder already exists, because mkdir then fails. To put a second
  // file in the same slot, remove the first and its folder.
  bool put_save(int slot, const std::string &bytes) {
    const std::string folder = card_dir() + "/" + slot_name(slot);
    return mkdir(folder.c_str(), 0755) == 0 && zt::write_file(folder + "/" + slot_name(slot), bytes);
  }
  // Every file under the card folder with its bytes.
  std::string card_bytes() const {
    // Looks at the 99 slot paths and puts the name before the bytes, so a save that appears,
    // vanishes, changes or moves to another slot alters the string. Slots without a readable file
    // are left out.
    std::string all;
    for (int slot = 0; slot < 99; ++slot) {
      bool ok = false;
      const std::string b = zt::read_file(card_file(slot), &ok);
      if (ok) all += slot_name(slot) + ":" + b;
    }
    return all;
  }

  // MenuFileMain(mode) with the script, its log kept in `log`; each_frame
  // runs before each frame with the screen's record.
  s32 run(s32 mode, std::vector<Step> script, std::function<void(const sFileWork *)> each_frame = nullptr,
          int limit = 3000) {
    // MenuFileMain's answers in these tests are 0 and 1, so -99 left in result means it did not
    // return within the frame limit.
    result = -99;
    states.clear();
    size_t at = 0;
    bool press = false;
    zt::StderrCapture err;
    // The first function runs the screen, the second is called for each frame. It notes the state,
    // lets each_frame look or interfere, moves the script on and then sets the pad.
    zt::rotate([this, mode] { result = MenuFileMain(mode); },
               [&](int) {
                 zgl_cd_turn();
                 endPrintInit();  // what the render's flush of the last frame does
                 const sFileWork *f = file_work_for_tests();
                 u16 b = 0;
                 // The record can still be read after a visit, as the tests do, so one that has
                 // ended or belongs to the other mode must not drive the script.
                 if (f && f->state != FILE_END && f->mode == mode) {
                   // Notes a state only when it differs from the one before, so `states` is the
                   // path through the screen and not a list of frames.
                   if (f->state && (states.empty() || states.back() != f->state)) states.push_back(f->state);
                   if (each_frame) each_frame(f);
                   // A step is over once its state was seen and then left. at_step_started keeps a
                   // step whose state has not come yet from being skipped, and clearing it here
                   // ends the loop after one step.
                   while (at < script.size() && f->state != script[at].state && at_step_started) {
                     at_step_started = false;
                     ++at;
                   }
                   if (at < script.size() && f->state == script[at].state) {
                     at_step_started = true;
                     const Step &s = script[at];
                     // When the condition holds, this frame sends no button, and the next step
                     // begins on the following frame. Two steps in the same state can follow each
                     // other this way.
                     if (s.done && s.done(*f)) {
                       at_step_started = false;
                       // Presses only while the screen is idle, neither waiting nor about to
                       // change state. Every other such frame is left without a button, so that
                       // each press is a new one.
                       ++at;
                     } else if (f->wait == 0 && f->next == f->state) {
                       press = !press;
                       if (press) b = s.buttons;
                     }
                   }
                 }
                 // The same bits go into held, pressed and repeat of both words, whichever of them
                 // the screen reads.
                 for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->held = w->pressed = w->repeat = b;
               },
               limit);
    // Zero means the whole script was used. More means the screen ended, or the limit came, before
    // some steps were done.
    steps_left = script.size() - at;
    log = err.take();
    return result;
  }
  bool done() const { return zt::rotation().done; }

  // Declared before the two scopes and so destroyed after them: the folders outlast the variables
  // that name them.
  zt::TempDir tmp;
  std::unique_ptr<zt::EnvScope> card_env, auto_env;
  s32 result = -99;
  std::string log;  // of the last run
  std::vector<u8> states;
  size_t steps_left = 0;
  bool at_step_started = false;
};

// Source slot 1, the list, the first slot, the question's Yes, the write,
// then back out through the source list.
std::vector<Step> save_into_first_shown() {
  // When saving, the question does not open on Yes, so UP is pressed until yes_no is 0 before
  // confirming. A finished save returns to the list, which is why two CROSS steps are needed to
  // get out.
  return {
      {FILE_SOURCE, CIRCLE},
      {FILE_BROWSE, CIRCLE},
      {FILE_QUESTION, UP, [](const sFileWork &f) { return f.yes_no == 0; }},
      {FILE_QUESTION, CIRCLE},
      {FILE_SAVED, CIRCLE},
      {FILE_BROWSE, CROSS},
      {FILE_SOURCE, CROSS},
  };
}

// Row 0 of the source list is the first card slot and row 2 the autosaves. The load question is
// confirmed without moving to Yes, and a finished load ends the screen by itself with result 1.
std::vector<Step> load_first_shown(u8 source_row = 0) {
  std::vector<Step> s;
  if (source_row)
    s.push_back({FILE_SOURCE, DOWN, [source_row](const sFileWork &f) { return f.source_row == source_row; }});
  s.push_back({FILE_SOURCE, CIRCLE});
  s.push_back({FILE_BROWSE, CIRCLE});
  s.push_back({FILE_QUESTION, CIRCLE});
  s.push_back({FILE_LOADED, CIRCLE});
  return s;
}

TEST_F(FileScreen, ASaveIntoANewSlotLoadsBackEqualToTheCardFile) {
  const std::string start = record_with(0x100003e8, 0);
  // SaveData starts as a complete valid record, so the written file can pass the same checks a
  // load makes.
  memcpy(&SaveData, start.data(), SAVE_DATA_BYTES);
  EXPECT_EQ(run(FILE_SAVE, save_into_first_shown()), 0) << "left through the source list";
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(steps_left, 0u) << log;
  bool ok = false;
  const std::string file = zt::read_file(card_file(0), &ok);
  ASSERT_TRUE(ok) << log;
  ASSERT_EQ(file.size(), SAVE_DATA_BYTES);
  EXPECT_EQ(FileSaveDataValid(file.data(), (s32)file.size()), 1) << log;
  EXPECT_EQ(memcmp(file.data(), &SaveData, SAVE_DATA_BYTES), 0) << "the card holds what SaveData held";
  EXPECT_EQ(file_slot_table()->state[0], FILE_SLOT_SAVE);
  EXPECT_EQ(file_summary(0)->map, 0);
  EXPECT_NE(log.find("file: Save complete!"), std::string::npos) << log;

  // Emptied so that the comparison below can succeed only through what the load brings in.
  memset(&SaveData, 0, sizeof SaveData);
  EXPECT_EQ(run(FILE_LOAD, load_first_shown()), 1);
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(memcmp(file.data(), &SaveData, SAVE_DATA_BYTES), 0) << "loaded byte for byte\n" << log;
  EXPECT_NE(log.find("file: Load complete!"), std::string::npos) << log;
  EXPECT_EQ(file_work_for_tests()->quit, 0);
}

TEST_F(FileScreen, A200KbCardOffersOneNewFileAndAWriteTakesItsRoom) {
  // One new save counts as 165 KB: with 200 KB free the list already shows 35 left after it, which
  // is too little for a second. So the first slot is offered as new and the others as full.
  mc_free_kb_for_tests(200);
  std::vector<u8> seen_states;
  s32 free_before = -1;
  auto states_at_browse = [&](const sFileWork *f) {
    // Taken on the first list frame only, before the write changes the slot states and the free
    // space.
    if (f->state == FILE_BROWSE && seen_states.empty()) {
      seen_states.assign(file_slot_table()->state, file_slot_table()->state + FILE_SLOTS);
      free_before = f->free_kb;
    }
    // The card is now full but for 35 KB.
    if (f->state == FILE_WRITE) mc_free_kb_for_tests(35);
  };
  run(FILE_SAVE, save_into_first_shown(), states_at_browse);
  ASSERT_TRUE(done()) << log;
  ASSERT_EQ(seen_states.size(), FILE_SLOTS) << log;
  EXPECT_EQ(seen_states[0], FILE_SLOT_NEW);
  for (u32 i = 1; i < FILE_SLOTS; ++i) EXPECT_EQ(seen_states[i], FILE_SLOT_FULL) << "slot " << i + 1;
  EXPECT_EQ(free_before, 35);
  EXPECT_EQ(file_slot_table()->state[0], FILE_SLOT_SAVE);
  for (u32 i = 1; i < FILE_SLOTS; ++i) ASSERT_EQ(file_slot_table()->state[i], FILE_SLOT_FULL) << "slot " << i + 1;
  EXPECT_EQ(file_work_for_tests()->free_kb, 35);
  EXPECT_TRUE(zt::read_file(card_file(0)).size() == SAVE_DATA_BYTES);
}

TEST_F(FileScreen, OverwritingASaveKeepsTheFreeSpace) {
  mc_free_kb_for_tests(200);
  // The existing save takes nothing from the 200 KB set above, so there is still room for one new
  // file: slot 1 is a save, slot 2 new and slot 3 full.
  ASSERT_TRUE(put_save(0, record_with(0x100003e8, 0)));
  s32 free_before = -1;
  std::vector<u8> before;
  auto seen = [&](const sFileWork *f) {
    if (f->state == FILE_BROWSE && before.empty()) {
      before.assign(file_slot_table()->state, file_slot_table()->state + FILE_SLOTS);
      free_before = f->free_kb;
    }
  };
  // Differs from the scene in the file on the card, so the final comparison shows that the old
  // bytes were really replaced.
  SaveData.sceneId = 0x100007d0;
  run(FILE_SAVE, save_into_first_shown(), seen);
  ASSERT_TRUE(done()) << log;
  ASSERT_EQ(before.size(), FILE_SLOTS);
  EXPECT_EQ(before[0], FILE_SLOT_SAVE);
  EXPECT_EQ(before[1], FILE_SLOT_NEW);
  EXPECT_EQ(before[2], FILE_SLOT_FULL);
  EXPECT_EQ(free_before, 35);
  EXPECT_EQ(file_work_for_tests()->free_kb, free_before) << log;
  EXPECT_EQ(std::vector<u8>(file_slot_table()->state, file_slot_table()->state + FILE_SLOTS), before);
  EXPECT_NE(log.find("file: Overwrite selected save data?"), std::string::npos) << log;
  const std::string file = zt::read_file(card_file(0));
  ASSERT_EQ(file.size(), SAVE_DATA_BYTES);
  EXPECT_EQ(memcmp(file.data(), &SaveData, SAVE_DATA_BYTES), 0);
}

struct Corrupt {
  const char *what;
  std::string bytes;
};

std::vector<Corrupt> corrupt_saves() {
  std::string bad_sum = record_with(0x100003e8, 0);
  // Changed after sealing, so the checksum no longer fits.
  bad_sum[20] ^= 0x5A;
  std::string bad_field = record_with(0x100003e8, 0);
  bad_field[offsetof(sSaveData, mailBox)] = (char)200;
  // Sealed again after the change: the checksum fits, and only the range check on the field can
  // refuse this one.
  zt::save_seal(&bad_field);
  const std::string big = zt::jpeg_picture(128, 112, noise_pixel, 95);
  // Makes sure that the picture really is longer than its field, or the case would not test a cut
  // one.
  EXPECT_GT(big.size(), 5000u);
  const std::string huge = zt::jpeg_picture(1024, 1024, grey_pixel, 10);
  return {
      {"a wrong checksum", bad_sum},
      {"a mail number out of range", bad_field},
      {"a short file", record_with(0x100003e8, 0).substr(0, 50000)},
      {"a 5 KB thumbnail cut at 4 KB", with_thumbnail(record_with(0x100003e8, 0), big)},
      {"a 1024 x 1024 thumbnail", with_thumbnail(record_with(0x100003e8, 0), huge)},
  };
}

// Runs each kind of bad file through both modes. CIRCLE on the slot must lead to the refusal and
// not to the question, and both SaveData and the card must come out as they went in.
TEST_F(FileScreen, CorruptSavesListAsCorruptAndCanNeitherBeLoadedNorOverwritten) {
  for (const Corrupt &c : corrupt_saves()) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(put_save(0, c.bytes));
    const std::string before = card_bytes();
    // A recognisable value in SaveData, so a load that wrote even part of the file over it would
    // show.
    SaveData.sceneId = 0x12345678;
    const sSaveData kept = SaveData;
    // Load: refused with the corrupt message, then out.
    const std::vector<Step> load = {{FILE_SOURCE, CIRCLE},
                                    {FILE_BROWSE, CIRCLE},
                                    {FILE_REFUSED, CIRCLE},
                                    {FILE_BROWSE, CROSS},
                                    {FILE_SOURCE, CROSS}};
    EXPECT_EQ(run(FILE_LOAD, load), 0);
    ASSERT_TRUE(done()) << log;
    EXPECT_EQ(steps_left, 0u) << log;
    EXPECT_EQ(file_slot_table()->state[0], FILE_SLOT_CORRUPT) << log;
    EXPECT_NE(log.find("file: Load failed. Selected save data is corrupted."), std::string::npos) << log;
    EXPECT_NE(log.find("listed as corrupt"), std::string::npos) << log;
    EXPECT_EQ(memcmp(&kept, &SaveData, sizeof kept), 0) << "SaveData untouched";
    // Save: overwriting is refused.
    const std::vector<Step> save = {{FILE_SOURCE, CIRCLE},
                                    {FILE_BROWSE, CIRCLE},
                                    {FILE_REFUSED, CIRCLE},
                                    {FILE_BROWSE, CROSS},
                                    {FILE_SOURCE, CROSS}};
    EXPECT_EQ(run(FILE_SAVE, save), 0);
    ASSERT_TRUE(done()) << log;
    EXPECT_EQ(steps_left, 0u) << log;
    EXPECT_NE(log.find("file: Selected save data is corrupted and cannot be overwritten."), std::string::npos) << log;
    EXPECT_EQ(card_bytes(), before) << "the folder's bytes unchanged";
    // The next case's file in the same folder.
    ASSERT_EQ(unlink(card_file(0).c_str()), 0);
    ASSERT_EQ(rmdir((card_dir() + "/" + slot_name(0)).c_str()), 0);
  }
}

// A corrupt save refused, then a good one beside it loaded: loading writes
// nothing, so every file on the card stays as it was.
TEST_F(FileScreen, LoadingAfterARefusedCorruptSaveLeavesTheCardAsItWas) {
  ASSERT_TRUE(put_save(0, corrupt_saves()[0].bytes));
  ASSERT_TRUE(put_save(1, record_with(0x100003e8, 0)));
  const std::string before = card_bytes();
  const std::vector<Step> script = {{FILE_SOURCE, CIRCLE},   {FILE_BROWSE, CIRCLE},   {FILE_REFUSED, CIRCLE},
                                    {FILE_BROWSE, DOWN, [](const sFileWork &f) { return f.selected == 1; }},
                                    {FILE_BROWSE, CIRCLE},   {FILE_QUESTION, CIRCLE}, {FILE_LOADED, CIRCLE}};
  run(FILE_LOAD, script);
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(card_bytes(), before) << log;
}

TEST_F(FileScreen, ASaveReplacedByACorruptFileAfterTheListingIsNotLoaded) {
  ASSERT_TRUE(put_save(0, record_with(0x100003e8, 0)));
  SaveData.sceneId = 0x12345678;
  const sSaveData kept = SaveData;
  std::string bad = record_with(0x100003e8, 0);
  // One bit changed without sealing, so the checksum fails when the file is read again.
  bad[30000] ^= 1;
  bool swapped = false;
  auto swap = [&](const sFileWork *f) {
    // The hook runs before the frame's button is set, so the file is replaced after it was listed
    // as good and before the answer Yes can start the read.
    if (f->state == FILE_QUESTION && !swapped) swapped = zt::write_file(card_file(0), bad);
  };
  const std::vector<Step> script = {{FILE_SOURCE, CIRCLE},  {FILE_BROWSE, CIRCLE}, {FILE_QUESTION, CIRCLE},
                                    {FILE_FAILED, CIRCLE},  {FILE_QUIT_ASK, UP, [](const sFileWork &f) { return f.yes_no == 0; }},
                                    {FILE_QUIT_ASK, CIRCLE}};
  EXPECT_EQ(run(FILE_LOAD, script, swap), 0);
  ASSERT_TRUE(done()) << log;
  EXPECT_TRUE(swapped);
  EXPECT_EQ(steps_left, 0u) << log;
  // The read must be tried, fail and lead to the question about leaving, one directly after the
  // other; other states may come before and after.
  const std::vector<u8> want_path = {FILE_READ, FILE_FAILED, FILE_QUIT_ASK};
  EXPECT_NE(std::search(states.begin(), states.end(), want_path.begin(), want_path.end()), states.end());
  EXPECT_NE(log.find("file: Load failed.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("nothing was loaded"), std::string::npos) << log;
  EXPECT_EQ(memcmp(&kept, &SaveData, sizeof kept), 0) << "SaveData untouched";
}

TEST_F(FileScreen, BrowsingWrapsBetweenTheLastSlotAndTheFirstAndThePicturesFollow) {
  ASSERT_TRUE(put_save(0, record_with(0x100003e8, 0)));
  std::vector<u8> selected;
  int frames = 0, strays = 0;
  auto track = [&](const sFileWork *f) {
    if (f->state != FILE_BROWSE) return;
    if (selected.empty() || selected.back() != f->selected) selected.push_back(f->selected);
    // Every decode buffer in use holds a slot from one before the first
    // shown to three after it, and the three shown have their pictures.
    ++frames;
    for (s32 i = 0; i < (s32)FILE_DECODES; ++i) {
      const u8 slot = file_decode(i)->slot;
      // An unused buffer has this bit set, and its slot number means nothing.
      if (slot & FILE_DECODE_FREE) continue;
      bool near = false;
      // Counted with wrap-around: when the first shown is 98, the slots allowed are 97, 98, 0, 1
      // and 2.
      for (s32 d = -1; d <= 3; ++d) near |= FileObjectDataNoGet(f->first, d) == slot;
      strays += !near;
    }
    for (s32 d = 0; d < 3; ++d) strays += file_summary(FileObjectDataNoGet(f->first, d))->picture == 0;
  };
  const std::vector<Step> script = {
      {FILE_SOURCE, CIRCLE},
      {FILE_BROWSE, UP, [](const sFileWork &f) { return f.selected == 98; }},
      {FILE_BROWSE, DOWN, [](const sFileWork &f) { return f.selected == 1; }},
      {FILE_BROWSE, CROSS},
      {FILE_SOURCE, CROSS},
  };
  EXPECT_EQ(run(FILE_LOAD, script, track), 0);
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(steps_left, 0u) << log;
  // One UP goes from 0 to 98, and two DOWNs go by way of 0 to 1. No other slot may be passed.
  EXPECT_EQ(selected, (std::vector<u8>{0, 98, 0, 1})) << "up from slot 1 is slot 99, down from 99 is 1";
  // Without frames spent on the list the count of strays would be 0 for no reason, so a minimum is
  // asked for.
  EXPECT_GT(frames, 20);
  EXPECT_EQ(strays, 0);
}

// The screen reports that there are no saves right after the check of the card, so the list must
// not appear in `states` at all.
TEST_F(FileScreen, AnEmptyCardInLoadModeHasNoSaves) {
  const std::vector<Step> script = {{FILE_SOURCE, CIRCLE},
                                    {FILE_NO_SAVES, CIRCLE},
                                    {FILE_QUIT_ASK, UP, [](const sFileWork &f) { return f.yes_no == 0; }},
                                    {FILE_QUIT_ASK, CIRCLE}};
  EXPECT_EQ(run(FILE_LOAD, script), 0);
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(steps_left, 0u) << log;
  EXPECT_NE(log.find("file: Zorvanel save data does not exist."), std::string::npos) << log;
  EXPECT_EQ(std::find(states.begin(), states.end(), FILE_BROWSE), states.end());
}

TEST_F(FileScreen, TheAutosaveRowListsFolderZeroFirstAndLoadsIt) {
  SaveData = sSaveData{};
  const std::string older = record_with(0x100003e8, 0), newer = record_with(0x10000bb8, 0);
  // The later write becomes folder 0, so the list has the newest autosave first and that is the
  // one loaded.
  ASSERT_EQ(pc_autosave_write(older.data(), (int)older.size()), 0);
  ASSERT_EQ(pc_autosave_write(newer.data(), (int)newer.size()), 0);
  // 255 is no slot number and marks that the list has not been seen yet.
  u8 first_selected = 255;
  auto seen = [&](const sFileWork *f) {
    if (f->state == FILE_BROWSE && first_selected == 255) first_selected = f->selected;
  };
  EXPECT_EQ(run(FILE_LOAD, load_first_shown(2), seen), 1);
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(first_selected, 0) << log;
  EXPECT_EQ(memcmp(newer.data(), &SaveData, SAVE_DATA_BYTES), 0) << "the newest autosave\n" << log;
  EXPECT_NE(log.find("file: loaded slot 1 of the autosaves: scene 0x10000bb8"), std::string::npos) << log;
  EXPECT_EQ(pc_mc_autosave_on(), 0) << "the close puts the card paths back";
  // Once the autosaves are chosen, the messages speak of them, never of
  // the card slot that is not read.
  EXPECT_TRUE(zt::in_order(log, {"file: Checking the autosaves.", "file: Load the selected autosave.",
                                 "file: Loading the autosave."}))
      << log;
  // The search starts at the autosave message, because earlier lines may well name a card slot:
  // the source list offers them.
  EXPECT_EQ(log.find("MEMORY CARD slot", log.find("file: Checking the autosaves.")), std::string::npos) << log;
}

// quit tells this way out from a load, after which it is 0. The path goes from the source list
// straight to leaving, without a check of the card.
TEST_F(FileScreen, CancelOnTheSourceListReturnsZeroInBothModes) {
  for (s32 mode : {FILE_SAVE, FILE_LOAD}) {
    EXPECT_EQ(run(mode, {{FILE_SOURCE, CROSS}}), 0) << "mode " << mode;
    ASSERT_TRUE(done()) << log;
    EXPECT_EQ(file_work_for_tests()->quit, 1);
    EXPECT_EQ((std::vector<u8>(states.begin(), states.begin() + 2)), (std::vector<u8>{FILE_SOURCE, FILE_LEAVE}));
  }
}

TEST_F(FileScreen, SlotNumbersWrapAndThumbnailsMustBe128By112) {
  // Numbers are taken modulo the 99 slots: 97 + 3 = 100 gives 1, and 5 - 7 = -2 gives 97.
  EXPECT_EQ(FileObjectDataNoGet(0, -1), 98);
  EXPECT_EQ(FileObjectDataNoGet(98, 1), 0);
  EXPECT_EQ(FileObjectDataNoGet(97, 3), 1);
  EXPECT_EQ(FileObjectDataNoGet(5, -7), 97);
  EXPECT_STREQ(FileSlotNameGet(0), "slot 1");
  EXPECT_STREQ(FileSlotNameGet(1), "slot 2");
  EXPECT_STREQ(FileSlotNameGet(2), "Hard Disk Drive");
  // A thumbnail of another size than 128 x 112, or one that does not
  // decode, is refused.
  static sFileDecode d;
  const std::string good = zt::jpeg_picture(128, 112, grey_pixel, 80);
  const std::string small = zt::jpeg_picture(64, 56, grey_pixel, 80);
  std::string cut = zt::jpeg_picture(128, 112, noise_pixel, 95).substr(0, 600);
  std::vector<u8> buf(SAVE_THUMBNAIL_BYTES);
  auto decode = [&](const std::string &j) {
    // Zeroed each time so that nothing of a longer picture is left behind a shorter one, just as
    // in a save's thumbnail field.
    std::fill(buf.begin(), buf.end(), 0);
    memcpy(buf.data(), j.data(), std::min(j.size(), buf.size()));
    return FileThumbnailDecode(buf.data(), &d);
  };
  EXPECT_EQ(decode(good), 0);
  EXPECT_EQ(d.header[0], FILE_THUMB_W);
  EXPECT_EQ(d.header[1], FILE_THUMB_H);
  // Each pixel has one colour in each of its low three bytes. JPEG does not keep values exactly,
  // so 0x70 may be off by up to 3.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR((int)(d.pixels[0] >> (8 * k) & 0xFF), 0x70, 3) << std::hex << d.pixels[0];
  EXPECT_NE(decode(small), 0);
  EXPECT_NE(decode(cut), 0);
  EXPECT_NE(decode(std::string(100, '\x11')), 0);
}

// Each kind of thing that is no save file, in slot 1's file place (and a
// link loop of slot folders): the card lists at once, slot 1 shows as
// corrupt and is named in the log with its reason, and slot 2 loads.
TEST_F(FileScreen, ABadSlotIsListedAsCorruptAndTheOtherSlotsLoad) {
  const std::string good = record_with(0x10000bb8, 0);
  for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
    SCOPED_TRACE(c.name);
    zt::TempDir t;
    // Overrides the fixture's card folder for this round and gives it back at the end of the
    // round. The resets below make the card code start on the new folder.
    zt::EnvScope card_here("ZORV_SAVE_DIR", t / "card");
    mc_reset();
    autosave_reset();
    zglMcInitial();
    const std::string card = t / "card";
    ASSERT_TRUE(mc_mkdir_p(card + "/" + slot_name(0)));
    const std::string bad = card + "/" + slot_name(0) + "/" + slot_name(0);
    ASSERT_TRUE(zt::make_hostile(bad, c.kind, t / "outside-target"));
    ASSERT_TRUE(zt::write_file(card + "/" + slot_name(1) + "/" + slot_name(1), good));
    // Slot 2 the newest, so the list opens on it.
    const std::string slot2 = card + "/" + slot_name(1);
    // Sixty seconds ahead of now puts slot 2's folder after slot 1's, whatever the clock's
    // resolution. load_first_shown never moves the cursor, so the load depends on the list opening
    // there.
    struct timespec later[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, slot2.c_str(), later, 0), 0);
    memset(&SaveData, 0, sizeof SaveData);
    u8 slot1 = 0, slot2_state = 0;
    auto seen = [&](const sFileWork *f) {
      // Keeps the states from the first list frame, before anything is chosen.
      if (f->state == FILE_BROWSE && !slot1) {
        slot1 = file_slot_table()->state[0];
        slot2_state = file_slot_table()->state[1];
      }
    };
    EXPECT_EQ(run(FILE_LOAD, load_first_shown(), seen), 1);
    ASSERT_TRUE(done()) << log;
    EXPECT_EQ(slot1, FILE_SLOT_CORRUPT) << log;
    EXPECT_EQ(slot2_state, FILE_SLOT_SAVE) << log;
    EXPECT_NE(log.find("file: slot 1: its save file cannot be read"), std::string::npos) << log;
    // A device case may be refused one step earlier, as a link that leads out of the card folder,
    // so that message is accepted in place of the device's own.
    const bool device_link = c.kind == zt::Hostile::Device && log.find("leads out of") != std::string::npos;
    EXPECT_TRUE(log.find("memory card 1: " + bad + " " + c.said) != std::string::npos || device_link) << log;
    // One bad slot must not make the whole card count as unreadable.
    EXPECT_EQ(log.find("cannot be accessed"), std::string::npos) << log;
    EXPECT_EQ(memcmp(good.data(), &SaveData, SAVE_DATA_BYTES), 0) << "slot 2 loaded\n" << log;
    EXPECT_NE(log.find("file: loaded slot 2: scene 0x10000bb8"), std::string::npos) << log;
  }
}

// A field out of its range names the field and the value it holds.
TEST_F(FileScreen, ASaveRefusedForARangeNamesTheFieldAndItsValue) {
  std::string r = record_with(0x100003e8, 0);
  zt::save_put(&r, offsetof(sSaveData, orgData) + offsetof(UnitPara, ether), (uint16_t)0x7fff, 2);
  zt::save_seal(&r);
  ASSERT_TRUE(put_save(0, r));
  // Listing alone is enough: the save is checked when the card is read, so the script leaves
  // without choosing the slot.
  const std::vector<Step> load = {{FILE_SOURCE, CIRCLE}, {FILE_BROWSE, CROSS}, {FILE_SOURCE, CROSS}};
  EXPECT_EQ(run(FILE_LOAD, load), 0);
  ASSERT_TRUE(done()) << log;
  EXPECT_EQ(file_slot_table()->state[0], FILE_SLOT_CORRUPT) << log;
  // The byte in the message is the field's offset from the start of the record, computed here from
  // the structures so that it follows their layout.
  const std::string said = "save: set ether 32767 at byte " +
                           std::to_string(offsetof(sSaveData, orgData) + offsetof(UnitPara, ether)) +
                           " is outside 0-79";
  EXPECT_NE(log.find(said), std::string::npos) << log;
  EXPECT_NE(log.find("file: slot 1: 91056 bytes that are not a save this game can load: listed as corrupt"),
            std::string::npos)
      << log;
}

}  // namespace
