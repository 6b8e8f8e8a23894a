/*
 * Edits lights and wind from the pad. load copies the studio light and clear colour into lightCol
 * and lightDir; each updateLight frame changes the selected entry there, and apply writes that
 * entry back to the studio light, ClearEnv or the stage colour. The tables therefore lead while
 * the editor runs, and code that changes the studio light elsewhere has to call initLight2
 * afterwards. updateWind works apart from this, straight on the record it is given. DB_lightWrite
 * saves from the studio light, not from the tables.
 */
#include "game1/devtools/light_edit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/actors/wind.h"
#include "game1/devtools/debug_shapes.h"
#include "game1/engine/camera.h"
#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "game1/engine/math.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

namespace {

constexpr u16 kLightMasks[2] = {0xF7FF, 0xF6FF};
constexpr f32 kColourStep = 0.01f, kStickDead = 40.0f;
constexpr s32 kAmbient = 3, kClear = 4, kStage = 5;
constexpr s32 kColourCursors = 4;  // R, G, B, all
constexpr f32 kFront = 5.0f, kTurn = 0.7853982f;
constexpr f32 kDialRadius = 24.0f;
constexpr s32 kRowStep = 51, kTopRow = 192;
// "風設定", and the wind rows' texts after the style reset.
const char kWindTitle[] = "\xc9\xf7\xc0\xdf\xc4\xea";
const char *const kTypeRows[3] = {"\vOFF", "\vDIRECTIONAL", "\vPOINT"};
const s32 kCursorY[WIND_ROWS] = {32, 44, 56, 80, 92};

PadKeyState keys;

// The stage colour may be raised to 10. The clear colour must end at 1, as apply scales it by 255
// into a byte.
f32 entry_max(s32 i) { return i == kStage ? 10.0f : 1.0f; }
f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }
s32 wrap(s32 v, s32 n) { return v < 0 ? n - 1 : v >= n ? 0 : v; }

void average(s32 i) { lightCol[i][3] = (lightCol[i][0] + lightCol[i][1] + lightCol[i][2]) / 3.0f; }

// A direction's y from its x, z and up sign: 0 off the unit disc.
f32 dir_y(s32 i) {
  const f32 x = lightDir[i][0], z = lightDir[i][2], r = x * x + z * z;
  // Completes a unit vector: x 0 and z 0.78 leave 1 - 0.6084, so y is about 0.626. Testing r first
  // keeps the root's argument from going negative when rounding lifts a point on the rim past 1.
  return r > 1.0f ? 0.0f : lightDir[i][1] * sqrtf(1.0f - r);
}

u8 *clear_bytes() { return (u8 *)&ClearEnv.rgbaq; }

// The stage colour is not read here; its entry keeps the editor's own values and only has its
// average renewed.
void load(bool all_as_first) {
  const sLightSet *set = zglStudioGetLight2();
  for (int k = 0; k < 3; ++k) lightCol[kAmbient][k] = (&set->ambient.x)[k];
  for (int l = 0; l < 3; ++l) {
    const sLightParallel &p = set->parallel[all_as_first ? 0 : l];
    for (int k = 0; k < 3; ++k) lightCol[l][k] = (&p.colour.x)[k];
    lightDir[l][0] = p.direction.x;
    // Only the sign of y is stored, since dir_y can rebuild the size from a unit direction: (0.6,
    // -0.64, 0.48) is kept as 0.6, -1, 0.48 and comes back with y -0.64. A y of 0 counts as up.
    lightDir[l][1] = p.direction.y >= 0 ? 1.0f : -1.0f;
    lightDir[l][2] = p.direction.z;
    lightDir[l][3] = 1.0f;
  }
  const u8 *c = clear_bytes();
  for (int k = 0; k < 3; ++k) lightCol[kClear][k] = (f32)c[k] / 255.0f;
  for (s32 i = 0; i < LIGHT_ENTRIES; ++i) average(i);
}

ZglMatrix at(f32 x, f32 y, f32 sx = 1, f32 sy = 1, f32 turn = 0) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  const f32 c = turn ? zglCos(turn) : 1.0f, s = turn ? zglSin(turn) : 0.0f;
  m.m[0][0] = c * sx, m.m[0][1] = s * sx;
  m.m[1][0] = -s * sy, m.m[1][1] = c * sy;
  m.m[3][0] = x, m.m[3][1] = y;
  return m;
}

