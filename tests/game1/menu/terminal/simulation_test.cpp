// The Environmental Simulator and the Plug-in Module run frame by frame:
// places by scenario, the event-symbol rule, the scene left for the field,
// and the plug-in list with its counter.
#include "game1/menu/terminal/simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/flags.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

// The leading fields of the simulator's section record, laid over OxaWork.section. The three pad
// bytes put scene at offset 8, so the order and sizes here must follow the record that the section
// itself uses.
struct SimFields {
  s32 cursor;
  u8 count;
  u8 pad[3];
  s32 scene;
};
// Casts the section's memory at the time of the call, so a value read after frame() is the current
// one. It means something only while the simulator is the open section.
const SimFields &sim() { return *(const SimFields *)OxaWork.section; }

class Simulator : public TerminalTest {
 protected:
  // Marks the scenario's flag, except for 0, and runs the section's first frame. Whatever that
  // frame depends on, such as GAME_FLAG_NEAR_EVENT, has to be set before the call.
  void enter(u32 scenario) {
    if (scenario) zglFlagsSet1(scenario, 1);
    OxaChangeTopLevel(OXA_SIMULATOR);
    frame();
  }
  // Input taken and the list's cursor on its first row.
  void settle() {
    // The opening steps run without input until step 17 has no countdown left and the cursor is no
    // longer negative. The sounds made so far are then thrown away, so a test's next check sees
    // only its own.
    ASSERT_TRUE(until([] { return OxaWork.step == 17 && OxaWork.countdown == 0 && sim().cursor >= 0; }));
    zt::system_sounds();
  }
};

TEST_F(Simulator, PlacesOfferedFollowTheScenario) {
  struct Case {
    s32 scenario, places;
  };
  // The pairs sit on both sides of a threshold: 114 gives no place and 115 gives three, 161 still
  // three and 162 four.
  static const Case kCases[] = {{0, 0}, {114, 0}, {115, 3}, {161, 3}, {162, 4}, {301, 5}, {345, 6}, {388, 7}, {500, 7}};
  for (const Case &c : kCases) EXPECT_EQ(oxa_places_for(c.scenario), c.places) << c.scenario;
}

TEST_F(Simulator, AtScenario114NothingIsOfferedAndItReturnsToTheTopMenu) {
  enter(114);
  EXPECT_EQ(sim().count, 0);
  EXPECT_EQ(OxaWork.step, 240);
  ASSERT_TRUE(until([] { return OxaWork.type == OXA_TOP; }, 20));
  EXPECT_EQ(OxaSimulationNo, 0);
}

TEST_F(Simulator, AwayFromAnEventSymbolPlacesAreGreyAndCircleIsRefused) {
  enter(115);
  EXPECT_EQ(sim().count, 3);
  settle();
  frame(0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
  EXPECT_EQ(OxaWork.step, 17);
  // The list's three places, grey, then its end item.
  const sWindowSPItem *items = nullptr;
  // The windows are tasks in oxa_task, so the list is found by the function its object runs, and
  // its items are read from that object's work record.
  for (sTask *t = oxa_task->first; t; t = t->next) {
    const sOxaObject *o = (const sOxaObject *)t->work;
    if (o->function == tskOxaSimulationList) items = ((const WindowSP *)o->work)->items;
  }
  ASSERT_NE(items, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string((const char *)items[i].text), ListText[i]);
    EXPECT_EQ(items[i].dim, 1) << i;
  }
  EXPECT_STREQ((const char *)items[3].text, "");
  EXPECT_EQ(items[4].text, nullptr);
  // Cross leaves the section with no scene: the terminal stays open.
  frame(0, ZGL_PAD_CROSS);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{2});
  ASSERT_TRUE(until([] { return OxaWork.type == OXA_TOP; }, 20));
  EXPECT_EQ(OxaSimulationNo, 0);
}

