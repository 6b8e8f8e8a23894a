// Stand-in until the movie player is built.
#include "game2/field/movie.h"

#include "platform/console/log.h"

extern "C" {
void moviePlayerLibraryInit(void) { PC_STUB("movie", "moviePlayerLibraryInit"); }
}
