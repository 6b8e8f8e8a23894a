// Field objects meeting the walking player, zorvanel2 headless on the demo
// disc: walking toward -z from scene 7001's start (past its save point),
// the player enters the circle locator (its event reaches the script's
// thread, whose handler sets a flag and sends the door pair its signal, and
// the door opens), then reaches the item pickup, which flies to it, is
// counted once and shows its notice, read back by OCR. The door's leaves,
// entries of the map's object table, are seen closed from the start and
// slid apart once open.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

const std::string kPlaced = "field: scene 7001, map 131073 (";
constexpr const zt::G2Gimmicks &G = zt::G2_GIMMICKS;

// What OCR reads of the shot's notice corner, lower-cased: its letters,
// white and the name's light red, made black on white; the frame, the
// field and its box (saturated or darker) white.
std::string read_notice(const std::string &path) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) return "";
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    unsigned char *c = (unsigned char *)p.rgb.data() + i;
    const bool letter = c[0] >= 200 && std::min(c[1], c[2]) >= 130;
    c[0] = c[1] = c[2] = letter ? 0 : 255;
  }
  return zt::ocr_plain(zt::ocr_text(p, {0, 24, 400, 160}));
}

// The door pair's leaves in a shot: each leaf's colour, its columns.
struct Leaves {
  process_rig::Blob left, right;
};
Leaves leaves_in(const std::string &path) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  auto blob = [&p](uint32_t c) {
    const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 255};
    return process_rig::blob_of(p, rgba);
  };
  return {blob(zt::G2_DOOR_LEAF_COLOURS[0]), blob(zt::G2_DOOR_LEAF_COLOURS[1])};
}

TEST(Zorvanel2Gimmicks, TheWalkingPlayerOpensTheDoorThroughTheLocatorAndTakesTheItem) {
  Game g;
  g.o.env.push_back({"ZORV_PC_SBTRACE", "1"});
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string fired =
      "field: event 2 (" + std::to_string(zt::G2_PLAYER_KEY) + ", " + std::to_string(G.locator) + ") to thread";
  const std::string door = "(key " + std::to_string(G.door[0]) + ") ";
  const std::string taken = "field: item " + std::to_string(G.item) + " taken: type 2, id " +
                            std::to_string(G.item_id) + ", count " + std::to_string(G.item_count);
  std::vector<Signal> s;
  s.push_back(new_game(k, kPlaced));
  // The door pair closed, seen from the start.
  for (const Signal &q : k.shot_later("closed", g.shot("closed"))) s.push_back(q);
  s.push_back(k.line("LSUP+R2/40", kPlaced));
  // The door two field lines (60 frames) after it began to open: its leaves
  // have slid apart (30 frames).
  Signal opened("", 0, 0);
  opened.ready = [door](const std::string &err) {
    const size_t at = err.find(door + "opens\n");
    return at != std::string::npos && zt::times_said(err.substr(at), kPlaced) >= 2;
  };
  opened.act = [k] { zt::control_append(k.control, "shot open"); };
  s.push_back(opened);
  s.push_back(zt::Presses::taken(g.shot("open")));
  // The notice two field lines (60 frames) after the take: open, its text
  // shown, not yet closing.
  Signal ask("", 0, 0);
  ask.ready = [taken](const std::string &err) {
    const size_t at = err.find(taken);
    return at != std::string::npos && zt::times_said(err.substr(at), kPlaced) >= 2;
  };
  ask.act = [k] { zt::control_append(k.control, "shot notice"); };
  s.push_back(ask);
  s.push_back(zt::Presses::taken(g.shot("notice")));
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " field: map object resources: 1 of 54 on the disc\n",
      " " + fired,
      " setFlag argc 3 arg1 " + std::to_string(G.locator) + " -> 1\n",
      door + "opens\n",
      " SendSignal argc 2 ",
      " " + taken + "\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The save point passed on the way: the party restored once.
  EXPECT_EQ(zt::times_said(r.err, "field: the player stands at save point "), 1u) << r.err;
  // Once on entry; the door once; the pickup counted once; no event astray.
  EXPECT_EQ(zt::times_said(r.err, fired), 1u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, door + "opens\n"), 1u) << r.err;
  EXPECT_EQ(r.err.find(door + "closes\n"), std::string::npos) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " taken: type "), 1u) << r.err;
  EXPECT_EQ(r.err.find("which the event table has not"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("does not take it"), std::string::npos) << r.err;
  // The leaves where the map's object table stands them: closed, the left
  // one's edge meets the right one's at the screen's middle (the camera
  // behind the player on x 0); open, each has slid one leaf's width out,
  // leaving a gap of two leaves' widths about the middle.
  const Leaves closed = leaves_in(g.shot("closed")), open = leaves_in(g.shot("open"));
  for (const Leaves *l : {&closed, &open}) {
    ASSERT_GT(l->left.n, 100) << "the left leaf seen";
    ASSERT_GT(l->right.n, 100) << "the right leaf seen";
    EXPECT_LT(l->left.x1, l->right.x0) << "left of the right leaf";
    EXPECT_NEAR((l->left.x0 + l->right.x1) / 2.0, 255.5, 3.0) << "the pair about the middle";
  }
  EXPECT_LE(closed.right.x0 - closed.left.x1 - 1, 2) << "closed: the leaves meet";
  EXPECT_NEAR(closed.left.x1 + 1, 256, 3) << "closed: they meet at the middle";
  const double width = (open.left.width() + open.right.width()) / 2.0;
  EXPECT_NEAR((open.right.x0 - open.left.x1 - 1) / width, 2.0, 0.25) << "open: two leaves' widths apart";
  // Seen nearer once open, each leaf is wider on the screen than closed.
  EXPECT_GT(open.left.width(), closed.left.width());
  const std::string notice = read_notice(g.shot("notice"));
  for (const char *word : {"acquired", "accessory 1"})
    EXPECT_NE(notice.find(word), std::string::npos) << word << " in: " << notice;
}

}  // namespace
