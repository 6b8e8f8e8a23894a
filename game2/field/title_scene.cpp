// The title's streamed background: the stream's progress, the cut lists and
// placements, the cuts' actors, camera, lights and fog, frame by frame.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game2/engine/camera.h"
#include "game2/engine/pad.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/title.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_model.h"
#include "platform/console/log.h"

namespace {

constexpr u32 FIRST_SECTOR = 2048;  // the table arrives with it
constexpr u8 PAIR_MODEL = 19, PAIR_TEXTURE = 20;
constexpr s32 FADED_CUT = 7, FADED_PLACE_A = 6, FADED_PLACE_B = 7;
constexpr f32 FADED = 0.8f;
constexpr f32 STICK_TURN = 0.0003f;  // a frame, per stick unit
constexpr s16 SPRITE_FADE_STEP = 4;

// Only the first `cut_count` cuts and the first `place_count` placements are valid. Lights and fog
// have flags instead, because they are used whole or not at all.
TitleCut cuts[TITLE_CUTS];
s32 cut_count = 0;
TitlePlacement places[TITLE_PLACEMENTS];
s32 place_count = 0;
f32 light_angles[TITLE_LIGHTS][2];
f32 light_direction[3];
bool lights_given = false;
f32 fog_colour[3], fog_distances[4];
bool fog_given = false;
bool tables_loaded = false;

void real_actors_reset() { ZorvActorPoolInitDefault(); }

// The actor keeps plain pointers to the model and texture rather than copies, so the memory behind
// them must outlive the actor.
void real_actor_add(const u8 *model, u32 bytes, const u8 *texture, const TitlePlacement *p, f32 fade) {
  PxyModel *m = (PxyModel *)(void *)model;
  // The size is tested first, so `span` is read only once the block is known to hold a whole
  // PxyModel.
  if (bytes < sizeof(PxyModel) || !pxy_model_check(m) || (m->span && m->span > bytes)) {
    PC_LOG_ONCE("title: a background model is no model it can draw: skipped");
    return;
  }
  ZorvActor *a = ZorvActorAlloc();
  if (!a) {
    PC_LOG_ONCE("title: no actor left for the background");
    return;
  }
  a->model = m;
  a->texture = (void *)texture;
  for (int i = 0; i < 3; ++i) {
    a->position[i] = p->position[i];
    a->rotation[i] = p->angles[i];
    a->scale[i] = 1.0f;
  }
  a->position[3] = 1.0f;
  a->scale[3] = 1.0f;
  a->modelHeightOffset = 0;
  a->alpha = fade;
  ZorvActorAllocMatrices(a);
}

// The angles are worked out from the eye to the point looked at, and the stick's turn is added on
// top. The stick therefore swings the view while the eye stays on the record's path.
void real_camera(const f32 eye[3], const f32 look[3], f32 turnX, f32 turnY) {
  sCamera *cam = zglStudioGetCamera2(0);
  if (!cam) return;
  const ZglVector e = {eye[0], eye[1], eye[2], 1.0f}, l = {look[0], look[1], look[2], 1.0f};
  CameraAngles a;
  cameraAnglesBetween(&l, &e, &a);
  cam->shootPlace = e;
  cam->chaseRefPos = cam->chaseIntPos = l;
  cam->shootAngle = ZglVector{a.pitch + turnX, a.yaw + turnY, 0.0f, 0.0f};
  zglCameraMove(cam);
}

void real_actors_step() {
  pxyResetLightToDefault();
  ZorvActorDoit();
  ZorvActorDisp();
}

TitleSceneCalls real_scene_calls() {
  return {real_actors_reset, real_actor_add, [] { titleStartBgm(); }, real_camera, real_actors_step};
}
TitleSceneCalls scene = real_scene_calls();

// Up to `n` numbers of a row's text; how many were read.
s32 row_numbers(const char *text, f32 *out, s32 n) {
  s32 got = 0;
  // Reading stops at the first text that is no number, so a caller compares the count with what it
  // needs: "1.5 2 x" gives 2.
  for (const char *p = text; p && *p && got < n;) {
    char *end = nullptr;
    const f32 v = strtof(p, &end);
    if (end == p) break;
    out[got++] = v;
    p = end;
  }
  return got;
}

bool cut_row(s32 i, TitleCut *out) {
  const char *text = table_row_text("title_cut", i);
  if (!text) return false;
  // The longest list a cut can hold is 28 bytes: 2 to start, 8 models and their 255, then 8 pairs
  // and their 255.
  u8 bytes[64];
  u32 n = 0;
  for (const char *p = text; *p && n < sizeof bytes;) {
    char *end = nullptr;
    // Base 0 also takes hexadecimal with 0x, and reads a leading zero as octal: 010 is 8.
    const long v = strtol(p, &end, 0);
    if (end == p) break;
    // Tested before the cast, which would turn 256 into block 0.
    if (v < 0 || v > 255) {
      pc_log("title: title_cut row %d holds %ld, no byte: the list ends before it", (int)i, v);
      return false;
    }
    bytes[n++] = (u8)v;
    p = end;
  }
  // 256 stands for the block count, so a row is only held to what a byte can name. Whether the
  // streamed file has the block is tested when the cut starts.
  if (!title_cut_parse(bytes, n, 256, out)) {
    pc_log("title: title_cut row %d is no cut list: the list ends before it", (int)i);
    return false;
  }
  return true;
}

// Whether block `i` has arrived whole within the first `bytes` of the file.
bool block_in(const TitleTable &s, u32 i, u32 bytes, bool *bad) {
  const u8 *at = nullptr;
  u32 length = 0;
  *bad = !title_block(s.blocks, i, &at, &length);
  // Counting a bad block as arrived keeps it from holding up the blocks behind it.
  if (*bad) return true;  // skipped, where a cut would use it
  // A block at byte 4096 of 1000 bytes has arrived once 5096 bytes are read.
  return (u32)(at - s.blocks.file) + length <= bytes;
}

void set_fog() {
  if (!fog_given) return;
  nmlModelSetFogCol(fog_colour[0], fog_colour[1], fog_colour[2], 128.0f);
  nmlModelSetFogDist(fog_distances[0], fog_distances[1], fog_distances[2], fog_distances[3]);
}

bool block_at(u32 i, const u8 **at, u32 *length) {
  const TitleTable &s = titleTable;
  if (title_block(s.blocks, i, at, length)) return true;
  PC_LOG_ONCE("title: titlebg2.bin: block %u lies outside the file: skipped", (unsigned)i);
  return false;
}

// The cut's actors, camera and lights; false when it cannot run.
bool start_cut(TitleTable &s) {
  const TitleCut &c = cuts[s.cut];
  const u8 *record = nullptr;
  u32 length = 0;
  f32 eye[3], look[3];
  // Each listed model stands for two blocks, pxy and texture, and the camera record follows them:
  // first block 4 with 2 models puts it at block 8. The camera call at frame 0 only tests the
  // record, and its eye and look go unused. Both tests come before the reset, so a cut that cannot
  // run leaves the earlier actors in place.
  if (!block_at((u32)c.first + 2u * c.modelCount, &record, &length) ||
      !title_camera_at(record, length, 0, eye, look)) {
    PC_LOG_ONCE("title: cut %d has no camera record it can use: skipped", (int)s.cut);
    return false;
  }
  scene.actors_reset();
  // Points into the streamed file, which must stay in memory while the cut runs.
  s.camera = record;
  u16 first = 0, last = 0;
  memcpy(&first, record + 8, 2);
  memcpy(&last, record + 10, 2);
  s.first = first;
  // Above 0, since the camera test has refused a record whose last frame is not after its first.
  s.frameCount = last - first;
  s.frame = 0;
  for (u8 i = 0; i < c.actorCount; ++i) {
    const u8 *model = nullptr, *texture = nullptr;
    u32 bytes = 0, textureBytes = 0;
    const u32 block = title_model_block(c.actorModel[i]);
    if (!block_at(block, &model, &bytes)) continue;
    // A missing texture does not drop the actor; it is added without one.
    if (!block_at(block + 1, &texture, &textureBytes)) texture = nullptr;
    const u8 place = c.actorPlace[i];
    // The parser only holds a placement below the table's size, while fewer rows may have been
    // loaded.
    if (place >= place_count) {
      PC_LOG_ONCE("title: cut %d places an actor on placement %d, which has no row: skipped", (int)s.cut, (int)place);
      continue;
    }
    const bool faded = s.cut == FADED_CUT && (place == FADED_PLACE_A || place == FADED_PLACE_B);
    scene.actor_add(model, bytes, texture, &places[place], faded ? FADED : 1.0f);
  }
  if (lights_given)
    for (s32 i = 0; i < TITLE_LIGHTS; ++i)
      title_light_turn(light_direction, light_angles[i][0], light_angles[i][1], s.lights[i]);
  pc_log("title: background cut %d, frames %d", (int)s.cut, (int)s.frameCount);
  return true;
}

}  // namespace

