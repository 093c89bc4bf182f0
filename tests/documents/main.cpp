/*
 * Hands the process to the documents child on its flag, otherwise runs the GUI tests.
 */
#include "DocumentsChild.h"
#include "support/GuiTestMain.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--documents-child") == 0)
        return RunDocumentsChild(argc, argv);
    return RunAllGuiTests(argc, argv);
}
