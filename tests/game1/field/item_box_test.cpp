// Item boxes, item and special symbols and the item-get message: the text
// forms, what an opened box or a picked-up symbol adds, taken serials, the
// lid, the blinking part.
#include "game1/field/item_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/flags.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "common/engine/task.h"
#include "game1/field/map.h"
#include "game1/field/uwamono.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/script/natives/twin.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game1_font.h"
#include "support/lex_model.h"

namespace {

// Exercises the item box and symbol code by running whole field frames against a small simulated
// world. The fixture supplies a task list, a player at the origin, an empty entry table and one
// box model. Each test fills table entries by serial, places units carrying those serials and
// calls frame(), which updates units, then tasks, then windows. Opening or picking up adds to the
// item counts, records the serial as taken and starts a task whose message holds
// GAME_FLAG_ITEM_GET until CIRCLE closes it. Results are read back from global counters and unit
// states, so the fixture clears them around each test.
constexpr u32 BOX_AT = 0x00480000, MAP_AT = 0x00400000;

// Entries lie 8 elements apart with no bounds check here; serial 7 starts at ItemBoxTbl[56].
void set_entry(s32 serial, ItemBoxEntry e) { memcpy(&ItemBoxTbl[serial * 8], &e, sizeof e); }

// Splits the amount into four bytes, lowest first: 500 is 0x1F4, stored as F4 01 00 00. The other
// fields stay zero.
ItemBoxEntry money(s32 amount) {
  ItemBoxEntry e{};
  for (int i = 0; i < 4; i++) e.money[i] = (u8)((u32)amount >> (8 * i));
  return e;
}

TEST(ItemGetText, EachCountHasItsForm) {
  struct Case {
    ItemBoxEntry e;
    const char *name;
    std::string text;
  };
  // Byte runs expected right around the name when an entry's first field is 10. The count before
  // the name and the full stop after it stay outside them.
  const std::string on = "\x0c\x32\x9b\xbe", off = "\x0c\x80\x80\x80";
  // A count of 1 is left out of the text, while 0 is printed. Two-digit counts drop the full stop,
  // and 127 is shown as 99. A nonzero amount wins over the item: the last case holds both 3 Potion
  // and 500, and only the money is named, so the name may be null for money.
  const Case cases[] = {
      {{0, 5, 3, 0, {}}, "Potion", "Obtained 3 Potion."},
      {{0, 5, 12, 0, {}}, "Potion", "Obtained 12 Potion"},
      {{0, 5, 1, 0, {}}, "Potion", "Obtained Potion."},
      {{0, 5, 0, 0, {}}, "Potion", "Obtained 0 Potion."},
      {{2, 5, 127, 0, {}}, "Rounds", "Obtained 99 Rounds"},
      {{10, 2, 1, 0, {}}, "Key", "Obtained " + on + "Key" + off + "."},
      {{10, 2, 4, 0, {}}, "Key", "Obtained 4 " + on + "Key" + off + "."},
      {money(500), nullptr, "Obtained 500 G."},
      {{0, 5, 3, 0, {0xF4, 0x01, 0, 0}}, "Potion", "Obtained 500 G."},
  };
  for (const Case &c : cases) {
    char out[256];
    item_get_text(c.e, c.name, out, sizeof out);
    EXPECT_EQ(std::string(out), c.text);
  }
  // A name of 128 bytes stays within the text.
  char name[200];
  // The 199 characters cannot fit the 64-byte output, so the text must be cut to 63 characters and
  // still end in a zero.
  memset(name, 'n', sizeof name);
  name[199] = 0;
  char out[64];
  item_get_text({10, 1, 12, 0, {}}, name, out, sizeof out);
  EXPECT_EQ(strlen(out), sizeof out - 1);
}

class ItemBoxes : public ::testing::Test {
 protected:
  // Order matters here: the console windows must exist before write_lex places a model at a fixed
  // address, and GameLoopState is cleared before its task list and player are filled in.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zt::game1_font_load_fixture();
    TWSYS_init();
    memset(&GameLoopState, 0, sizeof GameLoopState);
    memset(SaveData.flags, 0, sizeof SaveData.flags);
    zglTaskInitial(task_block, 8, nullptr);
    GameLoopState.taskList = task_block;
    MAP_initUnit();
    memset(unitSequence, 0, sizeof unitSequence);
    memset(itmBox, 0, sizeof itmBox);
    memset(evtBox, 0, sizeof evtBox);
    memset(moneyBox, 0, sizeof moneyBox);
    memset(ItemBoxTbl, 0, sizeof ItemBoxTbl);
    box_model = (LexModel *)(uintptr_t)zt::write_lex(BOX_AT, zt::rigid_model(2)).model;
    // Matrix 1 is the lid's. Its height of 0.4 is the value a box must later copy into work.y as
    // its pivot.
    ZglMatrix &lid = lex_matrices(box_model)[1];
    zglMatrixUnit(&lid);
    lid.m[3][1] = 0.4f;  // the hinge
    uwares_tbl[4] = box_model;
    player.position = {0, 0, 0, 1};
    GameLoopState.player = &player;
    printflg = 0;
  }
  void TearDown() override {
    TWSYS_init();
    zt::game1_font_unload();
    MAP_initUnit();
    uwares_tbl[4] = nullptr;
    // GameLoopState points at task_block and player, which are members of the fixture, so the
    // pointers must not outlive it.
    memset(&GameLoopState, 0, sizeof GameLoopState);
    memset(SaveData.flags, 0, sizeof SaveData.flags);
    memset(itmBox, 0, sizeof itmBox);
    memset(moneyBox, 0, sizeof moneyBox);
    memset(ItemBoxTbl, 0, sizeof ItemBoxTbl);
  }
  sTaskList *tasks() { return (sTaskList *)task_block; }
  int task_count() {
    int n = 0;
    for (sTask *t = tasks()->first; t; t = t->next) n++;
    return n;
  }
  // A field frame: units, tasks, windows, with the buttons pressed.
  void frame(u16 pressed = 0) {
    // The press is written to all three fields and cleared at the end, so it lasts exactly one
    // frame and cannot leak into the next call.
    PadData[0].word1.pressed = PadData[0].word2.pressed = PadData[0].word2.repeat = pressed;
    MAP_updateUnit();
    zglTaskExecute(tasks());
    TWSYS_update();
    PadData[0].word1.pressed = PadData[0].word2.pressed = PadData[0].word2.repeat = 0;
  }
  // Presses CIRCLE until no message is open (at most 200 frames).
  int close_message() {
    int n = 0;
    while ((GameLoopState.flags & GAME_FLAG_ITEM_GET) && n < 200) {
      frame(n % 2 ? ZGL_PAD_CIRCLE : 0);
      n++;
    }
    return n;
  }
  // The serial travels in uwa.kind. Type and serial are set after creation, so they must be in
  // place before the first frame() reads them.
  sMapUnit *placed(s32 id, s16 type, s16 serial) {
    sMapUnit *u = Unit_CreateUwamono(-1, id);
    EXPECT_NE(u, nullptr);
    u->uwa.type = type;
    u->uwa.kind = serial;
    return u;
  }
  // Sized for the list header plus the 8 tasks passed to zglTaskInitial; the two must change
  // together.
  alignas(16) u8 task_block[sizeof(sTaskList) + 8 * sizeof(sTask)];
  LexModel *box_model = nullptr;
  sActor player{};
};

