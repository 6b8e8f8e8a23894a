// The UI's cells: rectangles of eleven texture sets (files of "nerumato\"),
// read into six memory slots on first use and copied one set at a time into
// GS memory, each drawn as one GS sprite; and the colour, opacity and depth
// every cell of the UI shares.
#pragma once
#include "platform/console/types.h"

constexpr s32 FONT_OBJ_SETS = 11, FONT_OBJ_SLOTS = 6, FONT_OBJ_CELLS = 758;
constexpr u32 FONT_OBJ_PATH_BYTES = 24;
// GS word addresses of set 0's area and of the area the bound set goes to.
constexpr u32 FONT_OBJ_BASE_WORDS = 0xE0000, FONT_OBJ_SLOT_WORDS = 0xF0000;
constexpr u32 FONT_OBJ_GS_WORDS = 0x100000;  // 4 MiB of GS memory
// Screen pixels to GS primitive coordinates: (x + 1792) x 16.
constexpr s32 FONT_OBJ_OFFSET_X = 1792, FONT_OBJ_OFFSET_Y = 1824;

enum : u8 { FONT_SLOT_EMPTY = 0, FONT_SLOT_LOADING = 1, FONT_SLOT_LOADED = 2 };

struct FontCell {
  u8 set;  // 0: the font set
  u16 u, v;
  u16 width, height;  // texels, also the size on screen
  u32 clut;           // palette block, 64-word units
};

// FontCellDraw flags.
enum : u32 {
  FONT_CELL_ADD = 0x1,
  FONT_CELL_SUB = 0x2,
  FONT_CELL_TINT = 0x4,
  FONT_CELL_SIZED = 0x8,
  FONT_CELL_NEAREST = 0x10,
  FONT_CELL_OFFSET = 0x20,
  FONT_CELL_4BIT = 0x40,
  FONT_CELL_LINE = 0x80,
  FONT_CELL_TRIM = 0x100,
  FONT_CELL_MIRROR_X = 0x200,
  FONT_CELL_MIRROR_Y = 0x400,
  FONT_CELL_TRIM_U = 0x800,
  FONT_CELL_TRIM_V = 0x1000,
  FONT_CELL_HALF_V = 0x2000,
  FONT_CELL_REPEAT = 0x8000,
  FONT_CELL_WIDE = 0x10000,
  FONT_CELL_BEHIND = 0x20000,  // Z test GEQUAL, no Z write
};

struct FontCellDraw {
  s32 cell;
  s32 x, y;
  s32 du, dv;  // FONT_CELL_OFFSET
  s32 width, height;  // FONT_CELL_SIZED
  u32 flags;
};

extern "C" {
extern const char fontObjTexturePathTable[FONT_OBJ_SETS][FONT_OBJ_PATH_BYTES];
extern const s8 fontObjTextureSlot[FONT_OBJ_SETS];
extern u8 fontObjSlotTexture[FONT_OBJ_SLOTS];  // 255: none
extern u8 fontObjSlotState[FONT_OBJ_SLOTS];
extern u8 *fontObjRunLists[FONT_OBJ_SLOTS];
extern s32 fontObjBoundSlot;  // the set in the slot area, -1 none
extern FontCell fontObjCellTable[FONT_OBJ_CELLS];
extern u64 fontObjColor;  // low word RGBA (R low), high word a float
extern u8 fontObjOpacity;
extern u32 fontObjDepth;

void fontObjInitGlobals(void);
// 1 when the set is loaded or its read has started.
s32 fontObjLoadTexture(s32 set);
void fontObjMarkSlotLoaded(s32 slot);
// 1 once the set's upload into the slot area is queued (it is bound).
s32 fontObjBuildVifPacket(s32 set);
s32 fontObjBuildBaseVifPacket(void);
void fontObjTexFlush(void);
void fontObjResetState(void);
void fontObjResetAndBuild(void);
void fontObjClearSlots(void);
// Slots 3 and 4 live in the disc buffer, which is rewound.
void fontObjResetBufferSlots(void);
void fontObjClearRunLists(void);
// 0 when nothing was drawn, else the bytes of the queued packet.
s32 fontObjDraw(const FontCellDraw *request);
s32 fontObjCellOffsetX(s32 cell);
s32 fontObjCellOffsetY(s32 cell);

void fontObjSetColor(u64 value);
void fontObjSetColorRgba(u8 r, u8 g, u8 b, u8 a);
void fontObjSetAlpha(u8 a);
u64 fontObjGetColor(void);
void fontObjResetColor(void);
void fontObjSetOpacity(u8 opacity);
u8 fontObjGetOpacity(void);
void fontObjResetOpacity(void);
void fontObjSetDepth(u32 z);
}

// The cell table as the program starts: the rows it carries, then those a
// test file or the disc's tables file gives ("font_cell": "set u v w h",
// a palette block after them optional); called again by tests after they
// change the rows.
void font_obj_cells_load(void);
// The bytes of the file read into a slot (0 while none).
u32 font_obj_slot_bytes(s32 slot);
