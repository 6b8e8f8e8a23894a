// The title on doubles: where the cursor starts (saves on the cards and the
// disk), which rows the hard-disk mount gives, the cursor's moves, what each
// choice returns (the configuration left with quit goes back to the title),
// the right stick hiding the menu and R3 keeping it hidden; the offset
// tables of the title's files; a new game's state.
#include "game2/field/title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/system.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/menu/treasure_list.h"
#include "game2/ui/msg_window.h"
#include "support/capture.h"
#include "support/game2_title_files.h"

namespace {

// One run's doubles: the pad by frame, the stick's turns by frame.
struct Rig {
  // Saves each card answers with. The cursor starts on Load when either count or hdd is not 0, and
  // on New Game when the three are 0.
  s32 saves[2] = {0, 0};
  // A mount of -1 names no status, so a run that leaves it alone has only the New Game and Load
  // rows.
  s32 hdd = 0, mount = -1;
  // load_answer is what the load screen returns: 1 for a save loaded, 0 for leaving it without
  // one. A non-zero config_quit makes the configuration screen leave the back-to-title flag set.
  s32 load_answer = 0, config_quit = 0;
  std::function<u16(u32)> pad = [](u32) { return (u16)0; };  // newly pressed at frame n
  std::function<u16(u32)> hold = [](u32) { return (u16)0; };
  std::function<s32(u32)> turns = [](u32) { return 0; };
  u32 frames = 0, configs = 0, loads = 0, quits = 0;
  std::vector<s32> hdd_screens;  // the install screen's statuses
  std::vector<u32> sounds;
  std::vector<std::pair<s32, u32>> music;  // {on, frame}
};
// The doubles are lambdas without captures, so they reach the running test's data through this
// pointer. It has to be set before Title runs.
Rig *rig;

// Starts from the real calls and replaces those the tests steer or count, so an entry not assigned
// here keeps its real function.
TitleCalls doubles() {
  TitleCalls c = title_real_calls();
  c.frame = [] {
    // The count goes up before the check, so input read after the n-th frame call sees n. A title
    // that never takes a choice would loop for good; the exception after 5000 frames ends it and
    // is turned into a test failure in run().
    if (++rig->frames > 5000) throw std::runtime_error("the title never chose");
  };
  c.pressed = [] { return rig->pad(rig->frames); };
  c.held = [] { return rig->hold(rig->frames); };
  // Auto-repeat answers from the same function as a fresh press, so a scripted key counts as both
  // in its frame.
  c.repeated = [] { return rig->pad(rig->frames); };
  c.stick_turns = [](s32 step) {
    EXPECT_EQ(step, 12);
    return rig->turns(rig->frames);
  };
  // The mask keeps the index inside the two counts, whatever port number the title passes.
  c.card_saves = [](s32 port) { return rig->saves[port & 1]; };
  c.hdd_save = [] { return rig->hdd; };
  c.hdd_mount = [] { return rig->mount; };
  c.disc = [] { return 1; };
  c.config_screen = [] {
    ++rig->configs;
    // Quitting shows only in this flag: the screen's return value is 0 either way, so the title
    // must look at the flag after the call.
    if (rig->config_quit) gameWork.flags |= GAME_FLAG_TO_TITLE;
    return 0;
  };
  c.load_screen = [] {
    ++rig->loads;
    return rig->load_answer;
  };
  c.sound = [](u32 key) { rig->sounds.push_back(key); };
  c.quit = [] { ++rig->quits; };
  c.hdd_screen = [](s32 status) { rig->hdd_screens.push_back(status); };
  // The frame count is stored with the call, so a test can tell music started before the first
  // frame (0) from a restart at the choice.
  c.music = [](s32 on) { rig->music.push_back({on, rig->frames}); };
  return c;
}


// The entry word that sends the top level to the field loop. Its top byte is the overlay plus 8,
// with the address kept below it, as in 0x09A80200 for overlay 1 at 0x08A80200.
const s32 GAME_WORD = (s32)main_entry_word(GAME_OVERLAY, GAME_CODE_ADDRESS);

// Runs Title with its outside calls replaced. gtest builds a new fixture for each test, so r
// starts from its defaults; a test that loops over cases has to reset it itself.
class Title2 : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = &r;
    const TitleCalls c = doubles();
    title_calls_for_tests(&c);
  }
  void TearDown() override { title_calls_for_tests(nullptr); }
  // Title run; the log kept.
  s32 run() {
    zt::StderrCapture cap;
    // Stays -1 if the title throws, so a run that never chose cannot pass for one that returned 0.
    // The exception is caught here, which lets the log be taken and shown in that case too.
    s32 word = -1;
    try {
      word = Title();
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
    err = cap.take();
    return word;
  }
  // The pad presses `key` every frame after the menu took input once.
  static std::function<u16(u32)> press_from(u32 frame, u16 key) {
    // The key is down on even frames only: from frame 70 it is pressed at 70, 72, 74 and so on.
    // The gaps make each one a new press, and the repetition means a test need not know the exact
    // frame at which the menu begins to take input.
    return [frame, key](u32 f) { return (u16)(f >= frame && f % 2 == 0 ? key : 0); };
  }
  Rig r;
  std::string err;
};

