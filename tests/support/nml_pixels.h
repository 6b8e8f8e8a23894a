// A model's whole road in a test: entry, the render step's flush, DMA,
// VIF1, the VU1 interpreter on the test microprograms, the GIF and the
// software rasteriser into the live GS; pixels read back from GS memory.
#pragma once
#include "game1/engine/camera.h"

namespace zt {

constexpr u32 NML_PIXELS_W = 512, NML_PIXELS_H = 448;

// Console memory and the live GS, for each test (the reset before it stops
// the GS).
bool nml_pixels_start();
// A fresh renderer with the test microprograms and two black frames drawn;
// camera 0 of studio 0 at (0, 0, 20) looking down -z.
sCamera *nml_pixels_reset();
// One render step, waited for on the GS.
void nml_pixels_step();
// The RGB of the page's pixel (x, y) of the 512 x 448 screen.
u32 nml_screen_pixel(u32 page, u32 x, u32 y);
// The RGB of the pixel of the page where the world point lands.
u32 nml_pixel_at(const sCamera *cam, u32 page, f32 x, f32 y, f32 z);

}  // namespace zt
