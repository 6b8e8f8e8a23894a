#include "support/game2_scene_files.h"

#include <climits>

#include "support/game2_collision.h"
#include "support/game2_talk.h"
#include "support/iso.h"
#include "support/sb_asm.h"

namespace zt {

std::string scn_text(const std::vector<std::string> &lines, bool end, const std::string &title) {
  std::string s = "#scn" + (title.empty() ? "" : "\t" + title) + "\r\n";
  for (const std::string &l : lines) s += l + "\r\n";
  if (end) s += "#end\r\n";
  return s;
}

// A native call with plain (tag 1) arguments.
static std::string call(const std::string &native, const std::vector<int> &args) {
  std::string s;
  for (int a : args) s += " push " + std::to_string(a) + "\n const1\n";
  return s + " push " + std::to_string(args.size()) + "\n native " + native + "\n drop\n";
}

// Steps that yield a frame at a time until CIRCLE is pressed ("pad" is
// samp's padRead), the label `wait` theirs; `each` runs every frame; a
// press counts only while the steps `gate` (if any) leave a true value.
static std::string circle(const std::string &wait, const std::string &each = "", const std::string &gate = "") {
  return wait + ":\n" + each + " push 1\n const1\n push 1\n native pad\n push 32\n and\n jz " + wait + "_wait\n" +
         (gate.empty() ? std::string(" push 1\n") : gate) + " jnz " + wait + "_done\n" + wait +
         "_wait:\n yield\n jmp " + wait + "\n" + wait + "_done:\n";
}

// True while the player stands short of the save point (its z above the
// point's by more than a unit): CIRCLE beside the point opens the save
// screen and must not also move the scene's steps on.
static std::string short_of_save_point() {
  return " push " + std::to_string(G2_PLAYER_KEY) + "\n const1\n push 2\n const1\n push 2\n native gp\n push " +
         std::to_string(G2_GIMMICKS.save_point_at[2] + 100) + "\n gt\n";
}

// Scene 7001's globals of its conversation: the choice, and non-zero while
// it runs (its presses are the conversation's, not the scene's steps').
constexpr int TALK_CHOICE_GLOBAL = 30, TALK_BUSY_GLOBAL = 31;

// True while no conversation runs and the player stands short of the save point.
static std::string steps_count_presses() {
  return short_of_save_point() + " pushg " + std::to_string(TALK_BUSY_GLOBAL) + "\n push 0\n eq\n land\n";
}

// Scene 7001's camera surface, member 0, bound each frame: the map's
// collision data comes in some frames after the script starts, and a
// camera restart or an area's change unbinds it; bound already, the call
// changes nothing.
static std::string camera_surface() { return call("camid", {0}); }

// Scene 7001's runtime natives, on the first two CIRCLE presses: a flag
// set and read back, the screen faded to red, the music restarted (texts 2 and
// 3 of its library); then the jump to scene 7002 at once.
static std::string game2_scene_runtime_steps() {
  auto text = [](const std::string &native, int i) {
    return " push " + std::to_string(sb_text_key(i)) + "\n push 3\n push 1\n native " + native + "\n drop\n";
  };
  return " jmp steps\n" + circle("steps", camera_surface(), steps_count_presses()) + call("sf", {400, 8, 77}) +
         call("gf", {400, 8}) +
         call("fade", {255, 0, 0, 255, 10}) + text("bgm", 2) + text("bgm", 3) + " yield\n" +
         circle("again", camera_surface(), steps_count_presses()) +
         call("jump", {7002, 1, 1, 0}) + "idle:\n yield\n jmp idle\n";
}

// A native call whose arguments of ABSENT are left out (tag 0).
constexpr int ABSENT = INT32_MIN;
static std::string call_some(const std::string &native, const std::vector<int> &args) {
  std::string s;
  for (int a : args) s += a == ABSENT ? " push 0\n const0\n" : " push " + std::to_string(a) + "\n const1\n";
  return s + " push " + std::to_string(args.size()) + "\n native " + native + "\n drop\n";
}

// Scene 7001's items for the menu's pages: two of usable item A, one of
// usable item B and one accessory 3 in the item box.
static std::string game2_scene_menu_items() {
  return call("item", {1, G2_MENU_ITEM_A, 2}) + call("item", {1, G2_MENU_ITEM_B, 1}) + call("item", {2, 3, 1});
}

// Scene 7001's new party, once (flag row 404 marks it): the menus' new-game
// state (its points and boards) through ptInit, then the roster rebuilt
// (ptInit empties the party): the characters in the field's order, the
// vehicles with 13 leading, and the vehicle layout. The natives keep the
// first vehicle current, so 13 leads where the field's new game had 11.
constexpr int NEW_PARTY_FLAG = 404;
static std::string game2_scene_new_party() {
  return " push " + std::to_string(NEW_PARTY_FLAG) +
         "\n const1\n push 1\n const1\n push 2\n native gf\n jnz party_done\n"
         " push 0\n native init\n drop\n" +
         call("sf", {NEW_PARTY_FLAG, 1, 1}) + call("pset", {1, 4, 5, 2, 3, 6, 7}) + call("join", {13}) +
         call("join", {12}) + call("join", {11}) + call("pmode", {1}) + "party_done:\n";
}

// The global where scene 7001's enemy route starts.
constexpr int ENEMY_ROUTE_GLOBAL = 8;

static std::string game2_scene_enemy_imports() {
  std::string s = ".import move objx move\n.import algorithm enepc Algorithm\n"
                  ".import ready enepc readyEnepcData\n.import params enepc setParams\n"
                  ".import group enepc setGroup\n";
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k)
      s += ".global " + std::to_string(ENEMY_ROUTE_GLOBAL + 3 * i + k) + " " +
           std::to_string(G2_FIELD_ENEMY_ROUTE[i][k]) + "\n";
  return s;
}

