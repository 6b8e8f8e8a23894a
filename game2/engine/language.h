// The two-letter code of the language chosen in the save record, from which
// text, voice and picture file names are formed.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The code of the save record's language setting, its first letter in the
// low byte; with `out`, the two letters are stored there (no ending zero).
// A setting the table lacks gives "en".
u16 zglGetLanguageCode(char *out);
}

// The same for a setting given.
u16 zgl_language_code(u32 setting, char *out);
