// A run of zorvanel2 headless on the second game's demo disc (the image
// `make_game_disc OUT.iso 2` writes): its folders, a control file beside the
// shots, the timing prefix on every line.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/game2_files.h"
#include "support/game2_title_files.h"
#include "support/game_disc.h"
#include "support/korg_module.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/process_rig.h"
#include "support/pxy_model.h"
#include "support/temp_dir.h"

namespace zorvanel2_rig {

using namespace process_rig;

// What a 512 x 448 shot reads in an area, plain (a shot of another size
// reads nothing).
inline std::string read_shot(const std::string &path, const zt::OcrArea &area = {}) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) return "";
  return zt::ocr_plain(zt::ocr_text(p, area));
}

// What OCR reads of the shot at `path` in an area, lower-cased, its
// bright letters alone kept (as they stand out to a person over windows,
// the field and models): white ones (`white`: each channel bright; models'
// saturated colours are not) or coloured ones (one channel bright).
inline std::string read_bright(const std::string &path, const zt::OcrArea &area, bool white = true) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) {
    ADD_FAILURE() << path << ": " << p.w << " x " << p.h;
    return "";
  }
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    const unsigned char *c = (const unsigned char *)p.rgb.data() + i;
    const unsigned char v = white ? std::min({c[0], c[1], c[2]}) : std::max({c[0], c[1], c[2]});
    p.rgb[i] = p.rgb[i + 1] = p.rgb[i + 2] = v >= 200 ? (char)255 : 0;
  }
  return zt::ocr_plain(zt::ocr_text(p, area));
}

struct Game {
  zt::TempDir dir;
  std::string image, control, shots;
  zt::RunOptions o;
  int exit_code = 143;  // the run's end: SIGTERM from its last step
  explicit Game(const zt::GameDisc &disc = zt::game2_disc_with_sound(1)) {
    image = zt::game_disc_image(disc);
    EXPECT_FALSE(image.empty());
    EXPECT_EQ(mkdir((dir / "card").c_str(), 0755), 0);
    EXPECT_EQ(mkdir((dir / "shots").c_str(), 0755), 0);
    shots = dir / "shots";
    control = dir / "shots/control";
    EXPECT_TRUE(zt::write_file(control, ""));
    o.env = {{"ZORV_ISO", image},
             {"ZORV_SAVE_DIR", dir / "card"},  // never the user's own cards
             {"ZORV_PC_CONTROL", control},
             {"ZORV_PC_TIMING_LOG", "1"},
             {"ZORV_PC_SHOT_DIR", shots},
             {"ZORV_PC_SHOT_EVERY", "1000000"}};
    o.timeout_ms = 240000;  // a hang guard: a loaded 2-core host under the emulator
    o.watch = result_pages(control);  // a won battle's result screen waits for CIRCLE
  }
  // The shot named `name` in the shots folder.
  std::string shot(const std::string &name) const { return shots + "/" + name + ".ppm"; }
  zt::RunResult run() {
    zt::RunResult r = zt::run(zt::program("zorvanel2"), o);
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.exit_code, exit_code) << r.err;
    return r;
  }
};

// The title's background in a shot: its sky, its ground and the demo box's
// faces (each face's colour counted together).
struct TitleBackground {
  Blob sky, ground;
  int box = 0;
  Blob box_blob;  // the largest face
};
inline TitleBackground title_background(const zt::Ppm &p) {
  const auto rgba = [](uint32_t c, float out[4]) {
    out[0] = float(c & 0xFF), out[1] = float(c >> 8 & 0xFF), out[2] = float(c >> 16 & 0xFF), out[3] = 255;
  };
  TitleBackground b;
  float c[4];
  rgba(zt::GAME2_TITLE_SKY, c);
  b.sky = blob_of(p, c);
  rgba(zt::GAME2_TITLE_GROUND, c);
  b.ground = blob_of(p, c);
  for (uint32_t face : zt::BOX_FACE_COLOURS) {
    rgba(face, c);
    const Blob f = blob_of(p, c);
    b.box += f.n;
    if (f.n > b.box_blob.n) b.box_blob = f;
  }
  return b;
}

// The demo disc's box's front face (+z, toward the camera) in a shot.
// `light`: the share of its own colour it shows (under a dark overlay).
inline Blob box_face(const zt::Ppm &p, float light = 1.0f) {
  const uint32_t c = zt::BOX_FACE_COLOURS[4];
  const float rgba[4] = {float(c & 0xFF) * light, float(c >> 8 & 0xFF) * light, float(c >> 16 & 0xFF) * light, 255};
  return blob_of(p, rgba);
}

// The press a new game's configuration screen waits for, by what its log
// said last: "No" to the clear-data question, then the settings confirmed
// with their defaults; "" while it waits for nothing (or is not open).
inline std::string config_press(const std::string &err) {
  const size_t open = err.rfind("config: the configuration screen opens");
  if (open == std::string::npos || err.find("config: the configuration screen closes", open) != std::string::npos)
    return "";
  const size_t step = err.rfind("config: step ");
  if (step == std::string::npos || step < open) {
    const size_t no = err.rfind("config: the question's cursor on No");
    return no != std::string::npos && no > open ? "CIRCLE" : "RIGHT";
  }
  const std::string n = err.substr(step + 13, err.find('\n', step) - step - 13);
  return n == "21" || n == "22" ? "CIRCLE" : "";
}