TitleSceneCalls title_scene_real_calls(void) { return real_scene_calls(); }
void title_scene_calls_for_tests(const TitleSceneCalls *c) { scene = c ? *c : real_scene_calls(); }

u32 title_model_block(u8 model) { return model == TITLE_MODEL_PAIR ? PAIR_MODEL : model; }

// The bytes 4 13 4 6 255 4 0 255 give first block 4, 13 blocks required, models 4 and 6, and one
// actor of model 4 on placement 0. Bytes after the second 255 are not looked at.
bool title_cut_parse(const u8 *bytes, u32 length, u32 blocks, TitleCut *out) {
  TitleCut c = {};
  u32 p = 0;
  if (!bytes || length < 2) return false;
  c.first = bytes[p++];
  c.required = bytes[p++];
  if (c.first >= blocks) return false;
  while (true) {
    if (p >= length) return false;
    const u8 m = bytes[p++];
    if (m == TITLE_LIST_END) break;
    // The + 1 is the model's texture block, which must exist as well.
    if (c.modelCount >= TITLE_CUT_MODELS || title_model_block(m) + 1 >= blocks) return false;
    c.models[c.modelCount++] = m;
  }
  if ((u32)c.first + 2u * c.modelCount >= blocks) return false;  // its camera record
  while (true) {
    if (p >= length) return false;
    // 255 ends the list only where a model is due. As a placement it is refused like any other
    // number past the table.
    const u8 m = bytes[p++];
    if (m == TITLE_LIST_END) break;
    if (p >= length) return false;
    const u8 place = bytes[p++];
    if (c.actorCount >= TITLE_CUT_ACTORS || title_model_block(m) + 1 >= blocks || place >= TITLE_PLACEMENTS)
      return false;
    c.actorModel[c.actorCount] = m;
    c.actorPlace[c.actorCount++] = place;
  }
  *out = c;
  return true;
}

