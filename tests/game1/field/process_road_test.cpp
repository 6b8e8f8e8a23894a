// zorvanel1 headless on the demo disc (make_game_disc OUT.iso 1) played
// through the road with scripted presses, each step waiting for the log
// lines the game writes, and a screenshot at each step judged as a person
// sees it: words read back by OCR, models in their colours where they
// stand, the backdrop covering the view. The shots of a run are kept as
// PNG files in the build folder's road-shots/ for a person to look at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/battle_data.h"
#include "support/card_files.h"
#include "support/game1_demo.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/robot_files.h"
#include "support/scene_files.h"
#include "support/theatre_fixture.h"
#include "support/xvfb.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

constexpr const char *kMap1 = "field: scene 0x100003e8, map 0, mode 2";
constexpr const char *kMap2 = "field: scene 0x100003f3, map 36, mode 2";

// The road as steps, each asked every 50 ms with the log until it is done;
// a step that waits too long fails the run, named.
struct Road {
  std::string control, shots, keep;
  size_t mark = 0;  // the log the steps have read up to
  size_t out_mark = 0;  // the same of standard output (the battle's lines)
  std::string out;
  long pressed = -100000;
  long began = -1;  // the frame the step began on
  int presses = 0;
  size_t at = 0;
  std::string failed;
  struct Step {
    std::string name;
    std::function<bool(Road &, const std::string &)> tick;
    long frames = 3600;  // what it may take
  };
  std::vector<Step> steps;

  long frame() const { return control_frame(control); }
  void send(const std::string &line) {
    append(control, line);
    pressed = frame();
    ++presses;
  }
  bool seen_out(const std::string &what) {
    const size_t i = out.find(what, out_mark);
    if (i == std::string::npos) return false;
    out_mark = i + what.size();
    return true;
  }
  bool seen(const std::string &err, const std::string &what) {
    const size_t i = err.find(what, mark);
    if (i == std::string::npos) return false;
    mark = i + what.size();
    return true;
  }
  // Runs the current step; true once every step is done or one failed.
  bool tick(const std::string &err) {
    while (at < steps.size()) {
      const long f = frame();
      if (began < 0) began = f, presses = 0;
      if (f >= 0 && began >= 0 && f > began + steps[at].frames) {
        failed = steps[at].name;
        return true;
      }
      if (!steps[at].tick(*this, err)) return false;
      ++at;
      began = -1;
    }
    return true;
  }
  void add(const std::string &name, std::function<bool(Road &, const std::string &)> tick, long frames = 3600) {
    steps.push_back({name, std::move(tick), frames});
  }

