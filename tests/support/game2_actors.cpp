#include "support/game2_actors.h"

#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "support/game2_files.h"
#include "support/game2_motion.h"
#include "support/game2_scene_files.h"
#include "support/iso.h"
#include "support/korg_module.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/sb_asm.h"

namespace zt {

namespace {

// A native call with plain (tag 1) arguments, its result dropped.
std::string call(const std::string &native, const std::vector<int> &args) {
  std::string s;
  for (int a : args) s += " push " + std::to_string(a) + "\n const1\n";
  return s + " push " + std::to_string(args.size()) + "\n native " + native + "\n drop\n";
}

// An upright box of one colour whose base stands at the model's origin,
// skinned to the demo skeleton's joints (the model's joint table at rest).
std::string actor_model(uint32_t colour, const char *name) {
  const ZhrDesc skeleton = game2_motion_skeleton();
  PxyModelDesc d;
  d.name = name;
  d.nodes = {PxyNodeDesc{"body"}};
  d.parts.clear();
  const float h = G2_ACTOR_HALF, top = G2_ACTOR_HEIGHT;
  const float lo[3] = {-h, 0, -h}, hi[3] = {h, top, h};
  const float rgba[4] = {float(colour & 0xFF), float(colour >> 8 & 0xFF), float(colour >> 16 & 0xFF), 128.0f};
  // Each face: its axis, the side, and two in-plane axes (the box's order,
  // so each faces outward as the plain boxes' do).
  static const int faces[6][4] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
  for (const auto &f : faces) {
    const int axis = f[0], side = f[1], u = f[2], v = f[3];
    std::vector<PxyVertex> quad;
    const int corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    PxyPartDesc part;
    for (const auto &k : corners) {
      PxyVertex vx = {{0, 0, 0, 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {float(k[0]), float(k[1]), 1, 0}};
      vx.pos[axis] = side > 0 ? hi[axis] : lo[axis];
      vx.pos[u] = k[0] ? hi[u] : lo[u];
      vx.pos[v] = k[1] ? hi[v] : lo[v];
      quad.push_back(vx);
    }
    for (int k = 0; k < 3; ++k) part.box_min[k] = lo[k], part.box_max[k] = hi[k];
    part.box_min[axis] = part.box_max[axis] = side > 0 ? hi[axis] : lo[axis];
    part.sphere[0] = part.sphere[2] = 0;
    part.sphere[1] = top / 2;
    part.sphere[3] = top;
    d.geometry.push_back(pxy_drawn_vertex_stream(quad));
    d.parts.push_back(part);
  }
  // Skinned to the skeleton's joints (its two roots are not joints).
  d.joints = (int32_t)skeleton.joints - 2;
  for (int k = 0; k < 3; ++k) d.box_min[k] = lo[k], d.box_max[k] = hi[k];
  d.centre[1] = top / 2;
  d.radius = top;
  return pxy_model(d);
}

// The walk: the joints swing about x, neighbours against each other, over
// 30 frames (one stride; the package loops it). The stand: no channel
// animated, the rest pose.
std::string motion_table(bool walk) {
  const ZhrDesc skeleton = game2_motion_skeleton();
  ZacDesc d;
  d.start = 0;
  d.end = 30;
  for (unsigned j = 0; j < skeleton.joints; ++j) {
    ZacBlock b;
    if (walk) {
      b.mask = 0x008;  // rotate x
      const float swing = (j % 2 ? -0.5f : 0.5f);
      b.curves.push_back({{1, 0, 0}, {1, 15, swing}, {0, 30, 0}});
    }
    d.joints.push_back(b);
  }
  d.faces = {{}};
  d.dynamics = {{}, {}};
  d.visibility = {{{{0, 1}, {30, 1}}}};
  return anim_table({zac_file(d)});
}

// The walker thread's frame counter (past the enemy route's globals).
constexpr int WAIT_GLOBAL = 40;

}  // namespace

std::string game2_actors_scene_source() {
  std::string src = game2_scene_image_source(7002, 7001, G2_MAP);
  const std::string idle = "main:\n yield\n";
  const size_t at = src.find(idle);
  if (at == std::string::npos) throw std::runtime_error("game2_actors_scene_source: no main loop in the scene source");
  // Made after the map change (which would drop them), before the first yield.
  std::string make;
  for (const auto &[key, model, x, size] : {std::tuple{G2_WALKER_KEY, G2_WALKER, G2_WALKER_FROM, G2_WALKER_SHADOW_SIZE},
                                            std::tuple{G2_STANDER_KEY, G2_STANDER, G2_STANDER_X, G2_STANDER_SHADOW_SIZE}}) {
    make += call("num", {key, 4, model});
    make += call("move", {key, 0, x, G2_ACTORS_Y, G2_ACTORS_Z});
    make += call("kovi", {0, 1, key, 0, 0, 0, 0, size});
  }
  // A thread of its own holds the walker at its first place for
  // G2_WALKER_WAIT frames, then walks it along x playing motion 0.
  const std::string counter = std::to_string(WAIT_GLOBAL);
  make += " push walker\n spawn\n";
  src.insert(at, make);
  src += "walker:\n"
         "walker_wait:\n yield\n pushg " + counter + "\n push 1\n add\n dup\n push " + counter + "\n stg\n push " +
         std::to_string(G2_WALKER_WAIT) + "\n lt\n jnz walker_wait\n" +
         call("move", {G2_WALKER_KEY, G2_WALKER_FRAMES, G2_WALKER_TO, G2_ACTORS_Y, G2_ACTORS_Z, 0}) +
         "walker_idle:\n yield\n jmp walker_idle\n";
  return ".import kovi runtime setKovi\n.global " + counter + " 0\n" + src;
}

#if defined(__i386__)
// The rows that give the two their ground-shadow types.
std::string shadow_rows() {
  char rows[96];
  snprintf(rows, sizeof rows, "actor_shadow %#x %d\nactor_shadow %#x %d\n", G2_WALKER, G2_WALKER_SHADOW, G2_STANDER,
           G2_STANDER_SHADOW);
  return rows;
}

GameDisc game2_actors_disc() {
  GameDisc d = game2_disc_with_sound(1);
  const std::string skeleton = zhr_file(game2_motion_skeleton());
  const std::vector<Game2File> files = {
      {"model\\char\\pc\\walker.pxy", actor_model(G2_WALKER_COLOUR, "WALKER")},
      {"model\\char\\pc\\walker.zhr", skeleton},
      {"motion\\walker.zap", motion_table(true)},
      {"model\\char\\pc\\stander.pxy", actor_model(G2_STANDER_COLOUR, "STANDER")},
      {"model\\char\\pc\\stander.zhr", skeleton},
      {"motion\\stander.zap", motion_table(false)},
  };
  for (ArcFile &f : game2_file_entries(files)) d.archives[0].second.push_back(std::move(f));
  bool rows = false;
  for (IsoFile &f : d.extra)
    if (f.path == "ZORVTEST.TBL") f.data += "file_group 0/40 walker\nfile_group 0/41 stander\n" + shadow_rows(), rows = true;
  if (!rows) throw std::runtime_error("game2_actors_disc: the demo disc has no rows file");
  const std::vector<uint8_t> image = sb_assemble(game2_actors_scene_source()).bytes;
  bool placed = false;
  for (ArcFile &f : d.archives[0].second)
    if (f.path == "cf/sc7001.sb") f.data.assign(image.begin(), image.end()), placed = true;
  if (!placed) throw std::runtime_error("game2_actors_disc: the demo disc has no cf/sc7001.sb");
  return d;
}
#endif

}  // namespace zt
