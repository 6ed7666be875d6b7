// The desktop program: everything between the command line and the exit code is the
// runner's; the application itself is loaded from its module after the first frame.
#include "application_module.h"
#include "desktop_runner.h"

int main(int argc, char* argv[])
{
    return DesktopRunner::run(argc, argv, startApplicationModule);
}
