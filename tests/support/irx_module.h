// A writer of relocatable little-endian MIPS ELF modules, the kind the
// sound-module host loads: program-data and no-data sections placed at
// addresses of the module's image, relocation sections, an entry, and the
// import tables that program data carries.
//
//   zt::IrxModule m;
//   std::vector<u32> code = zt::r3k_asm(src, 0);
//   std::vector<u32> imports = zt::irx_import_table("sysclib", {4, 12});
//   code.insert(code.end(), imports.begin(), imports.end());
//   m.sections.push_back({.name = ".text", .flags = zt::IRX_ALLOC | zt::IRX_EXEC, .bytes = zt::irx_bytes(code)});
//   m.sections.push_back({.name = ".rel.text", .type = zt::IRX_REL, .flags = 0,
//                         .relocs = {{8, zt::IRX_R_26}}, .info = 1});
//   std::vector<u8> file = zt::irx_write(m);
#pragma once
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// Section types and flags (ELF's).
constexpr u32 IRX_PROGBITS = 1;
constexpr u32 IRX_NOBITS = 8;
constexpr u32 IRX_REL = 9;
constexpr u32 IRX_WRITE = 1;
constexpr u32 IRX_ALLOC = 2;
constexpr u32 IRX_EXEC = 4;

// Relocation types: the whole word, a jump's 26-bit target, the high and
// the low half of an address.
constexpr u32 IRX_R_32 = 2;
constexpr u32 IRX_R_26 = 4;
constexpr u32 IRX_R_HI16 = 5;
constexpr u32 IRX_R_LO16 = 6;

// The import table's first word, and where its stubs start.
constexpr u32 IRX_IMPORT_MAGIC = 0x41E00000;
constexpr u32 IRX_IMPORT_STUBS = 20;
constexpr u32 IRX_STUB_RETURN = 0x03E00008;  // jr ra

// One relocation entry: the address of the word it patches, and its info
// word (the type in the low byte; the writer never sets a symbol).
struct IrxReloc {
  u32 offset;
  u32 info;
};

// Every member has a default, so sections read as designated initializers.
struct IrxSection {
  std::string name = {};
  u32 type = IRX_PROGBITS;
  u32 flags = IRX_ALLOC;
  u32 addr = 0;                       // where it lies in the module's image
  std::vector<u8> bytes = {};         // program data (any type but no-data and relocations)
  u32 size = 0;                       // a no-data section's size
  std::vector<IrxReloc> relocs = {};  // a relocation section's entries
  u32 info = 0;                       // a relocation section: the index of the section it patches
};

struct IrxModule {
  u32 entry = 0;
  u16 elf_type = 0xFF80;  // the console's IOP module
  std::vector<IrxSection> sections;  // written as sections 1..n; the names' table follows
};

// Words as little-endian bytes.
std::vector<u8> irx_bytes(const std::vector<u32> &words);
// An import table: the magic, a zero word, `version`, the library's name
// (8 bytes, zero-padded), then per function the pair "jr ra" and
// "addiu zero, zero, number", ended by a zero pair. Stub i lies at
// IRX_IMPORT_STUBS + 8 * i from the table's start.
std::vector<u32> irx_import_table(const std::string &library, const std::vector<u16> &functions,
                                  u32 version = 0x0101);
// The ELF file: header, section data, the section names, the section
// header table (which ends the file).
std::vector<u8> irx_write(const IrxModule &module);

}  // namespace zt