TEST_F(Title2, TheCursorStartsOnLoadWhenASaveIsAnywhereAndEachRowReturnsItsWord) {
  static const struct {
    s32 card1, card2, hdd;
    s32 cursor;
    s32 load_answer;
    s32 word;  // START at once
    s32 resume;
  } cases[] = {
      {0, 0, 0, 0, 0, GAME_WORD, 0},  // New Game
      {2, 0, 0, 1, 1, GAME_WORD, 1},  // Load, a save loaded
      {0, 1, 0, 1, 0, 0, 0},          // Load, left without one
      {0, 0, 1, 1, 1, GAME_WORD, 1},  // saves only on the disk
  };
  for (const auto &c : cases) {
    // Assigning into r keeps its address, so rig stays valid while the counters and logs of the
    // case before are dropped.
    r = Rig{};
    r.saves[0] = c.card1, r.saves[1] = c.card2, r.hdd = c.hdd, r.load_answer = c.load_answer;
    r.pad = press_from(0, ZGL_PAD_START);
    const s32 word = run();
    EXPECT_NE(err.find("title: menu shown, cursor " + std::to_string(c.cursor) + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("title: waiting for START\n"), std::string::npos);
    EXPECT_NE(err.find("title: chose " + std::to_string(c.cursor) + "\n"), std::string::npos) << err;
    EXPECT_EQ(word, c.word) << c.card1 << c.card2 << c.hdd;
    // New Game passes through the configuration screen once before its word is returned; Load does
    // not open it.
    EXPECT_EQ(r.configs, c.cursor == 0 ? 1u : 0u);
    EXPECT_EQ(r.loads, c.cursor == 1 ? 1u : 0u);
    // A word of 0 enters nothing, so the resume word is checked only where the field loop is to be
    // entered: 0 for a new game, 1 for a loaded one.
    if (c.word) EXPECT_EQ(gameWork.resume, c.resume);
    if (c.cursor == 0) EXPECT_EQ(gameWork.nextSceneId, 7001);
    ASSERT_FALSE(r.sounds.empty());
    EXPECT_EQ(r.sounds.back(), 0x1000002u) << "the choice's sound";
    // The title music before the first frame; the slots restarted once at
    // the choice, before the screen it leads to.
    ASSERT_EQ(r.music.size(), 2u);
    EXPECT_EQ(r.music[0], std::make_pair(1, 0u));
    EXPECT_EQ(r.music[1].first, 0);
    EXPECT_GT(r.music[1].second, 0u);
  }
}

// The same choice as a plain New Game, but the flag set in the configuration turns the result from
// the field loop's word into 0.
TEST_F(Title2, NewGameLeftWithQuitFromTheConfigurationReturnsToTheTitle) {
  r.config_quit = 1;
  r.pad = press_from(0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(r.configs, 1u);
}

// Codes 0 and 1 are their own status, -2 to -4 give 2 to 4, and -5 shares status 1 with code 1.
// Status 1 is the one that offers the uninstall; the other statuses offer the install, and a code
// without a status leaves the row empty.
TEST_F(Title2, TheHardDiskRowIsThereOnlyForTheMountCodesThatNameAStatus) {
  static const struct {
    s32 mount, status;
    u8 row;
  } cases[] = {
      {-1, -1, TITLE_ROW_EMPTY}, {7, -1, TITLE_ROW_EMPTY},      {-6, -1, TITLE_ROW_EMPTY},
      {0, 0, TITLE_HDD_INSTALL}, {-2, 2, TITLE_HDD_INSTALL},    {-4, 4, TITLE_HDD_INSTALL},
      {1, 1, TITLE_HDD_UNINSTALL}, {-5, 1, TITLE_HDD_UNINSTALL}, {-3, 3, TITLE_HDD_INSTALL},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(title_hdd_status(c.mount), c.status) << c.mount;
    r = Rig{};
    r.mount = c.mount;
    // DOWN twice, then START: the cursor ends on the last row there is.
    r.pad = [](u32 f) -> u16 { return f == 40 || f == 50 ? ZGL_PAD_DOWN : f == 60 ? ZGL_PAD_START : 0; };
    // With no saves the cursor starts on row 0. Two DOWNs take it to 2 if the hard-disk row is
    // there; if it is empty, the second one finds no row and the choice is 1.
    run();
    EXPECT_EQ(titleState.rows[2], c.row) << c.mount;
    EXPECT_EQ(titleState.rows[3], TITLE_ROW_EMPTY);
    const int last = c.row == TITLE_ROW_EMPTY ? 1 : 2;
    EXPECT_NE(err.find("title: chose " + std::to_string(last) + "\n"), std::string::npos) << c.mount << err;
    // The hard-disk row opens the install screen with the status.
    EXPECT_EQ(r.hdd_screens, c.row == TITLE_ROW_EMPTY ? std::vector<s32>{} : std::vector<s32>{c.status}) << c.mount;
  }
}

// With two rows and the cursor on 1, DOWN at 40 does nothing, UP at 50 moves to 0 with a sound,
// and UP at 60 does nothing. Unlike the game-over choice, this menu does not wrap.
TEST_F(Title2, UpAndDownStopAtTheEndsWithTheCursorSound) {
  r.saves[0] = 1;  // starts on Load
  r.pad = [](u32 f) -> u16 {
    return f == 40 ? ZGL_PAD_DOWN : f == 50 ? ZGL_PAD_UP : f == 60 ? ZGL_PAD_UP : f == 70 ? ZGL_PAD_START : 0;
  };
  run();
  EXPECT_NE(err.find("title: chose 0\n"), std::string::npos) << err;
  u32 cursor_sounds = 0;
  // The comparison adds 1 for each cursor sound, leaving out others such as the choice's
  // 0x1000002.
  for (u32 s : r.sounds) cursor_sounds += s == 0x1000001;
  EXPECT_EQ(cursor_sounds, 1u) << "DOWN past the last row and UP past the first move nothing";
}

TEST_F(Title2, ThreeStickTurnsHideTheMenuAndR3KeepsItHidden) {
  // The stick turns three times over frames 40-60, R3 is held until frame
  // 300, START is pressed every other frame from frame 70.
  r.turns = [](u32 f) -> s32 { return f < 40 ? 0 : f < 50 ? 1 : f < 60 ? 2 : 3; };
  r.hold = [](u32 f) -> u16 { return f < 300 ? ZGL_PAD_R3 : 0; };
  // These presses begin while the menu is hidden and must not choose anything until it is back.
  // The bound on the frame count below would fail if one of them got through.
  r.pad = press_from(70, ZGL_PAD_START);
  run();
  ASSERT_NE(err.find("title: menu hidden\n"), std::string::npos) << err;
  // Hidden while R3 is held, then 64 frames of countdown and 63 of appearing.
  EXPECT_GE(r.frames, 300u + 64 + 50) << err;
  EXPECT_NE(err.find("title: chose 0\n"), std::string::npos);
}

TEST_F(Title2, TurnsSpreadOverMoreThanTheWindowLeaveTheMenuShown) {
  // The first three turns come at frames 25, 50 and 75, a span of 50 frames, against 20 in the
  // test that hides the menu. The total reaches 8 by the first START, so it is the spacing and not
  // the total that must count.
  r.turns = [](u32 f) -> s32 { return (s32)(f / 25); };  // one turn every 25 frames
  r.pad = press_from(200, ZGL_PAD_START);
  run();
  EXPECT_EQ(err.find("title: menu hidden"), std::string::npos) << err;
  // A hidden menu would need its countdown and reappearance first, which takes far more than the
  // 30 frames left here.
  EXPECT_LT(r.frames, 230u) << "chosen at the first START";
}

TEST_F(Title2, SelectAsksToQuit) {
  // The quit double returns, so the title goes on after SELECT; START ten frames later is what
  // ends the run.
  r.pad = [](u32 f) -> u16 { return f == 40 ? ZGL_PAD_SELECT : f == 50 ? ZGL_PAD_START : 0; };
  run();
  EXPECT_EQ(r.quits, 1u);
}

TEST(Game2TitleFiles, BlocksOfAnOffsetTableLieInsideTheFile) {
  // A table of three offsets; blocks from the 64-byte boundary after it.
  std::vector<u8> f(64 + 30, 0);
  // The first word is the table's size in bytes, 12 for three offsets. Table and size word end at
  // byte 16, so the blocks start at 64. In this 94-byte file block 0 runs from 0 to 10, and block
  // 2 from 25 to the end at 30, five bytes.
  const u32 words[4] = {12, 0, 10, 25};
  memcpy(f.data(), words, sizeof words);
  TitleBlocks t;
  ASSERT_TRUE(title_blocks_open(f.data(), (u32)f.size(), "t.bin", &t));
  EXPECT_EQ(t.count, 3u);
  EXPECT_EQ(t.data, 64u);
  const u8 *at;
  u32 n;
  ASSERT_TRUE(title_block(t, 0, &at, &n));
  EXPECT_EQ(at, f.data() + 64);
  EXPECT_EQ(n, 10u);
  ASSERT_TRUE(title_block(t, 2, &at, &n));
  EXPECT_EQ(n, 5u) << "the last one to the file's end";
  EXPECT_FALSE(title_block(t, 3, &at, &n));
  // Offset 29 leaves one byte and 30 none. 0xFFFFFFF0 plus 64 wraps to 48 in 32 bits, so a plain
  // sum would look inside the file. Of the tables, 200 is longer than the file, 6 is not whole
  // words, and 0xFFFFFFFC wraps to 0 once its size word is added.
  static const struct {
    u32 table, offset;
    bool opens, block0;
  } cases[] = {
      {4, 29, true, true},   {4, 30, true, false}, {4, 0xFFFFFFF0u, true, false},
      {200, 0, false, false}, {6, 0, false, false}, {0xFFFFFFFCu, 0, false, false},
  };
  for (const auto &c : cases) {
    const u32 w[2] = {c.table, c.offset};
    memcpy(f.data(), w, sizeof w);
    zt::StderrCapture cap;
    ASSERT_EQ(title_blocks_open(f.data(), (u32)f.size(), "t.bin", &t), c.opens) << c.table;
    if (c.opens) EXPECT_EQ(title_block(t, 0, &at, &n), c.block0) << c.offset;
    if (c.opens && c.block0) EXPECT_LE(at + n, f.data() + f.size());
  }
  EXPECT_FALSE(title_blocks_open(f.data(), 3, "t.bin", &t));
}

TEST(Game2TitleScene, CutListsEndWithinTheirBytesAndNameBlocksOfTheTable) {
  // A list is the first block, the number of blocks the cut requires, model blocks up to 255, then
  // pairs of model and placement up to 255. Each model takes two blocks, itself and its texture.
  // The camera record comes two blocks per model after the first: first 11 with one model puts it
  // at 13, outside a table of 13.
  static const struct {
    std::vector<u8> bytes;
    u32 blocks;
    bool ok;
    const char *why;
  } cases[] = {
      {{0, 7, 0, 2, 255, 0, 1, 2, 3, 255}, 13, true, "two models, two actors"},
      {{5, 12, 255, 255}, 13, true, "no models, no actors: the camera at the first block"},
      {{0, 7, 250, 255, 250, 9, 255}, 21, true, "250: blocks 19 and 20"},
      {{0, 7, 250, 255, 250, 9, 255}, 20, false, "250 without block 20"},
      {{0, 7, 0, 2}, 13, false, "models not ended"},
      {{0, 7, 0, 255, 0, 1}, 13, false, "pairs not ended"},
      {{0, 7, 0, 255, 0}, 13, false, "a pair cut short"},
      {{0, 7, 12, 255, 255}, 13, false, "a model whose texture block is past the table"},
      {{11, 7, 0, 255, 255}, 13, false, "the camera record past the table"},
      {{13, 7, 255, 255}, 13, false, "the first block past the table"},
      {{0, 7, 0, 255, 0, 10, 255}, 13, false, "a placement past the ten"},
      {{0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255}, 30, false, "nine models"},
      {{0}, 13, false, "one byte"},
  };
  for (const auto &c : cases) {
    TitleCut cut;
    // The fill pattern shows whether a refused list wrote anything: the first field must still
    // read 0xEE afterwards.
    memset(&cut, 0xEE, sizeof cut);
    ASSERT_EQ(title_cut_parse(c.bytes.data(), (u32)c.bytes.size(), c.blocks, &cut), c.ok) << c.why;
    if (!c.ok) {
      EXPECT_EQ(cut.first, 0xEE) << c.why << ": nothing taken";
    }
  }
  TitleCut cut;
  const u8 two[] = {0, 7, 0, 2, 255, 0, 1, 2, 3, 255};
  ASSERT_TRUE(title_cut_parse(two, sizeof two, 13, &cut));
  EXPECT_EQ(cut.first, 0);
  EXPECT_EQ(cut.required, 7);
  EXPECT_EQ(cut.modelCount, 2);
  EXPECT_EQ(cut.models[1], 2);
  ASSERT_EQ(cut.actorCount, 2);
  // The pairs carry the model's block number, not its index in the model list, so the second actor
  // has 2 here and not 1.
  EXPECT_EQ(cut.actorModel[1], 2);
  EXPECT_EQ(cut.actorPlace[1], 3);
  // 250 stands for block 19, with its texture at 20, which is why the list above needs 21 blocks.
  // The other value tried, 4, is the block number itself.
  EXPECT_EQ(title_model_block(250), 19u);
  EXPECT_EQ(title_model_block(4), 4u);
}

TEST(Game2TitleScene, TheCameraMovesOnAStraightLineFromItsFirstKeyToItsLast) {
  // The keys are at frames 10 and 50, a span of 40, but the frame asked for counts from the cut's
  // start. Frame 20 is therefore halfway: eye x 2, z -6. Frames before 0 or past 40 hold the end
  // keys.
  const std::string r = zt::game2_title_camera_record(10, 50, {{0, 1, -8}, {0, 0, 0}}, {{4, 1, -4}, {2, 0, 0}});
  const u8 *rec = (const u8 *)r.data();
  f32 eye[3], look[3];
  static const struct {
    s32 frame;
    f32 x, z, lx;
  } cases[] = {{0, 0, -8, 0}, {20, 2, -6, 1}, {40, 4, -4, 2}, {90, 4, -4, 2}, {-3, 0, -8, 0}};
  for (const auto &c : cases) {
    ASSERT_TRUE(title_camera_at(rec, (u32)r.size(), c.frame, eye, look));
    EXPECT_FLOAT_EQ(eye[0], c.x) << c.frame;
    EXPECT_FLOAT_EQ(eye[1], 1.0f) << c.frame;
    EXPECT_FLOAT_EQ(eye[2], c.z) << c.frame;
    EXPECT_FLOAT_EQ(look[0], c.lx) << c.frame;
  }
  EXPECT_FALSE(title_camera_at(rec, 63, 0, eye, look)) << "a record cut short";
  // Equal key frames give a span of 0, which a straight-line step cannot divide by, so the record
  // is refused instead of giving a position.
  const std::string same = zt::game2_title_camera_record(10, 10, {{0, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}});
  EXPECT_FALSE(title_camera_at((const u8 *)same.data(), 64, 0, eye, look)) << "no frames";
  const std::string back = zt::game2_title_camera_record(50, 10, {{0, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}});
  EXPECT_FALSE(title_camera_at((const u8 *)back.data(), 64, 0, eye, look)) << "last before first";
}

TEST(Game2TitleScene, ALightTurnsAboutXThenY) {
  const f32 down[3] = {0, -1, 0}, ahead[3] = {1, 0, 0};
  f32 out[3];
  title_light_turn(ahead, 0.0f, 1.5707963f, out);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
  EXPECT_NEAR(out[2], -1.0f, 1e-6f);
  title_light_turn(down, 1.5707963f, 0.0f, out);
  EXPECT_NEAR(out[1], 0.0f, 1e-6f);
  EXPECT_NEAR(out[2], -1.0f, 1e-6f);
  // This case fixes the order. About X first, down becomes (0, 0, -1), and the turn about Y makes
  // that (-1, 0, 0). The other way round, Y would leave down as it is and X would end at (0, 0,
  // -1).
  title_light_turn(down, 1.5707963f, 1.5707963f, out);
  EXPECT_NEAR(out[0], -1.0f, 1e-6f);
  EXPECT_NEAR(out[2], 0.0f, 1e-6f);
}

// The stream and the scene on doubles: a file of 14 blocks of 300 bytes
// (models, textures, camera records of 64 bytes each padded), the cuts and
// placements of the test.
struct SceneRig {
  // The fade is stored times ten and cut to a whole number, so a full fade of 1 reads as 10.
  std::vector<std::string> added;  // "model block:placement:fade"
  s32 resets = 0, music = 0, steps = 0;
  std::vector<f32> eyes;  // eye x by frame
};
SceneRig *scene_rig;
std::vector<u8> *scene_file;

class Title2Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_rig = &r;
    std::vector<std::string> blocks;
    for (int i = 0; i < 14; ++i) {
      std::string b;
      // Both keys of a record hold the block's own number as eye x, so the camera stands still and
      // each recorded x tells which record was used. Block 6 lasts four frames and block 9 two.
      if (i == 6 || i == 9)
        b = zt::game2_title_camera_record(0, i == 6 ? 4 : 2, {{(float)i, 0, 0}, {0, 0, 0}}, {{(float)i, 0, 0}, {0, 0, 0}});
      // Fills up to 300 bytes with the block's number without touching a camera record already
      // there. The first byte of a model or texture block thus names the block.
      b.resize(300, (char)i);
      blocks.push_back(b);
    }
    const std::string f = zt::game2_offset_table_file(blocks);
    file.assign(f.begin(), f.end());
    scene_file = &file;
    TitleSceneCalls c;
    c.actors_reset = [] { ++scene_rig->resets; };
    c.actor_add = [](const u8 *model, u32, const u8 *texture, const TitlePlacement *p, f32 fade) {
      EXPECT_EQ(texture[0], model[0] + 1) << "the texture block follows its model";
      scene_rig->added.push_back(std::to_string(model[0]) + ":" + std::to_string((int)p->position[0]) + ":" +
                                 std::to_string((int)(fade * 10)));
    };
    c.music_restart = [] { ++scene_rig->music; };
    c.camera = [](const f32 eye[3], const f32 *, f32, f32) { scene_rig->eyes.push_back(eye[0]); };
    c.actors_step = [] { ++scene_rig->steps; };
    title_scene_calls_for_tests(&c);
    // Cut 0: blocks 0-5 with the camera at 6; cut 1: from block 7, one
    // model, its camera at 9, needing all 14 blocks.
    TitleCut cuts[2] = {};
    // Cut 0 puts models 0, 2 and 4 on placements 1, 3 and 2. Cut 1 starts at block 7 and has one
    // model, so its camera is at 7 + 2 = 9.
    const u8 c0[] = {0, 7, 0, 2, 4, 255, 0, 1, 2, 3, 4, 2, 255}, c1[] = {7, 14, 2, 255, 2, 3, 255};
    EXPECT_TRUE(title_cut_parse(c0, sizeof c0, 14, &cuts[0]));
    EXPECT_TRUE(title_cut_parse(c1, sizeof c1, 14, &cuts[1]));
    TitlePlacement places[4] = {};
    for (int i = 0; i < 4; ++i) places[i].position[0] = (f32)(10 * (i + 1));
    title_scene_tables_for_tests(cuts, 2, places, 4);
    titleTable = TitleTable{};
    titleTable.blocksRead = TITLE_BLOCKS_NONE;
    titleTable.data = (u32)(uintptr_t)file.data();
    titleTable.size = (u32)file.size();
    titleState = TitleState{};
    titleState.menuState = TITLE_MENU_SHOWN;
  }
  void TearDown() override {
    title_scene_calls_for_tests(nullptr);
    title_scene_tables_for_tests(nullptr, 0, nullptr, 0);
    titleTable = TitleTable{};
  }
  // Where block i ends in the file (each padded to 320 bytes).
  u32 block_end(u32 i) const { return 64 + 320 * (i + 1); }
  SceneRig r;
  std::vector<u8> file;
};

