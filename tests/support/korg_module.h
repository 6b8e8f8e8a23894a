// Sound modules for the second program's module host, written as MIPS
// source (r3k_asm) and packed as IOP modules (irx_module), and the test
// module that the synthetic second-game disc carries as KORGIVAG.IRX.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/types.h"
#include "support/game_disc.h"

namespace zt {

constexpr u32 KORG_MODULE_BASE = 0x100000;  // where the host loads a module

struct KorgImport {
  std::string library;
  std::vector<u16> functions;
};

// Every library function the host serves.
const std::vector<KorgImport> &korg_served_imports();

struct KorgModule {
  std::vector<u8> file;
  std::map<std::string, u32> symbols;  // labels, stubs and buffers at their IOP addresses
};

// The module of `source`, assembled where the host loads it, so it needs no
// relocation: the import tables first (each stub labelled library_number,
// "thbase_4"), then the code, whose label "start" is the entry, then the
// buffers `bss` ({name, bytes}, each 16-byte aligned, zeroed) as a no-data
// section. Throws std::runtime_error on source it cannot assemble.
KorgModule korg_module(const std::string &source, const std::vector<std::pair<std::string, u32>> &bss = {},
                       const std::vector<KorgImport> &imports = korg_served_imports());

// Server ids of the test module.
constexpr u32 KORG_SERVER = 0x90000300;
constexpr u32 KORG_SERVER_BATCH = 0x90000301;
constexpr u32 KORG_PULL_BYTES = 4096;

// The test module. One thread serves both servers from one queue:
// 0x90000300 replies the sum of the words sent (in "reply") and, for the
// loads from main memory (0x35-0x37, 0x3C), first asks its EE-read client
// for KORG_PULL_BYTES bytes into "recv"; 0x90000301 keeps the entry count
// and the size in "batch_seen" and replies the count. "last_call" holds the
// function number and size of the last call.
const KorgModule &korg_sum_module(void);
// The same module that first keys one voice: core 1's voice 0, a noise
// voice at full volume mixed dry, sounding from the module's start on.
const KorgModule &korg_voice_module(void);

// The disc with `module` as IOP/KORGIVAG.IRX.
void korg_put_module(GameDisc *disc, const std::vector<u8> &module);
// Disc 1 or 2 of the second game with the test module as its sound module:
// what zorvanel2's process tests boot and make_game_disc writes.
GameDisc game2_disc_with_sound(int disc);
// The same with the voice module.
GameDisc game2_disc_with_voice(int disc);

}  // namespace zt
