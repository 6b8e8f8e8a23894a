/*
 * Lays a relocatable ELF file out in one growing byte vector. irx_write reserves room for the ELF
 * header, appends each section's data while keeping its header aside, then appends the section
 * names and the table of headers. The ELF header is filled in last, when the table's offset and
 * the section count are known. Import tables start as words, which irx_bytes turns into section
 * bytes.
 */
#include "support/irx_module.h"

#include <cstring>
#include <stdexcept>

namespace zt {
namespace {

constexpr u32 EHDR_SIZE = 52;
constexpr u32 SHDR_SIZE = 40;
constexpr u32 REL_SIZE = 8;
constexpr u32 STRTAB = 3;

void put32(std::vector<u8> &b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (u8)(v >> (8 * i));
}
void put16(std::vector<u8> &b, size_t at, u16 v) {
  b[at] = (u8)v;
  b[at + 1] = (u8)(v >> 8);
}
// Pads with zero bytes to the next multiple of `to`, which must not be 0: 52 bytes aligned to 16
// become 64.
void align(std::vector<u8> &b, size_t to) { b.resize((b.size() + to - 1) / to * to); }

struct Header {
  u32 name, type, flags, addr, offset, size, link, info, align, entsize;
};

}  // namespace

std::vector<u8> irx_bytes(const std::vector<u32> &words) {
  std::vector<u8> b(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) put32(b, i * 4, words[i]);
  return b;
}

std::vector<u32> irx_import_table(const std::string &library, const std::vector<u16> &functions, u32 version) {
  if (library.size() > 8) throw std::runtime_error("irx import: library name over 8 characters: " + library);
  std::vector<u32> t = {IRX_IMPORT_MAGIC, 0, version, 0, 0};
  char name[8] = {};
  memcpy(name, library.data(), library.size());
  // The name fills words 3 and 4, so the stubs start at word 5, which is byte 20. A name of all 8
  // characters has no zero after it.
  memcpy(&t[3], name, 8);  // the host is little-endian, as the module
  for (u16 f : functions) {
    t.push_back(IRX_STUB_RETURN);
    // The function's number is the low half of the word: number 4 gives 0x24000004.
    t.push_back(0x24000000u | f);
  }
  t.push_back(0);
  t.push_back(0);
  return t;
}

std::vector<u8> irx_write(const IrxModule &m) {
  std::vector<u8> file(EHDR_SIZE);
  std::string names(1, '\0');
  // Entry 0 is ELF's null section, named by the empty string at offset 0 of `names`. So
  // m.sections[i] becomes section i + 1, the numbering a relocation section's info uses.
  std::vector<Header> headers(1, Header{});
  for (const IrxSection &s : m.sections) {
    Header h{};
    h.name = (u32)names.size();
    names += s.name;
    names += '\0';
    h.type = s.type;
    h.flags = s.flags;
    h.addr = s.addr;
    h.align = s.type == IRX_REL ? 4 : (s.flags & IRX_ALLOC) ? 16 : 1;
    align(file, h.align);
    h.offset = (u32)file.size();
    // Takes no bytes in the file; only its size is recorded.
    if (s.type == IRX_NOBITS) {
      h.size = s.size;
    } else if (s.type == IRX_REL) {
      h.info = s.info;
      h.entsize = REL_SIZE;
      h.size = (u32)s.relocs.size() * REL_SIZE;
      file.resize(file.size() + h.size);
      for (size_t i = 0; i < s.relocs.size(); ++i) {
        put32(file, h.offset + i * REL_SIZE, s.relocs[i].offset);
        put32(file, h.offset + i * REL_SIZE + 4, s.relocs[i].info);
      }
    } else {
      h.size = (u32)s.bytes.size();
      file.insert(file.end(), s.bytes.begin(), s.bytes.end());
    }
    headers.push_back(h);
  }
  Header strtab{};
  // Taken before the append, so the table lists its own name too.
  strtab.name = (u32)names.size();
  names += ".shstrtab";
  names += '\0';
  strtab.type = STRTAB;
  strtab.align = 1;
  strtab.offset = (u32)file.size();
  strtab.size = (u32)names.size();
  file.insert(file.end(), names.begin(), names.end());
  headers.push_back(strtab);

  align(file, 4);
  const u32 shoff = (u32)file.size();
  file.resize(file.size() + headers.size() * SHDR_SIZE);
  for (size_t i = 0; i < headers.size(); ++i) {
    const Header &h = headers[i];
    const u32 f[10] = {h.name, h.type, h.flags, h.addr, h.offset, h.size, h.link, h.info, h.align, h.entsize};
    for (int k = 0; k < 10; ++k) put32(file, shoff + i * SHDR_SIZE + 4 * k, f[k]);
  }

  static const u8 ident[16] = {0x7F, 'E', 'L', 'F', 1 /* 32-bit */, 1 /* little-endian */, 1 /* version */};
  memcpy(file.data(), ident, sizeof ident);
  put16(file, 16, m.elf_type);
  put16(file, 18, 8);  // MIPS
  put32(file, 20, 1);
  put32(file, 24, m.entry);
  put32(file, 28, 0);  // no program headers
  put32(file, 32, shoff);
  put32(file, 36, 0);
  put16(file, 40, EHDR_SIZE);
  put16(file, 42, 32);
  put16(file, 44, 0);
  put16(file, 46, SHDR_SIZE);
  put16(file, 48, (u16)headers.size());
  put16(file, 50, (u16)(headers.size() - 1));
  return file;
}

}  // namespace zt
