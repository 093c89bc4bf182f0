#pragma once
// Runs every GoogleTest test of a binary under a QCoreApplication, headless.
int RunAllTests(int argc, char **argv);
