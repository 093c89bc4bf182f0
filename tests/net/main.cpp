#include "CabChild.h"
#include "support/GuiTestMain.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--cab-child") == 0)
        return RunCabChild(argc, argv);
    return RunAllGuiTests(argc, argv);
}
