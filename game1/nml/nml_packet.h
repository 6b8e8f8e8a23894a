// The model renderer's packet builder as the rest of the renderer, the
// filters and the shadow passes use it: data carved from the current frame
// packet's attribute area (growing down from its end), references appended
// to its chain, and the GS register list that sets GS state between VU1
// draws through the resident microprogram.
#pragma once
#include "game1/engine/packet.h"
#include "game1/nml/lex.h"

struct NmlLayout;
struct sCamera;

constexpr s32 NML_GS_PAIRS = 80;         // A+D pairs the list holds
constexpr u32 NML_VU1_GS_LIST = 981;     // where the normal flush puts the list
constexpr u32 NML_VU1_GS_WIDE = 732;     // where the wide flush puts it
constexpr s32 NML_GS_PAIRS_AT_981 = 42;  // what fits from 981 to the end of VU1 memory
constexpr u32 NML_PACKET_RESERVE = 64 * 1024;

// VU1 data memory as the programs read it (quadword addresses).
enum : u32 {
  NML_VU1_MATRICES = 732,  // 4 quadwords a matrix of the part's list
  NML_VU1_NORMALS = 848,   // 114 unit vectors for programs 3 and 5
  NML_VU1_SCREEN = 962,    // the block's screen transform, 4 rows
  NML_VU1_CAMERA = 966,    // screen scale, then offset
  NML_VU1_MATERIAL = 968,  // 5 quadwords
  NML_VU1_LIGHTS = 973,    // lighting frame, 4 rows
  NML_VU1_COLOURS = 977,   // light colours, 4 rows
  NML_VU1_REFL_TEX = 981,  // base and reflection texture packets, 5 quadwords each
  NML_VU1_FOG_COLOUR = 998,
  NML_VU1_POINT_COLOURS = 1001,
  NML_VU1_REFL_ROT = 1004,  // 3 rows; 4 under texture projection
  NML_VU1_FOG = 1007,
  NML_VU1_MATERIAL_WORD = 1008,
  NML_VU1_REFL_LEVEL = 1009,
  NML_VU1_GIF_TAGS = 1010,  // textured alpha, main, untextured alpha
  NML_VU1_POINT_POSITIONS = 1013,
  NML_VU1_SYMMETRY = 1017,
  NML_VU1_KICK_A = 1018,  // two 3-quadword GS packets the programs kick
  NML_VU1_KICK_B = 1021,
};
constexpr u32 NML_NORMALS = 114;
constexpr u32 NML_PROGRAMS = 7;
// Pass bits of nmlPacketAddPixelControl's window argument.
constexpr s32 NML_PASS_ALPHA = 0x10000, NML_PASS_PREPASS = 0x30000;