TEST_F(ItemBoxes, AnOpenedBoxAddsItsEntryOnceAndOpensItsLid) {
  struct Case {
    ItemBoxEntry e;
    s32 items5, money;
  };
  const Case cases[] = {{{0, 5, 3, 0, {}}, 3, 0}, {{0, 5, 12, 0, {}}, 12, 0}, {money(500), 0, 500}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.items5 + c.money);
    // Every case reuses serial 7, so the taken flags must be cleared as well as the units and
    // counts, or the second box would start out open.
    MAP_initUnit();
    memset(itmBox, 0, sizeof itmBox);
    memset(moneyBox, 0, sizeof moneyBox);
    memset(SaveData.flags, 0, sizeof SaveData.flags);
    set_entry(7, c.e);
    sMapUnit *box = placed(0x7005, UWA_ITEM_BOX, 7);
    box->position = {2, 0, 3, 1};
    frame();
    ASSERT_EQ(box->update, MAP_updateUnitItemBox);
    EXPECT_EQ(box->model, box_model);
    EXPECT_EQ(box->uwa.sound, 6);
    EXPECT_FLOAT_EQ(box->work.y, 0.4f) << "the lid's pivot";
    EXPECT_TRUE(box->flags & UNIT_TAG_ITEM_BOX);
    frame();
    EXPECT_EQ(box->state, 0);
    // The signal stands in for the player. One frame later the box is in state 1, and the next
    // frame adds the contents, marks the serial and brings it to state 2.
    box->uwa.signal = 1;  // the player opened it
    frame();
    EXPECT_EQ(box->state, 1);
    frame();  // the task starts and runs its first frame
    EXPECT_EQ(box->state, 2);
    // Item numbers count from 1, so item 5 is held in itmBox[4].
    EXPECT_EQ(itmBox[4], c.items5);
    EXPECT_EQ(dataMoneyBoxChk(), c.money);
    EXPECT_TRUE(item_taken(7));
    EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_ITEM_GET);
    EXPECT_EQ(task_count(), 1);
    // No button is pressed in these 20 frames, so the lid can finish while the message stays open.
    for (int i = 0; i < 20; i++) frame();
    EXPECT_EQ(box->state, 3);
    EXPECT_EQ(box->counter, 17) << "the lid stops past 16 frames";
    EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_ITEM_GET) << "the message waits for a key";
    EXPECT_LT(close_message(), 200);
    EXPECT_EQ(task_count(), 0);
    EXPECT_EQ(itmBox[4], c.items5) << "added once";
    EXPECT_EQ(dataMoneyBoxChk(), c.money);
  }
}

