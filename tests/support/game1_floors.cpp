// Every program that links the game's floors (tests, benchmarks, tools)
// binds their hooks before it runs, as zorvanel1's start-up does.
#include "game1/flow/floors.h"

namespace {
__attribute__((constructor)) void bind_game1_floors() { game1_floors_bind(); }
}  // namespace