  // ---- Step kinds.
  void wait(const std::string &what, long frames = 3600) {
    add("wait " + what, [what](Road &r, const std::string &err) { return r.seen(err, what); }, frames);
  }
  // `buttons` now and every `every` frames until `what` is logged.
  void press_until(const std::string &buttons, const std::string &what, long every = 90, long frames = 3600) {
    add(buttons + " until " + what,
        [buttons, what, every](Road &r, const std::string &err) {
          if (r.seen(err, what)) return true;
          if (r.frame() >= r.pressed + every) r.send(buttons + "/6");
          return false;
        },
        frames);
  }
  void press(const std::string &line) {
    add("press " + line, [line](Road &r, const std::string &) {
      r.send(line);
      return true;
    });
  }
  // The party's turns: SQUARE, SQUARE, CROSS (which ends a turn a combo
  // leaves open), one every 30 frames, until standard output says `what`.
  void fight_until(const std::string &what) {
    add("attacks until " + what, [what](Road &r, const std::string &) {
      if (r.seen_out(what)) return true;
      if (r.frame() >= r.pressed + 30) r.send(r.presses % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      return false;
    }, 9000);
  }
  // `buttons` every `every` frames until standard output says `what`.
  void press_until_out(const std::string &buttons, const std::string &what, long every = 60) {
    add(buttons + " until " + what, [buttons, what, every](Road &r, const std::string &) {
      if (r.seen_out(what)) return true;
      if (r.frame() >= r.pressed + every) r.send(buttons + "/6");
      return false;
    });
  }
  // As press_until, but after `frames` the road goes on, the miss kept in
  // `missed`.
  std::vector<std::string> missed;
  void try_press_until(const std::string &buttons, const std::string &what, long frames, long every = 90) {
    add(buttons + " until " + what + " (or on)",
        [buttons, what, every, frames](Road &r, const std::string &err) {
          if (r.seen(err, what)) return true;
          if (r.frame() > r.began + frames) {
            r.missed.push_back(what);
            return true;
          }
          if (r.frame() >= r.pressed + every) r.send(buttons + "/6");
          return false;
        },
        frames + 600);
  }
  // Standard output's `what` (the battle's lines).
  void wait_out(const std::string &what, long frames = 3600) {
    add("wait " + what, [what](Road &r, const std::string &) { return r.seen_out(what); }, frames);
  }
  // `n` more field-log lines (one every 30 frames).
  // (A line said again counts: the log folds it.)
  void lines(int n, const std::string &what = "field: scene ") {
    auto from = std::make_shared<size_t>(std::string::npos);
    add("lines", [what, n, from](Road &r, const std::string &err) {
      if (*from == std::string::npos) *from = std::min(r.mark, err.size());
      if (zt::times_said_since(err, *from, what) < (size_t)n) return false;
      r.mark = err.size();
      return true;
    });
  }
  // The title, START, and the first map's field on.
  void new_game() {
    wait("title: faded in");
    press_until("START", kMap1, 120);
    lines(2, kMap1);
  }
  // The shot `name` (numbered in order); the step ends once the file is whole.
  void shot(const std::string &name) {
    auto asked = std::make_shared<bool>(false);
    add("shot " + name, [name, asked](Road &r, const std::string &) {
      if (!*asked) append(r.control, "shot " + name), *asked = true;
      zt::Ppm p;
      return zt::read_ppm(r.shots + "/" + name + ".ppm", &p);
    });
  }
  // The leader's place in the newest field line from the mark on.
  static bool leader(const std::string &err, size_t from, float *x, float *z, size_t *count) {
    static const std::regex at("player at \\(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\\)");
    const std::string rest = zt::unfold_since(err, from);  // each line said, folded or not
    size_t n = 0;
    for (std::sregex_iterator i(rest.begin(), rest.end(), at), end; i != end; ++i, ++n)
      *x = std::stof((*i)[1]), *z = std::stof((*i)[2]);
    *count = n;
    return n > 0;
  }
  // Pulses of the directional buttons toward (x, z) (the fixed camera
  // looks down -z: UP runs toward -z, RIGHT toward +x), one after each new
  // field line, until the leader stands within `near`, or `stop` is logged.
  void walk(float x, float z, float near, const std::string &stop = "") {
    auto seen_lines = std::make_shared<size_t>(0);
    auto from = std::make_shared<size_t>(std::string::npos);
    add("walk to " + std::to_string(x) + ", " + std::to_string(z),
        [=](Road &r, const std::string &err) {
          if (*from == std::string::npos) *from = r.mark;
          if (!stop.empty() && r.seen(err, stop)) return true;
          float px = 0, pz = 0;
          size_t n = 0;
          if (!leader(err, *from, &px, &pz, &n) || n <= *seen_lines) return false;
          *seen_lines = n;
          const float dx = x - px, dz = z - pz, d = std::hypot(dx, dz);
          if (d < near && stop.empty()) return true;
          std::string b;
          if (std::fabs(dx) > near * 0.7f) b += dx > 0 ? "RIGHT" : "LEFT";
          if (std::fabs(dz) > near * 0.7f) b += std::string(b.empty() ? "" : "+") + (dz > 0 ? "DOWN" : "UP");
          if (b.empty()) b = dz > 0 ? "DOWN" : "UP";
          r.send(b + "/" + std::to_string(std::max(3, std::min(24, (int)(d * 9)))));
          return false;
        });
  }
  // Toward enemy `n` of the field lines until `stop` is logged; where a
  // press left the leader standing (something stands between), around it,
  // one side and then the other.
  void approach(int n, const std::string &stop) {
    auto seen_lines = std::make_shared<size_t>(0);
    auto before = std::make_shared<std::pair<float, float>>(1e9f, 1e9f);
    auto stuck = std::make_shared<int>(0);
    add("approach enemy " + std::to_string(n), [=](Road &r, const std::string &err) {
      if (r.seen(err, stop)) return true;
      const std::regex re("player at \\(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\\)[^\n]*enemy " + std::to_string(n) +
                          " state [0-9]+ at \\(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\\)");
      const std::string rest = zt::unfold_since(err, r.mark);  // each line said
      size_t k = 0;
      float px = 0, pz = 0, ex = 0, ez = 0;
      for (std::sregex_iterator i(rest.begin(), rest.end(), re), end; i != end; ++i, ++k)
        px = std::stof((*i)[1]), pz = std::stof((*i)[2]), ex = std::stof((*i)[3]), ez = std::stof((*i)[4]);
      if (k <= *seen_lines) return false;
      *seen_lines = k;
      const float dx = ex - px, dz = ez - pz;
      const bool stood = std::hypot(px - before->first, pz - before->second) < 0.05f;
      *before = {px, pz};
      std::string b = std::fabs(dx) > 0.3f ? (dx > 0 ? "RIGHT" : "LEFT") : "";
      if (std::fabs(dz) > 0.3f) b += std::string(b.empty() ? "" : "+") + (dz > 0 ? "DOWN" : "UP");
      if (stood && !b.empty()) {
        // Diagonally: the leader slides along what he runs into.
        b = std::string((*stuck)++ / 3 % 2 ? "RIGHT" : "LEFT") + (dz > 0 ? "+DOWN" : "+UP");
        r.send(b + "/24");
        return false;
      }
      if (!b.empty()) r.send(b + "/12");
      return false;
    });
  }
};

// A run of the demo disc; its hang guard is the road's, minutes of play.
struct DemoRun : Game {
  DemoRun() : Game(zt::game1_demo_disc()) {
    o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
    o.env.push_back({"ZORV_AUTOSAVE_DIR", dir / "autosave"});
    o.timeout_ms = 840000;
  }
};

// The folder the run's shots are kept in, as PNG files (an earlier run's
// taken away).
std::string keep_folder(const std::string &stretch) {
  const std::string dir = std::string(ZORV_TEST_BIN_DIR) + "/road-shots/" + stretch;
  for (const std::string &d : {std::string(ZORV_TEST_BIN_DIR) + "/road-shots", dir}) mkdir(d.c_str(), 0755);
  for (const std::string &n : shots_in(dir, "")) remove((dir + "/" + n).c_str());
  return dir;
}

// The road of a run of the demo disc, its shots kept under `stretch`.
std::shared_ptr<Road> road_of(const DemoRun &g, const std::string &stretch) {
  auto road = std::make_shared<Road>();
  road->control = g.control;
  road->shots = g.dir / "shots";
  road->keep = keep_folder(stretch);
  return road;
}

void keep_shots(const Road &road, const std::vector<std::string> &names) {
  for (const std::string &n : names) {
    zt::Ppm p;
    if (zt::read_ppm(road.shots + "/" + n + ".ppm", &p))
      zt::write_file(road.keep + "/" + n + ".png", zt::png_of_rgb(p.w, p.h, (const uint8_t *)p.rgb.data()));
  }
}

// The run's log beside its shots, for a person to read what was done.
void keep_log(const Road &road, const zt::RunResult &run) {
  zt::write_file(road.keep + "/log.txt", run.err + "\n---- standard output\n" + run.out);
}

zt::Ppm shot(const Road &road, const std::string &name) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(road.shots + "/" + name + ".ppm", &p)) << name;
  return p;
}

// What OCR reads in an area, plain, without blanks (the engine font's
// full-width letters stand apart).
std::string words(const zt::Ppm &p, const zt::OcrArea &a = {}) {
  std::string t = zt::ocr_plain(zt::ocr_text(p, a));
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}

