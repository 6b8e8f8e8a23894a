/*
 * Hands the arguments to launcher_main() and returns its exit status.
 */
#include "launcher/main_flow.h"

int main(int argc, char **argv) { return launcher_main(argc, argv); }
