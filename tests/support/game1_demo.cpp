#include "support/game1_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "game1/nml/lex.h"
#include "support/battle_data.h"
#include "support/card_files.h"
#include "support/casino_files.h"
#include "support/class_pack.h"
#include "support/collision_data.h"
#include "support/effect_file.h"
#include "support/enemy_files.h"
#include "support/game1_demo_hud.h"
#include "support/game1_disc.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/robot_files.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "support/text_font.h"
#include "support/theatre_fixture.h"
#include "support/ztx.h"

namespace zt {

void add_script_packs(std::vector<ArcFile> &files) {
  std::vector<PackFile> base;
  for (const PackFile &f : class_files(java_fixture_dir("classes")))
    if (f.dir.rfind("zorv", 0) == 0) base.push_back(f);
  files.push_back({"system.evt", fixture_lang_pack()});
  files.push_back({"base.evt", pdb_pack(base)});
}

void add_scene_class(std::vector<ArcFile> &files, const std::string &name, const std::vector<std::string> &with) {
  std::vector<PackFile> pack;
  for (const PackFile &f : class_files(java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == name + ".class") pack.insert(pack.begin(), f);
    else if (f.dir == "." && std::find(with.begin(), with.end(), f.name.substr(0, f.name.size() - 6)) != with.end())
      pack.push_back(f);
  if (!pack.empty()) files.push_back({"scene/" + name + ".evt", pdb_pack(pack)});
}

void add_event_scene(std::vector<ArcFile> &files, int event, const std::string &name, const std::string &map) {
  add_scene_class(files, name);
  put_files(files, {{"scene/ev" + std::to_string(event) + ".txt",
                     scene_command_file({"reset 0", "player", map, "script " + name})}});
}

GameDisc stage_disc(int event, const std::string &stage) {
  GameDisc disc = game1_disc();
  std::vector<ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  add_event_scene(files, event, stage);
  return disc;
}

GameDisc encounter_disc() {
  GameDisc disc = stage_disc(1007, "EncounterStage");
  for (ArcFile &f : enemy_folder({waiting_enemy_row()})) disc.archives.at(0).second.push_back(f);
  return disc;
}

// ---- The demo disc.

const float DEMO_GUIDE_RGBA[4] = {240, 150, 40, 128}, DEMO_FOE_RGBA[4] = {210, 30, 30, 128},
            DEMO_DOOR_RGBA[4] = {120, 80, 40, 128}, DEMO_CARD_RGBA[4] = {40, 80, 230, 128},
            DEMO_CASINO_RGBA[4] = {235, 200, 30, 128}, DEMO_ROBOT_RGBA[4] = {150, 150, 160, 128};

namespace {

constexpr u32 TRIANGLES = 3, TRIANGLE_STRIP = 4;
constexpr const char *MAP1 = "MC_DEMO01", *MAP2 = "MC_DEMO02";
constexpr int MAP1_NUMBER = 0, MAP2_NUMBER = 36;  // maps with think files (think000, think001)

struct Rgba {
  float c[4];
};
Rgba mix(const float a[4], const float b[4], float t) {
  Rgba r;
  for (int k = 0; k < 4; ++k) r.c[k] = a[k] + (b[k] - a[k]) * t;
  return r;
}
NmlVertex vertex(float x, float y, float z, const float *rgba) {
  return {{x, y, z, 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {0, 0, 1, 0}};
}

// The colours of a map: its ground's two squares and its sky's foot and top.
struct MapLook {
  float ground[2][4];
  float sky_low[4], sky_high[4];
};
const MapLook LOOK1 = {{{70, 150, 60, 128}, {100, 175, 80, 128}}, {150, 190, 235, 128}, {40, 80, 170, 128}};
const MapLook LOOK2 = {{{190, 160, 100, 128}, {160, 130, 85, 128}}, {170, 140, 230, 128}, {60, 40, 140, 128}};

// A part of a model about its own centre (for the renderer's culling).
void bound(LexPartDesc &p, const std::vector<NmlVertex> &v) {
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const NmlVertex &q : v)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], q.pos[k]), hi[k] = std::max(hi[k], q.pos[k]);
  float r2 = 0;
  for (int k = 0; k < 3; ++k) {
    p.centre[k] = (lo[k] + hi[k]) / 2;
    r2 += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
  }
  p.radius = std::sqrt(r2) + 0.01f;
}

struct ModelBuilder {
  LexModelDesc m;
  explicit ModelBuilder(const std::string &name) {
    m.name = name;
    m.nodes = 0;
    m.parts.clear();
  }
  void part(const std::vector<NmlVertex> &v, u32 prim, const std::string &name = "") {
    LexPartDesc p;
    p.name = name.empty() ? "part" + std::to_string(m.parts.size()) : name;
    nml_vu1_drawn_part(p, v, prim);
    bound(p, v);
    m.parts.push_back(p);
  }
  // Panels from o along u and v as a triangle list, each in both windings
  // (so it shows from both sides); one part for all of them.
  struct Panel {
    float o[3], u[3], v[3];
    const float *rgba;
  };
  void panels(const std::vector<Panel> &list, const std::string &name = "") {
    std::vector<NmlVertex> t;
    for (const Panel &p : list) {
      NmlVertex q[4];
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
          q[2 * j + i] = vertex(p.o[0] + i * p.u[0] + j * p.v[0], p.o[1] + i * p.u[1] + j * p.v[1],
                                p.o[2] + i * p.u[2] + j * p.v[2], p.rgba);
      for (const int k : {0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3}) t.push_back(q[k]);
    }
    part(t, TRIANGLES, name);
  }
  // A box standing on y 0 about (x, z): four sides and the top, one part.
  void box(float x, float z, float half_w, float h, float half_d, const float *rgba, const std::string &name = "") {
    static float dark[4];
    dark[0] = rgba[0] * 0.7f, dark[1] = rgba[1] * 0.7f, dark[2] = rgba[2] * 0.7f, dark[3] = rgba[3];
    const float W = 2 * half_w, D = 2 * half_d;
    panels({{{x - half_w, 0, z + half_d}, {W, 0, 0}, {0, h, 0}, rgba},
            {{x - half_w, 0, z - half_d}, {W, 0, 0}, {0, h, 0}, rgba},
            {{x - half_w, 0, z - half_d}, {0, 0, D}, {0, h, 0}, dark},
            {{x + half_w, 0, z - half_d}, {0, 0, D}, {0, h, 0}, dark},
            {{x - half_w, h, z - half_d}, {W, 0, 0}, {0, 0, D}, dark}},
           name);
  }
  void finish(float radius) {
    m.nodes = (s32)m.parts.size();
    m.radius = radius;
    for (size_t i = 0; i < m.parts.size(); ++i) m.parts[i].id = (s32)i;
  }
};

// The stages' camera: fixed, the eye high over the floor's near edge
// looking at its middle (DemoStage sets it); the event scenes follow the
// leader with the field's own camera, whose eye stands among the ground's
// squares: the disc's microprograms leave out what lies behind it.
constexpr float EYE_Z = 10.0f;

// A grid of squares of `cell` from (x0, z0), nx by nz, at height y, one
// strip a row; the two colours alternate along the row and from row to row.
void ground(ModelBuilder &b, float x0, float z0, float cell, int nx, int nz, float y, const MapLook &look) {
  for (int row = 0; row < nz; ++row) {
    std::vector<NmlVertex> v;
    for (int i = 0; i <= nx; ++i)
      for (int k = 0; k < 2; ++k)
        v.push_back(vertex(x0 + cell * i, y, z0 + cell * (row + k), look.ground[(i + row + k) & 1]));
    b.part(v, TRIANGLE_STRIP);
  }
}

// A wall of the backdrop: columns of `step` from `from` along `along`, the
// sky's colour from its foot to its top.
void wall(ModelBuilder &b, const float from[3], const float along[3], int columns, const MapLook &look, float top) {
  const float heights[3] = {-2, top * 0.4f, top};
  for (int band = 0; band < 2; ++band) {
    const Rgba lo = mix(look.sky_low, look.sky_high, band / 2.0f), hi = mix(look.sky_low, look.sky_high, (band + 1) / 2.0f);
    std::vector<NmlVertex> v;
    for (int i = 0; i <= columns; ++i) {
      const float x = from[0] + along[0] * i, z = from[2] + along[2] * i;
      v.push_back(vertex(x, heights[band], z, lo.c));
      v.push_back(vertex(x, heights[band + 1], z, hi.c));
    }
    b.part(v, TRIANGLE_STRIP);
  }
}

// A flat pad on the ground marking a square of half-side `half`.
void pad(ModelBuilder &b, DemoPlace at, float half, const float *rgba) {
  b.panels({{{at.x - half, 0.02f, at.z - half}, {2 * half, 0, 0}, {0, 0, 2 * half}, rgba}});
}

// A map: part 0 carries the map flag, part 1 is the door (first map: a
// unit moves it) or the gate's post, then the pads, the ground and the
// backdrop, all in front of the eye.
LexModelDesc demo_map(const char *name, const MapLook &look, bool first) {
  ModelBuilder b(name);
  constexpr float E = 28, NEAR_Z = EYE_Z - 3;  // the backdrop's half-size; the ground's near edge
  ground(b, -16, -14, 1, 32, 1, 0, look);
  b.m.parts[0].material_flags = LEX_MAT_MAP;  // a map model: its parts are shown and hidden by id
  if (first)
    b.panels({{{-1, 0, 0}, {2, 0, 0}, {0, 2.5f, 0}, DEMO_DOOR_RGBA}}, "door");  // about its unit's place
  else
    b.box(DEMO_GATE_SQUARE.x - 1.2f, DEMO_GATE_SQUARE.z, 0.2f, 2.5f, 1.0f, DEMO_DOOR_RGBA, "gate");
  if (first) {
    pad(b, DEMO_CARD_SQUARE, 0.7f, DEMO_CARD_RGBA);
    pad(b, DEMO_CASINO_SQUARE, 0.7f, DEMO_CASINO_RGBA);
    pad(b, DEMO_ROBOT_SQUARE, 0.7f, DEMO_ROBOT_RGBA);
    // The door's frame: two posts beside the opening.
    b.box(DEMO_DOOR.x - 1.3f, DEMO_DOOR.z, 0.3f, 3.0f, 0.3f, DEMO_DOOR_RGBA);
    b.box(DEMO_DOOR.x + 1.3f, DEMO_DOOR.z, 0.3f, 3.0f, 0.3f, DEMO_DOOR_RGBA);
  } else {
    pad(b, DEMO_GATE_SQUARE, 0.7f, DEMO_DOOR_RGBA);
  }
  // The fine ground about the floor (part 0 is its first row), the coarse
  // ground beyond it to the backdrop.
  ground(b, -16, -13, 1, 32, (int)(NEAR_Z + 13), 0, look);
  ground(b, -E, -E, 4, 14, 4, -0.02f, look);
  ground(b, -E, -14, 4, 3, (int)((NEAR_Z + 14) / 4), -0.02f, look);
  ground(b, 16, -14, 4, 3, (int)((NEAR_Z + 14) / 4), -0.02f, look);
  // The side walls come into view only far off (the view is narrower than
  // the map); high near the eye they would reach behind it.
  const float north[3] = {-E, 0, -E}, west[3] = {-E, 0, -8}, east[3] = {E, 0, -E};
  const float pos_x[3] = {4, 0, 0}, neg_z[3] = {0, 0, -(E - 8) / 5}, pos_z[3] = {0, 0, (E - 8) / 5};
  wall(b, north, pos_x, (int)(2 * E / 4), look, 40);
  wall(b, west, neg_z, 5, look, 16);
  wall(b, east, pos_z, 5, look, 16);
  b.finish(2 * E);
  b.m.parts[0].radius = b.m.radius;
  // The door's node places it; every other part stands where it is drawn.
  for (size_t i = 0; i < b.m.parts.size(); ++i) {
    ZglMatrix t;
    zglMatrixUnit(&t);
    if (first && i == 1) t.m[3][0] = DEMO_DOOR.x, t.m[3][2] = DEMO_DOOR.z;
    b.m.matrices.push_back(t);
  }
  return b.m;
}

// The floor the leader walks, its camera mesh, the entrance and the touch
// squares (locators in order).
std::string demo_collision(const std::vector<DemoPlace> &squares) {
  ColMesh floor;
  floor.attributes = {{{0, 0}}};
  const int cells = (int)(2 * DEMO_FLOOR);
  add_flat(floor, -DEMO_FLOOR, -DEMO_FLOOR, 1, cells, cells, 0.0f);
  // The camera mesh bounds the eye from above and to the sides: high, and
  // wider than the floor, so the follow view keeps its height and place.
  ColMesh camera;
  add_flat(camera, -2 * DEMO_FLOOR, -2 * DEMO_FLOOR, 4, cells, cells, 10.0f);
  CollisionData d;
  d.ground = {floor};
  d.camera = {camera};
  d.groups.resize(8);
  d.groups[1].points = {{{0.0f, 0.0f, 0.0f, 0.0f}}};
  for (const DemoPlace &s : squares) add_locator(d, {s.x, 0.0f, s.z}, LOC_SQUARE_TOUCH, {s.x + 0.5f, 0.0f, s.z});
  d.mesh_groups = {{floor}, {}, {camera}, {floor}, {floor}, {floor}, {floor}};
  return collision_block(d);
}

LexModelDesc box_model(const std::string &name, float half_w, float h, const float *rgba) {
  ModelBuilder b(name);
  b.box(0, 0, half_w, h, half_w, rgba);
  b.finish(h);
  return b.m;
}

// The resident map objects the symbols and boxes take (obj/muobj/...).
std::vector<ArcFile> resident_files() {
  const float chest[4] = {150, 90, 30, 128}, save[4] = {230, 240, 255, 128}, shop[4] = {60, 200, 90, 128};
  std::vector<ArcFile> out;
  const std::string texture = ztx_file({ZtxImageDesc{16, 16, 0, ztx_image_packet(std::vector<u32>(256, 0x80808080u))}});
  for (const auto &r : {std::make_pair("Tre_001", box_model("tre_001", 0.4f, 0.6f, chest)),
                        std::make_pair("Save_P", box_model("save_p", 0.25f, 1.6f, save)),
                        std::make_pair("Shop_P", box_model("shop_p", 0.3f, 1.2f, shop))}) {
    out.push_back({std::string("obj/muobj/") + r.first + ".lex", lex_file(r.second)});
    out.push_back({std::string("obj/muobj/") + r.first + ".ztx", texture});
  }
  return out;
}

// ---- Words and pictures.

// Coverage of `text` centred in a w x h area at `em` pixels.
std::vector<uint8_t> centred(const std::string &text, float em, int w, int h) {
  std::vector<uint8_t> c;
  const int tw = text_width(text, em);
  text_coverage(text, em, (w - tw) / 2, (int)(h - em * 1.2f) / 2, w, h, &c);
  return c;
}

std::string title_rows_texture() {
  constexpr u32 W = 120, H = 18;
  std::vector<u32> texels;
  for (const char *row : DemoTexts::rows) {
    const std::vector<uint8_t> c = centred(row, 15, (int)W, (int)H);
    for (u32 i = 0; i < W * H; ++i) {
      const u32 a = i < c.size() ? c[i] * 128u / 255u : 0;
      texels.push_back(235u | 235u << 8 | 240u << 16 | a << 24);
    }
  }
  std::vector<u32> data = ztx_image_packet(texels);
  // Buffer width 8: the texels lie where the title samples a 512-wide texture.
  return ztx_file({ZtxImageDesc{8u << 16 | W, 3 * H, 0, data}});
}

constexpr int PICTURE_W = 512, PICTURE_H = 448;
std::vector<uint8_t> title_words, title_sub, over_words;

void title_pixel(int x, int y, uint8_t *rgb) {
  // A night-blue gradient, the name above the rows (which start at y 288).
  const int base = 20 + y / 8;
  const size_t i = (size_t)y * PICTURE_W + x;
  const int t = std::max<int>(i < title_words.size() ? title_words[i] : 0, i < title_sub.size() ? title_sub[i] : 0);
  rgb[0] = (uint8_t)(base / 2 + (235 - base / 2) * t / 255);
  rgb[1] = (uint8_t)(base / 2 + (220 - base / 2) * t / 255);
  rgb[2] = (uint8_t)(base + 40 + (150 - base - 40) * t / 255);
}

void over_pixel(int x, int y, uint8_t *rgb) {
  const size_t i = (size_t)y * PICTURE_W + x;
  const int t = i < over_words.size() ? over_words[i] : 0;
  for (int k = 0; k < 3; ++k) rgb[k] = (uint8_t)(GAMEOVER_RGB[k] + (245 - GAMEOVER_RGB[k]) * t / 255);
}

std::string title_picture_words() {
  title_words.assign((size_t)PICTURE_W * PICTURE_H, 0);
  title_sub.assign(title_words.size(), 0);
  text_coverage(DemoTexts::title, 64, (PICTURE_W - text_width(DemoTexts::title, 64)) / 2, 110, PICTURE_W, PICTURE_H,
                &title_words);
  text_coverage(DemoTexts::subtitle, 28, (PICTURE_W - text_width(DemoTexts::subtitle, 28)) / 2, 190, PICTURE_W,
                PICTURE_H, &title_sub);
  return jpeg_picture(PICTURE_W, PICTURE_H, title_pixel, 92);
}

std::string game_over_picture() {
  over_words.assign((size_t)PICTURE_W * PICTURE_H, 0);
  // Above the choice's rows.
  text_coverage(DemoTexts::game_over, 52, (PICTURE_W - text_width(DemoTexts::game_over, 52)) / 2, 70, PICTURE_W,
                PICTURE_H, &over_words);
  return jpeg_picture(PICTURE_W, PICTURE_H, over_pixel, 92);
}

// The menu texture's cells of the numbers and the tag font's letters. The
// digit and sign cells lie where the program's number cells are; the
// letters' cells are the demo's own, given to the program by its stand-in
// rows (tag_cell in ZORVTEST.TBL), capitals 16 texels high, small letters
// 11 as the program draws them.
constexpr int TAG_U = 300, TAG_CAPITALS_V = 0, TAG_SMALL_V = 20;

std::vector<DemoCell> tag_cells() {
  std::vector<DemoCell> out;
  int u = TAG_U;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const int w = std::max(4, text_width(std::string(1, c), 16) + 1);
    out.push_back({std::string(1, c), u, TAG_CAPITALS_V, w, 16, 15, 16});
    u += w;
  }
  u = TAG_U;
  for (char c = 'a'; c <= 'z'; ++c) {
    const int w = std::max(3, text_width(std::string(1, c), 12) + 1);
    out.push_back({std::string(1, c), u, TAG_SMALL_V, w, 11, 9, 12});
    u += w;
  }
  return out;
}

