/*
 * Forwards the effects' calls to function pointers held in one record that sef_set_battle_view
 * fills. Each bview_ function tests its own pointer first, so the effects can run before the
 * battle has given its record, and a record may be filled only in part.
 */
#include "game1/effect/battle_view.h"

namespace {
EffectBattleView bv;
}  // namespace

// Copies the whole record: a member left null here switches off the function given earlier.
void sef_set_battle_view(const EffectBattleView &view) { bv = view; }

void bview_cam_set(s32 point, const MCamPointParam *param) {
  if (bv.cam_set) bv.cam_set(point, param);
}
void bview_cam_move(s32 point, MCamPointParam *param) {
  if (bv.cam_move) bv.cam_move(point, param);
}
void bview_cam_stop_move(s32 point) {
  if (bv.cam_stop_move) bv.cam_stop_move(point);
}
s32 bview_cam_is_moving(s32 point) { return bv.cam_is_moving ? bv.cam_is_moving(point) : 0; }
ZglVector *bview_cam_current_coord(ZglVector *out, s32 point) {
  // Unset, the caller's vector comes back unwritten, so it must hold a usable value beforehand.
  return bv.cam_current_coord ? bv.cam_current_coord(out, point) : out;
}
void bview_cam_shake(u32 axes, u32 amplitude_degrees, u32 quarter_frames, s32 hold_frames, u32 decay_frames) {
  if (bv.cam_shake) bv.cam_shake(axes, amplitude_degrees, quarter_frames, hold_frames, decay_frames);
}
s32 bview_movie_play(const char *name) { return bv.movie_play ? bv.movie_play(name) : 0; }
s32 bview_movie_is_playing(void) { return bv.movie_is_playing ? bv.movie_is_playing() : 0; }
void bview_map_disp_on(s32 group) {
  if (bv.map_disp_on) bv.map_disp_on(group);
}
void bview_map_disp_off(s32 group) {
  if (bv.map_disp_off) bv.map_disp_off(group);
}
// Null while unset, unlike the number answers: test it before reading.
ZglVector *bview_map_mul_get(void) { return bv.map_mul_get ? bv.map_mul_get() : nullptr; }
void bview_map_mul_set(const ZglVector *rgba) {
  if (bv.map_mul_set) bv.map_mul_set(rgba);
}
s32 bview_effect_create(MEfParams *params) { return bv.effect_create ? bv.effect_create(params) : 0; }
void bview_objects_first(void) {
  if (bv.objects_first) bv.objects_first();
}
void bview_objects_second(void) {
  if (bv.objects_second) bv.objects_second();
}
void bview_packet_send(sGrGp *gp) {
  if (bv.packet_send) bv.packet_send(gp);
}
s32 bview_steal_result(void) { return bv.steal_result ? bv.steal_result() : 0; }
