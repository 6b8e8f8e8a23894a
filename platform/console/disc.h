// The change to a game's other disc: the PC's addition to the CD library
// for a game on two discs. Body in platform/io.
#pragma once

extern "C" {
// 1 when `disc` (1 or 2, not the current one) became the current disc: its
// image is there, reads go to it from now on and the tray reports one change
// (sceCdTrayReq). 0 changes nothing: a disc other than 1 or 2, the current
// one, one without a usable image (said, with the variable to set), or a
// program of one disc.
int pc_cd_request_disc(int disc);
// The current disc, 1 or 2 (always 1 for a program of one disc).
int pc_cd_current_disc(void);
}
