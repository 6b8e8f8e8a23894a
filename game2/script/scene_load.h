// A field scene's script: its image cf\scNNNN.sb and language library
// cf\<language>\scNNNN.sbl read into one scene buffer, linked against the
// field's natives and started, after the scene's resource script.
#pragma once
#include "platform/console/types.h"

constexpr u32 MAP_SCENE_SCRIPT_BYTES = 131072;

extern "C" {
extern u8 mapSceneScriptBuffer[MAP_SCENE_SCRIPT_BYTES];
extern char defaultSceneName[];
extern const char mapScenePathFormat[], mapSceneLanguagePathFormat[];

// Apply 1: the scene's resource script first.
void mapSceneScriptLoad(s32 scene, u8 apply);
// The development loaders: a linked image read from the development host
// into a buffer of their own (null when it could not be).
void scriptLoadByNumber(void **out, s32 n);
void scriptReadFile(void **out, const char *name);
void scriptFreeBuffer(void **buffer);
}

// The image the last load started, null when none runs.
const void *map_scene_image();
void map_scene_image_set_for_tests(const void *image);