TEST_F(Simulator, AtAnEventSymbolAChoiceLeavesItsSceneForTheField) {
  GameLoopState.flags |= GAME_FLAG_NEAR_EVENT;
  enter(115);
  settle();
  // Down goes in as the third argument, the repeat word, not as a press. The frame after it
  // carries no input, and the sounds are emptied before the choice is made.
  frame(0, 0, ZGL_PAD_DOWN);
  frame();
  EXPECT_EQ(sim().cursor, 1);
  zt::system_sounds();
  frame(0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{1});
  EXPECT_EQ(OxaSimulationNo, 0) << "set when the section has closed";
  ASSERT_TRUE(until([] { return OxaWork.type == OXA_TOP; }, 20));
  // The scene number and a second value share one word: 0x40149 holds 0x149, which is 329, in its
  // low half and 4 above it.
  EXPECT_EQ(OxaSimulationNo, 0x40149);
  EXPECT_EQ(OxaSimulationNo & 0xFFFF, 329);
  EXPECT_EQ(OxaSimulationNo >> 16, 4);
}

class Plugins : public TerminalTest {};

TEST_F(Plugins, BitZeroOnlyGivesOneEntryAndOneOfOne) {
  SaveData.terminalFlags = 0x0001;
  OxaChangeTopLevel(OXA_PLUGIN);
  ASSERT_TRUE(until([] { return OxaWork.step == 17 && OxaWork.countdown == 0; }));
  const s8 *p = (const s8 *)OxaWork.section;  // cursor, count, plug-in under the cursor
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(plugin_folder[0], 0);
  // The counter's fraction: 1 over 1.
  std::vector<s32> values;
  // Only the entries queued for PrintNumber are collected, in queue order, so the fraction reads
  // as its numerator and then its denominator.
  for (const sPrintEntry &e : zt_menu::queued_entries())
    if (e.func == PrintNumber) values.push_back(((const sPrintNumber *)e.record)->value);
  EXPECT_EQ(values, (std::vector<s32>{1, 1}));
  // The list: its one name, then the end item.
  for (sTask *t = oxa_task->first; t; t = t->next) {
    const sOxaObject *o = (const sOxaObject *)t->work;
    if (o->function != tskOxaPluginList) continue;
    const sWindowSPItem *items = ((const WindowSP *)o->work)->items;
    EXPECT_STREQ((const char *)items[0].text, "Plug-in 0");
    EXPECT_STREQ((const char *)items[1].text, "");
    EXPECT_EQ(items[2].text, nullptr);
  }
  frame(0, ZGL_PAD_CROSS);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{2});
  ASSERT_TRUE(until([] { return OxaWork.type == OXA_TOP; }, 20));
}

TEST_F(Plugins, TheFolderListsOwnedPluginsInOrderUpToSix) {
  // 0xFA is 1111 1010 in binary: bits 0 and 2 are clear, which leaves six plug-ins.
  SaveData.terminalFlags = 0x00FA;  // 1, 3, 4, 5, 6, 7
  OxaChangeTopLevel(OXA_PLUGIN);
  frame();
  const s8 *p = (const s8 *)OxaWork.section;
  EXPECT_EQ(p[1], 6);
  // The seventh byte is compared as well, to show that nothing is written behind the six entries.
  EXPECT_EQ(std::vector<u8>(plugin_folder, plugin_folder + 7), (std::vector<u8>{1, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(p[2], 1);
}

TEST_F(Plugins, TextsOutsideTheSixAreEntryZeroAndEndInsideTheirFields) {
  // With every byte an 'x' no text has an end of its own, so the lengths below come from the
  // getter. An entry takes 128 bytes, a 32-byte name and a 96-byte description, which leaves 31
  // and 95 characters before their zero bytes; entry 2 starts at 2 x 128 = 256.
  memset(texts_, 'x', sizeof texts_);
  EXPECT_EQ(OxaPluginTextGet(6), OxaPluginTextGet(0));
  EXPECT_EQ(OxaPluginTextGet(-1), OxaPluginTextGet(0));
  EXPECT_EQ(OxaPluginTextGet(2), texts_ + 256);
  EXPECT_EQ(strlen((const char *)OxaPluginTextGet(2)), 31u);
  EXPECT_EQ(strlen((const char *)OxaPluginTextGet(2) + 32), 95u);
}

}  // namespace
