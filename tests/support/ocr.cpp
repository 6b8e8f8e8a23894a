#include "support/ocr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "support/host_tool.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"

namespace zt {

namespace {

// tesseract on one thread: its recogniser's threads meet at a barrier at
// every step of a line and spin while they wait, so on a loaded machine
// each meeting waits for a preempted partner and a read of a second took
// minutes.
const HostToolEnv ocr_tool_env = {{"OMP_THREAD_LIMIT", "1"}};

}  // namespace

std::string ocr_text(const Ppm &shot, const OcrArea &area, int scale, bool light_on_dark) {
  return ocr_text_in(shot, "eng", area, scale, light_on_dark);
}

std::string ocr_text_in(const Ppm &shot, const char *language, const OcrArea &area, int scale, bool light_on_dark) {
  const int x0 = std::max(area.x0, 0), y0 = std::max(area.y0, 0), x1 = std::min(area.x1, shot.w),
            y1 = std::min(area.y1, shot.h);
  if (x1 <= x0 || y1 <= y0 || scale < 1) return "";
  const int w = (x1 - x0) * scale, h = (y1 - y0) * scale;
  std::vector<uint8_t> rgb((size_t)w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char *c = shot.at(x0 + x / scale, y0 + y / scale);
      // The dimmest channel: white and pale letters stand out of coloured
      // windows and backdrops.
      int v = std::min({c[0], c[1], c[2]});
      if (light_on_dark) v = 255 - v;
      uint8_t *o = &rgb[((size_t)y * w + x) * 3];
      o[0] = o[1] = o[2] = (uint8_t)v;
    }
  TempDir dir;
  const std::string picture = dir / "area.png", log = dir / "tesseract.log", base = dir / "text";
  if (!write_file(picture, png_of_rgb(w, h, rgb.data()))) return "";
  if (!run_host_tool({"tesseract", picture, base, "--psm", "6", "-l", language}, log, nullptr, ocr_tool_env)) {
    ADD_FAILURE() << "tesseract cannot read the shot (is scripts/setup.sh run?): " << read_file(log);
    return "";
  }
  return read_file(base + ".txt");
}

std::string ocr_plain(const std::string &text) {
  std::string out;
  for (char c : text) {
    const bool blank = std::isspace((unsigned char)c) != 0;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : (char)std::tolower((unsigned char)c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace zt
