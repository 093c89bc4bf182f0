#pragma once
// Runs every GoogleTest test of a binary under a QApplication, offscreen
// unless a platform was chosen.
int RunAllGuiTests(int argc, char **argv);
