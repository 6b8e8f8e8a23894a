// The second game's field scenes on the demo disc: the resource scripts
// ("#scn") of scenes 7001 and 7002, their script images and English
// libraries (texts of our own), the sound banks and music they name, and
// the rows of the player's footstep group and a floor of our own.
#pragma once
#include <string>
#include <vector>

#include "support/game2_files.h"

namespace zt {

// A resource script: "#scn" with `title` on its first line, the lines, and
// "#end" unless `end` is false.
std::string scn_text(const std::vector<std::string> &lines, bool end = true, const std::string &title = "");
// The view a scene's main thread gives camera area slots 0 and
// G2_MAP01_AREA, in hundredths of a unit: the eye and the point looked at.
// Both look straight at the box's +z face, scene 7002 from closer by in a
// fixed view (mode 1); scene 7001's follows the player (mode 0) on the
// map's camera surface, and this is its view while the player stands at
// the origin.
struct Game2SceneView {
  int eye[3], look[3];
};
inline Game2SceneView game2_scene_view(int scene) {
  return scene == 7002 ? Game2SceneView{{0, 0, 500}, {0, 0, 0}} : Game2SceneView{{0, 0, 800}, {0, 0, 0}};
}
// The source (support/sb_asm.h) of scene `scene`'s image: a main thread
// that sets the scene's view (and "mapChange" with `map` when that is not
// -1), then yields each frame, and a "mapjump" entry whose one case (key 1)
// calls "jumpCF" with `target`. With `encounter` not -1, "Encount" with
// that key (naming no object: a scripted battle) and flags 0 follows the
// map. Scene 7002's main thread then waits for CIRCLE and plays the
// cut-scene of game2_cutscene_image_source (no fade) with G2_LAMP's actor
// and text 1 of its library as the caption over frames 0 to
// G2_SCENE_CUTSCENE_END (room for a pause between presses), then jumps to
// 7001.
constexpr int G2_SCENE_CUTSCENE_END = 240;
// Scene 7001's main thread also sets up its enemy (key G2_FIELD_ENEMY_KEY,
// model G2_FIELD_ENEMY) through the "enepc" natives: placed on the first
// point of its route ("objx" "move"), algorithm 8 (the route walked in a
// loop), parameter set G2_FIELD_ENEMY_SET of cf7001.ene, the four points
// below and battle group {0}. The route's last leg walks toward -x, facing
// the player's side: the one leg whose view can take in a player standing
// on the floor's middle line, and only one who has come within the set's
// sight range (2.5) of it, not one at the origin.
constexpr int G2_FIELD_ENEMY_KEY = 200;
constexpr int G2_FIELD_ENEMY_ROUTE[4][3] = {{500, 0, 0}, {500, 0, -200}, {700, 0, -200}, {700, 0, 0}};
// Scene 7001's field objects (hundredths of a unit), away from the walks
// of its other runs (left along x, right to the enemy): walking toward -z
// (into the screen) from the origin the player passes the save point (kind
// G2_SAVE_POINT_KIND), enters the locator of shape 3 round `locator_at`
// (its partner -1), whose events a thread of the script takes (each sets
// flag row 403 to the locator's key and sends the door pair signal 2), and
// reaches the pickup (kind G2_ITEM_KIND, row `item_row` of the field event
// table "kelvorat\treasurebox.dat": `item_count` of item `item_id`,
// "accessory 1" in the battle data); beyond them stands the door pair, its
// leaves the map's object-table entries G2_DOOR_LEAF_ENTRY (placed at
// `door_at`), sliding apart along x by `door_opens` over `door_frames`. The scene's own CIRCLE
// steps count no press from the save point on.
struct G2Gimmicks {
  int save_point, save_point_at[3];
  int locator, locator_at[3], locator_radius;
  int item, item_at[3], item_row, item_id, item_count;
  int door[2], door_at[2][3], door_opens[2], door_frames;
};
constexpr int G2_ITEM_KIND = 12, G2_SAVE_POINT_KIND = 7;
constexpr G2Gimmicks G2_GIMMICKS = {90, {0, 0, -150},
                                    60, {0, 0, -300}, 50,
                                    70, {0, 0, -420}, 0, 1, 2,
                                    {80, 81}, {{-50, 0, -700}, {50, 0, -700}}, {-100, 100}, 30};
// Beyond the door, before its leaves, a second circle locator (`locator`,
// round `at`, `radius`): entering it the script's thread jumps to `scene`.
struct G2DoorExit {
  int locator, at[3], radius, scene;
};
constexpr G2DoorExit G2_DOOR_EXIT = {61, {0, 0, -630}, 40, 7002};
// Scene 7001 also runs the conversation's opening (support/game2_talk.h)
// on SELECT, its texts from G2_SCENE_TALK_TEXT of its library; while it
// runs, CIRCLE moves none of its steps on. Scene 7002, waiting for CIRCLE,
// jumps to G2_FAR_SCENE on SELECT instead: a plain scene of the same map
// whose resource script asks for disc 2 (both discs carry its files).
constexpr int G2_SCENE_TALK_TEXT = 5, G2_FAR_SCENE = 7010;
// With `new_party`, scene 7001 first begins the party as a new game's (the
// menus' points and boards), once, and rebuilds its roster.
std::string game2_scene_image_source(int target, int scene = 7001, int map = -1, int encounter = -1,
                                     bool new_party = false);
// The scene files: cf\cfNNNN.txt, cf\scNNNN.sb, cf\en\scNNNN.sbl for 7001
// and 7002, sound\vsf\harbour.{vsf,prj}, sound\smf\harbour.{vsf,prj,mid}.
const std::vector<Game2File> &game2_scene_files();
// The first text of scene n's library (its name), and the library's texts:
// 7001's name, caption, two music names, text 4 left empty (a variant's
// movie name), then the conversation's.
std::string game2_scene_name(int scene);
std::vector<std::string> game2_scene_texts(int scene);
// Rows of `player_group` and `foot_material`.
std::string game2_scene_rows();
// A cut-scene image's source: "init", the actor of set `actor` moved along
// x from -4 to 4 over frames 0-60 (to G2_SCENE_CUTSCENE_END in 7002's),
// camera keys, caption 0 of its library over the whole range, the frames
// stepped until past the end, "destroy", then "jumpCF" to `next`. With
// `fade` the actor stays at the origin with the camera 8 before it, the end
// frame is 90, the caption ends at 30 and screen slot 0 fades to black
// (kind 2): parameter 0 up to frame 59, 64 from 60, 128 from 90.
std::string game2_cutscene_image_source(int actor, int next, bool fade = false);
// The demo disc's cut-scene scene: the image above with its fade and the
// box's model (G2_LAMP) as its actor, then back to 7001.
constexpr int G2_CUTSCENE = 7020;
// The cut-scene library's texts: the caption of our own.
std::vector<std::string> game2_cutscene_texts();

}  // namespace zt