TEST_F(ItemBoxes, ATakenBoxStandsOpenAndCannotBeOpenedAgain) {
  set_entry(9, {0, 5, 3, 0, {}});
  // Set before the box's first frame, because that frame chooses between a closed box and an open
  // one in state 3.
  zglFlagsSet1(ITEM_TAKEN_FLAG + 9, 1);
  sMapUnit *box = placed(0x7005, UWA_ITEM_BOX, 9);
  frame();
  EXPECT_EQ(box->state, 3);
  EXPECT_EQ(box->counter, 16) << "the lid at 16/9 radians";
  box->uwa.signal = 1;
  for (int i = 0; i < 5; i++) frame();
  EXPECT_EQ(box->state, 3);
  EXPECT_EQ(itmBox[4], 0);
  EXPECT_EQ(task_count(), 0);
  // Drawn, the lid turns about its hinge and is put back for the next box.
  ZglMatrix &lid = lex_matrices(box_model)[1];
  // The model is shared by boxes, so a turn left in its matrix would show on the next one. The 0.4
  // and the 1.0 are the values SetUp gave it.
  MAP_drawUnitItemBox(box);
  EXPECT_FLOAT_EQ(lid.m[3][1], 0.4f);
  EXPECT_FLOAT_EQ(lid.m[1][1], 1.0f);
}

