/*
 * Runs two kinds of map unit: elevators that carry a model part towards a target height, and
 * picture screens that show a still sheet or a movie while signalled. Each has an update function
 * that steps a small state machine held in the unit. An elevator's update ends by publishing its
 * height to the part's matrix, the game loop state and a script variable. A screen's update loads
 * its resource on the first call, installs the draw function when the signal comes, advances
 * frames and then checks the movie work; the draw function only reads what the update left.
 */
#include "game1/field/elevator.h"

#include <cmath>
#include <cstring>

#include "common/screen/gs_reg.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/movie.h"
#include "game1/field/map.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

static_assert(sizeof(sMovieInfo) <= sizeof(sPictureMovieWork::info));

namespace {

using namespace zgs;

enum : u8 { NEW = 0, AT_REST = 1, MOVING = 2 };
enum : u8 { LOAD = 0, HIDDEN = 1, APPEARING = 2, SHOWN = 3, DISAPPEARING = 4 };
// The selector's range picks the kind of file and the remainder its number: 10012 is sheet 12,
// 20003 is movie 3. Values outside both ranges load nothing.
constexpr s32 SHEET_BASE = 10000, MOVIE_BASE = 20000, SELECTOR_END = 30000;
constexpr s32 TYPE_SMALL_MOVIE = 10, TYPE_TEXTURE = 11;
constexpr u16 DEFAULT_W = 128, DEFAULT_H = 112;
constexpr s16 APPEAR_FRAMES = 14, HIDE_FRAMES = 15;

ZglMatrix *part_matrix(u8 part) {
  const sMapResource *m = (const sMapResource *)GameLoopState.mapResource;
  if (!m || !m->model || part >= m->model->nodes) return nullptr;
  return lex_matrices(m->model) + part;
}

// Every destination is optional, so an elevator without a part or a script variable still runs.
void write_out(UnitElevator &e) {
  if (e.part_matrix) e.part_matrix->m[3][1] = e.height;
  if (e.slot < ELEVATOR_SLOTS) GameLoopState.elevatorHeight[e.slot] = e.height;
  if (e.script_height) *e.script_height = e.height;
}

// Frames per row and rows of a sheet; sizes of 0 or past the screen take the defaults.
void frame_size(UnitPictureScreen &p, u16 w, u16 h) {
  // The bounds also keep per_row and rows at 1 or more. The default 128 x 112 gives 4 per row and
  // 4 rows, so 16 frames.
  if (!w || !h || w > 512 || h > 448) w = DEFAULT_W, h = DEFAULT_H;
  p.frame_w = w;
  p.frame_h = h;
  p.per_row = (u16)(512 / w);
  p.rows = (u16)(448 / h);
}

// Both casts read the same pointer, so the movie info must sit at the very start of the work
// block.
sMovieInfo *movie_of(UnitPictureScreen &p) { return (sMovieInfo *)p.work; }
sPictureMovieWork *work_of(UnitPictureScreen &p) { return (sPictureMovieWork *)p.work; }

// The selector is consumed here: it comes in as a file choice and is overwritten with the resource
// slot, or -1. check_movie_work relies on the slot, so this must run just once per unit.
void load_picture(sMapUnit *u) {
  UnitPictureScreen &p = unit_picture(u);
  const s32 sel = p.selector;
  p.type = PICTURE_NONE;
  void *block = nullptr;
  if (sel >= SHEET_BASE && sel < MOVIE_BASE) {
    pc_log("fm%04d \xa4\xf2\xc6\xc9\xa4\xdf\xb9\xfe\xa4\xdf\xa4\xde\xa4\xb9", sel - SHEET_BASE);
    block = RES_loadFile(-1, TYPE_TEXTURE, (u32)(sel - SHEET_BASE), nullptr);
  } else if (sel >= MOVIE_BASE && sel < SELECTOR_END) {
    pc_log("mvs%04d \xa4\xf2\xc6\xc9\xa4\xdf\xb9\xfe\xa4\xdf\xa4\xde\xa4\xb9", sel - MOVIE_BASE);
    block = RES_loadFile(-1, TYPE_SMALL_MOVIE, (u32)(sel - MOVIE_BASE), nullptr);
  }
  const s32 slot = block ? GameResourceGetIndex((u32)(uintptr_t)block) : -1;
  p.selector = slot;
  p.frame = p.hold_counter = 0;
  // The size of hold is the number of ticks per frame; its sign is kept for advance, where
  // negative means loop.
  p.hold_length = (u8)(p.hold < 0 ? -p.hold : p.hold);
  u->flags |= UNIT_F_HIDDEN;
  u->draw = nullptr;
  if (!block || slot < 0) return;
  const u8 *b = (const u8 *)block;
  // The data's leading tag, not the selector's range, decides how the block is treated.
  if (!memcmp(b, "ZTX", 4)) {
    frame_size(p, p.frame_w, p.frame_h);
    p.type = PICTURE_SHEET;
    p.work = block;
  } else if (!memcmp(b, "ipum", 4)) {
    p.work = movie_work_setup(block, (s32)GameResource[slot].size);
    if (!p.work) return;
    sMovieInfo *m = movie_of(p);
    frame_size(p, m->width, m->height);
    // Plays skip + 1 frames, so one is decoded even when skip is 0. From then on skip is reused as
    // the "movie finished" mark, hence the reset.
    for (u32 i = 0; i <= p.skip; ++i) zglMoviePlay(m);
    p.skip = 0;
    p.type = PICTURE_MOVIE;
    p.last_frame = m->frames;
  }
}

// The movie work still the slot's, on the slot's data, with both heads.
void check_movie_work(sMapUnit *u) {
  UnitPictureScreen &p = unit_picture(u);
  if (p.type != PICTURE_MOVIE || p.selector < 0 || p.selector >= GAME_RESOURCE_SLOTS) return;
  sPictureMovieWork *w = work_of(p);
  const GameResourceSlot &slot = GameResource[p.selector];
  const bool ok = w && GameResourceGetIndex((u32)(uintptr_t)w) >= 0 &&
                  ((sMovieInfo *)w->info)->data == (const u8 *)(uintptr_t)slot.address &&
                  !memcmp(w->ztx[0], "ZTX", 3) && !memcmp(w->ztx[1], "ZTX", 3);
  if (ok) return;
  pc_log("movie work broken!");
  void *fresh = movie_work_setup((const void *)(uintptr_t)slot.address, (s32)slot.size);
  pc_log("%08x->%08x", (u32)(uintptr_t)w, (u32)(uintptr_t)fresh);
  p.work = fresh;
  if (!fresh) p.type = PICTURE_NONE;
}

// With a hold of 3 a frame lasts three ticks. At the end a non-negative hold stays on the last
// frame, while a negative one starts a sheet again from 0 and never marks a movie finished.
void advance(UnitPictureScreen &p) {
  if (++p.hold_counter < p.hold_length) return;
  p.hold_counter = 0;
  if (p.type == PICTURE_SHEET) {
    const s32 frames = p.last_frame > 0 ? p.last_frame : (s32)p.per_row * p.rows;
    if (p.frame + 1 < frames)
      ++p.frame;
    else if (p.hold < 0)
      p.frame = 0;
  } else if (p.type == PICTURE_MOVIE && p.work) {
    sMovieInfo *m = movie_of(p);
    if (p.skip) return;  // finished
    if (zglMoviePlay(m) && p.hold >= 0) p.skip = 1;
    // The buffer number selects which of the two texture headers the draw function sends.
    p.frame = m->buffer;
  }
}

}  // namespace