void apply(s32 i, const ZglVector &d) {
  sLightSet *set = zglStudioGetLight2();
  const ZglVector c = {lightCol[i][0], lightCol[i][1], lightCol[i][2], 1};
  if (i < 3) {
    ZglVector colour = c;
    // The light's own w is kept, as the tables hold no such value; the 1 in c must not replace it.
    colour.w = set->parallel[i].colour.w;
    zglLightIntensityParallel(set, i, &colour);
    zglLightDirection(set, i, &d);
  } else if (i == kAmbient) {
    ZglVector colour = c;
    colour.w = set->ambient.w;
    zglLightIntensityAmbient(set, &colour);
  } else if (i == kClear) {
    u8 *b = clear_bytes();
    // The fraction is cut off: 0.5 gives 127, which load turns back into 0.498.
    for (int k = 0; k < 3; ++k) b[k] = (u8)(lightCol[i][k] * 255.0f);
  } else {
    for (int k = 0; k < 3; ++k) GameLoopState.mapColor[k] = lightCol[i][k];
  }
}

void panel() {
  const f32 px = (f32)(lightStateOffset + 196);
  const f32 sel = (f32)(kTopRow - kRowStep * lightIndex);
  ZglMatrix m = at(px, sel, 116, 56);
  drawBox2(&m, 6);
  m = at(px, sel + 12 - 12 * (f32)lightColIndex, 6, 6, kTurn);
  drawBox2(&m, 6);
  for (s32 k = 0; k < LIGHT_ENTRIES; ++k) {
    const f32 y = (f32)(kTopRow - kRowStep * k);
    m = at(px - 30, y);
    drawCircle2(&m, kDialRadius, 1);
    if (lightDir[k][3] != 0) {
      // The needle shows x and z only, so it shrinks as the direction nears the vertical; its
      // colour tells up from down.
      const ZglVector v = {lightDir[k][0] * kDialRadius, -lightDir[k][2] * kDialRadius, 0, 1};
      drawVector2(&v, &m, lightDir[k][1] > 0 ? 0 : 2);
    }
    static const f32 dy[4] = {16, 4, -8, -20};
    static const s32 colours[4] = {0, 1, 2, 6};
    for (int b = 0; b < 4; ++b) {
      m = at(px + 6, y + dy[b], 48 * lightCol[k][b], 8);
      drawRect2(&m, colours[b]);
    }
  }
}

bool put_line(s32 fd, const char *line, bool *told) {
  const s32 n = (s32)strlen(line);
  // A partial write counts as failed.
  if (sceWrite(fd, line, n) == n) return true;
  if (!*told) {
    *told = true;
    pc_log("light: writing the light script failed; the file stops there");
  }
  return false;
}

}  // namespace