TEST_F(ItemBoxes, ASerialPast600IsRefused) {
  zt::StdoutCapture out;
  sMapUnit *box = placed(0x7005, UWA_ITEM_BOX, 601);
  sMapUnit *sym = placed(0x7009, UWA_ITEM_SYMBOL, 700);
  frame();
  // Pushes out buffered text so that the capture holds both messages before it is read.
  fflush(stdout);
  const std::string text = out.take();
  EXPECT_NE(text.find("ItemBox serial error!! 601\n"), std::string::npos);
  EXPECT_NE(text.find("ItemSymbol serial error!! 700\n"), std::string::npos);
  EXPECT_EQ(box->id, -1);
  EXPECT_EQ(sym->id, -1);
}

TEST_F(ItemBoxes, ASymbolIsPickedUpOnceAndNotWhileAMessageIsOpen) {
  set_entry(3, {0, 5, 1, 0, {}});
  set_entry(4, {0, 6, 2, 0, {}});
  sMapUnit *a = placed(0x7000, UWA_ITEM_SYMBOL, 3);
  sMapUnit *b = placed(0x7000, UWA_ITEM_SYMBOL, 4);
  a->position = {0.5f, 0, 0, 1};
  b->position = {0, 0, 0.5f, 1};
  frame();
  frame();
  // Holds whichever symbol goes first: serial 3 alone gives 1 of 1, serial 4 alone gives 2 of 2.
  // Both at once would give 3 against 1, and none would give 0 against 2.
  EXPECT_EQ(itmBox[4] + itmBox[5], itmBox[4] ? 1 : 2) << "one pickup";
  EXPECT_EQ(task_count(), 1);
  for (int i = 0; i < 5; i++) frame();
  EXPECT_EQ(task_count(), 1) << "the other waits for the message";
  close_message();
  // With the first message closed, these frames let the remaining symbol be picked up and open its
  // own message.
  for (int i = 0; i < 3; i++) frame();
  close_message();
  EXPECT_EQ(itmBox[4], 1);
  EXPECT_EQ(itmBox[5], 2);
  EXPECT_EQ(a->id, -1);
  EXPECT_EQ(b->id, -1);
  // Taken serials do not come back.
  sMapUnit *again = placed(0x7000, UWA_ITEM_SYMBOL, 3);
  frame();
  EXPECT_EQ(again->id, -1);
}

TEST_F(ItemBoxes, ASymbolTakesItsModelByEntry) {
  struct Case {
    ItemBoxEntry e;
    int model;  // -1 none
    s16 id;
  };
  // For first field 0 the count decides, 14 giving slot 9 and 15 giving slot 10; for 1 the change
  // comes between 69 and 70. Money also changes the unit's id to 0x7009.
  const Case cases[] = {{{0, 1, 15, 0, {}}, 10, 0x7000}, {{0, 1, 14, 0, {}}, 9, 0x7000},
                        {{1, 1, 69, 0, {}}, 11, 0x7000}, {{1, 1, 70, 0, {}}, 12, 0x7000},
                        {{2, 1, 1, 0, {}}, 12, 0x7000},  {{3, 1, 1, 0, {}}, 11, 0x7000},
                        {{10, 1, 1, 0, {}}, 13, 0x7000}, {{7, 1, 1, 0, {}}, -1, 0x7000},
                        {money(5), 8, 0x7009}};
  // Only the addresses of these models are compared. They are locals, so slots 8 to 13 are set
  // back to null at the end.
  LexModel fake[UWA_RESIDENT_MODELS]{};
  for (int k = 8; k < 14; k++) uwares_tbl[k] = &fake[k];
  for (const Case &c : cases) {
    set_entry(1, c.e);
    sMapUnit u{};
    u.id = 0x7000;
    u.uwa.kind = 1;
    SetItemSymbolRsrc(&u);
    EXPECT_EQ(u.model, c.model < 0 ? nullptr : &fake[c.model]) << c.model;
    EXPECT_EQ(u.id, c.id);
  }
  sMapUnit u{};
  // Here the id picks the model and not the entry: 0x700C gives slot 11, just as 0x7005 gives the
  // box slot 4.
  u.id = 0x700C;
  SetItemSymbolRsrc(&u);
  EXPECT_EQ(u.model, &fake[11]);
  for (int k = 8; k < 14; k++) uwares_tbl[k] = nullptr;
}