TEST_F(Title2Scene, BlocksCountOnceWholeAndMoreThanTwelveMakeTheSceneReady) {
  // The byte count is the total read so far. At 2100 bytes six blocks are whole, the sixth ending
  // at 1984. One byte decides between 12 blocks and 13 at 4224, and a count past the file's end
  // still gives no more than its 14 blocks.
  static const struct {
    s32 bytes;
    u8 blocks;
    u8 state;
  } steps[] = {
      {2048, TITLE_BLOCKS_NONE, TITLE_SCENE_WAITING},  // the first sector is not counted
      {2100, 6, TITLE_SCENE_WAITING},                   // block 6 ends at 2304: not yet
      {2304, 7, TITLE_SCENE_WAITING},
      {4223, 12, TITLE_SCENE_WAITING},  // twelve
      {4224, 13, TITLE_SCENE_READY},
      {1 << 20, 14, TITLE_SCENE_READY},
  };
  for (const auto &s : steps) {
    titleTableReadNotify(3, s.bytes, 0);
    EXPECT_EQ(titleTable.blocksRead, s.blocks) << s.bytes;
    EXPECT_EQ(titleTable.state, s.state) << s.bytes;
  }
  EXPECT_EQ(block_end(12), 4224u);
  titleTableReadNotify(4, 0, 0);
  EXPECT_EQ(titleTable.blocksRead, TITLE_BLOCKS_NONE) << "the end: every block in";
}

