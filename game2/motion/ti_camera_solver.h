// Camera animations: an engine camera posed from keyframe curves (eye
// position, rotation, angle of view). An animation is disc data: its curve
// blocks are checked to lie whole in console main memory before they are
// read; one without its six pose curves and lens curve is ignored (logged
// once).
#pragma once
#include "platform/console/types.h"

struct sCamera;

extern "C" {
// cursor = animation + 12: the pose block, then the lens block (radians
// below version 1.1, degrees from 1.1 on).
void tiCameraReadRecord(sCamera *camera, const void *animation, f32 time);
void tiCameraReadPose(sCamera *camera, const u8 **cursor, f32 time);
void tiCameraReadScalar(sCamera *camera, const u8 **cursor, f32 time);
void tiCameraReadAngle(sCamera *camera, const u8 **cursor, f32 time);
// The angle of view in degrees of a focal length (mm) on a film aperture (in).
f32 tiCameraFovDegrees(f32 focal, f32 aperture);
void tiCameraSolverDummy(void);
}

// Forgets the animations refused and told.
void ti_camera_reset_for_tests(void);