TEST_F(ItemBoxes, ABoxsSpecialSymbolRisesAndFliesToThePlayer) {
  set_entry(2, {10, 4, 1, 0, {}});
  sMapUnit *box = placed(0x7005, UWA_ITEM_BOX, 2);
  sMapUnit *sym = placed(0x7033, UWA_SPECIAL, 2);
  box->position = {3, 0, 4, 1};
  // The link is what lets the opened box drive the symbol, which stays hidden until then and takes
  // over the box's position.
  box->uwa.link_unit = (s8)sym->index;
  frame();
  EXPECT_TRUE(sym->flags & UNIT_F_HIDDEN);
  box->uwa.signal = 1;
  frame();
  frame();
  EXPECT_FLOAT_EQ(sym->position.x, 3.0f);
  EXPECT_EQ(evtBox[3], 1);
  int rise = 0;
  // The limit of 40 turns a symbol that sticks in state 1 into a failed check and not an endless
  // loop.
  while (sym->state == 1 && rise < 40) {
    frame();
    rise++;
  }
  EXPECT_EQ(sym->state, 2);
  EXPECT_EQ(sym->count, 17);
  EXPECT_FLOAT_EQ(sym->scale.x, 1.0f);
  EXPECT_FALSE(sym->flags & UNIT_F_HIDDEN);
  close_message();
  EXPECT_EQ(sym->state, 5);
  // The flight begins only once the message has closed, and the symbol frees itself on the 18th
  // frame.
  int fly = 0;
  while (sym->id != -1 && fly < 40) {
    frame();
    fly++;
  }
  EXPECT_EQ(sym->id, -1);
  EXPECT_EQ(fly, 18);
}

TEST_F(ItemBoxes, AScriptsEventItemShowsItsMessageUnlessFull) {
  // The item is added and the flag raised inside the call, before any frame runs. A return of 0,
  // for a count already at 99 or a first field of 5, leaves no task behind.
  EXPECT_EQ(CreateEvtItemGetTask(10, 4), 1);
  EXPECT_EQ(evtBox[3], 1);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_ITEM_GET);
  EXPECT_EQ(task_count(), 1);
  EXPECT_LT(close_message(), 200);
  EXPECT_EQ(task_count(), 0);
  evtBox[3] = 99;
  EXPECT_EQ(CreateEvtItemGetTask(10, 4), 0);
  EXPECT_EQ(task_count(), 0);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_ITEM_GET);
  EXPECT_EQ(CreateEvtItemGetTask(5, 4), 0);
}

TEST_F(ItemBoxes, ASignalledPartBlinksAwayOver17Frames) {
  LexModel *map = (LexModel *)(uintptr_t)zt::write_lex(MAP_AT, zt::map_model(4, 0)).model;
  sMapResource res{};
  res.model = map;
  GameLoopState.mapResource = &res;
  sMapUnit *u = MAP_createUnit(-1, 2);
  ASSERT_NE(u, nullptr);
  // The update function is set by hand, so the blink is tested without the usual set-up of the
  // unit.
  u->update = MAP_updateUnitItem;
  u->wait_unit = 40;
  u->signal = 1;
  std::string shown;
  for (int f = 1; f <= 17 && u->id != -1; f++) {
    MAP_updateUnit();
    bool hidden = false;
    // The unit acts on the model part whose id is 2, so the part is looked up by id and not by
    // index.
    for (int i = 0; i < map->parts; i++)
      if (lex_part(map, i)->id == 2) hidden = lex_part(map, i)->flags & LEX_PART_HIDDEN_SET;
    shown += hidden ? '-' : '+';
  }
  EXPECT_EQ(shown, "+-+-+-+-+-+-+-+--") << "hidden on the 17th and freed";
  EXPECT_EQ(u->id, -1);
  GameLoopState.mapResource = nullptr;
}

}  // namespace
