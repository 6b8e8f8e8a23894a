// The cells of the menu texture, group by group. They match the layout of
// the menu texture pack on the disc; the ones known here are the window
// frame, the digits and signs, the tag-font heights and the thumbnail. Every
// other cell is zero, and a zero cell draws nothing.
#include <cstdio>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game1/menu/print.h"
#include "platform/console/log.h"

extern "C" {
sUvCell cur_uv[4], others_uv[25], pad_uv[8], icom_uv[47], face_puti_uv[10], pad2_uv[22], face_vave_uv[14], name_uv[1],
    others2_uv[3], face00_uv[2], face01_uv[2], face02_uv[2], face03_uv[2], face04_uv[2], ether_uv[5], seg_uv[24],
    oxa_uv[12], btl_msg_uv[23], btl_msg_uv2[8], btl_msg_uv3[6], oxa2_uv[4], oxa3_uv[4];

sUvCell win_uv[12] = {
    {141, 141, 3, 3},  // top-left
    {0, 141, 128, 3},  // top
    {144, 141, 3, 3},  // top-right
    {141, 0, 3, 128},  // left
    {144, 0, 3, 128},  // right
    {141, 144, 3, 3},  // bottom-left
    {0, 144, 128, 3},  // bottom
    {144, 144, 3, 3},  // bottom-right
    {0, 0, 128, 128},  // background
};

sUvCell num_uv[10] = {
    {88, 227, 11, 16},   // big digits 0-9 side by side
    {88, 243, 10, 13},   // small digits 0-9 side by side
    {199, 227, 8, 16},   // "/" big
    {200, 243, 7, 13},   // "/" small
    {188, 243, 10, 13},  // ":"
    {88, 211, 11, 16},   // "+"
    {99, 211, 11, 16},   // "-"
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {143, 211, 4, 4},  // "."
};

// A-Z are 16 texels high, a-z 11.
sUvCell tag_uv[52] = {
    {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16},
    {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16},
    {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16},
    {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 16}, {0, 0, 0, 11}, {0, 0, 0, 11},
    {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11},
    {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11},
    {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11},
    {0, 0, 0, 11}, {0, 0, 0, 11}, {0, 0, 0, 11},
};

sUvCell thumnail_uv[1] = {{0, 0, 128, 112}};

#define UV_ROW(table, palette) {table, palette, sizeof table / sizeof table[0]}
sUvGroup uv_clut[PRINT_UV_GROUPS] = {
    UV_ROW(cur_uv, 0xFDE00),       UV_ROW(others_uv, 0xFDE00),    UV_ROW(pad_uv, 0xFDE00),
    UV_ROW(icom_uv, 0xFDF00),      UV_ROW(face_puti_uv, 0xFEF00), UV_ROW(tag_uv, 0xFDB00),
    UV_ROW(win_uv, 0xFDE00),       UV_ROW(num_uv, 0xFDB00),       UV_ROW(pad2_uv, 0xFDF00),
    UV_ROW(face_vave_uv, 0xFEE00), UV_ROW(name_uv, 0xFDB00),      UV_ROW(others2_uv, 0xFDF00),
    UV_ROW(face00_uv, 0xFE300),    UV_ROW(face01_uv, 0xFE600),    UV_ROW(face02_uv, 0xFE700),
    UV_ROW(face03_uv, 0xFEA00),    UV_ROW(face04_uv, 0xFEB00),    UV_ROW(thumnail_uv, 0),
    UV_ROW(ether_uv, 0xFDE00),     UV_ROW(seg_uv, 0xFDB00),       UV_ROW(oxa_uv, 0xFDE00),
    UV_ROW(btl_msg_uv, 0xFDA00),   UV_ROW(btl_msg_uv2, 0xFD700),  UV_ROW(btl_msg_uv3, 0xFD600),
    UV_ROW(oxa2_uv, 0xFDF00),      UV_ROW(oxa3_uv, 0xFDB00),
};
#undef UV_ROW
}

namespace {

// The cells as the program starts, every table in a row.
struct UvStart {
  sUvCell cells[512];
  u32 used = 0;
  UvStart() {
    for (const sUvGroup &g : uv_clut) {
      memcpy(cells + used, g.cells, g.count * sizeof(sUvCell));
      used += g.count;
    }
  }
};
const UvStart uv_start;

}  // namespace

void print_uv_reset(void) {
  u32 at = 0;
  for (sUvGroup &g : uv_clut) {
    memcpy(g.cells, uv_start.cells + at, g.count * sizeof(sUvCell));
    at += g.count;
  }
}

const sUvCell *print_uv_cell(u32 uv) {
  const u32 group = uv >> 8 & 0xFF, cell = uv & 0xFF;
  if (group >= PRINT_UV_GROUPS || cell >= uv_clut[group].count) return nullptr;
  return &uv_clut[group].cells[cell];
}

void print_uv_stand_in_rows(void) {
  // Only cells the program has no place for: a stand-in row never moves a
  // known one.
  for (s32 i = 0; i < (s32)(sizeof tag_uv / sizeof tag_uv[0]); ++i) {
    sUvCell &c = tag_uv[i];
    const char *row = c.w ? nullptr : table_row_text("tag_cell", i);
    if (!row) continue;
    int u = 0, v = 0, w = 0;
    char rest = 0;
    if (sscanf(row, "%d %d %d %c", &u, &v, &w, &rest) != 3 || u < 0 || v < 0 || w < 1 || w > 64 ||
        u + w > 1024 || v + c.h > 256) {
      pc_log("test tables: tag_cell %d: `%s` is no cell `u v w` inside the menu texture; skipped", (int)i, row);
      continue;
    }
    c.u = (s16)u, c.v = (s16)v, c.w = (s16)w;
  }
}
