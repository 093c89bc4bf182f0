#include "shell/Startup.h"
#include "ui/VqxApplication.h"

int main(int argc, char **argv)
{
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    return RunMorwek(app);
}
