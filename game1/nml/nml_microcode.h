// The model renderer's seven VU1 microprogram packets and their size records.
// The build carries them empty: the disc-piece fill copies them from the
// user's disc before main(). Each packet is MPG commands (two VIF code words,
// then up to 256 instructions per piece), sent whole by one DMA REF; the
// first word of its size record is the packet's quadword count.
#pragma once
#include "platform/console/types.h"

extern "C" {
extern u32 PacketDataNewVu1MicroCode[9360 / 4];
extern u32 PacketDataNewVu1AddEnvMicroCode[15744 / 4];
extern u32 PacketDataNewVu1AddMicroCode[10112 / 4];
extern u32 PacketDataNewVu1DropMicroCode[3552 / 4];
extern u32 PacketDataNewVu1EnvMicroCode[15024 / 4];
extern u32 PacketDataNewVu1ProMicroCode[6848 / 4];
extern u32 PacketDataNewVu1TexEnvMicroCode[3984 / 4];

extern u32 PacketSizeNewVu1MicroCode[4];
extern u32 PacketSizeNewVu1AddEnvMicroCode[4];
extern u32 PacketSizeNewVu1AddMicroCode[4];
extern u32 PacketSizeNewVu1DropMicroCode[4];
extern u32 PacketSizeNewVu1EnvMicroCode[4];
extern u32 PacketSizeNewVu1ProMicroCode[4];
extern u32 PacketSizeNewVu1TexEnvMicroCode[4];
}

// The packets by program type 1-7 (index type - 1): Env, plain, Pro,
// AddEnv, Add, TexEnv, Drop.
struct NmlProgramPacket {
  u32 *packet;
  u32 *size;  // word 0: the packet's length in quadwords
  u32 bytes;
};
extern const NmlProgramPacket nml_program_packets[7];

// Hands the seven packets to the VU1 dispatcher, which recognises their
// uploads by address (start-up, after the disc-piece fill).
void nml_microcode_register(void);