// The share of the pixels of rows y0-y1 (all columns but the radar's,
// x 350-500 below y 285) that `is` holds for.
double share(const zt::Ppm &p, int y0, int y1, const std::function<bool(const unsigned char *)> &is) {
  long n = 0, all = 0;
  for (int y = y0; y < y1 && y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      if (x >= 346 && x <= 500 && y >= 282) continue;
      ++all;
      n += is(p.at(x, y));
    }
  return all ? (double)n / all : 0;
}
// Columns x0-x1 that stand lighter than the columns four left and right of
// them in most of rows y0-y1: a seam down a window's even inside.
std::vector<int> ridges(const zt::Ppm &p, int x0, int x1, int y0, int y1) {
  auto sum = [&p](int x, int y) { return p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2]; };
  std::vector<int> out;
  for (int x = std::max(x0, 4); x < x1 && x + 4 < p.w; ++x) {
    int n = 0;
    for (int y = y0; y < y1 && y < p.h; ++y) n += sum(x, y) > sum(x - 4, y) + 10 && sum(x, y) > sum(x + 4, y) + 10;
    if (n * 5 >= (y1 - y0) * 4) out.push_back(x);
  }
  return out;
}
bool greenish(const unsigned char *c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; }
bool sandy(const unsigned char *c) { return c[0] > 140 && c[0] > c[2] + 50 && c[1] > c[2] + 30; }

// The drive of a road's steps: asked with the log and standard output.
zt::RunOptions::Signal drive(std::shared_ptr<Road> road) {
  zt::RunOptions::Signal d("", 0, SIGTERM);
  d.ready_with_out = [road](const std::string &err, const std::string &out) {
    road->out = out;
    return road->tick(err);
  };
  return d;
}

