// Starting a game: its ZORV_ environment from the settings, then the
// launcher process becomes the game program (behind the user's wrapper).
#pragma once

void game_env();
// Returns only when the program could not be started (after saying so).
void start_game();