static std::string game2_scene_enemy_steps() {
  const int *at = G2_FIELD_ENEMY_ROUTE[0];
  return call("num", {G2_FIELD_ENEMY_KEY, 1, G2_FIELD_ENEMY}) +
         call("move", {G2_FIELD_ENEMY_KEY, 0, at[0], at[1], at[2]}) +
         call_some("algorithm", {G2_FIELD_ENEMY_KEY, 8, ABSENT}) + call("ready", {G2_ENEMY}) +
         call_some("params", {G2_FIELD_ENEMY_KEY, ABSENT, G2_FIELD_ENEMY_SET, ENEMY_ROUTE_GLOBAL, 4, ABSENT, ABSENT}) +
         call("group", {G2_FIELD_ENEMY_KEY, 0});
}

// Scene 7001's field objects, made once its map is in (its change drops
// the records made before it): the locator, the pickup, the door pair and
// the save point, and the thread that takes the locator's events.
static std::string game2_scene_gimmick_steps() {
  const G2Gimmicks &g = G2_GIMMICKS;
  auto at = [](int key, const int p[3]) { return call("move", {key, 0, p[0], p[1], p[2]}); };
  std::string s = " push talk\n spawn\n push events\n spawn\n push 2\n const1\n push events\n const1\n push 2\n native msg\n drop\n" +
                  call("loc", {g.locator, g.locator_at[0], g.locator_at[1], g.locator_at[2],
                               g.locator_at[0] + g.locator_radius, g.locator_at[1], g.locator_at[2], 3, 0, 36000}) +
                  call("num", {g.item, 8, G2_ITEM_KIND, g.item_row, 0}) + at(g.item, g.item_at);
  const G2DoorExit &x = G2_DOOR_EXIT;
  s += call("loc", {x.locator, x.at[0], x.at[1], x.at[2], x.at[0] + x.radius, x.at[1], x.at[2], 3, 0, 36000});
  // The leaves are entries of the map's object table, standing where it places them.
  for (int leaf = 0; leaf < 2; ++leaf) s += call("num", {g.door[leaf], 2, G2_DOOR_LEAF_ENTRY[leaf]});
  s += call("pair", {g.door[0], g.door[1]});
  for (int leaf = 0; leaf < 2; ++leaf)
    s += call_some("door", {g.door[leaf], 1, g.door_frames, ABSENT, g.door_opens[leaf], 0, 0, ABSENT, ABSENT, ABSENT,
                            ABSENT, ABSENT, ABSENT});
  return s + call("num", {g.save_point, 8, G2_SAVE_POINT_KIND}) + at(g.save_point, g.save_point_at);
}

