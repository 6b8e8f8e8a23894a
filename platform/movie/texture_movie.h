// Texture movies: short IPU streams that the game holds whole in its memory
// and uploads as textures frame by frame. Each is decoded by an external
// ffmpeg from an in-memory copy; twelve are cached, and one whose frames fit
// is decoded once and kept, so a looping movie costs nothing after its first
// pass. Game thread only.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The RGBA pixels (width x height x 4 bytes, rows top to bottom) of frame
// `index` of the stream `data` of `size` bytes, announced as `frames` frames
// of width x height; an index past the end gives the last frame. Null for
// bad arguments or a stream that cannot be decoded. The pointer stays valid
// until the next call.
const void *pc_ipum_frame(const void *data, s32 size, s32 width, s32 height, s32 frames, s32 index);
}