// START on the title (New Game), then the configuration screen's presses at
// its lines, until `done` has come; a press again 120 frames on when a
// screen did not take it.
inline zt::RunOptions::Signal new_game(const zt::Presses &k, const std::string &done) {
  zt::RunOptions::Signal s("", 0, 0);
  auto asked = std::make_shared<std::pair<long, size_t>>(-1000, 0);
  s.ready = [k, done, asked](const std::string &err) {
    if (zt::times_said(err, done) >= 1) return true;
    const bool configuring = err.find("config: the configuration screen opens") != std::string::npos;
    const bool closed = err.find("config: the configuration screen closes") != std::string::npos;
    const std::string b = !configuring ? "START" : config_press(err);
    if (b.empty() || closed) return false;
    const long frame = control_frame(k.control);
    const size_t said = zt::times_said(err, "config: ");
    if (k.last_read(err) && (said != asked->second || frame >= asked->first + 120)) {
      *asked = {frame, said};
      k.give(b, err);
    }
    return false;
  };
  return s;
}

// From the title to the main menu's first drawn frame: START into scene
// 7001's field, two field lines (ZORV_PC_FIELD_LOG), TRIANGLE, then the line
// `drawn` the menu says as it first draws (its reads and fade come first),
// from which the presses' frames count.
inline std::vector<zt::RunOptions::Signal> to_menu(const zt::Presses &k, const std::string &drawn) {
  const std::string field = "field: scene 7001, map ";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, field));
  s.push_back(zt::RunOptions::Signal(field, 0, 0, 2));
  s.push_back(until(k, "TRIANGLE", " menu: opened\n"));
  zt::RunOptions::Signal first(drawn, 0, 0);
  first.act = [k] { k.from_now(); };
  s.push_back(first);
  return s;
}

// Short steps of the held stick, one each time the last one is over, until
// the log says `done`.
inline zt::RunOptions::Signal walk_until(const zt::Presses &k, const std::string &stick, const std::string &done) {
  zt::RunOptions::Signal s("", 0, 0);
  s.ready = [k, stick, done](const std::string &err) {
    if (err.find(done) != std::string::npos) return true;
    if (k.spaced(err)) {
      zt::control_append(k.control, stick);
      *k.last = zt::control_frame(k.control);
    }
    return false;
  };
  return s;
}

// Scene 7001's field line once its map is in.
inline const std::string kField7001 = " field: scene 7001, " + zt::G2_MAP01_OBJECTS;

// The party's turns wait for the player: TRIANGLE (a mech's second combo
// button, a command of its own) pressed while a turn is open (its turn line
// said and not yet its end), again 120 frames after the last was read, until
// `ended` is said; no press is given outside a turn, so none reaches the
// field after the battle. With `buttons`, those are pressed in turn instead,
// round and round.
inline zt::RunOptions::Signal fight_until(const zt::Presses &k, const std::string &ended,
                                          const std::vector<std::string> &buttons = {"TRIANGLE"}) {
  zt::RunOptions::Signal s("", 0, 0);
  auto asked = std::make_shared<long>(-1000);
  auto next = std::make_shared<size_t>(0);
  s.ready = [k, ended, asked, buttons, next](const std::string &err) {
    if (err.find(ended) != std::string::npos) return true;
    const size_t turn = err.rfind(" takes its turn\n"), end = err.rfind(" battle: turn ends\n");
    const bool open = turn != std::string::npos && (end == std::string::npos || end < turn);
    const long frame = control_frame(k.control);
    if (open && k.last_read(err) && frame >= *asked + 120) {
      *asked = frame;
      k.give(buttons[(*next)++ % buttons.size()], err);
    }
    return false;
  };
  return s;
}

// Holds once scene 7001's field line comes after `after` (the field back
// after a battle, a movie).
inline zt::RunOptions::Signal field_after(const std::string &after) {
  zt::RunOptions::Signal back("", 0, 0);
  back.ready = [after](const std::string &err) {
    const size_t at = err.find(after);
    return at != std::string::npos && err.find(kField7001, at) != std::string::npos;
  };
  return back;
}

// One boot on `disc`, from the title's START until the field's first line
// after the battle ended with `code`; `env` added to the run's variables.
inline zt::RunResult battle_run(const zt::GameDisc &disc, int code,
                                const std::vector<std::pair<std::string, std::string>> &env = {}) {
  Game g(disc);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  for (const auto &e : env) g.o.env.push_back(e);
  const zt::Presses k{g.control};
  const std::string ended = "battle: scene ended, code " + std::to_string(code) + "\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, " battle: scene entered\n"));
  s.push_back(fight_until(k, ended));
  s.push_back(field_after(ended));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  return g.run();
}

}  // namespace zorvanel2_rig
