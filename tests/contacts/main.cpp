/*
 * Starts the contractors child on its own flag, otherwise runs the GUI tests.
 */
#include "ContractorsChild.h"
#include "support/GuiTestMain.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--contractors-child") == 0)
        return RunContractorsChild(argc, argv);
    return RunAllGuiTests(argc, argv);
}