TEST_F(Title2Scene, AFileReadInOneGoStartsAtItsEnd) {
  // With no progress reported before it, the end notice alone must take the scene from waiting to
  // ready.
  titleTableReadNotify(4, 0, 0);
  EXPECT_EQ(titleTable.state, TITLE_SCENE_READY);
}

TEST_F(Title2Scene, ATableThatPassesTheFileLetsNothingArrive) {
  // The size is a multiple of 4 and does not wrap, so only the comparison with the file's size can
  // refuse it. Neither the progress nor the end notice may then make the scene ready.
  const u32 huge = 0x7FFFFFF0u;
  memcpy(file.data(), &huge, 4);
  zt::StderrCapture cap;
  titleTableReadNotify(3, 1 << 20, 0);
  titleTableReadNotify(4, 0, 0);
  EXPECT_EQ(titleTable.state, TITLE_SCENE_WAITING);
  EXPECT_NE(cap.take().find("titlebg2.bin: its offset table"), std::string::npos);
}

TEST_F(Title2Scene, CutsRunTheirFramesWithTheirActorsAndLoopWithTheMusic) {
  titleTableReadNotify(3, 1 << 20, 0);
  ASSERT_EQ(titleTable.state, TITLE_SCENE_READY);
  zt::StderrCapture cap;
  // Each call runs one frame, so six calls use up the four of cut 0 and the two of cut 1. The step
  // to the next cut waits for the seventh call, where the wrap to cut 0 restarts the music.
  for (int f = 0; f < 6; ++f) titleRunScene();
  // Cut 0: three actors, four frames; cut 1: one actor, two frames.
  EXPECT_EQ(r.added, (std::vector<std::string>{"0:20:10", "2:40:10", "4:30:10", "2:40:10"}));
  EXPECT_EQ(r.resets, 2);
  EXPECT_EQ(r.steps, 6);
  EXPECT_EQ(r.eyes, (std::vector<f32>{6, 6, 6, 6, 9, 9}));
  EXPECT_EQ(r.music, 0);
  EXPECT_EQ(titleTable.state, TITLE_SCENE_NEXT_CUT);
  titleRunScene();
  EXPECT_EQ(r.music, 1) << "after the last cut the music again";
  EXPECT_EQ(titleTable.cut, 0);
  EXPECT_EQ(r.resets, 3);
  EXPECT_EQ(titleTable.state, TITLE_SCENE_RUNNING);
  EXPECT_NE(cap.take().find("title: background cut 1, frames 2\n"), std::string::npos);
}