extern "C" {

f32 lightCol[LIGHT_ENTRIES][4] = {{0.6f, 0.6f, 0.6f, 0.6f}, {0.6f, 0.6f, 0.6f, 0.6f}, {0.6f, 0.6f, 0.6f, 0.6f},
                                  {0.2f, 0.2f, 0.2f, 0.2f}, {0, 0, 0, 0},             {1, 1, 1, 1}};
f32 lightDir[LIGHT_ENTRIES][4] = {{0, 1, 0.78f, 1}, {0.78f, 1, 0, 1}, {-0.615f, -1, -0.615f, 1}, {}, {}, {}};
s32 lightIndex, lightColIndex = 3, lightSpeed = 1, lightStateOffset;
const f32 lightSpeedTbl[4] = {0.005f, 0.01f, 0.02f, 0.03f};
s32 csr_1;

void initLight2(void) { load(false); }
void initLight3(void) { load(true); }

void initLight(void) {
  // Stops at the ambient entry: the clear and stage colours are applied only while updateLight has
  // them selected.
  for (s32 i = 0; i <= kAmbient; ++i) {
    const ZglVector d = {lightDir[i][0], dir_y(i), lightDir[i][2], 0};
    apply(i, d);
  }
}

void updateLight(s32 kind) {
  PAD_getKey(&keys, 0, kLightMasks[kind == 1 ? 1 : 0]);
  const u16 held = keys.held, pressed = keys.pressed;
  s32 &i = lightIndex;
  // Holding Circle turns the pad to panel side and stick speed, and Square alone suspends editing;
  // the entry is still applied and drawn below.
  if (held & (ZGL_PAD_CIRCLE | ZGL_PAD_SQUARE)) {
    if (held & ZGL_PAD_CIRCLE) {
      if (pressed & ZGL_PAD_R1) lightStateOffset = lightStateOffset ? 0 : LIGHT_PANEL_SHIFT;
      if (pressed & ZGL_PAD_DOWN) --lightSpeed;
      if (pressed & ZGL_PAD_UP) ++lightSpeed;
      // Wraps both ways over the speed table: 4 becomes 0 and -1 becomes 3.
      lightSpeed &= 3;
    }
  } else {
    if (pressed & ZGL_PAD_R2) i = wrap(i + 1, LIGHT_ENTRIES), lightColIndex = 3;
    if (pressed & ZGL_PAD_R1) i = wrap(i - 1, LIGHT_ENTRIES), lightColIndex = 3;
    if (pressed & ZGL_PAD_UP) lightColIndex = wrap(lightColIndex - 1, kColourCursors);
    if (pressed & ZGL_PAD_DOWN) lightColIndex = wrap(lightColIndex + 1, kColourCursors);
    const f32 step = (held & ZGL_PAD_RIGHT ? kColourStep : 0.0f) - (held & ZGL_PAD_LEFT ? kColourStep : 0.0f);
    // On the fourth cursor row all three channels move together, each clamped on its own, so their
    // differences can shrink at a limit.
    if (step != 0)
      for (int k = 0; k < 3; ++k)
        if (lightColIndex == 3 || lightColIndex == k) lightCol[i][k] = clampf(lightCol[i][k] + step, 0, entry_max(i));
    average(i);
    if (pressed & ZGL_PAD_L3) lightDir[i][1] = -lightDir[i][1];
    // The second stick pair moves the direction (the key record's sticks
    // read 0).
    const f32 sx = keys.stick[2], sy = keys.stick[3], len = sqrtf(sx * sx + sy * sy);
    // The dead zone also keeps len away from 0 for the division below.
    if (len > kStickDead && lightDir[i][3] != 0) {
      // Dividing by len makes the step depend on the chosen speed alone, not on how far the stick
      // is pushed.
      const f32 s = lightSpeedTbl[lightSpeed & 3] / len;
      lightDir[i][0] += sx * s;
      lightDir[i][2] += sy * s;
      if (lightDir[i][0] * lightDir[i][0] + lightDir[i][2] * lightDir[i][2] > 1.0f) {
        // A point outside the unit disc is brought back to its rim at the same angle: (0.9, 0.9)
        // becomes about (0.707, 0.707).
        const f32 a = zglAtan2(lightDir[i][0], lightDir[i][2]);
        lightDir[i][0] = zglSin(a);
        lightDir[i][2] = zglCos(a);
      }
    }
  }
  const ZglVector d = {lightDir[i][0], dir_y(i), lightDir[i][2], 0};
  if (lightDir[i][3] != 0) {
    if (const sCamera *c = zglStudioGetActiveCamera()) {
      // From a point in front of the eye, along the camera's view axis.
      ZglMatrix m;
      zglMatrixUnit(&m);
      for (int k = 0; k < 3; ++k) m.m[3][k] = (&c->position.x)[k] + kFront * c->camera_matrix.m[2][k];
      drawVector4(&d, &m, 0);
    }
  }
  apply(i, d);
  const s32 x0 = lightStateOffset / 2 + 192;
  db_debug_printf(x0, 160, "SPD: %d", lightSpeed + 1);
  db_debug_printf(x0, 170, "R: %4.3f\nG: %4.3f\nB: %4.3f", lightCol[i][0], lightCol[i][1], lightCol[i][2]);
  db_debug_printf(x0, 198, "X:%6.3f\nY:%6.3f\nZ:%6.3f", d.x, d.y, d.z);
  db_debug_printf(lightStateOffset / 2 + 200, 88, "AMB");
  db_debug_printf(lightStateOffset / 2 + 204, 114, "BG");
  db_debug_printf(lightStateOffset / 2 + 200, 140, "MAP");
  panel();
}

void updateWind(ExmWind *w) {
  if (!w) return;
  const sPadData &pad = PadData[1];
  const sPadButtons &b1 = pad.word1;
  if (b1.repeat & ZGL_PAD_UP) csr_1 = wrap(csr_1 - 1, WIND_ROWS);
  if (b1.repeat & ZGL_PAD_DOWN) csr_1 = wrap(csr_1 + 1, WIND_ROWS);
  const f32 a = b1.held & ZGL_PAD_SQUARE ? 0.001f : 0.01f;
  // The first three rows double as the kind's values, so the row number is stored as it is.
  if ((b1.pressed & ZGL_PAD_CIRCLE) && csr_1 <= 2) w->kind = (u8)csr_1;
  const f32 lr = (b1.held & ZGL_PAD_RIGHT ? a : 0.0f) - (b1.held & ZGL_PAD_LEFT ? a : 0.0f);
  if (csr_1 == 3) w->shake_power += lr;
  if (csr_1 == 4) w->shake_speed = clampf(w->shake_speed + lr, -WIND_SHAKE_SPEED_MAX, WIND_SHAKE_SPEED_MAX);
  f32 b = a * 0.1f;
  if (b1.held & ZGL_PAD_L1) w->power += b;
  if (b1.held & ZGL_PAD_L2) w->power -= b;
  // Outside the directional kind the vector moves ten times faster: without Square, Y changes by
  // 0.05 a frame instead of 0.005.
  if (w->kind != EXM_WIND_DIRECTIONAL) b = a;
  if (b1.held & ZGL_PAD_R1) w->vector[1] += 5 * b;
  if (b1.held & ZGL_PAD_R2) w->vector[1] -= 5 * b;
  if (const sCamera *c = zglStudioGetActiveCamera()) {
    const f32 yaw = c->angles.y;
    const f32 h = pad.stick_dz[ZGL_PAD_LX] * b * 0.1f, l = pad.stick_dz[ZGL_PAD_LY] * b * 0.1f;
    // Turns the stick's push by the camera's yaw; at yaw 0 the stick's x goes to X and its y to Z.
    w->vector[0] += zglCos(yaw) * h - zglSin(yaw) * l;
    w->vector[2] += zglCos(yaw) * l + zglSin(yaw) * h;
  }
  if (b1.pressed & ZGL_PAD_TRIANGLE) {
    const u8 kind = w->kind;
    ExmWind *live = wind;
    // EXM_ResetWind takes no record, so w stands in for the global wind during the call and the
    // live pointer returns afterwards. The kind is saved around it so that the chosen type
    // survives the reset.
    wind = w;
    EXM_ResetWind();
    wind = live;
    w->kind = kind;
    if (kind == EXM_WIND_DIRECTIONAL) w->power = 1.0f;
  }
  zglFontDebugPrintf(0, 0, "%s", kWindTitle);
  zglFontDebugPrintf(150, 20, "\vTYPE");
  for (int r = 0; r < 3; ++r) {
    if (r == w->kind)
      db_debug_printf(162, 32 + 12 * r, "\x0c\x80\x01\x01%s", kTypeRows[r]);
    else
      zglFontDebugPrintf(162, 32 + 12 * r, "%s", kTypeRows[r]);
  }
  zglFontDebugPrintf(150, 68, "\vSHAKE");
  db_debug_printf(162, 80, "\vPOW:%+2.3f", w->shake_power);
  db_debug_printf(162, 92, "\vSPD:%+2.3f", w->shake_speed);
  zglFontDebugPrintf(170, 104, "\vVECTOR");
  db_debug_printf(182, 112, "\vX: %4.4f", w->vector[0]);
  db_debug_printf(182, 120, "\vY: %4.4f", w->vector[1]);
  db_debug_printf(182, 128, "\vZ: %4.4f", w->vector[2]);
  db_debug_printf(182, 136, "\vW: %4.4f", w->power);
  zglFontDebugPrintf(150, kCursorY[wrap(csr_1, WIND_ROWS)], "\v>");
}

s32 DB_lightWrite(s32 fd) {
  const sLightSet *set = zglStudioGetLight2();
  char line[128];
  bool told = false;
  // After padding, 0.6 is written as 0.600f: the point makes JS_findObject take it as a float, and
  // the conversion stops at the f. Finer steps than three decimals are lost in the file.
  snprintf(line, sizeof line, "light.setColor(%2d, %7.3ff, %7.3ff, %7.3ff);\n", 0, set->ambient.x, set->ambient.y,
           set->ambient.z);
  if (!put_line(fd, line, &told)) return -1;
  for (int n = 1; n <= 3; ++n) {
    const sLightParallel &p = set->parallel[n - 1];
    snprintf(line, sizeof line, "light.setColor(%2d, %7.3ff, %7.3ff, %7.3ff);\n", n, p.colour.x, p.colour.y,
             p.colour.z);
    if (!put_line(fd, line, &told)) return -1;
    snprintf(line, sizeof line, "light.setDirection2(%2d, %7.3ff, %7.3ff, %7.3ff);\n", n, p.direction.x,
             p.direction.y, p.direction.z);
    if (!put_line(fd, line, &told)) return -1;
  }
  const f32 *s = GameLoopState.mapColor;
  snprintf(line, sizeof line, "Stage.setColor(%1.3ff, %1.3ff, %1.3ff);\n", s[0], s[1], s[2]);
  return put_line(fd, line, &told) ? 0 : -1;
}

}  // extern "C"