extern "C" {

void gefElevatorTask(sMapUnit *u) {
  if (!u) return;
  UnitElevator &e = u->elevator;
  switch (e.state) {
    case NEW: {
      s32 top = -1;
      // Takes the highest slot in use plus one, so the first elevator gets 0. Units still in NEW
      // are passed over because their slot has not been assigned yet.
      for (const sMapUnit &o : MapUnit)
        if (&o != u && o.id >= 0 && o.think == gefElevatorTask && o.elevator.state != NEW && o.elevator.slot > top)
          top = o.elevator.slot;
      if (top + 1 >= ELEVATOR_SLOTS) {
        pc_log("field: a map has room for %d elevators: unit %d is not one", ELEVATOR_SLOTS, u->index);
        u->think = nullptr;
        return;
      }
      e.slot = (u8)(top + 1);
      e.part_matrix = part_matrix(e.part);
      e.state = AT_REST;
      break;
    }
    case AT_REST:
      if (e.target != e.height) {
        // The step is fixed when the move starts. If the target is changed to a height already
        // passed, the next tick snaps straight to it.
        e.step = e.target < e.height ? -e.speed : e.speed;
        e.state = MOVING;
      }
      break;
    case MOVING:
      e.height += e.step;
      // Clamps the overshoot: from 0 to 10 at speed 4 the heights are 4, 8, 10. A zero step jumps
      // to the target instead of moving forever.
      if ((e.step >= 0 && e.height >= e.target) || (e.step < 0 && e.height <= e.target) || e.step == 0) {
        e.height = e.target;
        e.state = AT_REST;
      }
      break;
    default: break;
  }
  write_out(e);
}

void *movie_work_setup(const void *data, s32 size) {
  sPictureMovieWork *w = (sPictureMovieWork *)GameResourceAlloc((s32)sizeof(sPictureMovieWork));
  if (!w) {
    pc_log("field: no room for a picture screen's movie work: no movie");
    return nullptr;
  }
  sMovieInfo *m = (sMovieInfo *)w->info;
  zglMovieInfoInit(m);
  // The movie reads the caller's data in place, so that block must stay where it is while the work
  // is used.
  m->data = (const u8 *)data;
  m->length = (u32)size;
  if (zglMovieOpen(m, nullptr) != 0) {
    pc_log("field: a picture screen's movie cannot be opened");
  }
  zglMovieMakeZtxHeader(m, w->ztx[0]);
  zglMovieMakeZtxHeader(m, w->ztx[1]);
  return GameResourceRealloc(w, (s32)sizeof *w);
}

// The signal is looked at only in HIDDEN and SHOWN, so a change during a transition waits until
// its counter runs out.
void unit6003_update(sMapUnit *u) {
  if (!u) return;
  UnitPictureScreen &p = unit_picture(u);
  switch (u->state) {
    case LOAD:
      load_picture(u);
      u->state = HIDDEN;
      break;
    case HIDDEN:
      if (u->signal) {
        u->state = APPEARING;
        u->draw = unit6003_draw;
        u->counter = APPEAR_FRAMES;
      }
      break;
    case APPEARING:
      if (u->counter > 0) --u->counter;
      if (!u->counter) u->state = SHOWN;
      break;
    case SHOWN:
      if (!u->signal) {
        u->state = DISAPPEARING;
        u->counter = HIDE_FRAMES;
      }
      break;
    case DISAPPEARING:
      if (u->counter > 0) --u->counter;
      if (!u->counter) {
        u->draw = nullptr;
        u->state = HIDDEN;
      }
      break;
    default: break;
  }
  // Without the signal the picture freezes on its current frame, also while disappearing.
  if (u->signal && u->state != LOAD) advance(p);
  check_movie_work(u);
}

void unit6003_draw(sMapUnit *u) {
  if (!u) return;
  UnitPictureScreen &p = unit_picture(u);
  const ZtxTexture *t = nullptr;
  if (p.type == PICTURE_SHEET)
    t = (const ZtxTexture *)p.work;
  else if (p.type == PICTURE_MOVIE && p.work)
    t = (const ZtxTexture *)work_of(p)->ztx[p.frame & 1];
  if (!t) {
    pc_log("frame_type error(%d)", p.type);
    return;
  }
  nmlModelDirectSendZtx(5, t);
  f32 u0 = 0, v0 = 0, du, dv;
  if (p.type == PICTURE_SHEET && p.per_row) {
    // Frame 5 of a 128 x 112 sheet is column 1, row 1: u0 = 0.25, v0 = 112 / 512 = 0.21875.
    u0 = (f32)(p.frame % p.per_row) * p.frame_w / 512.0f;
    v0 = (f32)(p.frame / p.per_row) * p.frame_h / 512.0f;
    du = p.frame_w / 512.0f;
    dv = p.frame_h / 512.0f;
  } else {
    du = p.frame_w / 256.0f;
    dv = p.frame_h / 256.0f;
  }
  // The four corners: screen pixels, or the unit's quad projected.
  ZglScreenVertex c[4];
  if (p.on_screen) {
    // In on-screen mode these four fields hold integer pixels, so their bits are reread as s32
    // rather than converted.
    const s32 l = *(const s32 *)&p.left, tp = *(const s32 *)&p.top;
    const s32 w = *(const s32 *)&p.width, h = *(const s32 *)&p.height;
    const s32 xs[4] = {l, l + w, l, l + w}, ys[4] = {tp, tp, tp + h, tp + h};
    for (int i = 0; i < 4; ++i)
      c[i] = {(2048 - 256 + xs[i]) * 16, (2048 - 224 + ys[i]) * 16, (s32)p.far_depth, 1.0f};
  } else {
    // Here left and top are the quad's centre. The upper edge lies at near_depth and the lower at
    // far_depth, so the quad can lean.
    const f32 xs[2] = {p.left - p.width / 2, p.left + p.width / 2};
    const f32 ys[2] = {p.top + p.height / 2, p.top - p.height / 2};
    const f32 zs[2] = {p.near_depth, p.far_depth};
    for (int i = 0; i < 4; ++i) {
      const ZglVector v{xs[i & 1], ys[i >> 1], zs[i >> 1], 1.0f};
      c[i].q = zglRotTransPers(&c[i], &u->world, &v, 0);
      // The unsigned casts catch negative coordinates too; one corner out of range drops the whole
      // quad.
      if ((u32)c[i].x > 0xFFFF || (u32)c[i].y > 0xFFFF || c[i].z < 0) return;
    }
  }
  const u32 a = (u32)p.alpha & 0xFF;
  alignas(16) u128 q[1 + 4 + 12];
  u32 n = 1;
  q[n++] = ad_tag(2);
  q[n++] = ad(PRIM, PRIM_TRISTRIP | PRIM_TME | PRIM_ABE);
  q[n++] = ad(TEST_1, TEST_DEPTH_GEQUAL);
  q[n++] = u128{gif_tag_lo(4, true, GIF_FLG_PACKED, 3), (u64)GIF_REG_ST | (u64)GIF_REG_RGBAQ << 4 | (u64)GIF_REG_XYZ2 << 8};
  const f32 us[2] = {u0, u0 + du}, vs[2] = {v0, v0 + dv};
  for (int i = 0; i < 4; ++i) {
    const f32 qq = c[i].q > 0 ? c[i].q : 1.0f;
    // The GS divides S and T by Q for each pixel, so both are multiplied by it first to keep the
    // perspective right.
    q[n++] = u128{(u64)pc_f32_bits(us[i & 1] * qq) | (u64)pc_f32_bits(vs[i >> 1] * qq) << 32, pc_f32_bits(qq)};
    q[n++] = u128{128 | (u64)128 << 32, 128 | (u64)a << 32};
    q[n++] = u128{(u64)(c[i].x & 0xFFFF) | (u64)(c[i].y & 0xFFFF) << 32, (u64)(u32)c[i].z};
  }
  // Written last because it needs the count: n is 17 here, and DIRECT covers the 16 quadwords
  // after this one.
  q[0] = u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, n - 1) << 32};
  nmlModelDirectSend(5, q, (s32)n);
}
}
