// The least of the text panels: whether a track has come to rest.
#include "game2/ui/panel.h"

extern "C" {

s32 fontTrackAtTarget(const FontTrack *track) { return track->x == track->targetX && track->y == track->targetY; }

}
