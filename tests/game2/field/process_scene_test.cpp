// The main road's scene stretch, one boot of zorvanel2 headless on the
// demo disc: START at the title begins a new game, the synopsis line, the
// field's arena and player slots, scene 7001's resource script applied and
// its image linked and running, the field log's lines every 30 field
// frames, a picture with nothing of the title left; the control file's
// "event 7002" moves to scene 7002, whose picture keeps nothing of 7001's.
// Each scene's image asks for the disc's map, whose object table holds the
// box at its one entry, the origin: the map pass draws it every frame, the
// field lines count its map object, and the shots show its front face
// where the camera looking at the origin puts it, with the map's own
// ground and backdrop around it, leaving nothing of the clear colour.
// CIRCLE in scene 7002 plays its cut-scene: the field's map pass stops, the
// lamp's actor moves from the left of the screen to its right under the
// caption, START pauses it (the picture held) and resumes it, and its end
// goes back to scene 7001, where the soft-reset chord ends the field and
// brings the title back.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/pxy_model.h"
#include "zorvanel2_rig.h"

namespace {

// Pixels of the shot that are not the screens' clear colour (opaque black),
// and what OCR reads of it, lower-cased.
struct Seen {
  size_t inked = 0;
  std::string read;
};
Seen seen(const std::string &path) {
  zt::Ppm p;
  Seen s;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) {
    ADD_FAILURE() << path << ": " << p.w << " x " << p.h;
    return s;
  }
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) s.inked += memcmp(p.at(x, y), "\0\0\0", 3) != 0;
  s.read = zt::ocr_plain(zt::ocr_text(p, {0, 0, 512, 448}));
  return s;
}

// The box's front face (+z, toward the camera) in a shot: its pixels, and
// whether they hold the point (cx, cy).
struct Face {
  process_rig::Blob blob;
  bool at_centre = false;
};
Face face(const std::string &path, int cx, int cy) {
  zt::Ppm p;
  Face f;
  if (!zt::read_ppm(path, &p)) return f;
  f.blob = zorvanel2_rig::box_face(p);
  f.at_centre = f.blob.n > 0 && cx > f.blob.x0 && cx < f.blob.x1 && cy > f.blob.y0 && cy < f.blob.y1;
  return f;
}

// A text as a pattern of itself.
std::string literal(const std::string &text) { return std::regex_replace(text, std::regex(R"([()\[\].*+?])"), R"(\$&)"); }

// The number the pattern's one group catches in each match, in order.
std::vector<long> numbers_of(const std::string &err, const std::string &pattern) {
  std::vector<long> out;
  const std::regex line(pattern);
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) out.push_back(std::stol((*i)[1].str()));
  return out;
}

// The vertical-blank counts of the timing prefixes of the lines that begin
// with `what`.
std::vector<long> vsyncs_of(const std::string &err, const std::string &what) {
  return numbers_of(err, "\\[pc\\] @[0-9]+/([0-9]+) " + literal(what));
}

// The cut-scene frames the field log's cut-scene lines say, in order.
std::vector<long> cut_frames(const std::string &err) {
  return numbers_of(err, " cfe: frame ([0-9]+) of 0 to " + std::to_string(zt::G2_SCENE_CUTSCENE_END) + ",");
}