bool title_camera_at(const u8 *record, u32 bytes, s32 frame, f32 eye[3], f32 look[3]) {
  // 64 bytes cover the 16 before the points and the 48 of the twelve floats, so the copies below
  // stay inside the record.
  if (!record || bytes < TITLE_CAMERA_RECORD) return false;
  u16 first = 0, last = 0;
  memcpy(&first, record + 8, 2);
  memcpy(&last, record + 10, 2);
  if (last <= first) return false;
  f32 k[2][6];
  memcpy(k, record + 16, sizeof k);
  const s32 count = last - first;
  // `frame` counts from the cut's start, not from the record's first frame. With first 100 and
  // last 200, frame 25 gives t = 0.25, and an eye going from 0 to 40 stands at 10. Frames outside
  // the range hold the nearer end.
  const f32 t = frame <= 0 ? 0.0f : frame >= count ? 1.0f : (f32)frame / (f32)count;
  for (int i = 0; i < 3; ++i) {
    eye[i] = k[0][i] + (k[1][i] - k[0][i]) * t;
    look[i] = k[0][3 + i] + (k[1][3 + i] - k[0][3 + i]) * t;
  }
  return true;
}

// With ax 0 and ay a quarter turn, (0, 0, 1) becomes (1, 0, 0).
void title_light_turn(const f32 d[3], f32 ax, f32 ay, f32 out[3]) {
  const f32 cx = cosf(ax), sx = sinf(ax), cy = cosf(ay), sy = sinf(ay);
  const f32 y = d[1] * cx - d[2] * sx, z = d[1] * sx + d[2] * cx;
  out[0] = d[0] * cy + z * sy;
  out[1] = y;
  out[2] = -d[0] * sy + z * cy;
}

