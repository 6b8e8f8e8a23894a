// The terminal and font test programs: the network terminal's database
// browser on its own, any terminal page by number with its scrolling, three
// pages of engine-font samples, and the builder of the extra-kanji list a
// scenario text needs.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

extern "C" {
// Each runs its own frame loop until the exit chord (the database browser
// also until it is left).
void DatabaseTest(void);
void UmlDispTest(void);
void FontTest(void);
void FontTestSub(void);
// A one-pixel line from screen (x, y) to (x + length, y).
void FontTestLine(s32 x, s32 y, s32 length);
}

// The page number after one frame's buttons (repeat: pressed or repeating;
// Square held: steps of 100), 0-9999 wrapping.
s32 uml_test_page_step(s32 page, u16 repeat, u16 held);
// The font test's page (0-2, wrapping) after one frame's new presses.
s32 font_test_page_step(s32 page, u16 pressed);

// The extra-kanji list: appends to `list` (two-byte characters ended by a
// zero byte, room for `cap` bytes) every character of `text` (`size` bytes,
// line feeds skipped on their own, every other position taken as a pair)
// whose first byte is above 0xD0 and which the list lacks. The list's new
// length without its zero byte; a full list takes no more.
size_t font_test_kanji_merge(u8 *list, size_t cap, const u8 *text, size_t size);
// The list builder on named files: the list file and the scenario text of
// `folder` (disc paths), the list written to the host file `list` in the
// working directory. 1 when written, 0 when a file is missing or empty.
s32 font_test_sub_run(const char *folder, const char *list);
