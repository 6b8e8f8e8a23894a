/*
 * Three interactive test programs and the small particle step they steer with. Each program sets
 * up studio 0, then loops until the exit chord and closes every frame with dev_frame_end. A
 * particle step is a bracket: ppNextStart applies the carried velocity, the caller shifts the
 * position, and ppNextEnd turns the whole displacement into the next velocity. HairTest walks a
 * replaceable model table, WindTest drives the actors' shared wind settings, and ColliTest hands
 * particle positions to the ball-box check. Callers start the programs through funclist.
 */
#include "game1/devtools/physics_tests.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/anim.h"
#include "game1/actors/jnt.h"
#include "game1/actors/wind.h"
#include "common/engine/exit_chord.h"
#include "game1/engine/camera.h"
#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/field/ball_box.h"
#include "game1/stage/resource.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kTwoPi = 6.2831855f;
// The radius travels in the w of a ball's two points. The step is added per frame while a
// direction is held, on top of the carried velocity.
constexpr f32 kBallRadius = 0.5f, kBallStep = 0.1f;
// "CollisionHit!!" in red after the style reset.
const char kHit[] = "\v\x0c\x80\x01\x01" "CollisionHit!!";

// The model table is game data: the release disc's program holds its rows.
const HairModelRow kHairModels[] = {{0, ""}};
// Only the pointer is swapped by the test hook, so a replacement table must outlive its use. The
// built-in table holds just its end row and counts as zero rows.
const HairModelRow *hair_rows = kHairModels;
// Counts attempts: it goes up before the arena and the actor are known to exist, so a failed build
// counts too.
int hair_loads;

const sPadButtons &pad() { return PadData[0].word1; }
const sPadButtons &pad_dir() { return PadData[0].word2; }
f32 stick(int k) { return (f32)PadData[0].stick_dz[k]; }

sCamera *studio_setup() {
  zglRenderClearFrame();
  zglStudioInit();
  zglStudioChange(0);
  zglStudioMainCameraInit();
  return zglStudioGetCamera2(0);
}

// The eye's own w is ignored and 1 stored, because ppInit and ppSetPos leave a particle's w unset.
void place_camera(sCamera *c, const ZglVector &eye, f32 pitch, f32 yaw) {
  c->position = {eye.x, eye.y, eye.z, 1};
  c->angles = {pitch, yaw, 0, 0};
}

// A particle moved in the horizontal frame of `yaw` by the stick.
void move_in_frame(PointParticle &p, f32 yaw, f32 sx, f32 sy) {
  // At yaw 0 the stick's x moves x and its y moves z. At a quarter turn (yaw pi/2) the sine of
  // -yaw is -1, so x gains sy and z loses sx: the stick stays relative to the view.
  p.position.x += zglCos(-yaw) * sx - zglSin(-yaw) * sy;
  p.position.z += zglSin(-yaw) * sx + zglCos(-yaw) * sy;
}

