// The demo disc's motion set: one hierarchy, an animation of its own and a
// package of animations an actor binds, in the second game's first archive
// ("ZORVANEL.00" of game2_archives), so that a model on the disc can move.
#pragma once
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/motion_files.h"

namespace zt {

// Archive paths ('/' between folders).
inline constexpr char GAME2_MOTION_HRC[] = "MOTION/DEMO/DEMO.ZHR";
inline constexpr char GAME2_MOTION_ANIM[] = "MOTION/DEMO/SWAY.ZAC";
inline constexpr char GAME2_MOTION_PACKAGE[] = "MOTION/DEMO/DEMO.ZAP";

// The skeleton: two roots, four joints, a face node, two dynamics nodes
// and one locator (id 7).
ZhrDesc game2_motion_skeleton();
// The animation of package entry `entry` (0: a sway of the joints about
// Y over frames 0-60; 1: a nod about X over frames 0-30), one block per
// joint of the skeleton, every key type among its curves.
ZacDesc game2_motion_anim(int entry);
constexpr int GAME2_MOTION_ENTRIES = 2;
// The three files as archive entries.
std::vector<ArcFile> game2_motion_entries();

}  // namespace zt