TEST_F(Title2Scene, ACutWhoseBlocksHaveNotArrivedGoesBackToCutZero) {
  // Thirteen blocks are enough for the scene to be ready but not for cut 1. After cut 0's four
  // frames the scene wraps early, music included, and cut 0 runs again.
  titleTableReadNotify(3, (s32)block_end(12), 0);  // 13 blocks: cut 1 needs 14
  ASSERT_EQ(titleTable.state, TITLE_SCENE_READY);
  for (int f = 0; f < 8; ++f) titleRunScene();
  EXPECT_EQ(r.resets, 2) << "cut 0 twice, cut 1 never";
  EXPECT_EQ(r.music, 1);
  EXPECT_EQ(r.eyes, (std::vector<f32>{6, 6, 6, 6, 6, 6, 6, 6}));
}

TEST_F(Title2Scene, InCutSevenTheActorsOnPlacementsSixAndSevenAreFaded) {
  // Eight cuts, each on the camera of block 6 (four frames) with actors
  // on placements 5, 6 and 7.
  TitleCut cuts[8];
  // First block 6 and an empty model list put the camera at block 6 itself. The actors still name
  // models 0, 2 and 4.
  const u8 list[] = {6, 0, 255, 0, 5, 2, 6, 4, 7, 255};
  for (TitleCut &c : cuts) ASSERT_TRUE(title_cut_parse(list, sizeof list, 14, &c));
  TitlePlacement places[8] = {};
  for (int i = 0; i < 8; ++i) places[i].position[0] = (f32)i;
  title_scene_tables_for_tests(cuts, 8, places, 8);
  titleTableReadNotify(4, 0, 0);
  for (int f = 0; f < 8 * 4; ++f) titleRunScene();
  ASSERT_EQ(r.added.size(), 24u);
  // Three actors are added per cut, in list order, so i / 3 is the cut and i % 3 the actor. Entry
  // 22 is cut 7, placement 6, and reads 2:6:8.
  for (size_t i = 0; i < r.added.size(); ++i) {
    const size_t cut = i / 3, place = 5 + i % 3;
    const bool faded = cut == 7 && place != 5;
    EXPECT_EQ(r.added[i], std::to_string(2 * (i % 3)) + ":" + std::to_string(place) + (faded ? ":8" : ":10"))
        << "cut " << cut;
  }
}

