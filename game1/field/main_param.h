// The program's command line as `main` keeps it for the tools that read
// file names from it.
#pragma once

extern "C" {
extern int main_param_argc;
extern char **main_param_argv;
}
