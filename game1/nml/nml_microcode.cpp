#include "game1/nml/nml_microcode.h"

// Quadword-aligned: DMA sends them from their own addresses.
extern "C" {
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
