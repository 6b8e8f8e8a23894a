/*
 * Pushes points of the secondary motion by the wind record that the wind pointer currently
 * selects, either the built-in one or a caller's. The setters write into whichever record is
 * selected, so select it before changing values. EXM_StepShakeWind advances the shake phase, while
 * each EXM_GetWindPower call with a wind set advances the shared wave, so the push depends on how
 * many points were evaluated since EXM_ResetWave.
 */
#include "game1/actors/wind.h"

#include <cmath>
#include <cstring>

#include "game1/engine/scalar.h"

extern "C" {
ExmWind _wind;
ExmWind *wind = &_wind;
f32 wave;
f32 waverad;
}

namespace {

constexpr f32 TWO_PI = 6.2831855f;

// Corrects by one turn at most, so 7 becomes about 0.717 but 14 would stay above 2 pi.
f32 wrap_once(f32 a) {
  if (a > TWO_PI) return a - TWO_PI;
  if (a < 0.0f) return a + TWO_PI;
  return a;
}

}  // namespace

extern "C" {

void EXM_InitWind(void) {
  wind = &_wind;
  EXM_ResetWind();
}

void EXM_ResetWind(void) {
  wind->kind = EXM_WIND_NONE;
  wind->vector[0] = wind->vector[1] = wind->vector[2] = 0.0f;
  wind->power = wind->shake_power = wind->shake_speed = wind->shake_phase = 0.0f;
}

// Vector and power survive, so a later set call with null brings the same wind back.
void EXM_StopWind(void) {
  wind->kind = EXM_WIND_NONE;
  wind->shake_phase = 0.0f;
}

void EXM_SetDirectionalWind(const ZglVector *v) {
  if (v) {
    wind->vector[0] = v->x, wind->vector[1] = v->y, wind->vector[2] = v->z;
    wind->power = v->w;
  }
  wind->kind = EXM_WIND_DIRECTIONAL;
}

void EXM_SetPointWind(const ZglVector *v) {
  if (v) {
    wind->vector[0] = v->x, wind->vector[1] = v->y, wind->vector[2] = v->z;
    wind->power = v->w;
  }
  wind->kind = EXM_WIND_POINT;
}

void EXM_SetShakePower(f32 power) { wind->shake_power = power; }

// The limit of one turn per step is what lets wrap_once bring a phase of 0 to 2 pi back into
// range.
void EXM_SetShakeTime(f32 speed) {
  if (speed > TWO_PI) speed = TWO_PI;
  if (speed < -TWO_PI) speed = -TWO_PI;
  wind->shake_speed = speed;
}

void EXM_SetShakeWind(f32 phase) { wind->shake_phase = phase; }

void EXM_SetWindPara(const ExmWind *record) {
  if (record) memcpy(wind, record, sizeof *wind);
}

ExmWind *EXM_GetWindPara(ExmWind *record) {
  if (record) memcpy(record, wind, sizeof *wind);
  return record;
}

// Keeps the pointer, so the record must stay alive until another is selected.
void EXM_SetWindStruct(ExmWind *record) {
  if (record) wind = record;
}

void EXM_ClearWindStruct(void) { wind = &_wind; }

void EXM_StepShakeWind(void) {
  wind->shake_phase = wrap_once(wind->shake_phase + wind->shake_speed);
  waverad = wrap_once(waverad + 0.5f);
}

void EXM_ResetWave(void) { wave = 0.0f; }
f32 EXM_GetWaveRad(void) { return waverad; }
f32 EXM_GetShakeRad(void) { return wind->shake_phase; }

ZglVector *EXM_GetWindPower(ZglVector *out, const JntWork *e, const ZglVector *p) {
  const ExmWind &w = *wind;
  if (w.kind != EXM_WIND_DIRECTIONAL && w.kind != EXM_WIND_POINT) {
    out->x = p->x;
    return out;
  }
  wave += 1.3f;
  const f32 s = zglSin(w.shake_phase - wave) * wave;
  // The gust swings around the plain power: power 2, shake power 0.1 and s 3 give 2.6. The swing
  // of s widens as wave grows.
  const f32 g = (s * w.shake_power + 1.0f) * w.power;
  const ZglMatrix &m = e->world;
  // Cosine and sine of the facing; the matrix is treated as a y turn plus a translation.
  const f32 cs = m.m[0][0], sn = m.m[2][0];
  ZglVector push;
  if (w.kind == EXM_WIND_DIRECTIONAL) {
    push = {w.vector[0] * g, w.vector[1] * g, w.vector[2] * g, 0.0f};
  } else {
    const ZglVector q = {cs * p->x + sn * p->z + m.m[3][0], p->y + m.m[3][1], cs * p->z - sn * p->x + m.m[3][2], 0.0f};
    ZglVector d = {q.x - w.vector[0], q.y - w.vector[1], q.z - w.vector[2], 0.0f};
    const f32 len = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
    // At the source itself there is no direction to blow in.
    const f32 k = len > 0.0f ? g / len : 0.0f;
    // The push has size g at any distance from the source, with no falloff.
    push = {d.x * k, d.y * k, d.z * k, 0.0f};
  }
  // Into model space. The turn by the actor's own y rotation is made on a
  // translation matrix whose rotation acts before its translation, so it
  // leaves the offset as it is: the push is turned once, by the facing.
  const f32 dx = cs * push.x - sn * push.z, dz = sn * push.x + cs * push.z;
  const f32 y = p->y + push.y;
  out->x = p->x + dx;
  out->z = p->z + dz;
  out->y = y;
  return out;
}

}  // extern "C"
