// Link: the start-up side of handing open channels to a linked program. The
// hand-over is not built yet: b_Init calls b_GetLinks in a program started
// by LINK, and it reads nothing, so no channel is inherited.
#include <velbra/Hooks.h>

namespace morka {

void b_GetLinks() {}

}  // namespace morka
