// b_clock: prints today's date, the time of day and the timestamp of now, so
// that two runs under a fixed clock can be compared byte for byte.
#include <velbra.h>

using namespace morka;

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    Printf("%s %s %.0f\n", Date(0).c_str(), Time(0).c_str(), static_cast<double>(Timestamp(0, 0)));
    b_Terminate(0);
}
