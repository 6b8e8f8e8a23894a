// Field objects meeting the walking player, zorvanel2 headless on the demo
// disc whose scene 7001 also places a circle locator two units to the left
// of the player's start, with a thread of its own taking the locator
// events, and an item pickup four units left whose event row gives two of
// item 1: walking left, the player enters the locator (its event reaches
// the thread, whose handler calls a native) and then reaches the item,
// which flies to it and is counted once.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/sb_asm.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

constexpr int kLocator = 60, kItem = 70, kItemId = 1, kItemCount = 2;
const std::string kPlaced = "field: scene 7001, map 131073 (";

// The demo disc with the locator, its event thread and the pickup added to
// scene 7001's start, and the field event table whose row 0 the pickup names.
zt::GameDisc gimmick_disc() {
  zt::GameDisc d = zt::game2_disc_with_sound(1);
  std::string src = zt::game2_scene_image_source(7002, 7001, zt::G2_MAP);
  auto call = [](const std::string &native, const std::vector<std::string> &args) {
    std::string c;
    for (const std::string &a : args) c += " push " + a + "\n const1\n";
    return c + " push " + std::to_string(args.size()) + "\n native " + native + "\n drop\n";
  };
  // The locator of shape 3 round (-2, 0, 0), radius 1 (its partner at -1);
  // the pickup (kind 12, event row 0) moved at once to (-4, 0, 0).
  const std::string objects =
      " push events\n spawn\n" + call("msg", {"2", "events"}) +
      call("loc", {std::to_string(kLocator), "-200", "0", "0", "-100", "0", "0", "3", "0", "36000"}) +
      call("num", {std::to_string(kItem), "8", "12", "0", "0"}) + call("omove", {std::to_string(kItem), "0", "-400", "0", "0"});
  // Once the map is in (its change drops the records made before it).
  const size_t main = src.find("main:\n yield\n");
  EXPECT_NE(main, std::string::npos);
  src.insert(main, objects);
  // The thread: each event's second value (the locator's key) becomes flag
  // row 403's value, through the runtime's "setFlag".
  src += "events:\n push 4\n push events\n recv\n jz events_wait\n"
         " push 403\n const1\n push 8\n const1\n pushg 7\n const1\n push 3\n native sf\n drop\n jmp events\n"
         "events_wait:\n yield\n jmp events\n";
  src = ".import loc runtime setLocater\n.import msg runtime message\n.import omove objx move\n.globals 8\n" + src;
  const std::vector<uint8_t> b = zt::sb_assemble(src).bytes;
  // Row 0: {unused, type 2 (an item), id, count}.
  const int16_t row[4] = {0, 2, kItemId, kItemCount};
  std::string table((const char *)row, sizeof row);
  bool replaced = false;
  for (zt::ArcFile &f : d.archives[0].second)
    if (f.path == "cf/sc7001.sb") f.data = std::string(b.begin(), b.end()), replaced = true;
  EXPECT_TRUE(replaced);
  d.archives[0].second.push_back({"kelvorat/treasurebox.dat", table});
  return d;
}

TEST(Zorvanel2Gimmicks, TheWalkingPlayerFiresTheLocatorOnceAndTakesTheItem) {
  Game g(gimmick_disc());
  g.o.env.push_back({"ZORV_PC_SBTRACE", "1"});
  const zt::Presses k{g.control};
  const std::string fired = "field: event 2 (" + std::to_string(zt::G2_PLAYER_KEY) + ", " + std::to_string(kLocator) + ") to thread";
  const std::string taken = "field: item " + std::to_string(kItem) + " taken: type 2, id " + std::to_string(kItemId) +
                            ", count " + std::to_string(kItemCount);
  std::vector<Signal> s;
  s.push_back(new_game(k, kPlaced));
  s.push_back(k.line("LSLEFT+R2/200", kPlaced));
  // Two field lines (60 frames) past the take: the flight is over.
  Signal end("", 0, SIGTERM);
  end.ready = [taken](const std::string &err) {
    const size_t at = err.find(taken);
    return at != std::string::npos && zt::times_said(err.substr(at), kPlaced) >= 3;
  };
  s.push_back(end);
  g.o.signals = s;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " field: map object resources: 1 of 54 on the disc\n",
      " " + fired,
      " setFlag argc 3 arg1 " + std::to_string(kLocator) + " -> 1\n",
      " " + taken + "\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // Once on entry; the pickup counted once; no event went astray.
  EXPECT_EQ(zt::times_said(r.err, fired), 1u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " taken: type "), 1u) << r.err;
  EXPECT_EQ(r.err.find("which the event table has not"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("does not take it"), std::string::npos) << r.err;
}

}  // namespace
