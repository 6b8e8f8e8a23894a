// The effect system's image mapper: which image list the effects draw
// with. Until the mapper's packets are built here, a selection is recorded
// only (the list, and how many selections were made).
#pragma once
#include "platform/console/types.h"

constexpr s32 SV_IMAGE_LISTS = 256;

extern "C" {
// Image list n (below 256) for what is drawn next; larger n do nothing.
void svForceImageMapper(s32 n);
// The list selected last (-1 before any), and the selections made.
extern s32 svImageMapperCurrent;
extern u32 svImageMapperLoads;
}
