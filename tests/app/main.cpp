/*
 * Hands the command line to the shared GUI test runner and returns its exit code.
 */
#include "support/GuiTestMain.h"

int main(int argc, char **argv) { return RunAllGuiTests(argc, argv); }
