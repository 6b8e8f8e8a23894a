// The demo disc with two skinned actors of our own in scene 7001, made the
// way the game makes field characters: the scene's script creates them
// ("setNumber", kept characters), places them ("objx" "move") and sizes
// their ground shadows ("setKovi"); the walker then walks its path along x
// playing its walk (entry 0 of its own motion table), the other stands
// (a still entry 0). Both models are plain upright boxes of one colour each
// over the demo motion set's skeleton, standing on the ground.
#pragma once
#include <cstdint>
#include <string>

#include "support/game_disc.h"

namespace zt {

constexpr int G2_WALKER = 0x10028, G2_STANDER = 0x10029;  // model ids (file group 0, positions 40 and 41)
constexpr int G2_WALKER_KEY = 181, G2_STANDER_KEY = 182;  // their field object keys
constexpr uint32_t G2_WALKER_COLOUR = 0x80C896FAu;         // pink (RGBA): no colour of the map's or the box's
constexpr uint32_t G2_STANDER_COLOUR = 0x80C82878u;        // violet
constexpr float G2_ACTOR_HALF = 0.2f, G2_ACTOR_HEIGHT = 1.6f;  // half width, height
// The walk, in hundredths of a unit on the ground (y -100): the walker
// waits G2_WALKER_WAIT frames at x G2_WALKER_FROM (playing its walk in
// place), then walks to G2_WALKER_TO over G2_WALKER_FRAMES frames at z
// G2_ACTORS_Z and stays there; the stander at x G2_STANDER_X.
constexpr int G2_WALKER_FROM = -240, G2_WALKER_TO = -145, G2_WALKER_WAIT = 150, G2_WALKER_FRAMES = 150;
constexpr int G2_STANDER_X = 200, G2_ACTORS_Z = 190, G2_ACTORS_Y = -100;  // z: before the box, behind the water
// Their shadow radii in hundredths (the "setKovi" size): the walker's
// circle reaches past its sides.
constexpr int G2_WALKER_SHADOW_SIZE = 70, G2_STANDER_SHADOW_SIZE = 60;
// The ground-shadow types the test gives them (ZORV_PC_ACTOR_SHADOWS).
constexpr int G2_WALKER_SHADOW = 4, G2_STANDER_SHADOW = 6;

// Scene 7001's image source with the two actors.
std::string game2_actors_scene_source();

#if defined(__i386__)
GameDisc game2_actors_disc();
#endif

}  // namespace zt