s32 title_scene_tables_load(void) {
  cut_count = 0;
  // Loading ends at the first bad row instead of passing over it, so a cut's index stays its row
  // number, which the faded cut relies on.
  for (s32 i = 0; i < TITLE_CUTS && cut_row(i, &cuts[cut_count]); ++i) ++cut_count;
  place_count = 0;
  for (s32 i = 0; i < TITLE_PLACEMENTS; ++i) {
    f32 v[6];
    const char *text = table_row_text("title_place", i);
    // Stops here for the same reason: cuts name placements by row number.
    if (!text || row_numbers(text, v, 6) != 6) break;
    places[place_count++] = TitlePlacement{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
  }
  lights_given = true;
  for (s32 i = 0; i < TITLE_LIGHTS && lights_given; ++i) {
    const char *text = table_row_text("title_light", i);
    lights_given = text && row_numbers(text, light_angles[i], 2) == 2;
  }
  // The row after the seven angle pairs holds the one direction they all turn.
  const char *dir = table_row_text("title_light", TITLE_LIGHTS);
  lights_given = lights_given && dir && row_numbers(dir, light_direction, 3) == 3;
  const char *colour = table_row_text("title_fog", 0), *dist = table_row_text("title_fog", 1);
  fog_given = colour && dist && row_numbers(colour, fog_colour, 3) == 3 && row_numbers(dist, fog_distances, 4) == 4;
  if (!cut_count) pc_log("title: no rows of the title's cut lists (title_cut): no background scene");
  // Set even when no rows were found, so the tables are not looked up again each frame.
  tables_loaded = true;
  return cut_count;
}

// Copies the rows, so the caller's arrays need not last. Lights and fog are switched off, and the
// loaded flag keeps titleRunScene from reading the real tables over them.
void title_scene_tables_for_tests(const TitleCut *c, s32 n, const TitlePlacement *p, s32 pn) {
  cut_count = n < TITLE_CUTS ? n : TITLE_CUTS;
  if (cut_count > 0) memcpy(cuts, c, sizeof(TitleCut) * (size_t)cut_count);
  place_count = pn < TITLE_PLACEMENTS ? pn : TITLE_PLACEMENTS;
  if (place_count > 0) memcpy(places, p, sizeof(TitlePlacement) * (size_t)place_count);
  lights_given = fog_given = false;
  tables_loaded = true;
}

extern "C" {

TitleTable titleTable;

void titleTableReadNotify(s32 event, s32 bytes, s32) {
  TitleTable &s = titleTable;
  if (event != 3 && event != 4) return;
  // Progress counts only past the first sector, as the offset table is read from it. The end event
  // passes whatever its byte count.
  if (!s.data || (event == 3 && bytes <= (s32)FIRST_SECTOR)) return;
  if (!s.relocated) {
    // The table's place once: its offsets stay relative, each block found
    // through the checked look-up.
    s.relocated = title_blocks_open((const u8 *)(uintptr_t)s.data, s.size, "titlebg2.bin", &s.blocks) ? 1 : 2;
  }
  if (s.relocated != 1) return;  // no table: nothing arrives
  if (event == 4) {
    // The whole file is in.
    s.blocksRead = TITLE_BLOCKS_NONE;
    // The end starts the scene even for a file with too few blocks to pass the early start below.
    // Only a waiting scene is moved, so one already running is not thrown back to cut 0.
    if (s.state == TITLE_SCENE_WAITING && s.blocks.count > 0) s.state = TITLE_SCENE_READY;
    return;
  }
  // A count past the file's end is cut to its size: 6144 bytes read of a 5000-byte file count as
  // 5000.
  const u32 read = (u32)bytes < s.size ? (u32)bytes : s.size;
  // Blocks count once they lie whole in what was read.
  u32 n = 0;
  bool bad = false;
  // Counts afresh from block 0 and stops at the first incomplete one, so `blocksRead` = n means
  // blocks 0 to n - 1 are in. The cap of 254 keeps 0xFF for the finished file.
  while (n < s.blocks.count && n < TITLE_BLOCKS_NONE - 1u && block_in(s, n, read, &bad)) {
    if (bad) PC_LOG_ONCE("title: titlebg2.bin: block %u lies outside the file: skipped", (unsigned)n);
    ++n;
  }
  s.blocksRead = (u8)n;
  if (s.state == TITLE_SCENE_WAITING && n > (u32)TITLE_BLOCKS_TO_START) s.state = TITLE_SCENE_READY;
}

// One call can pass from ready through the next cut to running, so a cut's first frame is drawn in
// the call that starts it. After a cut's last frame the state goes back to next cut, and the
// following call picks it up.
void titleRunScene(void) {
  TitleTable &s = titleTable;
  TitleState &t = titleState;
  if (!tables_loaded) title_scene_tables_load();
  if (s.state == TITLE_SCENE_READY) {
    s.cut = 0;
    s.state = TITLE_SCENE_NEXT_CUT;
  }
  if (s.state == TITLE_SCENE_NEXT_CUT) {
    // (The count stands at 0xFF once the whole file is in.)
    if (s.cut >= cut_count || s.blocksRead < cuts[s.cut].required) {
      // Past the last cut, or the stream behind the scene: it loops from
      // cut 0 with the music.
      if (s.cut != 0) scene.music_restart();
      s.cut = 0;
      // The state stays at next cut, so each later call tries again. The cut is 0 by then, so the
      // music is not restarted a second time.
      if (!cut_count || s.blocksRead < cuts[0].required) return;
    }
    if (!start_cut(s)) {
      ++s.cut;
      // One cut is tried per call. With 3 cuts that all fail, the third call stops the scene
      // before the wrap to cut 0 could restart the music.
      if (++s.skipped >= cut_count) {
        // No cut it can run: the scene stops (and the music is left alone).
        pc_log("title: titlebg2.bin holds no cut it can show: no background scene");
        s.state = TITLE_SCENE_WAITING;
        // With 2 here, later stream events are ignored and cannot make the scene ready again.
        s.relocated = 2;
      }
      return;
    }
    s.skipped = 0;
    s.state = TITLE_SCENE_RUNNING;
  }
  if (s.state != TITLE_SCENE_RUNNING) return;
  // Falls to exactly 0 and not below: 10, 6, 2, 0.
  if (t.spriteFade > 0) t.spriteFade = (s16)(t.spriteFade > SPRITE_FADE_STEP ? t.spriteFade - SPRITE_FADE_STEP : 0);
  set_fog();
  f32 eye[3], look[3];
  // start_cut has already tested this record's real length, so the minimum size is enough here.
  if (!title_camera_at(s.camera, TITLE_CAMERA_RECORD, s.frame, eye, look)) return;
  // The turn adds up over frames and is kept, but not changed, while the menu is up. The stick's
  // ry turns about x and its rx about y: an ry of 100 adds 0.03 a frame.
  if (t.menuState == TITLE_MENU_HIDDEN) {
    t.turnX += STICK_TURN * (f32)PadData[0].ry;
    t.turnY += STICK_TURN * (f32)PadData[0].rx;
  }
  scene.camera(eye, look, t.turnX, t.turnY);
  scene.actors_step();
  // A record from frame 0 to 100 shows frames 0 to 99, so the camera's exact end point is not
  // drawn.
  if (++s.frame >= s.frameCount) {
    ++s.cut;
    s.state = TITLE_SCENE_NEXT_CUT;
  }
}

}  // extern "C"
