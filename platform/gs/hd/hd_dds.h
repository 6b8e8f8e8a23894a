// DDS files of HD packs: the header read as outside input, the kept mipmap
// levels read, uncompressed pixels turned into R, G, B, A bytes.
#pragma once
#include "platform/console/types.h"

// OpenGL internal formats of the loaded pictures.
enum : u32 {
  HD_GL_RGBA8 = 0x8058,
  HD_GL_BC1 = 0x83F1,  // COMPRESSED_RGBA_S3TC_DXT1
  HD_GL_BC2 = 0x83F2,  // COMPRESSED_RGBA_S3TC_DXT3
  HD_GL_BC3 = 0x83F3,  // COMPRESSED_RGBA_S3TC_DXT5
  HD_GL_BC4 = 0x8DBB,  // COMPRESSED_RED_RGTC1
  HD_GL_BC5 = 0x8DBD,  // COMPRESSED_RG_RGTC2
  HD_GL_BC7 = 0x8E8C,  // COMPRESSED_RGBA_BPTC_UNORM
};

constexpr int HD_DDS_SIDE_MAX = 16384;

struct HdImage {
  u8 *data;         // malloc'd levels, level 0 first
  u32 gl_format;
  u32 block_bytes;  // per 4 x 4 block; 0 for RGBA8
  int levels;
  int width, height;
  u64 bytes;        // of all kept levels as held in data
};

// Bytes of level i of a w x h picture in the format.
u64 hd_level_bytes(const HdImage &img, int level);
// Reads a DDS file; false (and nothing allocated) for a file that is not
// one this loader takes, or whose pixels found no memory (*no_memory set).
bool hd_dds_load(const char *path, HdImage *out, bool *no_memory = nullptr);