// The thread of the locator's events: each event's second value (the
// locator's key) becomes flag row 403's value ("setFlag"), and the door
// pair is sent signal 2 (open when closed, close when open).
static std::string game2_scene_event_thread() {
  return "events:\n push 4\n push events\n recv\n jz events_wait\n pushg 7\n push " +
         std::to_string(G2_DOOR_EXIT.locator) + "\n eq\n jnz events_exit\n"
         " push 403\n const1\n push 8\n const1\n pushg 7\n const1\n push 3\n native sf\n drop\n" +
         call("signal", {G2_GIMMICKS.door[0], 2}) + " jmp events\nevents_wait:\n yield\n jmp events\n" +
         "events_exit:\n" + call("jump", {G2_DOOR_EXIT.scene, 1, 1, 0}) + "events_gone:\n yield\n jmp events_gone\n";
}

// The conversation's thread: SELECT starts it (support/game2_talk.h).
static std::string game2_scene_talk_thread() {
  return game2_talk_opening(G2_SCENE_TALK_TEXT, TALK_CHOICE_GLOBAL, TALK_BUSY_GLOBAL) + " jmp talk\n";
}

namespace {
std::string cutscene_imports();
std::string cutscene_steps(int actor, int next, bool fade, int caption, int end);
}  // namespace

std::string game2_scene_image_source(int target, int scene, int map, int encounter, bool new_party) {
  const Game2SceneView v = game2_scene_view(scene);
  const bool meets = encounter != -1;
  // Scene 7002 plays its cut-scene once CIRCLE is pressed: the lamp of
  // G2_LAMP moving along its track under text 1 of its library.
  const bool cut = scene == 7002;
  return ".import jump runtime jumpCF\n" + std::string(meets ? ".import enc enepc Encount\n" : "") +
         (cut ? cutscene_imports() + ".import pad samp padRead\n.globals 2\n" : std::string()) +
         ".import cmode camera mode\n"
         ".import campos camera SetCamPos\n"
         ".import refpos camera SetRefPos\n"
         ".import cfset camera cfSet\n"
         ".import camid camera cfCamID\n" +
         std::string(new_party ? ".import init menu ptInit\n.import pset menu ptSet\n"
                                 ".import pmode menu ptChangeMode\n"
                               : "") +
         std::string(scene == 7001 ? ".import sf runtime setFlag\n.import gf runtime getFlag\n"
                                     ".import num runtime setNumber\n.import join menu ptJoin\n"
                                     ".import refact camera SetRefAct\n.import camang camera SetCamAng\n"
                                     ".import fade runtime Fade\n.import bgm runtime bgm\n"
                                     ".import pad samp padRead\n.import loc runtime setLocater\n"
                                     ".import msg runtime message\n"
                                     ".import item runtime Item\n"
                                     ".import pair objx setPair\n.import door uwamono setDoorAll\n"
                                     ".import signal uwamono SendSignal\n.import gp objx getParam\n.globals 40\n" +
                                         game2_talk_imports() + game2_scene_enemy_imports()
                                   : "") +
         std::string(map == -1 ? "" : ".import mc runtime mapChange\n") +
         ".main start\n"
         ".entry mapjump mapjump\n"
         // The area slots' view, set before the camera's first frame.
         "start:\n" +
         // Scene 7001 makes the player: a kept character of our model, which
         // the roster's current member (the leader, joined again) then takes
         // as the player; the camera follows it from the eye's distance
         // behind, level, so at the origin it sees the fixed view's picture,
         // held on the map's camera surface (bound each frame it waits).
         (scene == 7001 ? call("num", {G2_PLAYER_KEY, 4, G2_PLAYER}) +
                              (new_party ? game2_scene_new_party() : std::string()) + call("join", {1}) +
                              call("cmode", {0, 0}) +
                              call("refact", {-1, -1, v.look[0], v.look[1], v.look[2]}) +
                              call("camang", {0, 0, v.eye[2] - v.look[2]})
                        : call("cmode", {1, 0}) + call("campos", {v.eye[0], v.eye[1], v.eye[2]}) +
                              call("refpos", {v.look[0], v.look[1], v.look[2]})) +
         // The view for area slot 0 (no area found) and for the map's area.
         call("cfset", {0}) + call("cfset", {G2_MAP01_AREA}) +
         (map == -1 ? std::string() : call("mc", {map})) + (meets ? call("enc", {encounter, 0}) : std::string()) +
         (scene == 7001 ? game2_scene_enemy_steps() + game2_scene_gimmick_steps() : std::string()) +
         (scene == 7001 ? game2_scene_menu_items() : std::string()) +
         "main:\n yield\n" +
         (scene == 7001 ? game2_scene_runtime_steps() : std::string()) +
         (cut ? circle("cut", " push 1\n const1\n push 1\n native pad\n push 256\n and\n jnz far\n") + cutscene_steps(G2_LAMP, 7001, false, 1, G2_SCENE_CUTSCENE_END) : std::string()) +
         " jmp main\n"
         "mapjump:\n jmp cases\n"
         "exit1:\n"
         " push " + std::to_string(target) + "\n"
         " const1\n"   // its tag
         " push 1\n"   // the entry
         " const1\n"
         " push 2\n"   // two arguments
         " native jump\n"
         " end\n"
         "cases:\n switch done, 1:exit1\n"
         "done:\n end\n" +
         (scene == 7001 ? game2_scene_event_thread() + game2_scene_talk_thread() : std::string()) +
         (cut ? "far:\n" + call("jump", {G2_FAR_SCENE, 1, 1, 0}) + "far_idle:\n yield\n jmp far_idle\n" : std::string());
}

