// The language code of the save record's setting, the table's every row and
// a setting past it.
#include "game2/engine/language.h"

#include <gtest/gtest.h>

#include <string>

#include "game2/menu/save_data.h"
#include "support/capture.h"

namespace {

TEST(Game2Language, CodeOfEverySetting) {
  const char *const want[] = {"en", "jp", "en", "de", "fr", "it", "es", "zh", "ko"};
  for (u8 setting = 0; setting < 9; ++setting) {
    SCOPED_TRACE(setting);
    SaveData.language = setting;
    char out[3] = {'x', 'x', 'x'};
    const u16 code = zglGetLanguageCode(out);
    EXPECT_EQ(std::string(out, 2), want[setting]);
    EXPECT_EQ(out[2], 'x');  // no ending zero written
    EXPECT_EQ(code, (u16)((u8)want[setting][0] | (u8)want[setting][1] << 8));
    EXPECT_EQ(zglGetLanguageCode(nullptr), code);
  }
  SaveData.language = 0;
}

TEST(Game2Language, SettingAboveTheTableGivesEnglishSaidOnce) {
  zt::StderrCapture cap;
  for (u8 setting : {9, 200, 255}) {
    SaveData.language = setting;
    char out[2] = {};
    EXPECT_EQ(zglGetLanguageCode(out), (u16)('e' | 'n' << 8));
    EXPECT_EQ(std::string(out, 2), "en");
  }
  SaveData.language = 0;
  EXPECT_EQ(zt::times_said(cap.take(), "has no code: \"en\" is used"), 1u);
}

}  // namespace
