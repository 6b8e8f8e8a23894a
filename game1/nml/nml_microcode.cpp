/*
 * Reserves the memory for seven VU1 program packets and their size records, then publishes it in
 * two ways: a table for lookup by program type, and a registration call that gives the VU1
 * dispatcher each packet under a name. Both routes point at the same arrays, so the address a DMA
 * transfer uses is also the one the dispatcher was given.
 */
#include "game1/nml/nml_microcode.h"

#include "platform/console/vu1.h"

// Quadword-aligned: DMA sends them from their own addresses.
extern "C" {
// Each bound is a byte size divided by four, so sizeof gives the bytes back: 9360 / 4 is 2340
// words, or 585 quadwords. The bounds must match the extern declarations in the header.
alignas(16) u32 PacketDataNewVu1MicroCode[9360 / 4];
alignas(16) u32 PacketDataNewVu1AddEnvMicroCode[15744 / 4];
alignas(16) u32 PacketDataNewVu1AddMicroCode[10112 / 4];
alignas(16) u32 PacketDataNewVu1DropMicroCode[3552 / 4];
alignas(16) u32 PacketDataNewVu1EnvMicroCode[15024 / 4];
alignas(16) u32 PacketDataNewVu1ProMicroCode[6848 / 4];
alignas(16) u32 PacketDataNewVu1TexEnvMicroCode[3984 / 4];

alignas(16) u32 PacketSizeNewVu1MicroCode[4];
alignas(16) u32 PacketSizeNewVu1AddEnvMicroCode[4];
alignas(16) u32 PacketSizeNewVu1AddMicroCode[4];
alignas(16) u32 PacketSizeNewVu1DropMicroCode[4];
alignas(16) u32 PacketSizeNewVu1EnvMicroCode[4];
alignas(16) u32 PacketSizeNewVu1ProMicroCode[4];
alignas(16) u32 PacketSizeNewVu1TexEnvMicroCode[4];
}

// The rows follow program type, not the order of the arrays above: type 2 is row 1, the plain
// packet.
const NmlProgramPacket nml_program_packets[7] = {
    {PacketDataNewVu1EnvMicroCode, PacketSizeNewVu1EnvMicroCode, sizeof PacketDataNewVu1EnvMicroCode},
    {PacketDataNewVu1MicroCode, PacketSizeNewVu1MicroCode, sizeof PacketDataNewVu1MicroCode},
    {PacketDataNewVu1ProMicroCode, PacketSizeNewVu1ProMicroCode, sizeof PacketDataNewVu1ProMicroCode},
    {PacketDataNewVu1AddEnvMicroCode, PacketSizeNewVu1AddEnvMicroCode, sizeof PacketDataNewVu1AddEnvMicroCode},
    {PacketDataNewVu1AddMicroCode, PacketSizeNewVu1AddMicroCode, sizeof PacketDataNewVu1AddMicroCode},
    {PacketDataNewVu1TexEnvMicroCode, PacketSizeNewVu1TexEnvMicroCode, sizeof PacketDataNewVu1TexEnvMicroCode},
    {PacketDataNewVu1DropMicroCode, PacketSizeNewVu1DropMicroCode, sizeof PacketDataNewVu1DropMicroCode},
};

// The size handed over is the array's compile-time size in bytes, not the quadword count held in
// the size record.
void nml_microcode_register(void) {
  vu1_aot_set_packet("NewVu1AddEnv", PacketDataNewVu1AddEnvMicroCode, sizeof PacketDataNewVu1AddEnvMicroCode);
  vu1_aot_set_packet("NewVu1Add", PacketDataNewVu1AddMicroCode, sizeof PacketDataNewVu1AddMicroCode);
  vu1_aot_set_packet("NewVu1Drop", PacketDataNewVu1DropMicroCode, sizeof PacketDataNewVu1DropMicroCode);
  vu1_aot_set_packet("NewVu1Env", PacketDataNewVu1EnvMicroCode, sizeof PacketDataNewVu1EnvMicroCode);
  vu1_aot_set_packet("NewVu1", PacketDataNewVu1MicroCode, sizeof PacketDataNewVu1MicroCode);
  vu1_aot_set_packet("NewVu1Pro", PacketDataNewVu1ProMicroCode, sizeof PacketDataNewVu1ProMicroCode);
  vu1_aot_set_packet("NewVu1TexEnv", PacketDataNewVu1TexEnvMicroCode, sizeof PacketDataNewVu1TexEnvMicroCode);
}
