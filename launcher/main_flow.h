// The launcher's start-up: folders, settings, command line, disc checks, and
// the start of the game when everything is ready.
#pragma once
#include <cstddef>

// Folders from the environment and the standard places; creates the data
// and mods folders.
void resolve_folders();
// Arguments after the program name.
void parse_command_line(int argc, char **argv);
// A disc image named on the command line goes into every slot it fits;
// when none takes it, false and the reason in why.
bool take_disc_image(const char *path, char *why, size_t why_size);
// The whole start-up; the exit code.
int launcher_main(int argc, char **argv);
