/*
 * Defines the two command-line globals, which main fills before its other boot steps.
 */
#include "game1/field/main_param.h"

extern "C" {
int main_param_argc;
char **main_param_argv;
}