// The first stretch of the road, one boot: logos and title, a new game,
// the talk with the guide, the door to the second map, the item box, the
// shop (one item bought), the foe's encounter and the battle won to its
// result screen, back on the field.
TEST(Zorvanel1Road, TitleNewGameTalkDoorBoxShopAndTheWonBattle) {
  DemoRun g;
  auto road = road_of(g, "stretch1");
  Road &r = *road;
  r.wait("title: faded in");
  r.shot("01-title");
  r.press_until("START", kMap1, 120);
  r.lines(2, kMap1);
  r.shot("02-field");
  r.walk(zt::DEMO_GUIDE.x + 0.65f, zt::DEMO_GUIDE.z, 0.25f);
  r.press("LEFT/3");
  r.lines(1, kMap1);
  r.press_until("CIRCLE", "msg: /[font(Welcome to the demo!)]");
  // The guide's two lines typed out, each waiting for ○, then his question
  // with its two answers: the second one chosen, and his reply to it,
  // whose ○ closes the window.
  for (int k = 0; k < 2; ++k) {
    r.wait("twin: a window waits for a key");
    if (k == 0) {
      r.lines(1, kMap1);  // a frame drawn with the whole line
      r.shot("03-talk");
    }
    r.press("CIRCLE/4");
  }
  r.wait("twin: a menu waits for a choice");
  r.lines(1, kMap1);
  r.shot("03-talk-choice");
  r.press("DOWN/4");
  r.lines(1, kMap1);
  r.press_until("CIRCLE", "twin: a menu chose row ");
  r.wait("twin: a window waits for a key");
  r.press("CIRCLE/4");
  r.wait("twin: a window closed");
  r.lines(1, kMap1);
  r.walk(zt::DEMO_DOOR.x, zt::DEMO_DOOR.z + 1.5f, 0.4f);
  r.lines(1, kMap1);
  r.shot("04-door");
  r.walk(zt::DEMO_DOOR_SQUARE.x, zt::DEMO_DOOR_SQUARE.z - 0.2f, 0.3f, kMap2);
  r.lines(2, kMap2);
  r.shot("05-map2");
  r.walk(zt::DEMO_BOX.x, zt::DEMO_BOX.z + 1.0f, 0.2f);
  r.press("UP/3");
  r.press_until("CIRCLE", "field: item box serial 5");
  r.wait("twin: a window waits for a key");
  r.lines(1, kMap2);  // a frame drawn with the whole line
  r.shot("06-box");
  r.press("CIRCLE/4");
  r.wait("twin: a window closed");
  r.lines(1, kMap2);
  r.walk(zt::DEMO_SHOP.x, zt::DEMO_SHOP.z, 0.3f);
  r.press_until("CIRCLE", "field: shop 1 opened");
  r.wait("shop: its trade menu is in place");
  r.shot("07-shop");
  r.press_until("CIRCLE", "shop: state 48");
  r.wait("shop: its list is in place");
  r.shot("07-shop-list");
  r.press_until("CIRCLE", "shop: state 160");
  r.wait("shop: its sums window is in place");
  r.shot("07-shop-trade");
  r.press_until("CIRCLE", "shop: state 162");
  r.press_until("CIRCLE", "shop: state 164");
  r.press_until("CIRCLE", "shop: state 48");
  r.press_until("CROSS", "shop: state 32");
  r.press_until("CROSS", "field: shop closed");
  r.lines(2, kMap2);
  r.approach(1, "starts an encounter");
  r.wait("music: sequence BATTLE1");
  // The first two turns' picks: the start event has moved the camera. The
  // later shot is of a party turn, with its key guide and target plate (on
  // a loaded machine the second pick alone did not promise them).
  r.wait_out("** Pick=");
  r.shot("08-battle");
  r.wait_out("** Pick=");
  r.wait("battle: key guide for unit");
  r.shot("08-battle-later");
  r.fight_until("** Exp = ");
  r.shot("09-result");
  r.press_until_out("CIRCLE", "** Result End");
  r.lines(4, kMap2);  // the leader's blink after the battle is over
  r.shot("10-back");
  g.o.signals = {drive(road)};
  const zt::RunResult run = g.run();
  const std::string &err = run.err;
  keep_shots(r, {"01-title", "02-field", "03-talk", "03-talk-choice", "04-door", "05-map2", "06-box", "07-shop", "07-shop-list",
                 "07-shop-trade", "08-battle", "08-battle-later", "09-result", "10-back"});
  keep_log(r, run);
  ASSERT_EQ(r.failed, "") << "the road stopped at this step\n" << err.substr(err.size() > 30000 ? err.size() - 30000 : 0);

  // The log in order.
  EXPECT_TRUE(zt::in_order(err, {"title: faded in", kMap1, "msg: /[font(Welcome to the demo!)]",
                                 "twin: a menu waits for a choice", "twin: a menu chose row 1",
                                 "msg: /[font(Then find them on your own. Good luck!)]", kMap2,
                                 "field: item box serial 5: kind 0, index 5, 3 now", "field: shop 1 opened",
                                 "field: shop closed", "starts an encounter: formation 2", kMap2}))
      << err;
  EXPECT_EQ(zt::missing_in_order(run.out, {"** Battle Start! **", "** PL Win!", "** Exp = ", "** Result End"}), "")
      << run.out;
  // Every model the field and the battle draw is one (the leader's face
  // among them, the party's body only once its pack is split).
  EXPECT_EQ(err.find(" is refused"), std::string::npos) << err;

  // The title says what it is.
  const zt::Ppm title_shot = shot(r, "01-title");
  const std::string name = words(title_shot, {40, 100, 472, 240}), rows = words(title_shot, {150, 280, 360, 345});
  EXPECT_NE(name.find("zorvanel"), std::string::npos) << name;
  for (const char *w : {"newgame", "load", "theatre"}) EXPECT_NE(rows.find(w), std::string::npos) << w << ": " << rows;
  // The field: the ground below the horizon, the sky above it, the leader
  // in his colour at the screen's middle.
  const zt::Ppm field = shot(r, "02-field");
  EXPECT_GT(share(field, 80, 448, greenish), 0.75);
  EXPECT_GT(share(field, 0, 60, [](const unsigned char *c) { return !greenish(c); }), 0.95) << "the sky";
  const Blob leader = blob_of(field, zt::DUMMY_FRONT_RGBA);
  EXPECT_GT(leader.n, 200);
  EXPECT_GT(leader.x0, 512 / 3);
  EXPECT_LT(leader.x1, 2 * 512 / 3);
  EXPECT_GT(leader.y0, 448 / 4);
  EXPECT_LT(leader.y1, 3 * 448 / 4);
  // The guide's words in the message window.
  const std::string talk = words(shot(r, "03-talk"), {16, 340, 500, 440});
  EXPECT_NE(talk.find("welcometothedemo"), std::string::npos) << talk;
  // His question and its two answers.
  const std::string choice = words(shot(r, "03-talk-choice"), {100, 100, 512, 210});
  for (const char *w : {"giveyouahint", "yes", "no"}) EXPECT_NE(choice.find(w), std::string::npos) << w << ": " << choice;
  // After the talk and a walk the ground covers the view above the message
  // window's place (the window itself does not close yet: see 04-door).
  EXPECT_GT(share(shot(r, "04-door"), 80, 330, greenish), 0.8);
  // The second map's sand and sky; the leader walked in.
  const zt::Ppm second = shot(r, "05-map2");
  EXPECT_GT(share(second, 80, 448, sandy), 0.7);
  EXPECT_GT(share(second, 0, 60, [](const unsigned char *c) { return !sandy(c); }), 0.95) << "the sky";
  const zt::Ppm box = shot(r, "06-box");
  const std::string got = words(box, {16, 340, 500, 440});
  EXPECT_NE(got.find("obtained3"), std::string::npos) << got;
  // Its line in the letters' own widths with the wait mark just after the
  // last one: the light columns of the text row run without a wide gap
  // and end well before the window's right half (full cells of 20 pixels
  // a letter ran to x 360, past a mark left in the middle of the line).
  int first = -1, last = -1, gap = 0;
  for (int x = 40; x < 500; ++x) {
    bool light = false;
    for (int y = 356; y < 386 && !light; ++y) {
      const unsigned char *c = box.at(x, y);
      light = std::min({c[0], c[1], c[2]}) > 200;
    }
    if (!light) continue;
    if (first < 0) first = x;
    if (last >= 0) gap = std::max(gap, x - last);
    last = x;
  }
  EXPECT_GT(first, 0) << "the line's letters";
  EXPECT_LT(last, 240) << "the line and its mark end in the window's left half";
  EXPECT_LT(gap, 24) << "the mark follows the last letter";
  // The shop's buy list, open at its place: its row.
  const zt::Ppm shop_list = shot(r, "07-shop-list");
  const std::string list = words(shop_list, {16, 60, 300, 310});
  EXPECT_NE(list.find("tonic"), std::string::npos) << list;
  // Its title in the tag font, and the money beside it in the menu's digits.
  const std::string list_title = words(shop_list, {16, 64, 140, 86});
  EXPECT_NE(list_title.find("list"), std::string::npos) << list_title;
  const std::string money = words(shop_list, {288, 104, 512, 132});
  EXPECT_NE(money.find("1000"), std::string::npos) << money;
  // The side panels' labels on their bands, right of the list window.
  const std::string panels = words(shop_list, {288, 78, 512, 132});
  for (const char *w : {"stock", "money"}) EXPECT_NE(panels.find(w), std::string::npos) << w << ": " << panels;
  // The row's price in six digits (two showed 100 as "00").
  const std::string price = words(shop_list, {180, 82, 288, 108});
  EXPECT_NE(price.find("000100"), std::string::npos) << price;
  // The sums of buying one: its labels and the money after.
  const zt::Ppm trade = shot(r, "07-shop-trade");
  const std::string sums = words(trade, {300, 60, 512, 240});
  for (const char *w : {"stock", "money", "total", "result", "000000900"})
    EXPECT_NE(sums.find(w), std::string::npos) << w << ": " << sums;
  // The help line's button mark between its words.
  const std::string help = words(trade, {0, 384, 512, 448});
  EXPECT_TRUE(std::regex_search(help, std::regex("press[^ ]{1,2}toaccept"))) << help;
  // The windows just come in show no outline of their opening left where
  // they began to slide: the title bar right of its word, the sums
  // window's inside below its last row, the field right of the trade menu.
  const zt::Ppm top = shot(r, "07-shop");
  EXPECT_EQ(ridges(top, 76, 250, 12, 36), std::vector<int>{}) << "the title bar";
  EXPECT_EQ(ridges(top, 362, 508, 196, 290), std::vector<int>{}) << "beside the trade menu";
  EXPECT_EQ(ridges(trade, 310, 490, 206, 226), std::vector<int>{}) << "the sums window";
  // The battle: the party's model and the foe's in their colours.
  int both = 0;
  for (const char *name : {"08-battle", "08-battle-later"}) {
    const zt::Ppm battle = shot(r, name);
    both += blob_of(battle, zt::BATTLE_PARTY_RGBA).n > 300 && blob_of(battle, zt::BATTLE_FOE_RGBA).n > 300;
  }
  EXPECT_GT(both, 0) << "a battle shot with both models";
  // Textured: the models and the arena wear their checks, light ones in
  // the part's own colour and dark ones in BATTLE_CHECK_DARK 128ths of it.
  auto pixels_like = [](const zt::Ppm &p, const float rgba[4], int in128) {
    long n = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const unsigned char *c = p.at(x, y);
        bool near = true;
        for (int k = 0; k < 3; ++k) near = near && std::abs(c[k] - (int)(rgba[k] * in128 / 128)) <= 12;
        n += near;
      }
    return n;
  };
  const zt::Ppm later = shot(r, "08-battle-later");
  for (const float *rgba : {zt::BATTLE_PARTY_RGBA, zt::BATTLE_FOE_RGBA, zt::ARENA_TEN_RGBA, zt::ARENA_YUKA_RGBA}) {
    SCOPED_TRACE(std::to_string(rgba[0]) + ", " + std::to_string(rgba[1]) + ", " + std::to_string(rgba[2]));
    EXPECT_GT(pixels_like(later, rgba, 128), 150) << "light checks";
    EXPECT_GT(pixels_like(later, rgba, zt::BATTLE_CHECK_DARK), 150) << "dark checks";
  }
  // The HUD's words: the leader's status window (kind 1 at 120 HP and 30
  // EP, both full), the targeted foe's name plate and the key guide's ×.
  const std::string status = words(later, {36, 12, 172, 84});
  for (const char *w : {"hp", "/0120", "ep30/30"}) EXPECT_NE(status.find(w), std::string::npos) << w << ": " << status;
  const std::string plate = words(later, {8, 90, 172, 118});
  EXPECT_NE(plate.find("blob"), std::string::npos) << plate;
  const std::string guide = words(later, {40, 372, 220, 402});
  EXPECT_NE(guide.find("menu"), std::string::npos) << guide;
  // No texture block without pixels but the target cursor's (cur.ztx, at
  // its fixed place: its picture lies in cells of release data).
  for (size_t at = err.find(" 0 quadwords"); at != std::string::npos; at = err.find(" 0 quadwords", at + 1)) {
    const size_t line = err.rfind('\n', at) + 1;
    EXPECT_NE(err.substr(line, at - line).find("texture block at 0x01b03800 "), std::string::npos)
        << err.substr(line, err.find('\n', at) - line);
  }
  // Back on the field after the result screen: the sand again, the leader
  // in his colour.
  const zt::Ppm back = shot(r, "10-back");
  EXPECT_GT(share(back, 80, 448, sandy), 0.6);
  EXPECT_GT(blob_of(back, zt::DUMMY_FRONT_RGBA).n + blob_of(back, zt::DUMMY_SIDE_RGBA).n, 100) << "the leader";
  EXPECT_EQ(blob_of(back, zt::DEMO_FOE_RGBA).n, 0) << "the beaten foe is gone";
}

