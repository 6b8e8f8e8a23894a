// The memory-card and hard-disk save test: choose card 1, card 2 or the
// hard disk, then load the save record from a numbered save file, save it
// to one (creating it), format or unformat a card, or write a large dummy
// file; one step a frame, the step shown.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Its own frame loop until the exit chord.
void MemcardTest(void);
}

// The loop in pieces: the start (the card data read, the sizes printed)
// and one frame.
void memcard_test_begin(void);
void memcard_test_frame(void);
// The save file number after Right or Left (0-99, wrapping).
s32 memcard_test_file_step(s32 file, u16 buttons);
// The create progress bar: 14 characters, a '*' per unit of progress.
void memcard_test_bar(s32 progress, char *out);

// Tests: the program's state.
struct MemcardTestView {
  s32 step, cursor, device, file, result;
};
MemcardTestView memcard_test_view_for_tests(void);
// Tests: the port states a frame sees (null: the queue's); the bytes of
// card data at its address.
void memcard_test_ports_for_tests(const u32 *ports);
void memcard_test_card_data_for_tests(s32 bytes);
