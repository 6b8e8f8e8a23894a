// Words read back from a screenshot by tesseract (Debian's tesseract-ocr),
// as a person reads a screen: an area of the picture, scaled up, in grey.
#pragma once
#include <string>

#include "support/ppm.h"

namespace zt {

struct OcrArea {
  int x0 = 0, y0 = 0, x1 = 1 << 30,
      y1 = 1 << 30;  // columns x0-x1, rows y0-y1 (ends out), clipped to the picture
};
// The text tesseract reads in `area` of `shot`, scaled by `scale` (the
// screens' letters are small), from the dimmest channel of each pixel (so
// white and pale letters stand out of coloured windows), light letters on
// dark (`light_on_dark`: inverted for tesseract) or dark on light; empty,
// with a test failure, when tesseract cannot be run.
std::string ocr_text(const Ppm &shot, const OcrArea &area = {}, int scale = 3, bool light_on_dark = true);
// The same in another of tesseract's languages ("jpn": Debian's
// tesseract-ocr-jpn).
std::string ocr_text_in(const Ppm &shot, const char *language, const OcrArea &area = {}, int scale = 3,
                        bool light_on_dark = true);
// `text` with runs of blanks made one space and its letters in lower case,
// for finding words in what OCR read.
std::string ocr_plain(const std::string &text);

}  // namespace zt