// The mini-games in one boot: each walked onto its square from where the
// last left the leader (the stage's start), its screen shown, left by its
// own menu, and back on the first map's stage with the leader at its start.
TEST(Zorvanel1Road, EachGameIsEnteredFromItsSquareAndLeftBackToTheField) {
  struct Case {
    const char *name;
    zt::DemoPlace square;
    const char *shown;                    // the log line of its first screen
    const char *settled;                  // the line once that screen has faded in, or ""
    std::vector<std::pair<std::string, std::string>> leave;  // buttons until line
    const char *left;                     // its last line
    bool map_fade;                        // drawn by the engine's render step, under the map change's fade
  };
  // The event scene that enters a game loads its map first: the map
  // change's cross-fade draws the field's last picture over the first 32
  // frames of a game the engine's render step draws (the card game, the
  // casino) until "map: the change's cross-fade is over"; the robot game
  // draws its own frames.
  const Case cases[] = {
      {"cards", zt::DEMO_CARD_SQUARE, "cardgame: mode 1", "cardgame: the menu has faded in",
       {{"UP", "cardgame: menu at 3"}, {"CIRCLE", "cardgame: exit"}}, "cardgame: exit", true},
      {"casino", zt::DEMO_CASINO_SQUARE, "overlay OV11", "",
       {{"DOWN", "casino: entry menu at 3"}, {"CIRCLE", "casino: submenu 3 open"}}, "casino: submenu 3 open", true},
      {"robot", zt::DEMO_ROBOT_SQUARE, "robot: title cycle 0", "",
       {{"DOWN", "robot: title cursor 1"}, {"DOWN", "robot: title cursor 2"}, {"DOWN", "robot: title cursor 3"},
        {"CIRCLE", "robot: leaving"}},
       "robot: leaving", false},
  };
  DemoRun g;
  auto road = road_of(g, "stretch2-games");
  Road &r = *road;
  r.new_game();
  std::vector<std::string> names;
  for (const Case &c : cases) {
    // Straight from the start (the robot game's square lies toward the eye).
    auto before = std::make_shared<size_t>(0);
    r.add("mark", [before](Road &rd, const std::string &) { return *before = rd.mark, true; });
    r.walk(c.square.x, c.square.z, 0.3f, c.shown);
    // Its own fade and the cross-fade of its scene's map change, in either
    // order.
    r.add("settled", [settled = std::string(c.settled), fade = c.map_fade, before](Road &rd, const std::string &err) {
      const size_t load = err.find(": 2 loadmap ", *before);
      const size_t faded = !fade                        ? rd.mark
                           : load == std::string::npos ? load
                                                       : err.find("map: the change's cross-fade is over", load);
      const size_t own = settled.empty() ? rd.mark : err.find(settled, rd.mark);
      if (faded == std::string::npos || own == std::string::npos) return false;
      rd.mark = std::max({rd.mark, faded, own + settled.size()});
      return true;
    });
    // Its screen takes the first press of its menu: it is up.
    r.press_until(c.leave[0].first, c.leave[0].second);
    r.shot(std::string("11-") + c.name);
    for (size_t k = 1; k < c.leave.size(); ++k) r.press_until(c.leave[k].first, c.leave[k].second);
    r.wait("overlay OV01");
    r.wait(kMap1);
    r.lines(2, kMap1);
    r.shot(std::string("12-back-from-") + c.name);
    names.push_back(std::string("11-") + c.name);
    names.push_back(std::string("12-back-from-") + c.name);
  }
  g.o.signals = {drive(road)};
  const zt::RunResult run = g.run();
  keep_shots(r, names);
  keep_log(r, run);
  ASSERT_EQ(r.failed, "") << "the road stopped at this step\n"
                          << run.err.substr(run.err.size() > 30000 ? run.err.size() - 30000 : 0);
  std::vector<std::string> order = {kMap1};
  for (const Case &c : cases)
    for (const char *l : {c.shown, c.left, "overlay OV01", kMap1}) order.push_back(l);
  EXPECT_TRUE(zt::in_order(run.err, order)) << run.err;
  EXPECT_EQ(run.err.find("*** crash"), std::string::npos) << "the script going on past the game";
  // The games' own screens where the demo disc has their pictures. The
  // card game's menu over the dimmed field: its title plate, its four row
  // plates with their words and the help line in its window plate.
  const zt::Ppm cards = shot(r, "11-cards");
  // Each plate in its own colour (the row under the cursor lit apart), the
  // field's picture gone from behind them.
  auto in_colour = [](const zt::Ppm &p, int x0, int y0, int x1, int y1, const float rgba[4]) {
    long n = 0;
    for (int y = y0; y < y1 && y < p.h; ++y)
      for (int x = x0; x < x1 && x < p.w; ++x) {
        const unsigned char *c = p.at(x, y);
        n += std::abs(c[0] - (int)rgba[0]) <= 10 && std::abs(c[1] - (int)rgba[1]) <= 10 && std::abs(c[2] - (int)rgba[2]) <= 10;
      }
    return n;
  };
  EXPECT_GT(in_colour(cards, 190, 40, 320, 95, zt::CARD_FIXTURE_TITLE_RGBA), 130 * 55 * 3 / 4) << "the title plate";
  EXPECT_GT(in_colour(cards, 210, 140, 300, 240, zt::CARD_FIXTURE_MENU_RGBA), 2500) << "the row plates";
  EXPECT_GT(in_colour(cards, 70, 355, 440, 390, zt::CARD_FIXTURE_WINDOW_RGBA), 370 * 35 * 3 / 4) << "the window plate";
  long backdrop = 0;
  for (const auto &area : {std::array<int, 4>{0, 0, 512, 30}, std::array<int, 4>{0, 100, 180, 300},
                           std::array<int, 4>{330, 100, 512, 300}})
    backdrop += in_colour(cards, area[0], area[1], area[2], area[3], zt::CARD_FIXTURE_BG_RGBA);
  EXPECT_GT(backdrop, (512 * 30 + 2 * 180 * 200) * 9 / 10) << "the backdrop, the field's picture gone";
  const std::string rows = words(cards, {200, 135, 310, 280});
  for (const char *w : {"game", "card", "exit"}) EXPECT_NE(rows.find(w), std::string::npos) << w << ": " << rows;
  EXPECT_NE(words(cards, {16, 300, 300, 340}).find("card"), std::string::npos) << "the help line";
  // The casino's pictures are release data: the layout rows that place its
  // sprites in its pages are the release program's, so it draws none (the
  // log names them) and its screen is the dimmed last field picture.
  EXPECT_NE(run.err.find("casino: sprite 0 has no place in its page: not drawn"), std::string::npos);
  // The robot game's title: its background picture, the menu picture of
  // the row under the cursor (row 1) lit, nothing right of the menu.
  const zt::Ppm robot = shot(r, "11-robot");
  auto like = [](const zt::Ppm &p, int x, int y, unsigned rgb) {
    const unsigned char *c = p.at(x, y);
    for (int k = 0; k < 3; ++k)
      if (std::abs(c[k] - (int)(rgb >> (8 * k) & 0xFF)) > 16) return false;
    return true;
  };
  EXPECT_TRUE(like(robot, 100, 100, zt::robot_title_colour("bg_vx10.bmp"))) << "the background";
  EXPECT_TRUE(like(robot, 40, 200, zt::robot_title_colour("sel_esm.bmp"))) << "the menu picture of row 1";
  EXPECT_TRUE(like(robot, 100, 200, 0)) << "nothing right of the menu";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Back on the stage: its ground, and the leader in his colour at the
    // screen's middle, where the stage puts him.
    const zt::Ppm field = shot(r, std::string("12-back-from-") + c.name);
    EXPECT_GT(share(field, 80, 448, greenish), 0.7);
    const Blob leader = blob_of(field, zt::DUMMY_FRONT_RGBA);
    EXPECT_GT(leader.n, 200) << "the leader";
    EXPECT_GT(leader.x0, 512 / 3);
    EXPECT_LT(leader.x1, 2 * 512 / 3);
  }
}

