#include "game1/engine/cd_stream.h"

extern "C" void zglCdStreamParamInit(sCdStream *stream) {
  stream->buffer_sectors = 64;
  stream->buffer_count = 16;
  stream->handle = -1;
  stream->iop_buffer = nullptr;
  stream->end = 0;
  stream->map = nullptr;
  stream->ring[0].base = nullptr;
}
