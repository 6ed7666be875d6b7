#pragma once

// Whether this program runs under wine rather than on Windows itself (wine's ntdll has a
// function of its own that Windows' lacks). False on every other system. For cases that
// a named fault of wine stops, which still run on Windows.
bool underWine();