std::vector<DemoCell> demo_label_cells() {
  std::vector<DemoCell> out;
  for (int d = 0; d < 10; ++d) {
    out.push_back({std::to_string(d), 88 + 11 * d, 227, 11, 16, -1, 16});
    out.push_back({std::to_string(d), 88 + 10 * d, 243, 10, 13, -1, 13});
  }
  for (const DemoCell &c : std::vector<DemoCell>{{"/", 199, 227, 8, 16, -1, 16},
                                                 {"/", 200, 243, 7, 13, -1, 13},
                                                 {":", 188, 243, 10, 13, -1, 13},
                                                 {"+", 88, 211, 11, 16, -1, 16},
                                                 {"-", 99, 211, 11, 16, -1, 16},
                                                 {".", 143, 211, 4, 4, -1, 8}})
    out.push_back(c);
  for (const DemoCell &c : tag_cells()) out.push_back(c);
  return out;
}

}  // namespace

void coverage_in_cell(const DemoCell &c, std::vector<uint8_t> *out) {
  constexpr int W = 64, H = 64, TOP = 16;
  std::vector<uint8_t> big;
  text_coverage(c.text, c.size, 4, TOP, W, H, &big);
  int x0 = W, x1 = -1, y0 = H, y1 = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (big[(size_t)y * W + x]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  out->assign((size_t)c.w * c.h, 0);
  if (x1 < 0) return;
  // The baseline: the ink bottom of "x" set the same way.
  std::vector<uint8_t> ref;
  text_coverage("x", c.size, 4, TOP, W, H, &ref);
  int base = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (ref[(size_t)y * W + x]) base = std::max(base, y);
  const int dx = (c.w - (x1 - x0 + 1)) / 2 - x0;
  const int dy = c.baseline < 0 ? (c.h - (y1 - y0 + 1)) / 2 - y0 : c.baseline - base;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sx < W && sy >= 0 && sy < H) (*out)[(size_t)y * c.w + x] = big[(size_t)sy * W + sx];
    }
}