TEST_F(Title2Scene, TheSpriteFadeFallsAndTheStickTurnsTheCameraOnlyWithTheMenuHidden) {
  titleState.spriteFade = 128;
  titleTableReadNotify(4, 0, 0);
  titleRunScene();
  EXPECT_EQ(titleState.spriteFade, 124);
  // With the menu shown the stick must have no effect; the same deflection adds 0.03 in one frame
  // once it is hidden.
  PadData[0].rx = 100;
  titleRunScene();
  EXPECT_FLOAT_EQ(titleState.turnY, 0.0f);
  titleState.menuState = TITLE_MENU_HIDDEN;
  titleRunScene();
  EXPECT_NEAR(titleState.turnY, 0.03f, 1e-6f);
  // PadData is global and SetUp does not reset it, so a stick left over would turn the camera in
  // later tests.
  PadData[0].rx = 0;
}

TEST_F(Title2Scene, ACutWithoutAUsableCameraRecordIsSkippedAndNoneStopsTheScene) {
  // Both records cut to no frames.
  for (u32 b : {6u, 9u}) {
    const u16 zero = 0;
    // Bytes 10 and 11 of the record hold its last frame. Zero there equals the first frame, so the
    // record spans no frames and both cuts lose their camera.
    memcpy(file.data() + 64 + 320 * b + 10, &zero, 2);
  }
  titleTableReadNotify(4, 0, 0);
  zt::StderrCapture cap;
  for (int f = 0; f < 10; ++f) titleRunScene();
  EXPECT_TRUE(r.added.empty());
  EXPECT_EQ(r.steps, 0);
  EXPECT_EQ(r.music, 0) << "no music restarted over and over";
  EXPECT_NE(cap.take().find("no background scene"), std::string::npos);
}

