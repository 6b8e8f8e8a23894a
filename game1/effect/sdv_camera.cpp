// The effects' camera work: one of an effect's camera tables chosen when it
// starts, its eye, target, lens and shake keys stepped once a frame, each
// key setting the battle camera's point at once or moving it to the next.
#include <cstdlib>
#include <cstring>

#include "game1/effect/battle_view.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_point.h"
#include "game1/effect/sef_script.h"

namespace {

// Picks and plays the keyed camera work of an effect. sdvSelectCamera resolves the four channel
// tables and resets their cursors; until it has chosen a table, sdvScheduleCamera does nothing.
// Each step hands the channels to sdvProgressPrm, which acts only when a key fires and leaves the
// battle camera to carry out the move it was given. Target codes are resolved against the request
// in _battleData, so that context must belong to the effect being stepped.
constexpr s32 CAMERA_PAIRS = 4;      // (address, weight) pairs; a fifth address for bosses
constexpr s32 BOSS_OPERAND = 8;
constexpr u32 CHANNELS = 4;          // eye, target, lens, shake
constexpr u32 PARAM_FILLED = 112;    // the bytes a target code describes
constexpr f32 HUNDREDTH = 0.01f;
constexpr f32 DEG_TO_RAD = 0.017453292f;
constexpr f32 FOV_DEFAULT = 40.0f;
constexpr f32 BLEND = 0.5f;
constexpr s32 ACTOR_JOINT = 256, TARGET_JOINT = 512, JOINTS = 16, BETWEEN = 32, BY_REACH = 33, CENTRE = 5;
constexpr s32 BETWEEN_JOINT = 15;

// Camera key words.
enum : s32 { K_TIME = 0, K_MOVE = 1, K_POS = 4, K_CODE = 7, K_MODE_VALUES = 8, K_MODE = 11 };
enum : s32 { K_PERSPECTIVE = 2, K_BANK = 3 };

// The effects that keep the camera where it stands when a key sets it.
bool keeps_camera(s32 eftNo) { return eftNo == 2461 || eftNo == 2465 || (eftNo >= 2000 && eftNo <= 2099); }

// The stepped scheduler's own request comes first; _nowEftNo serves when no scheduler is being
// stepped.
s32 eft_no() { return _nowScheduler ? _nowScheduler->request.eftNo : _nowEftNo; }

s16 key_word(const SdvCameraChannel &c, s32 key, s32 stride, s32 i) { return sdv_word(c.keys, key, stride, i); }

// Eye and target: the point description of key `key`.
MCamPointParam point_of(const SdvCameraChannel &c, s32 key) {
  MCamPointParam p;
  memset(&p, 0, sizeof p);
  s16 pos[3];
  for (s32 i = 0; i < 3; ++i) pos[i] = key_word(c, key, SDV_CAMERA_STRIDE, K_POS + i);
  // This call clears the front of the record, so the offset and ratio are filled in after it.
  sdvSetCameraParam(&p, key_word(c, key, SDV_CAMERA_STRIDE, K_CODE), pos);
  f32 v[3];
  for (s32 i = 0; i < 3; ++i) v[i] = key_word(c, key, SDV_CAMERA_STRIDE, K_MODE_VALUES + i);
  // Mode 1 offsets the point by a vector in hundredths, so 250 gives 2.5. Mode 2 passes distance,
  // pitch and yaw unscaled. Other values leave the point without an offset.
  switch (key_word(c, key, SDV_CAMERA_STRIDE, K_MODE)) {
    case 1:
      p.offsetMode = 1;
      p.offsetXYZ = {v[0] * HUNDREDTH, v[1] * HUNDREDTH, v[2] * HUNDREDTH, 0.0f};
      break;
    case 2:
      p.offsetMode = 2;
      p.distance = v[0];
      p.pitch = v[1];
      p.yaw = v[2];
      break;
    default:
      break;
  }
  p.ratio = BLEND;
  return p;
}

MCamPointParam lens_of(const SdvCameraChannel &c, s32 key) {
  MCamPointParam p;
  memset(&p, 0, sizeof p);
  p.fovDegrees = key_word(c, key, SDV_LENS_STRIDE, K_PERSPECTIVE);
  // The key holds whole degrees while the camera's roll is in radians: 90 becomes about 1.571.
  p.roll = key_word(c, key, SDV_LENS_STRIDE, K_BANK) * DEG_TO_RAD;
  return p;
}

void set_lens(f32 roll, f32 fov) {
  MCamPointParam p;
  memset(&p, 0, sizeof p);
  p.roll = roll;
  bview_cam_set(MCAM_ROLL, &p);
  p.fovDegrees = fov;
  bview_cam_set(MCAM_FOV, &p);
}

// The move bytes of a key: low byte unsigned, high byte signed.
void move_of(MCamPointParam &p, s16 word, s32 dt) {
  // A word of 0x0102 gives ipType 2 and moveKind 1; 0xFF03 gives 3 and -1.
  p.ipType = (u8)(word & 0xFF);
  p.moveKind = (s8)(word >> 8);
  p.frames = (u32)dt;
}

}  // namespace

