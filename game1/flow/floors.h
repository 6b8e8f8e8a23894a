// The hooks by which a lower floor of the game reaches a higher one, set
// once at start-up (by zorvanel1's start-up list, and before the tests run).
#pragma once

void game1_floors_bind(void);