namespace {

// Item box serial 5: three of item 5.
// The field window texture as a release disc holds it: the fixture's
// border and inside cells, clear texels elsewhere, and the cursor images
// the window kit cuts from it in 16 x 16 cells: the menu cursor (row 192,
// eight frames from u 0), the arrows up (row 160, four frames from u 64)
// and down (row 176 from u 0) and the text's wait mark (row 176 from u 64).
std::string window_texture(bool labels) {
  std::vector<u8> texels(MENU_TEX_W * MENU_TEX_H, 0);
  for (const MenuFixtureRegion &r : menu_fixture_regions)
    for (u32 v = r.v0; v < r.v1; ++v)
      for (u32 u = r.u0; u < r.u1; ++u) texels[u + MENU_TEX_W * v] = r.index;
  constexpr u8 CURSOR = 13, ARROW = 14;
  // A triangle in the cell at (u0, v0) pointing right, up or down, `inset`
  // texels in from the cell's sides.
  enum Point { RIGHT, UP, DOWN };
  auto triangle = [&](u32 u0, u32 v0, Point p, int inset, u8 index) {
    for (int y = inset; y < 16 - inset; ++y)
      for (int x = inset; x < 16 - inset; ++x) {
        const int span = 16 - 2 * inset, along = p == RIGHT ? x - inset : p == DOWN ? y - inset : 15 - inset - y,
                  across = p == RIGHT ? y : x;
        if (std::abs(2 * across - 15) <= span - 2 * along) texels[u0 + x + MENU_TEX_W * (v0 + y)] = index;
      }
  };
  for (u32 f = 0; f < 8; ++f) triangle(16 * f, 192, RIGHT, 2 + (f < 4 ? f : 7 - f) / 2, CURSOR);
  for (u32 f = 0; f < 4; ++f) {
    triangle(64 + 16 * f, 160, UP, 3, ARROW);
    triangle(16 * f, 176, DOWN, 3, ARROW);
    triangle(64 + 16 * f, 176, DOWN, 3 + (f & 1), CURSOR);
  }
  std::vector<u32> palette(256);
  for (u32 i = 0; i < 256; ++i) palette[i] = menu_fixture_colour(i);
  palette[0] = 0;  // clear
  palette[CURSOR] = 0x80F0F0F0u, palette[ARROW] = 0x8060E0F0u;
  // The numbers' and labels' cells, read through the palette at 0xFDB00
  // (16 colours: the area holds no second full palette): index k is white
  // at coverage k of 15. Their cells lie apart from the window's, which
  // take the same indexes through the palette at 0xFDE00.
  std::vector<u32> label_palette(16, 0);
  for (u32 k = 1; k < 16; ++k) label_palette[k] = (k * 128 / 15) << 24 | 0xF8F8F8u;
  if (!labels) return ztx_file({menu_tex_indexed(texels), menu_tex_palette(0xFDE00, palette)});
  for (const DemoCell &c : demo_label_cells()) {
    std::vector<uint8_t> cov;
    coverage_in_cell(c, &cov);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint8_t a = cov[(size_t)y * c.w + x];
        if (a >= 17) texels[(u32)(c.u + x) + MENU_TEX_W * (u32)(c.v + y)] = (u8)(a * 15 / 255);
      }
  }
  return ztx_file({menu_tex_indexed(texels), menu_tex_palette(0xFDE00, palette), menu_tex_palette(0xFDB00, label_palette)});
}