TEST(Zorvanel2Field, ANewGameRunsScene7001TheEventMovesTo7002AndTheSoftResetEndsTheField) {
  using namespace zorvanel2_rig;
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string first = "field: scene 7001, map ", second = "field: scene 7002, map ";
  const std::string title = " title: waiting for START\n";
  const std::string mapped = zt::G2_MAP01_OBJECTS.substr(4) + ", player (0.000, 0.000, 0.000) yaw ";  // it stands where it was made
  const std::string map_loaded =
      " field: map 0x20001 loaded: " + zt::G2_MAP01_LOADED + "\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, first));
  // The first field line after the map came: the camera was placed with it.
  for (const auto &x : k.shot("s7001", g.shot("s7001"), first + mapped, 1)) s.push_back(x);
  // Two more field lines: the scene runs on frame after frame.
  s.push_back(zt::RunOptions::Signal(first + mapped, 0, 0, 3));
  s.push_back(k.line("event 7002", first + mapped, 3));
  s.push_back(zt::RunOptions::Signal(second + mapped, 0, 0, 1));
  for (const auto &x : k.shot("s7002", g.shot("s7002"), second + mapped, 2)) s.push_back(x);
  const std::string cut = "cfe: frame ", range = " of 0 to " + std::to_string(zt::G2_SCENE_CUTSCENE_END) + ",";
  s.push_back(until(k, "CIRCLE", cut + "0" + range));
  for (const auto &x : k.shot("cut40", g.shot("cut40"), cut + "40" + range)) s.push_back(x);
  for (const auto &x : k.shot("cut80", g.shot("cut80"), cut + "80" + range)) s.push_back(x);
  s.push_back(until(k, "START", " cfe: paused at frame ", 1, cut + "90" + range));
  for (const auto &x : k.shot("paused", g.shot("paused"), " cfe: paused at frame ")) s.push_back(x);
  // A second picture of the pause, a second or more later.
  for (const auto &x : k.shot_later("held", g.shot("held"))) s.push_back(x);
  s.push_back(until(k, "START", " cfe: play goes on at frame "));
  // The stick held while the cut-scene plays moves no player.
  s.push_back(k.line("LSLEFT/40", cut + "120" + range));
  s.push_back(zt::RunOptions::Signal(" field: scene 7001 starts\n", 0, 0, 2));
  s.push_back(zt::RunOptions::Signal(first + mapped, 0, 0, 4));
  s.push_back(until(k, "L1+L2+R1+R2+SELECT+START", title, 2));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  // While the cut-scene holds the field, the held stick leaves the player
  // where the cut-scene put it: every field line from frame 120 on says the
  // same place.
  {
    const size_t from = r.err.find(" " + cut + "120" + range), to = r.err.find(" " + cut + "240" + range);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::vector<std::string> held;
    const std::regex place(second + "[0-9]+ \\(" + std::to_string(zt::G2_MAP_OBJECTS) + " map objects\\), (player \\([^)]*\\))");
    const std::string during = r.err.substr(from, to - from);
    for (std::sregex_iterator i(during.begin(), during.end(), place), e; i != e; ++i) held.push_back((*i)[1]);
    ASSERT_GE(held.size(), 3u) << during;
    for (const std::string &h : held) EXPECT_EQ(h, held.front()) << "the player moved during the cut-scene";
  }

  const std::vector<std::string> lines = {
      title,
      " title: chose 0\n",
      " title: TitleGameInit: next scene 7001\n",
      " field: the field begins at scene 7001\n",
      " synopsis: before scene 7001: picture 00, panels read\n",
      " res: arena at 0x1000000, 16777216 bytes, 128 blocks\n",
      " res: player slot 0 at 0x1014040, 810944 bytes\n",
      " res: player slot 2 at 0x11a0040, 810944 bytes\n",
      " field: scene 7001 starts\n",
      " res: scene 7001: script read, 9 entries applied, 0 blocks freed\n",
      " field: scene 7001: cf\\sc7001.sb (",
      " main thread started\n",
      " field: scene 7001, map -1 (0 map objects), no player, camera eye (",
      map_loaded,
      " " + first + mapped,
      " control: starting event 7002\n",
      " field: event 7002: the next scene\n",
      " field: scene 7002 starts\n",
      " field: scene 7002: cf\\sc7002.sb (",
      " main thread started\n",
      map_loaded,
      " " + second + mapped,
      " control: CIRCLE read",
      " cfe: frame 0" + range,
      " cfe: frame 80" + range,
      " cfe: paused at frame ",
      " cfe: play goes on at frame ",
      " cfe: frame " + std::to_string(zt::G2_SCENE_CUTSCENE_END) + range,
      " field: scene 7001 starts\n",
      " res: scene 7001: script read, 9 entries applied, ",
      " " + first + mapped,
      " field: soft reset: back to the title\n",
      " field: the field ends (flags 0x1",
      " overlay OV02\n",
      title,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The scene's frames each come once through the loop: a field line every
  // 30 of them, the same count of frames apart.
  EXPECT_GE(zt::times_said(r.err, " " + first + mapped), 3u) << r.err;
  // Scene 7001 starts before its script makes the player: it says so,
  // raises the debug trap and runs on; scene 7002 finds the kept player.
  EXPECT_EQ(zt::times_said(r.err, " player lost\n"), 1u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, "(debug trap) at asm1"), 1u) << r.err;
  EXPECT_EQ(r.err.find("field: event 7002 names no scene"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("field: paused"), std::string::npos)
      << "neither the title's START nor the cut-scene's pauses the field" << r.err;
  EXPECT_EQ(zt::occurrences(r.err, title), 2u) << r.err;

  // The field lines a second apart are never fewer than two vertical
  // blanks a frame apart. A line's count is read while its frame runs, so
  // two lines 30 frames apart may read one blank short of the 60 between
  // their frames' starts.
  const std::vector<long> blanks = vsyncs_of(r.err, first + mapped);
  ASSERT_GE(blanks.size(), 3u) << r.err;
  for (size_t i = 1; i < blanks.size(); ++i) EXPECT_GE(blanks[i] - blanks[i - 1], 2 * 30 - 1) << i;
  EXPECT_GE(blanks.back() - blanks[0], long(2 * 30 * (blanks.size() - 1)) - 1);
  // The map comes once a scene: its image asks for it, and scene 7002's
  // resource script forgot 7001's, the cut-scene's end the whole arena.
  EXPECT_EQ(zt::times_said(r.err, " field: map 0x20001 loaded:"), 3u) << r.err;
  EXPECT_EQ(r.err.find("could not be loaded"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no VU1 program images"), std::string::npos) << "the disc's test microprograms are there";

  // What a person sees: the field's first picture keeps nothing of the
  // title's words; scene 7002's keeps nothing of 7001's: the map's ground
  // and backdrop over the whole frame (no pixel of the clear colour) around
  // the box's front face, which covers the middle of the frame, where the
  // camera straight ahead of the origin puts the entry's place.
  const int cx = 512 / 2, cy = 448 / 2;
  const Seen a = seen(g.shot("s7001")), b = seen(g.shot("s7002"));
  EXPECT_EQ(a.read.find("press"), std::string::npos) << "read: " << a.read;
  EXPECT_EQ(a.read.find("start"), std::string::npos) << "read: " << a.read;
  EXPECT_EQ(b.read.find("7001"), std::string::npos) << "read: " << b.read;
  for (const auto &[name, shot] : {std::pair{"s7001", a}, std::pair{"s7002", b}}) {
    const Face f = face(g.shot(name), cx, cy);
    EXPECT_TRUE(f.at_centre) << name << ": the face about (" << cx << ", " << cy << ")";
    EXPECT_GT(f.blob.width(), 20) << name;
    EXPECT_GT(f.blob.height(), 20) << name;
    EXPECT_EQ(f.blob.n, f.blob.width() * f.blob.height()) << name << ": one plain square";
    EXPECT_EQ(shot.inked, size_t(512 * 448)) << name << ": the map fills the frame around the face";
  }

  // The cut-scene said each of its frames once, in order: the pause held
  // its frame (said again only as play went on) and skipped none.
  std::vector<long> want;
  for (long f = 0; f <= zt::G2_SCENE_CUTSCENE_END; ++f) want.push_back(f);
  EXPECT_EQ(cut_frames(r.err), want);
  const size_t paused = r.err.find(" cfe: paused at frame "), resumed = r.err.find(" cfe: play goes on at frame ");
  ASSERT_LT(paused, resumed) << r.err;
  EXPECT_EQ(r.err.substr(paused, resumed - paused).find(" cfe: frame "), std::string::npos) << "no frame played paused";
  int pausedAt = -1, resumedAt = -2;
  sscanf(r.err.c_str() + paused, " cfe: paused at frame %d", &pausedAt);
  sscanf(r.err.c_str() + resumed, " cfe: play goes on at frame %d", &resumedAt);
  EXPECT_EQ(pausedAt, resumedAt);
  EXPECT_GT(pausedAt, 30) << "START is not taken in the cut-scene's first 30 frames";

  // What a person sees of the cut-scene: no map (the clear colour behind),
  // the caption's words under the lamp, which stands left of the middle
  // and has moved right between frames 40 and 80 (after the start's fade-in);
  // paused, it stands still with its caption a second later.
  const std::string caption = "the lamp turns above the rocks";
  // What the pause's backdrop leaves of the colours under it.
  constexpr float PAUSED_LIGHT = (128.0f - 80.0f) / 128.0f;
  process_rig::Blob lamp[4];
  const char *names[4] = {"cut40", "cut80", "paused", "held"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    const bool paused = i >= 2;
    const Seen c = seen(g.shot(names[i]));
    if (!paused) EXPECT_NE(c.read.find(caption), std::string::npos) << "read: " << c.read;
    EXPECT_LT(c.inked, size_t(512 * 448 / 2)) << "the map is not drawn";
    if (paused) {
      // The caption stays under the backdrop: read at its own brightness.
      zt::Ppm lit;
      ASSERT_TRUE(zt::read_ppm(g.shot(names[i]), &lit));
      for (auto &v : lit.rgb) v = (decltype(v))std::min(255.0f, (unsigned char)v / PAUSED_LIGHT);
      const std::string under = zt::ocr_plain(zt::ocr_text(lit, {0, 340, 512, 448}));
      EXPECT_NE(under.find(caption), std::string::npos) << "read: " << under;
      // The pause screen: its title and hints over the scene, darkened.
      for (const char *words : {"pause", "triangle button: skip and proceed", "start button: cancel pause"})
        EXPECT_NE(c.read.find(words), std::string::npos) << words << " in: " << c.read;
      zt::Ppm p;
      ASSERT_TRUE(zt::read_ppm(g.shot(names[i]), &p));
      EXPECT_EQ(zorvanel2_rig::box_face(p).n, 0) << "nothing of the lamp at its own brightness";
      lamp[i] = zorvanel2_rig::box_face(p, PAUSED_LIGHT);
      ASSERT_GT(lamp[i].n, 100);
      EXPECT_EQ(lamp[i].width(), lamp[1].width()) << "the same lamp, darker";
      EXPECT_EQ(lamp[i].height(), lamp[1].height());
    } else {
      EXPECT_EQ(c.read.find("pause"), std::string::npos) << "read: " << c.read;
      lamp[i] = face(g.shot(names[i]), cx, cy).blob;
      ASSERT_GT(lamp[i].n, 100);
      EXPECT_EQ(lamp[i].n, lamp[i].width() * lamp[i].height()) << "one plain square";
      EXPECT_LT(lamp[i].x1, cx) << "left of the middle";
    }
    EXPECT_LT(lamp[i].y1, 370) << "above the caption";
  }
  EXPECT_GT(lamp[1].x0, lamp[0].x0 + 10) << "moved right";
  EXPECT_EQ(lamp[1].width(), lamp[0].width()) << "at the same depth";
  EXPECT_EQ(lamp[1].y0, lamp[0].y0);
  EXPECT_GT(lamp[2].x0, lamp[1].x0) << "paused past frame 90";
  EXPECT_EQ(lamp[3].x0, lamp[2].x0) << "held";
  EXPECT_EQ(lamp[3].n, lamp[2].n) << "held";
}

// Scene 7001's own script drives the scene through the runtime natives,
// traced: the first CIRCLE sets a game flag and reads it back, fades the
// picture to red (the box's magenta face on black becomes one red screen)
// and starts the scene's music again; the second jumps to scene 7002 at
// once, with no event from the control file.
TEST(Zorvanel2Field, Scene7001sScriptSetsAFlagFadesToRedRestartsTheMusicAndJumpsTo7002) {
  using namespace zorvanel2_rig;
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_SBTRACE", "1"});
  const zt::Presses k{g.control};
  const std::string first = "field: scene 7001, " + zt::G2_MAP01_OBJECTS;
  // A trace line gives a call's last argument.
  const std::string tinted = "Fade argc 5 arg1 10 -> 1";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, first));
  for (const auto &x : k.shot("plain", g.shot("plain"), first, 1)) s.push_back(x);
  s.push_back(until(k, "CIRCLE", tinted));
  // The picture once the fade is over: two field lines (30 frames apart) after it began.
  s.push_back(k.line("shot tinted", tinted, 1, [first, tinted](const std::string &err) {
    const size_t at = err.find(tinted);
    return at != std::string::npos && zt::times_said(err.substr(at), first) >= 2;
  }));
  s.push_back(zt::Presses::taken(g.shot("tinted")));
  s.push_back(until(k, "CIRCLE", "field: scene 7002 starts"));
  s.push_back(zt::RunOptions::Signal("field: scene 7002, map 131073", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<std::string> lines = {
      " sound: scene music harbour at volume ",
      " " + first,
      " control: CIRCLE read",
      " setFlag argc 3 arg1 77 -> 1\n",
      " getFlag argc 2 arg1 8 -> 77\n",
      " " + tinted + "\n",
      " bgm argc 1 arg1 2097154 -> 1\n",
      " sound: scene music harbour at volume ",
      " control: CIRCLE read",
      " jumpCF argc 4 arg1 0 -> 1\n",
      " field: scene 7002 starts\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The scene's player carries the jump (its transition), not the field at once.
  EXPECT_EQ(r.err.find("jumpCF: no player"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("control: starting event"), std::string::npos) << r.err;

  // What a person sees: the box's magenta face before; once faded, red
  // everywhere, the face and the clear colour around it alike.
  zt::Ppm plain, tint;
  ASSERT_TRUE(zt::read_ppm(g.shot("plain"), &plain));
  ASSERT_TRUE(zt::read_ppm(g.shot("tinted"), &tint));
  const Blob before = box_face(plain);
  ASSERT_GT(before.n, 400) << "the plain face";
  EXPECT_EQ(box_face(tint).n, 0) << "no magenta left";
  const unsigned char *c = tint.at((before.x0 + before.x1) / 2, (before.y0 + before.y1) / 2);
  const float red[4] = {255, 0, 0, 255};
  EXPECT_EQ(blob_of(tint, red).n, tint.w * tint.h) << "centre pixel " << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]);
}

}  // namespace
