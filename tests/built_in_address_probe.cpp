// Prints the built-in service address of the object it is linked with (tests/CMakeLists.txt).
#include "env/environment_config.h"

#include <cstdio>

int main()
{
    std::puts(Env::baseApiUrlLive().toUtf8().constData());
    return 0;
}
