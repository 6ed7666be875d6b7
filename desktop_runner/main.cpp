// The desktop program: everything between the command line and the exit code is the
// runner's; the application itself begins in startApplication.
#include "desktop_runner.h"
#include "main.h"

int main(int argc, char* argv[])
{
    return DesktopRunner::run(argc, argv, startApplication);
}