namespace {

// A native call: each argument a value with tag 1 (a text key with tag 3),
// the count, the call, its answer dropped.
std::string native_call(const std::string &sym, const std::vector<int> &args, int text_at = -1) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i)
    s += " push " + std::to_string(args[i]) + "\n push " + ((int)i == text_at ? "3" : "1") + "\n";
  return s + " push " + std::to_string(args.size()) + "\n native " + sym + "\n drop\n";
}

// The imports of the cut-scene steps below: each "cfe" native under its own name.
std::string cutscene_imports() {
  std::string s;
  for (const char *n : {"init", "ldAt", "stKyAt", "stKyCm", "stKyScrEff", "allocMes", "setMes", "stStrtFrm",
                        "stEndFrm", "stFrm", "destroy"})
    s += std::string(".import ") + n + " cfe " + n + "\n";
  return s;
}

// The cut-scene from "init" to the jump to `next` and an idle loop, its
// caption text `caption` of the library, its frames 0 to `end`; global 1
// holds the frame.
std::string cutscene_steps(int actor, int next, bool fade, int caption, int end) {
  const int caption_end = fade ? 30 : end;
  std::string s;
  s += native_call("init", {});
  s += native_call("ldAt", {actor});
  if (fade) {
    // The actor stays at the origin, the camera 8 before it.
    s += native_call("stKyAt", {0, 0, 0, 1, 0});
    s += native_call("stKyCm", {2, 0, 1, 8 * 256});
  } else {
    // Linear keys: x from -4 at frame 0 to 4 at the end frame.
    s += native_call("stKyAt", {0, 0, 0, 1, -4 * 256});
    s += native_call("stKyAt", {0, 0, end, 1, 4 * 256});
    s += native_call("stKyCm", {1, 0, 1, 2 * 256});       // camera y 2
    s += native_call("stKyCm", {2, 0, 1, 20 * 256});      // camera z 20
  }
  if (fade) {
    // Screen slot 0 fades to black (kind 2) in two steps, each held 30
    // frames: none up to frame 59, half from 60, all from 90.
    s += native_call("stKyScrEff", {0, 0, 0, 1, 2 * 256});
    static const int keys[][2] = {{0, 0}, {59, 0}, {60, 64}, {89, 64}, {90, 128}};  // frame, parameter
    for (const auto &k : keys) s += native_call("stKyScrEff", {0, 2, k[0], 1, k[1] * 256});
  }
  s += native_call("allocMes", {1});
  s += native_call("setMes", {sb_text_key(caption), 0, caption_end}, 0);
  s += native_call("stStrtFrm", {0});
  s += native_call("stEndFrm", {end});
  s += " push 0\n push 1\n stg\n";
  // Each frame: global 1 = stFrm (global 1), until past the end frame.
  s += "frames:\n pushg 1\n push 1\n push 1\n native stFrm\n push 1\n stg\n yield\n"
       " pushg 1\n push " + std::to_string(end) + "\n gt\n jz frames\n";
  s += native_call("destroy", {});
  // The default 30 frames: the fade-out runs, then the scene changes, the
  // cut-scene's frames counting the transition down as the field's do.
  s += call("jump", {next, 1, 1});
  s += "cut_idle:\n yield\n jmp cut_idle\n";
  return s;
}

}  // namespace

std::string game2_cutscene_image_source(int actor, int next, bool fade) {
  return cutscene_imports() + ".import jump runtime jumpCF\n.main main\n.globals 2\nmain:\n" +
         cutscene_steps(actor, next, fade, 0, fade ? 90 : 60);
}