// Brings an angle into 0 up to, but not including, two pi, one turn per loop step; -0.1 becomes
// about 6.183.
f32 wrap_angle(f32 a) {
  while (a < 0) a += kTwoPi;
  while (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// The table has no stored length, so it must end with a row of id 0.
int hair_count() {
  int n = 0;
  while (hair_rows[n].id) ++n;
  return n;
}

// Restarts the resource and actor systems on the test arena before building, so the caller must
// replace its old actor pointer with the result, even when that is null.
sActor *hair_actor(int row) {
  ++hair_loads;
  const u32 arena = dev_test_arena(DEV_TEST_ARENA_BYTES);
  if (!arena) return nullptr;
  GameResourceInit((s32)arena, (s32)DEV_TEST_ARENA_BYTES);
  ACT_init();
  ACT_resourceInit();
  sActor *a = ACT_create(0, (int)hair_rows[row].id);
  if (!a) return nullptr;
  ACT_initMotion(a);
  ACT_loadMotion(a, (int)hair_rows[row].id, 0);
  ACT_loadResource(a, (int)hair_rows[row].id);
  ACT_allocMatrix(a, -1);
  ACT_setModelWrapper(a);
  a->position = {0, 0, 0, 1};
  a->rotation[0] = a->rotation[1] = a->rotation[2] = 0;
  a->scale = {1, 1, 1, 1};
  JNT_addConsumer(&a->producer, 0, JNT_computeMatrix, nullptr);
  return a;
}

// The motions of an actor's pack: its entry count when it is an FPK pack.
int motion_count(const sActor *a) {
  // Compares only the low 24 bits of the magic. The answer is at least 1 for a null actor, a pack
  // of another kind or a count outside 1 to 4095, so stepping by wrap-around always has a valid
  // last index.
  const FpkPack *f = a ? (const FpkPack *)a->packs[0] : nullptr;
  if (!f || (f->magic & 0xFFFFFF) != FPK_MAGIC) return 1;
  return f->count >= 1 && f->count < 4096 ? (int)f->count : 1;
}

}  // namespace

extern "C" {

void ppInit(PointParticle *p) {
  p->position.x = p->position.y = p->position.z = 0;
  p->previous.x = p->previous.y = p->previous.z = 0;
  p->velocity.x = p->velocity.y = p->velocity.z = 0;
  p->gravity = -0.05f;
  p->damping = 0.8f;
}

// The whole-vector copy takes w along, so a ball's radius reaches `previous` too.
void ppNextStart(PointParticle *p) {
  p->previous = p->position;
  p->position.x += p->velocity.x;
  p->position.y += p->velocity.y;
  p->position.z += p->velocity.z;
}

// Because the displacement already contains the old velocity, motion builds up and dies away. With
// damping 0.8, a steady push of 0.1 a frame gives 0.08, then 0.144, and settles at 0.4. Gravity is
// added after the damping, to y alone.
void ppNextEnd(PointParticle *p) {
  p->velocity.x = (p->position.x - p->previous.x) * p->damping;
  p->velocity.y = (p->position.y - p->previous.y) * p->damping + p->gravity;
  p->velocity.z = (p->position.z - p->previous.z) * p->damping;
}

// Corrects the position and not the velocity; called before ppNextEnd, the clamp also goes into
// the next velocity.
void ppCheckWall(PointParticle *p) {
  if (p->position.y < 0) p->position.y = 0;
}

// Takes effect at the next ppNextStart. Between the two halves of a step it would be lost, since
// ppNextEnd overwrites the velocity.
void ppMove(PointParticle *p, const ZglVector *v) {
  p->velocity.x += v->x;
  p->velocity.y += v->y;
  p->velocity.z += v->z;
}

// Setting both points leaves no displacement behind, so placing a particle does not fling it. The
// velocity is kept as it was.
void ppSetPos(PointParticle *p, f32 x, f32 y, f32 z) {
  p->position.x = p->previous.x = x;
  p->position.y = p->previous.y = y;
  p->position.z = p->previous.z = z;
}

void ColliTest(void) {
  sCamera *cam = studio_setup();
  // A pitch of three quarters of a turn equals minus a quarter: the camera looks straight down
  // from 16 units up.
  place_camera(cam, {0, 16, 0, 1}, 4.712389f, 0);
  // In z, box_a begins at -0.401 and box_b ends at -1.41. The gap of 1.009 just lets the ball of
  // diameter 1 through.
  const ZglVector box_a[2] = {{-2.45f, 0, -0.401f, 0}, {1.7f, 0, 2.2f, 0}};
  const ZglVector box_b[2] = {{-3, 0, -3.2f, 0}, {1.7f, 0, -1.41f, 0}};
  PointParticle ball[2];
  for (PointParticle &b : ball) {
    ppInit(&b);
    ppSetPos(&b, 0, 0, 3);
    b.gravity = 0;
    b.position.w = b.previous.w = kBallRadius;
  }
  // Modes 0 and 2 move ball 0 against the boxes; mode 1 parks it and moves ball 1. CIRCLE goes
  // from 0 to 1, then alternates between 2 and 1.
  int mode = 0;
  bool hit = false;
  // A CIRCLE still down from the menu starts nothing.
  while ((pad().pressed & ZGL_PAD_CIRCLE) && !dev_exit_chord()) dev_frame_end();
  while (!dev_exit_chord()) {
    PointParticle &moved = ball[mode == 1 ? 1 : 0];
    ppNextStart(&moved);
    const u16 held = pad_dir().held;
    if (held & ZGL_PAD_UP) moved.position.z -= kBallStep;
    if (held & ZGL_PAD_DOWN) moved.position.z += kBallStep;
    if (held & ZGL_PAD_LEFT) moved.position.x -= kBallStep;
    if (held & ZGL_PAD_RIGHT) moved.position.x += kBallStep;
    if (mode == 1) {
      // In mode 1 the tested path runs from the parked ball 0 to ball 1, with no output point, so
      // nothing is pushed back.
      const BallBoxRecord a = {{&box_a[0], &box_a[1]}, &ball[0].position, &ball[1].position};
      const BallBoxRecord b = {{&box_b[0], &box_b[1]}, &ball[0].position, &ball[1].position};
      CheckBallBoxCollision(nullptr, &a, 0);
      hit = CheckBallBoxCollision(nullptr, &b, 0) != 0;
    } else {
      if (!(pad().held & ZGL_PAD_CROSS)) {
        ZglVector at;
        const BallBoxRecord a = {{&box_a[0], &box_a[1]}, &moved.previous, &moved.position};
        if (CheckBallBoxCollision(&at, &a, 1))
          moved.position.x = at.x, moved.position.y = at.y, moved.position.z = at.z;
        // The record holds pointers, so this test already sees the position corrected by box_a.
        // Only x, y and z are written back, which keeps the radius in w.
        const BallBoxRecord b = {{&box_b[0], &box_b[1]}, &moved.previous, &moved.position};
        hit = CheckBallBoxCollision(&at, &b, 1) != 0;
        if (hit) moved.position.x = at.x, moved.position.y = at.y, moved.position.z = at.z;
      }
      // Ball 1 shadows ball 0, so it starts from the same place when mode 1 begins.
      ball[1].position = ball[0].position;
      ball[1].previous = ball[0].previous;
    }
    // Runs after the corrections, so the push-back of a box also reduces the carried velocity.
    ppNextEnd(&moved);
    if (pad().pressed & ZGL_PAD_CIRCLE) {
      if (mode != 1) {
        mode = 1;
        ball[1].position = ball[0].position;
      } else {
        mode = 2;
        ball[0].position = ball[1].position;
      }
      ball[0].position.w = ball[1].position.w = kBallRadius;
      ball[0].previous.w = ball[1].previous.w = kBallRadius;
    }
    zglFontDebugPrintf(0, 0, "\vCollisionTest");
    if (hit) zglFontDebugPrintf(0, 8, "%s", kHit);
    dev_frame_end();
  }
}

void HairTest(void) {
  sCamera *cam = studio_setup();
  const int rows = hair_count();
  int row = 0, loaded = -1, motion = 0;
  sActor *a = nullptr;
  if (rows > 0) {
    a = hair_actor(0);
    loaded = 0;
  } else {
    pc_log("hair test: the model table is empty (its rows are the release disc's data)");
  }
  PointParticle eye;
  ppInit(&eye);
  ppSetPos(&eye, 0, 1, 3);
  eye.gravity = 0;
  f32 look = 1, yaw = 0;
  bool paused = false;
  while (!dev_exit_chord()) {
    const sPadButtons &p = pad();
    ppNextStart(&eye);
    if (p.held & ZGL_PAD_R1) eye.position.y += 0.01f;
    if (p.held & ZGL_PAD_R2) eye.position.y -= 0.01f;
    if (p.held & ZGL_PAD_L1) look += 0.02f;
    if (p.held & ZGL_PAD_L2) look -= 0.02f;
    move_in_frame(eye, yaw, stick(ZGL_PAD_LX) * 0.0001f, stick(ZGL_PAD_LY) * 0.0001f);
    ppNextEnd(&eye);
    const ZglVector &e = eye.position;
    // Turns the camera to the vertical axis through the origin, at height `look`. From (0, 1, 3)
    // yaw and pitch are 0; from x = 3, z = 0 the yaw is pi/2.
    yaw = -zglAtan2(-e.x, e.z);
    const f32 pitch = zglAtan2(look - e.y, sqrtf(e.x * e.x + e.z * e.z));
    place_camera(cam, e, pitch, yaw);
    if (p.pressed & ZGL_PAD_START) paused = !paused;
    const int n = motion_count(a);
    if (!paused && rows > 0) {
      if (p.repeat & ZGL_PAD_DOWN) row = row + 1 >= rows ? 0 : row + 1;
      if (p.repeat & ZGL_PAD_UP) row = row - 1 < 0 ? rows - 1 : row - 1;
      // With SQUARE held the row can be stepped without loading; the model is built once the
      // button is up and the row differs from the loaded one.
      if (!(p.held & ZGL_PAD_SQUARE) && row != loaded) {
        a = hair_actor(row);
        loaded = row;
        motion = 0;
      }
      if (p.repeat & ZGL_PAD_RIGHT) motion = motion + 1 >= n ? 0 : motion + 1;
      if (p.repeat & ZGL_PAD_LEFT) motion = motion - 1 < 0 ? n - 1 : motion - 1;
      if (a) {
        a->flags |= ACT_F_HIDDEN;
        ACT_setMotion(a, (u32)motion);
        ACT_updateMotion(a);
      }
    }
    if (a) ACT_modelDraw(a);
    zglFontDebugPrintf(0, 0, "\vHairTest");
    // The precision of 12 stops at the end of the name field, which may be filled without a
    // terminator.
    db_debug_printf(100, 12, "\vmodel:%3d/%.12s", row, rows > 0 ? hair_rows[row].name : "");
    db_debug_printf(92, 20, "\vmotion:%3d/%3d", motion, motion_count(a) - 1);
    if (paused) zglFontDebugPrintf(80, 0, "\v* PUASE *");
    dev_frame_end();
  }
}

void WindTest(void) {
  sCamera *cam = studio_setup();
  const u32 arena = dev_test_arena(DEV_TEST_ARENA_BYTES);
  if (arena) GameResourceInit((s32)arena, (s32)DEV_TEST_ARENA_BYTES);
  ACT_init();
  ACT_resourceInit();
  place_camera(cam, {0, 2, 2, 1}, 0, 0);
  sActor *a = arena ? ACT_create(-1, 2) : nullptr;
  if (a) {
    ACT_initMotion(a);
    ACT_loadMotion(a, 2, 1);
    ACT_loadResource(a, 2);
    a->position = {0, 0, 0, 1};
    a->rotation[0] = 0, a->rotation[1] = 1.5707964f, a->rotation[2] = 0;
    a->scale = {1, 1, 1, 1};
  }
  s32 type = EXM_WIND_POINT;
  PointParticle point, dir, eye;
  ppInit(&point);
  ppSetPos(&point, 0.5f, 1, 0);
  point.gravity = 0;
  // The w of the point's position is the wind power shown as WindPow, not a coordinate.
  point.position.w = 0.1f;
  EXM_SetPointWind(&point.position);
  point.position.w = 1.0f;
  f32 shake = 0.1f;
  ppInit(&dir);
  ppSetPos(&dir, -0.05f, 0, 0);
  dir.gravity = 0;
  EXM_SetShakeTime(0.5f);
  ppInit(&eye);
  ppSetPos(&eye, 0, 1, 3);
  eye.gravity = 0;
  f32 pitch = 0, yaw = 0, pitch_speed = 0, yaw_speed = 0;
  while (!dev_exit_chord()) {
    const sPadButtons &p = pad();
    if (p.pressed & ZGL_PAD_SELECT) type = type == EXM_WIND_POINT ? EXM_WIND_DIRECTIONAL : EXM_WIND_POINT;
    EXM_StepShakeWind();
    const bool pt = type == EXM_WIND_POINT;
    if (p.held & ZGL_PAD_SQUARE) {
      PointParticle &w = pt ? point : dir;
      ppNextStart(&w);
      // The directional wind is a short vector, starting at -0.05 in x, so its steps are far finer
      // than the point's.
      const f32 lift = pt ? 0.05f : 0.001f, k = pt ? 0.00005f : 0.00001f;
      if (p.held & ZGL_PAD_L2) w.position.y -= lift;
      if (p.held & ZGL_PAD_L1) w.position.y += lift;
      move_in_frame(w, yaw, stick(ZGL_PAD_LX) * k, stick(ZGL_PAD_LY) * k);
      ppNextEnd(&w);
    } else {
      if (p.held & ZGL_PAD_R2) pitch_speed -= 0.01f;
      if (p.held & ZGL_PAD_R1) pitch_speed += 0.01f;
      pitch_speed += stick(ZGL_PAD_RY) * 0.0001f;
      yaw_speed -= stick(ZGL_PAD_RX) * 0.0001f;
      yaw = wrap_angle(yaw + yaw_speed);
      pitch = wrap_angle(pitch + pitch_speed);
      yaw_speed *= 0.8f;
      // R3, or L2 and R2 together, levels the view at once; otherwise the pitch speed fades by a
      // fifth each frame.
      if ((p.pressed & ZGL_PAD_R3) || ((p.held & ZGL_PAD_L2) && (p.held & ZGL_PAD_R2)))
        pitch = pitch_speed = 0;
      else
        pitch_speed *= 0.8f;
      const ZglVector &e = eye.position;
      if (p.held & ZGL_PAD_CROSS) {
        yaw = -zglAtan2(-e.x, e.z);
        pitch = zglAtan2(1 - e.y, sqrtf(e.x * e.x + e.z * e.z));
        yaw_speed = pitch_speed = 0;
      }
      ppNextStart(&eye);
      if (p.held & ZGL_PAD_L2) eye.position.y -= 0.01f;
      if (p.held & ZGL_PAD_L1) eye.position.y += 0.01f;
      move_in_frame(eye, yaw, stick(ZGL_PAD_LX) * 0.0001f, stick(ZGL_PAD_LY) * 0.0001f);
      ppNextEnd(&eye);
      // Skipped while SQUARE is held: the camera stands still, and the stick moves the wind in the
      // frame of the last yaw.
      place_camera(cam, eye.position, pitch, yaw);
    }
    if (p.repeat & ZGL_PAD_UP) point.position.w += 0.005f;
    if (p.repeat & ZGL_PAD_DOWN) point.position.w = point.position.w - 0.005f < 0 ? 0 : point.position.w - 0.005f;
    if (p.repeat & ZGL_PAD_RIGHT) shake += 0.005f;
    if (p.repeat & ZGL_PAD_LEFT) shake = shake - 0.005f < 0 ? 0 : shake - 0.005f;
    if (pt)
      EXM_SetPointWind(&point.position);
    else
      EXM_SetDirectionalWind(&dir.position);
    EXM_SetShakePower(shake);
    if (a) {
      ACT_setMotion(a, 0);
      ACT_updateMotion(a);
      ACT_modelDraw(a);
    }
    zglFontDebugPrintf(0, 0, "\vWindTest");
    zglFontDebugPrintf(8, 8, pt ? "\vpoint" : "\vdirectional");
    db_debug_printf(100, 200, "\v\x1b\x18\x1b\x1e\x1b\x1fWindPow:%f", point.position.w);
    db_debug_printf(100, 208, "\v\x1b\x18\x1b\x1d\x1b\x1cRandPow:%f", shake);
    dev_frame_end();
  }
  // The wind settings outlive this function's locals, so they are initialised again on the way
  // out.
  EXM_InitWind();
}

const PhysicsTest funclist[PHYSICS_TESTS] = {HairTest, WindTest, ColliTest};

}  // extern "C"

// The load count restarts with the table, so a test counts its own builds only.
void hair_models_for_tests(const HairModelRow *rows) {
  hair_rows = rows ? rows : kHairModels;
  hair_loads = 0;
}
int hair_loads_for_tests(void) { return hair_loads; }
