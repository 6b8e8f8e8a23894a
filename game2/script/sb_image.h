// The second game's script images ("SB  ") and their text libraries
// ("SBL "): the file heads, the link step that binds every native import to
// the registry and rewrites the native calls, the start of an image's main
// thread and the look-ups by entry name. Images are disc data: every
// offset, count and string is checked against the size the loader gives,
// and a bad image is refused with a line, never read out of bounds.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 SB_IMAGE_MAGIC = 0x20204253;    // "SB  "
constexpr u32 SB_LIBRARY_MAGIC = 0x204C4253;  // "SBL "
constexpr u32 SB_IMAGE_LINKED = 0x80000000u;  // flags bit 31
constexpr u32 SB_FLAG_TOLERANT = 1;           // sbFlags bit 0: unresolved natives become no-ops

struct SbImage {
  u32 magic;
  u32 flags;
  s32 entryPc;     // the main thread's entry, in code units
  s32 entryCount;  // named entries
  s32 importCount;
  u32 codeOffset;
  u32 globalsOffset;  // the code runs up to here
  u32 library;        // console address of the attached SbLibrary
  u32 entryTableOffset;
  u32 importTableOffset;
};
static_assert(sizeof(SbImage) == 40);
static_assert(offsetof(SbImage, flags) == 4 && offsetof(SbImage, entryPc) == 8 && offsetof(SbImage, entryCount) == 12);
static_assert(offsetof(SbImage, importCount) == 16 && offsetof(SbImage, codeOffset) == 20);
static_assert(offsetof(SbImage, globalsOffset) == 24 && offsetof(SbImage, library) == 28);
static_assert(offsetof(SbImage, entryTableOffset) == 32 && offsetof(SbImage, importTableOffset) == 36);

// Named-entry record: name offset (from the table's start), entry pc.
struct SbNamedEntry {
  s32 nameOffset;
  s32 pc;
};
static_assert(sizeof(SbNamedEntry) == 8);

struct SbLibrary {
  u32 magic;
  u32 unread04;
  s32 textCount;
  u32 unread0C[2];
  u32 offsetTableOffset;
  u32 textDataOffset;
};
static_assert(sizeof(SbLibrary) == 28);
static_assert(offsetof(SbLibrary, textCount) == 8 && offsetof(SbLibrary, offsetTableOffset) == 20);
static_assert(offsetof(SbLibrary, textDataOffset) == 24);

// A text key: bits 20-23 equal 2, the index in the other bits.
constexpr u32 SB_TEXT_KEY_MASK = 0x00F00000u;
constexpr u32 SB_TEXT_KEY_KIND = 0x00200000u;

// An instruction as a turn runs it, one per code unit (a jump may land on
// any unit) and one past the code: the address of its body in the turn (the
// opcode, the operation of opcode 1 folded in, or a fault found once) and
// its operand.
struct SbDecoded {
  const void *body;
  s32 operand;
};
static_assert(sizeof(void *) != 4 || sizeof(SbDecoded) == 8);
// Bodies past the opcodes: opcode 1's operations 1-18, then the faults.
constexpr u16 SB_BODY_BINARY = 46;  // + operation - 1
constexpr u16 SB_BODY_BAD_OPCODE = 64;
constexpr u16 SB_BODY_TOO_LONG = 65;
constexpr u16 SB_BODY_PAST_CODE = 66;  // the unit after the code
// Jump, jump if zero, jump if not zero and call with a target inside the
// code: + 2 x which of the four + 1 when it goes back (to its own unit or
// before), so the turn checks and counts nothing more there.
constexpr u16 SB_BODY_AIMED = 67;
constexpr int SB_BODIES = 75;

// What the machine knows of a linked image: where its code and globals are
// and how far they go. Kept for the images linked last; a thread reads its
// image through this, never through the head again.
struct SbImageView {
  const SbImage *image;
  u32 size;                // bytes of the image
  const u8 *code;          // the code area
  s32 codeUnits;
  s32 *globals;            // the globals area
  u32 globalCount;         // whole words from the globals offset to the end
  const SbLibrary *library;
  u32 librarySize;
  const SbDecoded *decoded;  // codeUnits + 1 entries, made when it was linked
};

extern "C" {
s32 sbIsSbImage(const void *image);
s32 sbIsSblImage(const void *library);
// 1 when the image is (now or already) linked; 0 when an import names no
// registered native (outside tolerant mode) or the image is malformed
// (said in a line). A failed link leaves bit 31 clear: the next link tries
// again. `size` is the image's length in bytes as loaded.
s32 sbLinkImage(SbImage *image, u32 size);
// Links the image, then attaches the library (its length `library_size`).
s32 sbLibraryLink(SbImage *image, u32 size, SbLibrary *library, u32 library_size);
// Starts the main thread at the entry pc: 1, or 0 when the thread table is
// full or the image was never linked.
s32 sbStartImage(SbImage *image);
// The entry pc of the first named entry called `name`, -1 for none.
s32 sbNameTableFind(const SbImage *image, const char *name);
// The name of the first named entry at `pc`, null for none.
const char *sbNameTableNameOf(const SbImage *image, s32 pc);
u32 sbFlagsGet(void);
void sbFlagsSet(u32 bits);
void sbFlagsClear(u32 bits);
}

// The view of a linked image, null when it was never linked (or failed).
const SbImageView *sb_image_view(const SbImage *image);
// The text of a text key in the image's library, null when the key is no
// text key, out of the library's range or its text runs off the library.
const char *sb_image_text(const SbImage *image, u32 key);
// Forgets every linked image (tests).
void sb_image_reset_for_tests(void);
