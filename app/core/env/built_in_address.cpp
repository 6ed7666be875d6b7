// Compiled once for each side (app/core/CMakeLists.txt): with the address the program
// was configured with into the program, with the suites' own into the libraries that
// the suites link. Kept as plain bytes, so the address can be read in the binary.
#include "env/environment_config.h"

QString Env::baseApiUrlLive()
{
    return QString::fromLatin1(ZARVO_BUILT_IN_API_BASE_URL);
}
