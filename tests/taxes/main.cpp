/*
 * Hands the command line to the shared test runner and returns its result.
 */
#include "support/TestMain.h"

int main(int argc, char **argv) { return RunAllTests(argc, argv); }
