// Effect files of the second game: where on the disc they are, how long
// they are, and the chunk chain a loaded one holds.
#pragma once
#include "common/effect/effect_chunk.h"
#include "platform/console/types.h"

constexpr u32 SRS_PATH_BYTES = 260;

extern "C" {
// The effect data folder + `name` into `out` (SRS_PATH_BYTES), "/" as the
// disc reader's "\". An absent name, an unset folder or a path too long
// for the buffer gives "" and 0; else 1.
s32 srsMakeFileName(char *out, const char *name);
// Every "/" of `path` turned into "\".
void srsChangeSeparator(char *path);
// Walks the chunk chain of `bytes` loaded at `data` (logs name `file`); the
// kind it ended at, 0 at its end.
s32 svAnalyzeChunk(const void *data, u32 bytes, const char *file);
}
