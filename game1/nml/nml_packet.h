// The model renderer's packet builder as the rest of the renderer, the
// filters and the shadow passes use it: data carved from the current frame
// packet's attribute area (growing down from its end), references appended
// to its chain, and the GS register list that sets GS state between VU1
// draws through the resident microprogram.
#pragma once
#include "game1/engine/packet.h"
#include "game1/nml/lex.h"

constexpr s32 NML_GS_PAIRS = 80;         // A+D pairs the list holds
constexpr u32 NML_VU1_GS_LIST = 981;     // where the normal flush puts the list
constexpr u32 NML_VU1_GS_WIDE = 732;     // where the wide flush puts it
constexpr s32 NML_GS_PAIRS_AT_981 = 42;  // what fits from 981 to the end of VU1 memory
constexpr u32 NML_PACKET_RESERVE = 64 * 1024;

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
}
