// Flavour: the flavour mark of this library (include/velbra/Flavour.h). The
// same source defines b_RunTimeRealIs(double) in libvelbra_ieee and
// b_RunTimeRealIs(decimal64) in libvelbra_bcd, so a program compiled for the
// other flavour finds no definition of its mark and does not link.
#include <velbra/Flavour.h>

namespace morka {

void b_RunTimeRealIs(dfp_t) {}

}  // namespace morka
