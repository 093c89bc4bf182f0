/*
 * Sets the memory policy, creates the application, then runs the program.
 */
#include "platform/MemoryPolicy.h"
#include "shell/Startup.h"
#include "ui/VqxApplication.h"

int main(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    return RunMorwek(app);
}
