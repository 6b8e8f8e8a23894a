#include "game2/menu/party.h"

namespace {
PartyRecord first_party;
}

extern "C" {
PartyState ptState = {&first_party};
}
