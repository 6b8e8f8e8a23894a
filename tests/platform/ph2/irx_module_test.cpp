// The module writer's files read back with a plain ELF reader: header,
// sections, relocations and the import tables in program data.
#include "support/irx_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/r3k_asm.h"

namespace {

// EXPECT records a failure but doesn't leave the function, so the second test of the same bound is
// what keeps the read inside the vector. `at` is a size_t, so the sum doesn't wrap at 32 bits on a
// 64-bit host.
u32 rd32(const std::vector<u8> &f, size_t at) {
  EXPECT_LE(at + 4, f.size());
  if (at + 4 > f.size()) return 0;
  return (u32)f[at] | (u32)f[at + 1] << 8 | (u32)f[at + 2] << 16 | (u32)f[at + 3] << 24;
}
// No bound is checked here. The callers read fields of the 52-byte ELF header, after the test has
// asserted that the file is at least that long.
u16 rd16(const std::vector<u8> &f, size_t at) { return (u16)(f[at] | f[at + 1] << 8); }

// The ten words stand in the order of an ELF32 section header. `name` isn't stored there; it is
// looked up from `name_at` afterwards.
struct ReadSection {
  std::string name;
  u32 name_at, type, flags, addr, offset, size, link, info, align, entsize;
};

std::vector<ReadSection> read_sections(const std::vector<u8> &f) {
  const u32 shoff = rd32(f, 32);
  const u16 shnum = rd16(f, 48), shstrndx = rd16(f, 50);
  EXPECT_EQ(rd16(f, 46), 40);
  // The writer puts the section table last, so the table's end must be exactly the file's end; 40
  // is the size of one header.
  EXPECT_EQ((size_t)shoff + shnum * 40u, f.size());
  std::vector<ReadSection> out;
  for (u32 i = 0; i < shnum; ++i) {
    ReadSection s;
    u32 *fields[] = {&s.name_at, &s.type,   &s.flags, &s.addr,   &s.offset,
                     &s.size,    &s.link,   &s.info,  &s.align,  &s.entsize};
    for (u32 k = 0; k < 10; ++k) *fields[k] = rd32(f, shoff + i * 40 + 4 * k);
    out.push_back(s);
  }
  // Names need a second pass, because the table that holds them is itself one of the sections just
  // read.
  const ReadSection &strtab = out.at(shstrndx);
  EXPECT_EQ(strtab.type, 3u);
  for (ReadSection &s : out) {
    u32 at = strtab.offset + s.name_at;
    s.name = at < f.size() ? std::string((const char *)f.data() + at) : "?";
  }
  return out;
}

// `at` is the table's address in the module, the section's address plus the offset, and not a
// place in the file.
struct ReadImport {
  std::string library;
  u32 version;
  u32 at;
  std::vector<u16> functions;
};

// Import tables as a loader finds them: the magic and a zero word, the name
// at +12, stub pairs from +20 while their first word returns.
std::vector<ReadImport> find_imports(const std::vector<u8> &f, const ReadSection &s) {
  std::vector<ReadImport> out;
  for (u32 at = 0; at + 20 <= s.size; at += 4) {
    // Both words have to match, so an instruction or constant that happens to equal the first one
    // isn't taken for a table.
    if (rd32(f, s.offset + at) != 0x41E00000 || rd32(f, s.offset + at + 4) != 0) continue;
    ReadImport imp;
    // The name field has room for eight characters and no terminator when full, as with
    // "loadcore"; the ninth zeroed byte ends the string.
    char name[9] = {};
    memcpy(name, f.data() + s.offset + at + 12, 8);
    imp.library = name;
    imp.version = rd32(f, s.offset + at + 8);
    imp.at = s.addr + at;
    u32 stub = at + 20;
    // 0x03E00008 is "jr ra", the first word of an unlinked stub. The first pair that begins
    // otherwise ends the table, and the function number is the low half of a stub's second word.
    for (; stub + 8 <= s.size && rd32(f, s.offset + stub) == 0x03E00008; stub += 8)
      imp.functions.push_back((u16)rd32(f, s.offset + stub + 4));
    out.push_back(imp);
    at = stub;
  }
  return out;
}

TEST(IrxModule, AWrittenModuleReadsBackAsWritten) {
  std::vector<u32> code = zt::r3k_asm(R"(
      lui   a0, %hi(0x2000)
      addiu a0, a0, %lo(0x2000)
      jal   0x100
      nop
      jr    ra
      nop
  )", 0);
  std::vector<u32> thbase = zt::irx_import_table("thbase", {4, 6, 20});
  std::vector<u32> loadcore = zt::irx_import_table("loadcore", {5}, 0x0104);
  std::vector<u32> text = code;
  // The text section sits at address 0, so a byte offset in it is also its module address, which
  // can be compared with the `at` read back.
  const u32 thbase_at = 4 * (u32)text.size();
  text.insert(text.end(), thbase.begin(), thbase.end());
  const u32 loadcore_at = 4 * (u32)text.size();
  text.insert(text.end(), loadcore.begin(), loadcore.end());
  // Seven bytes, so a size rounded up to whole words would be noticed.
  const std::vector<u8> data = {1, 2, 3, 4, 5, 6, 7};

  zt::IrxModule m;
  m.entry = 0x10;
  m.sections.push_back({.name = ".text", .flags = zt::IRX_ALLOC | zt::IRX_EXEC, .bytes = zt::irx_bytes(text)});
  m.sections.push_back({.name = ".data", .flags = zt::IRX_ALLOC | zt::IRX_WRITE, .addr = 0x200, .bytes = data});
  m.sections.push_back(
      {.name = ".bss", .type = zt::IRX_NOBITS, .flags = zt::IRX_ALLOC | zt::IRX_WRITE, .addr = 0x210, .size = 0x40});
  // The offsets reach into .data as well as .text, and the last info word has a symbol number
  // above its type byte: the writer must pass the words on unchanged.
  const std::vector<zt::IrxReloc> relocs = {
      {0, zt::IRX_R_HI16}, {4, zt::IRX_R_LO16}, {8, zt::IRX_R_26}, {0x204, zt::IRX_R_32}, {0x20, 0x107}};
  m.sections.push_back({.name = ".rel.text", .type = zt::IRX_REL, .flags = 0, .relocs = relocs, .info = 1});
  m.sections.push_back({.name = ".comment", .flags = 0, .bytes = {'h', 'i', 0}});
  const std::vector<u8> f = zt::irx_write(m);

  ASSERT_GE(f.size(), 52u);
  EXPECT_EQ(memcmp(f.data(), "\x7F" "ELF\x01\x01\x01", 7), 0);
  EXPECT_EQ(rd16(f, 16), 0xFF80);
  EXPECT_EQ(rd16(f, 18), 8);  // MIPS
  EXPECT_EQ(rd32(f, 24), 0x10u);

  const std::vector<ReadSection> s = read_sections(f);
  // The writer puts an empty section first and the name table last, so m.sections[i] is read back
  // as s[i + 1]. This is also why the relocations' info of 1 means .text.
  ASSERT_EQ(s.size(), 7u);  // null, five, names
  EXPECT_EQ(s[0].type, 0u);
  EXPECT_EQ(s[6].name, ".shstrtab");

  EXPECT_EQ(s[1].name, ".text");
  EXPECT_EQ(s[1].type, 1u);
  EXPECT_EQ(s[1].flags, 6u);
  EXPECT_EQ(s[1].addr, 0u);
  ASSERT_EQ(s[1].size, 4 * text.size());
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(rd32(f, s[1].offset + 4 * i), text[i]) << i;

  EXPECT_EQ(s[2].name, ".data");
  EXPECT_EQ(s[2].addr, 0x200u);
  EXPECT_EQ(s[2].flags, 3u);
  ASSERT_EQ(s[2].size, data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), f.begin() + s[2].offset));

  EXPECT_EQ(s[3].name, ".bss");
  EXPECT_EQ(s[3].type, 8u);
  EXPECT_EQ(s[3].addr, 0x210u);
  EXPECT_EQ(s[3].size, 0x40u);

  EXPECT_EQ(s[4].name, ".rel.text");
  EXPECT_EQ(s[4].type, 9u);
  EXPECT_EQ(s[4].entsize, 8u);
  EXPECT_EQ(s[4].info, 1u);
  ASSERT_EQ(s[4].size, 8 * relocs.size());
  for (size_t i = 0; i < relocs.size(); ++i) {
    EXPECT_EQ(rd32(f, s[4].offset + 8 * i), relocs[i].offset);
    EXPECT_EQ(rd32(f, s[4].offset + 8 * i + 4), relocs[i].info);
  }

  EXPECT_EQ(s[5].name, ".comment");
  EXPECT_EQ(s[5].flags, 0u);
  EXPECT_EQ(std::string((const char *)f.data() + s[5].offset), "hi");

  const std::vector<ReadImport> imports = find_imports(f, s[1]);
  ASSERT_EQ(imports.size(), 2u);
  EXPECT_EQ(imports[0].library, "thbase");
  EXPECT_EQ(imports[0].version, 0x0101u);
  EXPECT_EQ(imports[0].at, thbase_at);
  EXPECT_EQ(imports[0].functions, (std::vector<u16>{4, 6, 20}));
  EXPECT_EQ(imports[1].library, "loadcore");  // all eight bytes, no terminator
  EXPECT_EQ(imports[1].version, 0x0104u);
  EXPECT_EQ(imports[1].at, loadcore_at);
  EXPECT_EQ(imports[1].functions, (std::vector<u16>{5}));
  // Each stub's second word is a no-op carrying the number.
  EXPECT_EQ(rd32(f, s[1].offset + thbase_at + zt::IRX_IMPORT_STUBS + 8 * 2 + 4), 0x24000014u);
}

TEST(IrxModule, ALibraryNameOverEightCharactersIsRefused) {
  // "ninechars" is one character too long for the field, and the refusal is an exception and not a
  // shortened name.
  EXPECT_THROW(zt::irx_import_table("ninechars", {1}), std::runtime_error);
}

}  // namespace
