#include "game1/field/enepc.h"

extern "C" {
sEnepc enepc[ENEPC_COUNT];
}
