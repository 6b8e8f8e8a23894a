#include "game2/effect/image_mapper.h"

#include "platform/console/log.h"

extern "C" {

s32 svImageMapperCurrent = -1;
u32 svImageMapperLoads = 0;

void svForceImageMapper(s32 n) {
  if (n < 0 || n >= SV_IMAGE_LISTS) return;
  PC_STUB("sv", "svForceImageMapper: the image list is recorded, no mapper packet is built");
  svImageMapperCurrent = n;
  ++svImageMapperLoads;
}

}  // extern "C"
