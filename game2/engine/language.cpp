#include "game2/engine/language.h"

#include "game2/menu/save_data.h"
#include "platform/console/log.h"

namespace {

// By the save record's setting; 2 is English as 0 is.
constexpr char CODES[][3] = {"en", "jp", "en", "de", "fr", "it", "es", "zh", "ko"};
constexpr u32 CODE_COUNT = sizeof CODES / sizeof CODES[0];

}  // namespace

u16 zgl_language_code(u32 setting, char *out) {
  if (setting >= CODE_COUNT) {
    // A save from elsewhere: said once, English from then on.
    static bool said = false;
    if (!said) pc_log("zgl: language setting %u has no code: \"en\" is used", setting);
    said = true;
    setting = 0;
  }
  const char *code = CODES[setting];
  if (out) {
    out[0] = code[0];
    out[1] = code[1];
  }
  return (u16)((u8)code[0] | (u8)code[1] << 8);
}

extern "C" u16 zglGetLanguageCode(char *out) { return zgl_language_code(SaveData.language, out); }