std::vector<std::string> game2_cutscene_texts() { return {"The lamp is lit for the night."}; }

std::string game2_scene_name(int scene) {
  return scene == 7001 ? "Old Harbour" : scene == G2_FAR_SCENE ? "Far Shore" : "Lighthouse Road";
}

std::vector<std::string> game2_scene_texts(int scene) {
  if (scene != 7001) return {game2_scene_name(scene)};
  std::vector<std::string> t = {game2_scene_name(7001), "The keeper waves from the quay.", "", "harbour", ""};
  t.resize(G2_SCENE_TALK_TEXT);
  for (const std::string &x : game2_talk_texts()) t.push_back(x);
  t.resize(G2_SCENE_TALK_TEXT + 3);  // the greeting, the question and its choices
  return t;
}

const std::vector<Game2File> &game2_scene_files() {
  static const std::vector<Game2File> files = [] {
    std::vector<Game2File> f;
    auto bytes = [](const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); };
    const struct {
      int scene, target;
      std::vector<std::string> lines;
      std::vector<std::string> texts;
    } scenes[] = {
        {7001,
         7002,
         {"; the quay and its keeper", "map\tmap01", "act\tpc01H2", "mot walk", "mapse\tharbour", "foot\tkon",
          "bgm\tharbour", "bgmvol 200"},
         game2_scene_texts(7001)},
        {7002,
         7001,
         {"map\tmap01", "act\tpc001", "mapse\tharbour", "foot\tkon,grs"},
         // Its cut-scene's caption: "@", shown with subtitles off.
         {game2_scene_name(7002), "@The lamp turns above the rocks."}},
    };
    for (const auto &s : scenes) {
      const std::string n = std::to_string(s.scene);
      f.push_back({"cf\\cf" + n + ".txt", scn_text(s.lines, true, "scene " + n)});
      f.push_back({"cf\\sc" + n + ".sb", bytes(sb_assemble(game2_scene_image_source(s.target, s.scene, G2_MAP)).bytes)});
      f.push_back({"cf\\en\\sc" + n + ".sbl", bytes(sb_library(s.texts))});
    }
    // The cut-scene: the lamp lit, then the screen fading to black, then back to 7001.
    f.push_back({"cf\\cf" + std::to_string(G2_CUTSCENE) + ".txt", scn_text({"; the lamp is lit"}, true, "cut-scene")});
    f.push_back({"cf\\sc" + std::to_string(G2_CUTSCENE) + ".sb",
                 bytes(sb_assemble(game2_cutscene_image_source(G2_LAMP, 7001, true)).bytes)});
    f.push_back({"cf\\en\\sc" + std::to_string(G2_CUTSCENE) + ".sbl", bytes(sb_library(game2_cutscene_texts()))});
    // The far scene, on the second disc: its resource script asks for it.
    const std::string far = std::to_string(G2_FAR_SCENE);
    f.push_back({"cf\\cf" + far + ".txt", scn_text({"map\tmap01", "act\tpc001", "mapse\tharbour", "foot\tkon,grs", "disk\t2"},
                                                  true, "scene " + far)});
    f.push_back({"cf\\sc" + far + ".sb", bytes(sb_assemble(game2_scene_image_source(7001, G2_FAR_SCENE, G2_MAP)).bytes)});
    f.push_back({"cf\\en\\sc" + far + ".sbl", bytes(sb_library(game2_scene_texts(G2_FAR_SCENE)))});
    // The field event table: row G2_GIMMICKS.item_row gives the pickup's items.
    const int16_t row[4] = {0, 2, (int16_t)G2_GIMMICKS.item_id, (int16_t)G2_GIMMICKS.item_count};
    std::string events(G2_GIMMICKS.item_row * sizeof row, '\0');
    events.append((const char *)row, sizeof row);
    f.push_back({"kelvorat\\treasurebox.dat", events});
    unsigned seed = 700;
    for (const char *p : {"sound\\vsf\\harbour.vsf", "sound\\vsf\\harbour.prj", "sound\\smf\\harbour.vsf",
                          "sound\\smf\\harbour.prj", "sound\\smf\\harbour.mid"})
      f.push_back({p, pattern(2048 + 300, seed++)});
    return f;
  }();
  return files;
}

std::string game2_scene_rows() {
  return "# the fixture player's footstep group and a floor of our own\n"
         "player_group 0 hro\n"
         "foot_material 14 grs\n";
}

}  // namespace zt
