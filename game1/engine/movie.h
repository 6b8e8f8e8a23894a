// The engine's texture and full-screen movies.
#pragma once

extern "C" {
void zglMovieInit(void);
}
