#pragma once

// The resource number of the program's icon group, for the resource script and the code.
#define ZARVO_PROGRAM_ICON 101
