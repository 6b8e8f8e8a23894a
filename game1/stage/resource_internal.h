// Shared by the slot table, the stores, the scene loader and the scene sound
// banks: bounded reads of one file of a load, and the scene archive.
#pragma once

#include "game1/stage/resource.h"
#include "game1/stage/scene_archive.h"

// Bytes from `dest` to the end of the placed slot holding it, stopping at
// a scene archive still in use; 0 outside every slot.
u32 res_room(const void *dest);
// The room of the slot being loaded while a loader runs, else 0.
u32 res_loading_room();
// Scratch space (GameResourceGetFreeAddr) and its room; 0 and 0 when no
// slot is free.
u32 res_scratch(u32 *room);
// One file of a load: the scene archive's next entry while one is in use,
// else the disc file. Never more than `room` bytes written. The size; 0 or
// less when the file is absent; negative, said, when it does not fit.
s32 res_read(const char *path, void *dest, u32 room);
// The disc file only.
s32 res_read_disc(const char *path, void *dest, u32 room);

