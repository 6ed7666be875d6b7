#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

// A window program starts with its standard streams unconnected (descriptor -2);
// a redirected stream has a handle of its own and is left alone.
bool isConnected(FILE* stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return false;
    const intptr_t handle = _get_osfhandle(descriptor);
    return handle != -1 && handle != -2;
}

// Points the stream at the console; when that fails, at standard output's descriptor.
void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

void openDebugConsole()
{
    if (!AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
}

}  // namespace

void Win32::attachConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!isConnected(stdout))
            reopenOnConsole(stdout, 1);
        if (!isConnected(stderr))
            reopenOnConsole(stderr, 2);
        std::ios::sync_with_stdio();
        return;
    }
    if (IsDebuggerPresent())
        openDebugConsole();
}