// The stronger foe's fight on the first map, lost: the lost battle's
// choice over the game-over picture, and its last row back to the title.
TEST(Zorvanel1Road, ALostFightShowsTheGameOverScreenAndItsChoiceLeadsToTheTitle) {
  DemoRun g;
  auto road = road_of(g, "stretch2-lost");
  Road &r = *road;
  r.new_game();
  r.approach(2, "starts an encounter");
  r.fight_until("** EN Win!");
  r.wait("field: the lost battle's choice is shown", 9000);
  // Up from the first row wraps to the last, back to the title.
  r.press_until("UP", "field: the lost battle's choice on row 3");
  r.shot("15-game-over");
  // A second shot on row 0 and back: some frames are presented without
  // the choice's rows (their print flickers: an open fault).
  r.press_until("DOWN", "field: the lost battle's choice on row 0");
  r.shot("15-game-over-2");
  r.press_until("UP", "field: the lost battle's choice on row 3");
  r.press_until("CIRCLE", "title: faded in");
  g.o.signals = {drive(road)};
  const zt::RunResult run = g.run();
  const std::string &err = run.err;
  keep_shots(r, {"15-game-over", "15-game-over-2"});
  keep_log(r, run);
  ASSERT_EQ(r.failed, "") << "the road stopped at this step\n" << err.substr(err.size() > 30000 ? err.size() - 30000 : 0);
  EXPECT_TRUE(zt::in_order(err, {kMap1, "starts an encounter", "field: the lost battle's choice is shown", "title: shown"}))
      << err;
  EXPECT_NE(run.out.find("** EN Win!"), std::string::npos) << run.out;
  // The game-over screen says so and offers its choice.
  const zt::Ppm over = shot(r, "15-game-over"), again = shot(r, "15-game-over-2");
  const std::string heading = words(over, {40, 50, 472, 150});
  const std::string choice = words(over, {0, 150, 512, 448}) + "|" + words(again, {0, 150, 512, 448});
  EXPECT_NE(heading.find("gameover"), std::string::npos) << heading;
  // (OCR may misread the letter after the cursor: "eturn" is enough.)
  for (const char *w : {"retrybattle", "loadsave", "turntotitle"})
    EXPECT_NE(choice.find(w), std::string::npos) << w << ": " << choice;
}

