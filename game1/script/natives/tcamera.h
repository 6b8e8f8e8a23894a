// The script camera. Least form until it lands.
#pragma once
#include "platform/core/types.h"

struct sCamera;

enum : s32 { TCAMERA_STILL = 16 };

// The first fields of a script camera record: its studio camera and the
// modes of its four channels.
struct tcameraRec {
  u32 class_word;
  s32 camera;
  s32 trans_mode;
  s32 view_mode;
  s32 roll_mode;
  s32 fov_mode;
};

extern "C" {
// Puts the script cameras back to their defaults.
void TCAMERA_init(void);
// The record of studio camera index (0 to 7).
tcameraRec *TCAMERA_get(int index);
// Apply a camera motion pack at a time in seconds: plain and version-2 packs.
void TCAMERA_transMPack(sCamera *camera, const void *pack, f32 time);
void TCAMERA_transMPack2(sCamera *camera, const void *pack, f32 time);
}
