// A run of zorvanel1 headless on the synthetic game disc, and readers of
// its timed log: shared by the program's process tests.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/memcard.h"
#include "support/capture.h"
#include "support/class_pack.h"
#include "support/control_file.h"
#include "support/enemy_files.h"
#include "support/game1_demo.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/movie_fixture.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/process_rig.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"

namespace zorvanel1_rig {

// The vertical-blank count in the timing prefix of the `n`th line (from 0)
// that begins with `what`, or -1.
inline long vsync_of(const std::string &err, const std::string &what, int n = 0) {
  const std::regex line("\\[pc\\] @[0-9]+/([0-9]+) " + what);
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    if (n-- == 0) return std::stol((*i)[1]);
  return -1;
}

// The run helpers that know no game (support/process_rig.h).
using process_rig::after_nth;
using process_rig::again;
using process_rig::append;
using process_rig::Blob;
using process_rig::blob_of;
using process_rig::blobs_in;
using process_rig::for_new_lines;
using process_rig::lines_of;
using process_rig::once;
using process_rig::press_until;
using process_rig::result_pages;
using process_rig::shots_in;
using process_rig::until;
using zt::control_frame;
using zt::Presses;

// The shared disc writers (support/game1_demo.h).
using zt::add_event_scene;
using zt::add_scene_class;
using zt::add_script_packs;
using zt::encounter_disc;
using zt::stage_disc;

// The field log's line of the new game's first scene in `mode`.
inline std::string field_line(int mode) { return "field: scene 0x100003e8, map 100, mode " + std::to_string(mode); }

// The field log's line of event scene `event`, up to its map.
inline std::string scene_line(int event) {
  char hex[16];
  snprintf(hex, sizeof hex, "%x", 0x10000000 + event);
  return "field: scene 0x" + std::string(hex) + ", ";
}

// A new game: START once the title has faded in; `lines` go to the control
// file on the third line of the first scene in mode 2 (the map's fade-in is
// over).
inline std::vector<zt::RunOptions::Signal> new_game(const std::string &control, const std::vector<std::string> &lines) {
  std::vector<zt::RunOptions::Signal> s(2);
  // START each time the title fades in: a loaded host can let a press fall
  // between two pad reads, and the title then times out to the logos and
  // comes back.
  s[0] = zt::RunOptions::Signal("title: faded in", 0, 0);
  auto pressed = std::make_shared<size_t>(0);
  s[0].ready = [control, pressed](const std::string &err) {
    if (err.find(field_line(2)) != std::string::npos) return true;
    const size_t shown = zt::occurrences(err, "title: faded in");
    if (shown > *pressed) {
      append(control, "START/read");
      *pressed = shown;
    }
    return false;
  };
  s[1] = zt::RunOptions::Signal(field_line(2), 0, 0, 3);
  s[1].act = [control, lines] {
    for (const std::string &l : lines) append(control, l);
  };
  return s;
}

inline void add(std::vector<zt::RunOptions::Signal> &to, const std::vector<zt::RunOptions::Signal> &more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Holds once `n` field-log lines since the last step's mark say `what`;
// then the mark moves to the end of the log, and `then` (if any) goes to
// the control file.
inline zt::RunOptions::Signal lines_since(std::shared_ptr<size_t> mark, const std::string &what, int n,
                                          const std::string &control, const std::string &then) {
  zt::RunOptions::Signal s("", 0, 0);
  s.ready = [mark, what, n](const std::string &err) {
    if (*mark > err.size() || zt::times_said_since(err, *mark, what) < (size_t)n) return false;
    *mark = err.size();
    return true;
  };
  s.act = [control, then] {
    if (!then.empty()) append(control, then);
  };
  return s;
}

// A run of the game on the synthetic disc: its folders, the fixture movies
// as both logos, a control file, and the timing prefix on every line.
struct Game {
  zt::TempDir dir;
  std::string image, control;
  zt::RunOptions o;
  int exit_code = 143;  // the run's end: SIGTERM from its last step unless a test quits
  explicit Game(const zt::GameDisc &disc = zt::game1_disc(), bool movies = true, int logo_frames = 24) {
    image = zt::game_disc_image(disc);
    EXPECT_FALSE(image.empty());
    if (movies) {
      const std::string movie = zt::movie_fixture({512, 448, logo_frames, "30000/1001", 0, "mp4"});
      EXPECT_FALSE(movie.empty());
      for (const char *name : {"torva", "logo_vrx"})
        EXPECT_TRUE(zt::write_file(dir / ("mods/movies/" + std::string(name) + ".mp4"), zt::read_file(movie)));
    }
    EXPECT_EQ(mkdir((dir / "card").c_str(), 0755), 0);
    EXPECT_EQ(mkdir((dir / "shots").c_str(), 0755), 0);
    control = dir / "shots/control";
    EXPECT_TRUE(zt::write_file(control, ""));
    o.env = {{"ZORV_ISO", image},
             {"ZORV_SAVE_DIR", dir / "card"},  // never the user's own cards
             {"ZORV_PC_MODS_DIR", dir / "mods"},
             {"ZORV_PC_CONTROL", control},
             {"ZORV_PC_TIMING_LOG", "1"},
             {"ZORV_PC_SHOT_DIR", dir / "shots"},
             {"ZORV_PC_SHOT_EVERY", "1000000"}};
    o.timeout_ms = 720000;  // a hang guard: a loaded 2-core host starts the decoder and draws slowly
  }
  zt::RunResult run() {
    zt::RunResult r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.exit_code, exit_code) << r.err;
    return r;
  }
};

// The save file of card or autosave folder `n` under `root`.
inline std::string save_file(const std::string &root, int n) {
  char name[32];
  snprintf(name, sizeof name, PC_MC_GAME1_PREFIX "%02d", n);
  return root + "/" + name + "/" + name;
}

// The title's Load row confirmed (DOWN first where the cursor starts on
// New Game: no card saves), then on the load screen DOWN to `source`'s row
// (0 slot 1, 2 the autosaves) and CIRCLE.
inline void title_load(std::vector<zt::RunOptions::Signal> &s, const Presses &k, bool card_saves, int source) {
  const std::string shown = "file: Select MEMORY CARD slot to load.";
  if (!card_saves) s.push_back(until(k, "DOWN", "title: cursor on row 1", 1, "title: faded in"));
  s.push_back(until(k, "START", shown, 1, card_saves ? "title: faded in" : ""));
  if (source == 2) {
    s.push_back(until(k, "DOWN", "file: No Memory Card (PS2) in MEMORY CARD slot 2."));
    s.push_back(until(k, "DOWN", shown, 2));
  }
  s.push_back(until(k, "CIRCLE", "file: Checking Memory Card (PS2) in MEMORY CARD slot 1."));
}

// A save of scene 0x100003e8 with a party: members 2, 1 and 3 in battle
// slots at positions 1-3, member 5 a reserve, V.A.V.E. 17 ridden, member 2
// with no weapon and one weapon 19 in the inventory.
inline std::string party_save() {
  std::string r = zt::save_record(zt::SaveFields{0x100003e8});
  sSaveData &d = *(sSaveData *)&r[0];
  static_assert(sizeof(sSaveData) == SAVE_DATA_BYTES);
  for (int id : {1, 2, 3, 5}) d.party.member |= (u16)(1u << (id - 1));
  const u16 slots[3] = {2, 1, 3};
  for (int k = 0; k < 3; ++k) d.party.slot[k] = {slots[k], (s8)(k + 1), 0};
  d.party.vave = 1u << (17 - 17);
  UnitPara *units = (UnitPara *)d.orgData;
  for (int kind = 1; kind <= 32; ++kind) units[kind - 1].id = (s16)kind;
  d.wpnBox[19 - 1] = 1;  // weapon n counts at n - 1
  zt::save_seal(&r);
  return r;
}

// Card slot 1's first save loaded through the title's Load, up to the
// title's result.
inline void load_first_save(std::vector<zt::RunOptions::Signal> &s, const Presses &k) {
  title_load(s, k, true, 0);
  s.push_back(until(k, "CIRCLE", "file: Load selected data", 1, "file: Select the data you wish to load."));
  s.push_back(until(k, "CIRCLE", "file: Load complete!"));
  s.push_back(until(k, "CIRCLE", "control: title result"));
}

// The row the top menu last logged, or -1.
inline int top_row(const std::string &err) {
  const std::vector<std::string> rows = lines_of(err, "top menu: row ");
  return rows.empty() ? -1 : std::stoi(rows.back().substr(14));
}

// `button` (DOWN unless given) until the top menu's cursor is on `row`.
inline zt::RunOptions::Signal to_top_row(const std::string &control, int row, const std::string &button = "DOWN") {
  return press_until(Presses{control}, button, [row](const std::string &err) { return top_row(err) == row; });
}

// CROSS until the top menu has come back after `page`'s line.
inline zt::RunOptions::Signal back_to_top(const std::string &control, const std::string &page) {
  return press_until(Presses{control}, "CROSS", after_nth("top menu: row ", page));
}

// The first save loaded through the title's Load, then TRIANGLE on the
// field until the top menu is up.
inline void menu_from_first_save(std::vector<zt::RunOptions::Signal> &s, const Presses &k) {
  load_first_save(s, k);
  s.push_back(zt::RunOptions::Signal(field_line(2), 0, 0, 3));
  s.push_back(until(k, "TRIANGLE", "top menu: row "));
}

// `buttons` again every 120 frames until `what` stands in the log after
// the last such step's line; that line is the next step's mark.
inline zt::RunOptions::Signal after_mark(const std::string &control, std::shared_ptr<size_t> mark,
                                         const std::string &buttons, const std::string &what) {
  return press_until(Presses{control}, buttons, [mark, what](const std::string &err) {
    const size_t at = err.find(what, *mark);
    if (at == std::string::npos) return false;
    *mark = at + what.size();
    return true;
  });
}

// One former test's checks of a run shared by several: a failed ASSERT ends
// that block alone, and the trace names it.
inline void check(const char *what, const std::function<void()> &body) {
  SCOPED_TRACE(what);
  body();
}

}  // namespace zorvanel1_rig