std::string item_box_table() {
  std::string t(4808, '\0');
  t[5 * 8 + 1] = 5;
  t[5 * 8 + 2] = 3;
  return t;
}

// The letters' cells for the program's tag font.
std::string tag_cell_rows() {
  std::string rows;
  int i = 0;
  for (const DemoCell &c : tag_cells())
    rows += "tag_cell " + std::to_string(i++) + " " + std::to_string(c.u) + " " + std::to_string(c.v) + " " +
            std::to_string(c.w) + "\n";
  return rows;
}

}  // namespace

std::string demo_table_rows() {
  return "# The demo disc's stand-ins for rows only a release program holds.\n" + battle_model_rows() +
         "map_name " + std::to_string(MAP1_NUMBER) + " " + MAP1 + "\n" +
         "map_name " + std::to_string(MAP2_NUMBER) + " " + MAP2 + "\n" +
         "item 1 Tonic\nitem 5 Herb\nitem " + std::to_string(KELDROSA_MODEL_FOE_ITEM) + " Gem\n" +
         "unit_name 1 Ari\nunit_name 10 Brute\nunit_name " + std::to_string(KELDROSA_MODEL_FOE) + " Blob\n" +
         tag_cell_rows();
}

GameDisc game1_demo_disc() {
  GameDisc disc = game1_disc();
  // Its follow camera stands among the ground's squares and backdrops.
  if (!put_test_microprograms(disc.boot_data, true)) fprintf(stderr, "game1_demo: no disc piece for a test microprogram\n");
  std::vector<ArcFile> &files = disc.archives.at(0).second;
  const std::string font = text_font_file();
  put_files(files, {{"font1.tex", font},
                    {"font0.tex", font},
                    {"oskavi/title_obj.ztx", title_rows_texture()},
                    {"title.jpg", title_picture_words()},
                    {"oskavi/gameov.jpg", game_over_picture()},
                    {"keldrosa/batdat.bin", keldrosa_batdat(true)},
                    {"keldrosa/think/think001.bin", keldrosa_think()},
                    {"quellit/itembox.dat", item_box_table()},
                    {"velkard/cfwin.ztx", window_texture(false)},
                    {"velkard/menu01.ztx", window_texture(true)}});
  std::string shop(368, '\0');
  shop[0] = 1;  // shop 1 sells item 1
  put_files(files, {{"velkard/shop/shopdata.bin", shop}});
  add_script_packs(files);
  // The new game's scene keeps its models, motions and sounds, on the
  // first map under DemoStage.
  put_files(files, {{"scene/ev1000.txt",
                     scene_command_file({"reset 0", "player", std::string("2 loadmap ") + MAP1,
                                         "3 loadact EID_ZOVU_001", "5 loadmot first_walk,3",
                                         "loadse ab_walk,first_env,first_bgm+", "script DemoStage"})}});
  add_scene_class(files, "DemoStage", {"Demo"});
  add_scene_class(files, "DemoStage2", {"Demo"});
  put_files(files, {{"scene/ev1011.txt", scene_command_file({"reset 0", "player", std::string("2 loadmap ") + MAP2,
                                                            "3 loadact EID_ZOVU_001", "script DemoStage2"})}});
  add_event_scene(files, 1012, "DemoCard", std::string("2 loadmap ") + MAP1);
  add_event_scene(files, 1013, "DemoCasino", std::string("2 loadmap ") + MAP1);
  add_event_scene(files, 1014, "DemoRobot", std::string("2 loadmap ") + MAP1);
  for (const auto &m : {std::make_pair(MAP1, demo_map(MAP1, LOOK1, true)), std::make_pair(MAP2, demo_map(MAP2, LOOK2, false))})
    put_files(files, model_files(std::string("map/") + m.first, m.second, ""));
  put_files(files, {{std::string("map/") + MAP1 + ".id",
                     demo_collision({DEMO_DOOR_SQUARE, DEMO_CARD_SQUARE, DEMO_CASINO_SQUARE, DEMO_ROBOT_SQUARE})},
                    {std::string("map/") + MAP2 + ".id", demo_collision({DEMO_GATE_SQUARE})}});
  // The foe and the guide.
  put_files(files, model_files("enemy/zovu/zovu_001", box_model("zovu_001", 0.45f, 1.4f, DEMO_FOE_RGBA)));
  // The guide takes zovu_003 (the second model foe's, a battle the demo
  // does not fight).
  put_files(files, model_files("enemy/zovu/zovu_003", box_model("zovu_003", 0.35f, 1.8f, DEMO_GUIDE_RGBA)));
  put_files(files, resident_files());
  // The leader's face beside his body (the release disc has one for every
  // leader): a plain model with its joints, drawing nothing of its own.
  LexModelDesc face = rigid_model(1);
  face.name = "dummy_face";
  put_files(files, model_files("char/dummy_face", face, plain_joints(2), false));
  // Preset 0 sees, chases and touches; preset 1 waits where it stands.
  EnemyPresetRow chaser;
  chaser.reaction = 1;  // it reacts to the leader: a touch starts its battle
  chaser.wander = 1.0f;
  chaser.view_distance = 3.5f;
  chaser.hearing = 0.0f;
  put_files(files, enemy_folder({chaser, waiting_enemy_row()}));
  // Its battle textured: the models and the arena wear checks.
  put_files(files, battle_model_files(true));
  put_files(files, {arc_packed_file("keldrosa/map/map001.bin", arena_map(keldrosa_camera(), true))});
  // The HUD's pictures readable: the status windows' words and numbers.
  put_files(files, {{"keldrosa/stat/stat.ztx", demo_hud_stat_ztx()}});
  // The party's packs as a release disc holds them, with the face the
  // battle splits out beside the body (a plain model drawing nothing of its
  // own): without one its offset 0 names the pack's header as the face.
  for (ArcFile &f : files) {
    if (f.path.rfind("keldrosa/pc/", 0) != 0 || header_word(f.data, 5)) continue;
    const uint32_t m = header_word(f.data, 2), t = header_word(f.data, 3), j = header_word(f.data, 4);
    if (!m || t <= m || j <= t || j >= f.data.size()) continue;
    LexModelDesc pack_face = rigid_model(1);
    pack_face.name = "pc_face";
    f.data = battle_pack({f.data.substr(m, t - m), f.data.substr(t, j - t), f.data.substr(j), lex_file(pack_face),
                           plain_joints(2)});
  }
  put_files(files, casino_files());
  put_files(files, card_files());
  put_files(files, robot_entry_files());
  disc.extra.push_back({"ZORVTEST.TBL", demo_table_rows()});
  return disc;
}

}  // namespace zt
