// The platform's opens of files from the user's folders (platform/core/
// user_file.h), each refusal or failure logged as "AREA: PATH WHY"; a file
// that is simply not there is left to the caller to mention.
#pragma once
#include <stdio.h>
#include <sys/types.h>

// A descriptor, or -1 (errno as pc_user_open leaves it).
int pc_open_user_file(const char *area, const char *path, int flags, mode_t mode, const char *folder);
FILE *pc_fopen_user_file(const char *area, const char *path, const char *how, const char *folder);