// The third stretch, one boot: a new game through the door to the second
// map, the main menu with each of its rows opened and closed, a save at the
// save point, quit to the title, that save loaded and the leader back at
// the save point.
TEST(Zorvanel1Road, TheMainMenuASaveAtTheSavePointQuitAndLoad) {
  DemoRun g;
  auto road = road_of(g, "stretch3");
  Road &r = *road;
  r.new_game();
  r.walk(zt::DEMO_DOOR_SQUARE.x, zt::DEMO_DOOR_SQUARE.z - 0.2f, 0.3f, kMap2);
  r.lines(2, kMap2);
  // The main menu: each row opened with CIRCLE and closed with CROSS.
  r.press_until("TRIANGLE", "top menu: row 0");
  // The menu takes input once it is in: a row down and back.
  r.press_until("DOWN", "top menu: row 1");
  r.shot("16-menu");
  r.press_until("UP", "top menu: row 0");
  constexpr int kRows = 9;
  for (int row = 0; row < kRows; ++row) {
    const std::string n = std::to_string(row);
    if (row > 0) r.press_until("DOWN", "top menu: row " + n);
    r.try_press_until("CIRCLE", "top menu: opens row " + n, 400);
    r.add("row " + n + "'s page", [n](Road &rd, const std::string &err) {
      const bool opened = std::find(rd.missed.begin(), rd.missed.end(), "top menu: opens row " + n) == rd.missed.end();
      return !opened || rd.seen(err, "menu: page ");
    });
    // Its windows slide in over the kept picture, which fades to black:
    // the shot once they are in place.
    r.add("row " + n + "'s page in place", [](Road &rd, const std::string &err) { return rd.seen(err, " in place"); }, 1200);
    r.shot("17-row" + n);
    // Back to the top menu from the page (a row that opened none is there).
    r.add("CROSS back from row " + n, [n](Road &rd, const std::string &err) {
      const bool opened = std::find(rd.missed.begin(), rd.missed.end(), "top menu: opens row " + n) == rd.missed.end();
      if (!opened || rd.seen(err, "top menu: row " + n)) return true;
      if (rd.frame() >= rd.pressed + 90) rd.send("CROSS/6");
      return false;
    });
  }
  r.press_until("CROSS", "field: main menu closed");
  r.lines(2, kMap2);
  // The save point: its screen, card slot 1, a new save.
  r.walk(zt::DEMO_SAVE.x, zt::DEMO_SAVE.z, 0.3f);
  r.press_until("CIRCLE", "file: New data will be saved to the Memory Card (PS2) in", 120, 6000);
  r.press_until("UP", "file: the question's cursor on Yes");  // it starts on No
  r.press_until("CIRCLE", "file: Save complete!", 120);
  r.shot("18-saved");
  // ○ back to the slots, × out of the save screen to the field.
  r.press_until("CIRCLE", "file: Select location for save data.", 120);
  r.press_until("CROSS", kMap2, 120);
  r.lines(1, kMap2);
  // Quit to the title (START with SELECT, L1 and R1 held), load the save.
  r.press_until("START+SELECT+L1+R1", "title: faded in", 150);
  r.press_until("START", "file: Select MEMORY CARD slot to load.", 120);
  r.press_until("CIRCLE", "file: Select the data you wish to load.");
  r.press_until("CIRCLE", "file: Load selected data");
  r.press_until("CIRCLE", "file: Load complete!");
  r.press_until("CIRCLE", "control: title result");
  r.lines(3, kMap2);
  r.shot("19-loaded");
  g.o.signals = {drive(road)};
  const zt::RunResult run = g.run();
  const std::string &err = run.err;
  std::vector<std::string> names = {"16-menu", "18-saved", "19-loaded"};
  for (int row = 0; row < kRows; ++row) names.push_back("17-row" + std::to_string(row));
  keep_shots(r, names);
  keep_log(r, run);
  ASSERT_EQ(r.failed, "") << "the road stopped at this step\n" << err.substr(err.size() > 30000 ? err.size() - 30000 : 0);
  EXPECT_EQ(r.missed, std::vector<std::string>{}) << "rows that opened no page";

  // The top menu's rows and the save screen's slots say what they are.
  const std::string menu = words(shot(r, "16-menu"), {320, 30, 510, 250});
  for (const char *w : {"items", "ether", "techattacks", "skills", "characters", "battleformation", "gameoptions"})
    EXPECT_NE(menu.find(w), std::string::npos) << w << ": " << menu;
  // Each page shows its windows: its shot is not black.
  for (int row = 0; row < kRows; ++row) {
    const zt::Ppm page = shot(r, "17-row" + std::to_string(row));
    long lit = 0;
    for (int y = 0; y < page.h; y += 2)
      for (int x = 0; x < page.w; x += 2) lit += std::max({page.at(x, y)[0], page.at(x, y)[1], page.at(x, y)[2]}) > 40;
    EXPECT_GT(lit, (long)page.w * page.h / 4 / 20) << "row " << row << "'s page drawn";
  }
  // The items page is shot once its list window has opened: the window's
  // blue panel fills its inside, not the outlines that open it.
  {
    const zt::Ppm items = shot(r, "17-row0");
    long blue = 0, all = 0;
    for (int y = 90; y < 310; y += 2)
      for (int x = 290; x < 480; x += 2, ++all) blue += items.at(x, y)[2] > 120 && items.at(x, y)[2] > items.at(x, y)[0] + 80;
    EXPECT_GT(blue, all * 9 / 10) << "the items page's list window open";
  }
  const std::string slots = words(shot(r, "18-saved"), {290, 60, 500, 290});
  for (const char *w : {"oldmines", "newfile"}) EXPECT_NE(slots.find(w), std::string::npos) << w << ": " << slots;
  EXPECT_TRUE(zt::in_order(err, {kMap2, "field: main menu opened", "field: main menu closed", "file: Save complete!",
                                 "title: faded in", "file: Load complete!", kMap2}))
      << err;
  // Back at the save point: the last field line puts the leader there.
  float x = 0, z = 0;
  size_t n = 0;
  ASSERT_TRUE(Road::leader(err, err.rfind("file: Load complete!"), &x, &z, &n)) << err;
  EXPECT_LT(std::hypot(x - zt::DEMO_SAVE.x, z - zt::DEMO_SAVE.z), 0.8f) << x << ", " << z;
  const zt::Ppm loaded = shot(r, "19-loaded");
  EXPECT_GT(share(loaded, 80, 448, sandy), 0.6);
  EXPECT_GT(blob_of(loaded, zt::DUMMY_FRONT_RGBA).n + blob_of(loaded, zt::DUMMY_SIDE_RGBA).n, 100) << "the leader";
}