extern "C" {
// Quadword 0 the GIF tag, 1-80 the pairs {value, register}.
extern u128 g_aGsTag[1 + NML_GS_PAIRS];
extern s32 g_nGsEntry;

ZglPacket *nmlPacketSetCurrent(void);
// Copies into the attribute area; the address of the copy, or null when the
// packet has no room (logged).
void *nmlPacketSetAttributeData(const void *src, u32 bytes);
void *nmlPacketSetAttributeData16N(const void *src, s32 n);
void *nmlPacketSetAttributeData64N(const void *src, s32 n);
void *nmlPacketSetAttributeData64(const void *src);
void *nmlPacketSetAttributeAlloc16N(s32 n);
// Appends a REF of n quadwords at data; 1 without appending when the
// packet is full, else 0 (1 also when it became full).
s32 nmlPacketDirectData(const void *data, s32 n);

void nmlPacketGsInit(void);
void nmlPacketAddGsFrame(u32 fbp, u32 mask);
void nmlPacketAddGsFrame1(u32 fbp, u32 mask);
void nmlPacketAddGsZbuf(u32 mask);
void nmlPacketAddGsZbuf1(u32 mask);
void nmlPacketAddGsPixeltest(u64 v);
void nmlPacketAddGsPixeltest1(u64 v);
void nmlPacketAddGsAlpha(u64 v);
void nmlPacketAddGsAlpha1(u64 v);
void nmlPacketAddGsScissor(u64 v);
void nmlPacketAddGsScissor1(u64 v);
void nmlPacketAddGsFBA(s32 on);
void nmlPacketAddGsFBA1(s32 on);
void nmlPacketAddGsFba(u64 v);
void nmlPacketAddGsClamp(u64 v);
void nmlPacketAddGsTexture(void);
void nmlPacketAddGsFogCol(const ZglVector *colour);
void nmlPacketAddGsPAbe(u64 v);
void nmlPacketAddGsPrmode(const LexPart *part);
void nmlPacketAddGsPrmodecont(u64 v);
void packet_gs_entry32(u32 reg, u32 high, u32 low);
void packet_gs_entry64(u32 reg, const u64 *value);
// Sends the list to VU1 981 (MSCAL 0 when a program is resident, MSCNT,
// FLUSH); a list longer than 981 holds goes wide instead. Empties it.
void nmlPacketAddGsFlush(void);
// FLUSH, the list to VU1 732, MSCAL 5 when a program is resident, MSCNT, FLUSH.
void nmlPacketAddGsFlushWide(void);
// FLUSH: waits for the running program and the GS path.
void nmlPacketAddWaitMicrocode(void);

// Flush start: program 2 made resident, every cache forgotten, the
// reflection rotation advanced and reset to unit.
void nmlPacketAddTransMicrocodeInit(void);
void nmlPacketClrTextureCache(void);
void nmlPacketClrModelCache(void);

// Per-block calls, in the order the flush uses them. `pass` 1 is an alpha pass.
void nmlPacketAddGifTag(const LexPart *part, const NmlLayout *layout, s32 pass);
void nmlPacketAddGifTagStandard(s32 tme, s32 abe);
// Makes the part's program resident (a REF of its packet when it changes).
void nmlPacketAddTransMicrocode(const LexPart *part, const NmlLayout *layout);
// 1 when the packet is full, else 0.
s32 nmlPacketAddTexture(const NmlLayout *layout);
void nmlPacketAddTextureParam(const LexPart *part, const NmlLayout *layout);
// `window_pass`: the window plus NML_PASS_ALPHA or NML_PASS_PREPASS (neither: opaque).
void nmlPacketAddPixelControl(const LexPart *part, const NmlLayout *layout, s32 window_pass);
void nmlPacketAddReflRot(const LexPart *part);
void nmlPacketAddReflectParam(const LexPart *part, const NmlLayout *layout);
// Writes the window's fog value into the layout copy, then uploads its fog rows.
void nmlPacketAddFog(NmlLayout *layout, s32 window);
void nmlPacketAddBlockMaterial(const LexPart *part, const NmlLayout *layout, s32 prepass, s32 window);
// Matrices and per-part constants; 1 when the packet is full, else 0.
s32 nmlPacketAddParts(const LexPart *part, const NmlLayout *layout, const sCamera *camera);
// Starts the resident program at the part's entries and streams its data.
void nmlPacketAddExecProg(const LexPart *part, const NmlLayout *layout, s32 alpha, s32 prepass);
void nmlPacketAddScreen(const sCamera *camera);
void nmlPacketAddScreenClear(void);
// REF of the part's vertex data, then FLUSH.
void nmlPacketAddTransData(const LexPart *part);
void nmlPacketAddPixelTestPacket(u32 reg, u32 v_lo, u32 v_hi, u32 u_lo, u32 u_hi, u32 reg2, u32 w_lo, u32 w_hi,
                                 u32 x_lo, u32 x_hi);
}

// The byte address of the entry a row of the entry table gives the part
// under the resident program (0: none).
u32 nml_entry_address(s32 row, const LexPart *part, const NmlLayout *layout);
// The entry table's cell: row 0-5, program 1-7, index 0-11 (0: none).
u32 nml_ucode_address(s32 row, s32 type, s32 index);
constexpr s32 NML_UCODE_ROWS = 6, NML_UCODE_INDEXES = 12;
// The normal table the builder uploads at 848.
const ZglVector *nml_normal_table(void);
