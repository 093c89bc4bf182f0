/*
 * Hands the process to the first-start child or the GUI tests, by its first argument.
 */
#include "FirstStartChild.h"
#include "support/GuiTestMain.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--first-start-child") == 0)
        return RunFirstStartChild(argc, argv);
    return RunAllGuiTests(argc, argv);
}
