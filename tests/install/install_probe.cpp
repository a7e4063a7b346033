// install_probe: a program as the compiler emits it from
//
//   10 PRINT "probe"; 1 / 3 * 3 - 1
//   20 END 7
//
// It calls run-time statements only, nothing of the system layer, so a link
// with --as-needed leaves libmorka out of the program: it starts only when the
// installed run-time finds its sibling library itself. The number tells the
// flavour that ran: 0 in IEEE double, -1E-16 in decimal64.
#include <velbra.h>

using namespace morka;

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    Error.iLine = 10;
    CDfp x = CDfp(1) / CDfp(3) * CDfp(3) - CDfp(1);
    Print("zpdp", "probe", 1, x.Value(), 2);
    Error.iLine = 20;
    b_Terminate(7);
    return 0;
}