extern "C" {

const void *sdvSelectCamera(sSdvCamera *camera, const void *script, const void *table) {
  // Drawn before any test, so each call uses up one random number whether or not a table is
  // chosen.
  const s32 r = rand();
  if (!camera) return nullptr;
  camera->script = script;
  camera->selected = nullptr;
  if (!table) return nullptr;
  // A boss table wins outright. If it resolves to null, the weighted pairs are tried as for other
  // battles.
  const void *chosen = sefIsEntryBoss() ? scGetImmAdrImmIdx2(script, table, BOSS_OPERAND) : nullptr;
  for (s32 i = 0, sum = 0; !chosen && i < CAMERA_PAIRS; ++i) {
    sum += scGetImmNumIdx(table, 2 * i + 1);
    // The weights are percentages added up along the way. With 50, 30 and 20 a roll of 65 passes
    // the first sum, 50, and falls under the second, 80, so the second table is taken. Weights
    // that add up to less than 100 leave some rolls without camera work.
    if (r % 100 < sum) chosen = scGetImmAdrImmIdx2(script, table, 2 * i);
  }
  if (!chosen || sef_file_room(script, chosen) < 2 * CHANNELS) return nullptr;
  camera->selected = chosen;
  camera->cleared = 0;
  for (u32 c = 0; c < CHANNELS; ++c) {
    SdvCameraChannel &ch = camera->channel[c];
    ch.key = 0;
    ch.frameCount = 0;
    ch.keys = (const s16 *)scGetImmAdrImmIdx2(script, chosen, (s32)c);
    // A key table outside the script data switches off its own channel only; the others still
    // play.
    if (ch.keys && !sef_file_room(script, ch.keys)) ch.keys = nullptr;
  }
  return chosen;
}

void sdvScheduleCamera(sSdvCamera *camera) {
  if (!camera || !camera->selected || !_sefBattleMode) return;
  sdvProgressPrm(MCAM_EYE, &camera->channel[0], SDV_CAMERA_STRIDE);
  sdvProgressPrm(MCAM_TARGET, &camera->channel[1], SDV_CAMERA_STRIDE);
  // Without lens keys the roll and field of view are put back to 0 and 40 degrees at each step.
  if (camera->channel[2].keys)
    sdvProgressPrm(MCAM_FOV, &camera->channel[2], SDV_LENS_STRIDE);
  else
    set_lens(0.0f, FOV_DEFAULT);
  sdvProgressPrm(SDV_POINT_SHAKE, &camera->channel[3], SDV_SHAKE_STRIDE);
}

void sdvProgressPrm(s32 point, SdvCameraChannel *channel, s32 stride) {
  if (!channel || !channel->keys) return;
  const s32 k = sdvProgressKey(channel->keys, channel, stride);
  if (k < 0 || k == SDV_TIME_END || !channel->keys) return;
  const SdvCameraChannel &c = *channel;
  if (point == SDV_POINT_SHAKE) {
    s16 w[6];
    for (s32 i = 1; i < 6; ++i) w[i] = key_word(c, k, stride, i);
    // A negative first word makes the key a pause without shake.
    if (w[1] >= 0) bview_cam_shake((u32)(u16)w[1], (u32)(u16)w[2], (u32)(u16)w[3], w[4], (u32)(u16)w[5]);
    return;
  }
  const bool lens = point == MCAM_FOV;
  const s32 n = k + 1;
  const s16 tk = key_word(c, k, stride, K_TIME), tn = key_word(c, n, stride, K_TIME);
  const s32 dt = tn - tk;
  // The point is set at once for a hit key, the first key, the last key, or when the next key lies
  // no later. With key times 0, 30 and 1024, key 0 is set and then a 30-frame move to key 1
  // begins. A key in the middle is not set, so its move carries on from where the camera stands.
  if (tk == SDV_TIME_HIT || k == 0 || tn == SDV_TIME_END || dt < 1) {
    if (lens) {
      if (bview_cam_is_moving(MCAM_ROLL)) bview_cam_stop_move(MCAM_ROLL);
      if (bview_cam_is_moving(MCAM_FOV)) bview_cam_stop_move(MCAM_FOV);
      const MCamPointParam p = lens_of(c, k);
      set_lens(p.roll, p.fovDegrees);
    } else {
      if (bview_cam_is_moving(point)) bview_cam_stop_move(point);
      const MCamPointParam p = point_of(c, k);
      bview_cam_set(point, &p);
      // For these effects the point just set is read back as a plain coordinate and set again, so
      // it no longer follows an actor.
      if (keeps_camera(eft_no())) {
        MCamPointParam here;
        memset(&here, 0, sizeof here);
        bview_cam_current_coord(&here.coord, point);
        bview_cam_set(point, &here);
      }
    }
    if (dt < 1) return;
  }
  // End and hit rows hold marker values instead of frame times, so no move can be timed towards
  // them.
  if (tn >= SDV_TIME_END) return;
  const s16 move = key_word(c, k, stride, K_MOVE);
  if (lens) {
    const MCamPointParam from = lens_of(c, k);
    MCamPointParam to = lens_of(c, n);
    move_of(to, move, dt);
    // Roll and field of view move separately, and a value that is equal in both keys starts no
    // move.
    if (to.roll != from.roll) bview_cam_move(MCAM_ROLL, &to);
    if (to.fovDegrees != from.fovDegrees) bview_cam_move(MCAM_FOV, &to);
  } else {
    MCamPointParam to = point_of(c, n);
    move_of(to, move, dt);
    to.fixAtEnd = 1;
    bview_cam_move(point, &to);
  }
  // The move already ends on key n. When only the end row follows, the cursor is moved one row
  // further.
  if (key_word(c, n + 1, stride, K_TIME) == SDV_TIME_END) ++channel->key;
}

// Joint and two-actor codes store actor pointers and ids and ignore `position`. Any other code
// gives a fixed coordinate and leaves mode at 0.
void sdvSetCameraParam(MCamPointParam *param, s32 code, const s16 *position) {
  if (!param) return;
  memset(param, 0, PARAM_FILLED);
  const EffectRequest &r = _battleData.request;
  if (code >= ACTOR_JOINT && code <= ACTOR_JOINT + JOINTS) {
    param->mode = 1;
    param->actor = r.actor;
    param->unitId = r.actorId;
    param->actorPart = code - ACTOR_JOINT;
    return;
  }
  // This range runs to 529, one past the actor's span of joints. The damage code is replaced by
  // the joint sefGetDmgNull names, brought down by 512 like the others.
  if (code >= TARGET_JOINT && code <= TARGET_JOINT + JOINTS + 1) {
    param->mode = 1;
    param->actor = r.target;
    param->unitId = r.targetId;
    param->actorPart = code == SEF_PT_DAMAGE ? sefGetDmgNull() - TARGET_JOINT : code - TARGET_JOINT;
    return;
  }
  // Both codes describe a point from part 15 of the actor and of the target; only the mode
  // differs, 2 or 3.
  if (code == BETWEEN || code == BY_REACH) {
    param->mode = code == BETWEEN ? 2 : 3;
    param->actorA = r.actor;
    param->unitIdA = r.actorId;
    param->partA = BETWEEN_JOINT;
    param->actorB = r.target;
    param->unitIdB = r.targetId;
    param->partB = BETWEEN_JOINT;
    return;
  }
  ZglVector at = {0.0f, 0.0f, 0.0f, 1.0f};
  // For the centre code the position words are an offset from that centre; for the remaining codes
  // they count from the origin.
  if (code == CENTRE) sefGetPosition(&at, nullptr, CENTRE);
  if (position) {
    at.x += position[0] * HUNDREDTH;
    at.y += position[1] * HUNDREDTH;
    at.z += position[2] * HUNDREDTH;
  }
  at.w = 1.0f;
  param->coord = at;
}

}  // extern "C"
