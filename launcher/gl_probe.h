// What the machine's OpenGL is, asked once of a hidden window's context:
// a software rasteriser (Mesa's llvmpipe or softpipe) draws on the
// processor, where the software renderer is the faster one.
#pragma once

// 1 a software rasteriser, 0 a graphics card, -1 no OpenGL 4.3 context to
// ask (the display has none, or SDL's video is not up).
int gl_probe_software();
// The GL renderer string the probe read; empty before it or without one.
const char *gl_probe_renderer();
// Pure: whether a GL renderer string names a software rasteriser.
bool gl_renderer_is_software(const char *renderer);
// Tests: the probe's answer without asking a GL.
void gl_probe_set_for_tests(int software, const char *renderer);