// By hand: zorvanel1 in a real window under Xvfb, its title passed with the
// Return key (START) and the leader walked with the Right arrow, both as
// X key events (xdotool through the XTEST extension), no control file at
// all. A key is held down until the game's log says it was taken: a press
// and release in the same frame's events would be no press for the pad.
TEST(Zorvanel1Road, TheTitleAndAWalkPlayFromTheKeyboardInAWindow) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  const std::string xdotool = "/usr/bin/xdotool";
  if (access(xdotool.c_str(), X_OK) != 0) GTEST_SKIP() << "no xdotool (scripts/setup.sh installs it)";
  zt::Xvfb x("800x600x24");
  ASSERT_TRUE(x.up());
  DemoRun g;
  for (auto &e : g.o.env)
    if (e.first == "ZORV_PC_CONTROL") e.second = "";  // nothing but the keyboard
  g.o.env.push_back({"ZORV_PC_HEADLESS", "0"});
  g.o.env.push_back({"SDL_VIDEODRIVER", "x11"});
  g.o.env.push_back({"DISPLAY", x.display()});
  g.o.env.push_back({"ZORV_PC_SCALE", "1"});
  g.o.timeout_ms = 180000;  // a hang guard: keys that never come leave it on the title
  const std::string keep = keep_folder("keyboard");
  // xdotool as a program (no shell), its exit checked.
  std::vector<std::string> failed;
  auto tool = [&](const std::vector<std::string> &args) {
    zt::RunOptions t;
    t.args = args;
    t.env = {{"DISPLAY", x.display()}};
    t.build_emulator = false;
    t.timeout_ms = 20000;
    const zt::RunResult r = zt::run(xdotool, t);
    if (r.exit_code != 0) failed.push_back(args[0] + " " + (args.size() > 1 ? args.back() : "") + ": " + r.err);
  };
  // The game's window under the keyboard's focus (no window manager runs).
  auto focus = [&] { tool({"search", "--sync", "--name", "Zorvanel Phasel I", "windowfocus", "--sync"}); };
  std::vector<zt::RunOptions::Signal> steps(5);
  steps[0] = zt::RunOptions::Signal("title: faded in", 0, 0);
  steps[0].act = [&] { focus(), tool({"keydown", "Return"}); };
  steps[1] = zt::RunOptions::Signal("control: title result", 0, 0);
  steps[1].act = [&] { tool({"keyup", "Return"}); };
  // On the field: Right held until a field line puts the leader a step
  // toward +x.
  steps[2] = zt::RunOptions::Signal(kMap1, 0, 0, 2);
  steps[2].act = [&] { focus(), tool({"keydown", "Right"}); };
  auto walked = std::make_shared<size_t>(std::string::npos);
  steps[3] = zt::RunOptions::Signal("", 0, 0);
  steps[3].ready = [walked](const std::string &err) {
    if (*walked == std::string::npos) *walked = err.size();
    float px = 0, pz = 0;
    size_t n = 0;
    return Road::leader(err, *walked, &px, &pz, &n) && px > 1.0f;
  };
  steps[3].act = [&] { tool({"keyup", "Right"}); };
  // The window's picture as the X server shows it, once the leader stands.
  zt::ScreenPicture screen;
  int wx = 0, wy = 0, ww = 0, wh = 0;
  auto stood = std::make_shared<size_t>(std::string::npos);
  steps[4] = zt::RunOptions::Signal("", 0, SIGTERM);
  steps[4].ready = [&, stood](const std::string &err) {
    if (*stood == std::string::npos) *stood = err.size();
    if (zt::times_said_since(err, *stood, kMap1) < 2) return false;
    if (!x.window_geometry("Zorvanel Phasel I", &wx, &wy, &ww, &wh)) return false;
    screen = x.screen();
    return true;
  };
  g.o.signals = steps;
  const zt::RunResult run = g.run();
  zt::write_file(keep + "/log.txt", run.err);
  EXPECT_EQ(failed, std::vector<std::string>{}) << "xdotool runs that failed";
  ASSERT_TRUE(zt::in_order(run.err, {"title: faded in", "control: title result", kMap1})) << run.err;
  EXPECT_EQ(run.err.find("running headless"), std::string::npos) << run.err;
  // The field in the window: the ground below the horizon, the leader in
  // his colour, right of the window's middle where the walk took him.
  ASSERT_GE(ww, 512);
  ASSERT_GE(wh, 448);
  zt::Ppm p;
  p.w = 512, p.h = 448;
  p.rgb.resize((size_t)p.w * p.h * 3);
  for (int y = 0; y < p.h; ++y)
    for (int xx = 0; xx < p.w; ++xx) {
      const uint32_t c = screen.at(wx + (ww - 512) / 2 + xx, wy + (wh - 448) / 2 + y);
      unsigned char *o = (unsigned char *)&p.rgb[((size_t)y * p.w + xx) * 3];
      o[0] = (unsigned char)(c >> 16), o[1] = (unsigned char)(c >> 8), o[2] = (unsigned char)c;
    }
  zt::write_file(keep + "/20-keyboard-field.png", zt::png_of_rgb(p.w, p.h, (const uint8_t *)p.rgb.data()));
  EXPECT_GT(share(p, 80, 448, greenish), 0.6) << "the first map's ground";
  const Blob leader = blob_of(p, zt::DUMMY_FRONT_RGBA);
  const Blob side = blob_of(p, zt::DUMMY_SIDE_RGBA);
  EXPECT_GT(leader.n + side.n, 100) << "the leader";
}

}  // namespace
