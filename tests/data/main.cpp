/*
 * Runs all tests, or the child's work when the first argument is --data-child.
 */
#include "DataChild.h"
#include "support/TestMain.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--data-child") == 0)
        return RunDataChild(argc, argv);
    return RunAllTests(argc, argv);
}
