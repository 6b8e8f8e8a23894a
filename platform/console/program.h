// The program and its memory: the console's memory windows, the program
// image's segments, the pieces of the console program read from the user's
// disc, overlay data and the code map that turns console code addresses
// held as data into native functions. Bodies in platform/core.
#pragma once
#include "platform/console/types.h"

// ---- Game memory: the console's memory windows are mapped at their console
// addresses, so game pointers are plain 32-bit pointers.
struct pc_window_row {
  u32 addr;
  u32 len;
  const char *name;
};

// Whether [addr, addr + bytes) lies inside a window this process mapped.
bool pc_window_mapped(u32 addr, u32 bytes);
// Whether [p, p + bytes) lies wholly inside one loaded segment of the program
// image (its code, constants and variables, where the console program lay in
// main memory). The segments are found once, at start-up or the first call.
bool pc_program_holds(const void *p, u32 bytes);

// ---- Disc pieces: parts of the console program the build does not carry,
// read at start-up from the boot file on the user's own disc image. One
// piece: copied from `file` (in the image's root directory) at `offset` into
// `destination`, a zero-initialised object of `length` bytes. A digest of 0
// means it is not known: the piece is read and its length checked only.
// A row whose offset is PC_RF_NO_OFFSET has no known place: a synthetic
// disc's tables file may give it by the piece's name (`disc_piece` rows),
// at most `length` bytes; without such a row the piece stays empty.
constexpr u32 PC_RF_NO_OFFSET = 0xFFFFFFFFu;
struct pc_retail_fill_row {
  void *destination;  // null ends a table
  const char *file;
  u32 offset;
  u32 length;
  u64 digest;  // FNV-1a 64-bit of the piece
  const char *name = nullptr;  // for PC_RF_NO_OFFSET rows
};

extern "C" {
// The start-up initialiser; the program defines it with its own table
// (pc_retail_fill_rows). Ends the program with code 3 on any failure.
void pc_retail_fill(void);
// That table, ended by a null destination (test discs place their pieces
// by it).
const pc_retail_fill_row *pc_retail_fill_table(void);
}
// Fills the pieces of `rows` (ended by a null destination), unless
// ZORV_PC_NO_RETAIL_FILL is set.
void pc_retail_fill_rows(const pc_retail_fill_row *rows);

// ---- Overlays and the code map.
// Place an overlay's variable in that overlay's data or zero-initialised
// section, e.g. `PC_OVL_DATA(01) int battle_phase = 3;`. Numbers as the
// console's overlays: 01, 02, 10, 11, 12.
#define PC_OVL_DATA(nn) __attribute__((section("pc_ov" #nn "_data"), used))
#define PC_OVL_BSS(nn) __attribute__((section("pc_ov" #nn "_bss"), used))

// Overlay code lies at console addresses from here up; below it, the main program.
constexpr u32 PC_OVL_BASE = 0xA00000;

// One code-map row. Rows are collected by the linker from every program
// source, so they must be declared in program sources (game1/...), not in the
// platform library, whose unreferenced objects the linker drops.
struct PcCodeRow {
  s32 overlay;  // 0: the main program
  u32 addr;
  void *fn;
};
static_assert(sizeof(PcCodeRow) == 12);

#define PC_CODE_CAT2_(a, b) a##b
#define PC_CODE_CAT_(a, b) PC_CODE_CAT2_(a, b)
// Registers `fn` at console code address `addr` of overlay `ovl` (0 for the
// main program); written beside the function's definition.
#define PC_CODE_MAP(ovl, addr, fn)                                                             \
  static PcCodeRow PC_CODE_CAT_(pc_code_row_, __COUNTER__)                                     \
      __attribute__((section("pc_code_map"), used, aligned(4))) = {(ovl), (u32)(addr), (void *)&(fn)}

extern "C" {
// The overlay loaded last; written only by the overlay loader.
extern s32 pc_ovl_current;
// The native function at console code address `addr` (looked up in overlay
// `overlay` from 0xA00000 up, in the main program below), or null.
void *pc_code_ptr(s32 overlay, u32 addr);
}