TEST(Game2Title, ANewGameLeavesEveryByteZeroButTheFirstSceneNext) {
  // The fill makes a byte that the new game does not write show up as 0xA5 in the loop below,
  // padding included.
  memset(&gameWork, 0xA5, sizeof gameWork);
  memset(SaveData.saveEventFlags, 0xA5, sizeof SaveData.saveEventFlags);
  zt::StderrCapture cap;
  TitleGameInit();
  EXPECT_NE(cap.take().find("title: TitleGameInit: next scene 7001\n"), std::string::npos);
  EXPECT_EQ(gameWork.nextSceneId, 7001);
  EXPECT_EQ(gameWork.resume, 0);
  const u8 *b = (const u8 *)&gameWork;
  for (size_t i = 0; i < sizeof gameWork; ++i) {
    // Skips the four bytes of the next scene, the one field that is not zero after the call.
    if (i >= offsetof(GameWork, nextSceneId) && i < offsetof(GameWork, nextSceneId) + 4) continue;
    ASSERT_EQ(b[i], 0) << "byte " << i;
  }
  for (u8 f : SaveData.saveEventFlags) ASSERT_EQ(f, 0);
}

// A new game after a loaded one starts with no quest, citizen or treasure
// flag of the old game and the starting balance.
TEST(Game2Title, ANewGameForgetsTheLastGamesQuestsTreasuresAndMoney) {
  // These flags and the balance live outside gameWork, so clearing that structure alone would
  // carry them over into the new game.
  memset(questFlags, 0x12, sizeof questFlags);
  memset(citizenFlags, 1, sizeof citizenFlags);
  memset(segAddrOnFlags, 1, sizeof segAddrOnFlags);
  msgBalanceSet(5);
  zt::StderrCapture cap;
  TitleGameInit();
  for (u8 f : questFlags) ASSERT_EQ(f, 0);
  for (u8 f : citizenFlags) ASSERT_EQ(f, 0);
  for (u8 f : segAddrOnFlags) ASSERT_EQ(f, 0);
  EXPECT_EQ(msgBalanceGet(), 10000000);
}

}  // namespace
