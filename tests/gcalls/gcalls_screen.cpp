// The screen routines of libgcalls on a terminal, for tests/gcalls/
// Screen_test.cpp. The first argument picks the scene; the program shows
// its results on row 20 and "done" on row 21, then waits for a key (so the
// test can read the full screen before it ends).
//   boxes                          boxes, lines, a shadow, a partial redraw
//   menu SECONDS DFLT [hidden]     G_MENU with the hot keys Y and N and key Q
//                                  (hidden: the cursor is off before)
//   linput OPTIONS INITIAL WIDTH SECONDS TIMEOUTKEY
//                                  G_LINPUT at row 5, column 10, prompt "Name: "
//   locks                          the three lock-key routines
#include <gcalls.h>
#include <velbra.h>

#include <cstdlib>
#include <cstring>

using namespace morka;

namespace {

void Show(int iRow, char const* pszText) {
    at(0, iRow);
    TermWrite(pszText);
}

void Boxes() {
    G_DSPBOX(0, 2, 2, 10, 5);     // single
    G_DSPBOX(1, 12, 2, 20, 5);    // double
    G_DSPBOX(4, 22, 2, 30, 5);    // raised
    G_DSPBOX(3, 32, 2, 32, 5);    // a vertical line although style 3
    G_DSPBOX(0, 34, 3, 40, 3);    // a horizontal line
    // A shadow over a field of x: blanks where it falls.
    for (int iRow = 7; iRow <= 11; ++iRow) Show(iRow, "xxxxxxxxxxxxxxxxxxxx");
    G_DSPBOX(0, 2, 8, 8, 10);
    G_DSPSHA(2, 8, 8, 10);
    // Row 9 written over, then the shadow redrawn in a rectangle that holds
    // only its two columns there.
    Show(8, "xxxxxxxxxxxxxxxxxxxx");
    G_RSTSHA(2, 8, 8, 10, 9, 9, 10, 9);
    // A box drawn, the rows blanked, then redrawn in a rectangle covering its
    // left edge only, then with a rectangle inside it (nothing).
    G_DSPBOX(0, 50, 2, 58, 6);
    for (int iRow = 1; iRow <= 5; ++iRow) {
        at(49, iRow);
        TermWrite("           ");
    }
    G_RSTBOX(0, 50, 2, 58, 6, 48, 1, 50, 4);
    G_RSTBOX(0, 50, 2, 58, 6, 52, 3, 56, 5);
    Show(20, "boxes drawn");
}

void Menu(int nSeconds, int iDefault, bool bHidden) {
    if (bHidden) TermSetCursor(0);
    at(5, 3);
    int iRow0, iColumn0, iShape0;
    TermGetCursor(iRow0, iColumn0, iShape0);
    CInt16 key = 0;
    int iStatus = G_MENU(key, "Save? \x0e" "Y" "\x0f" "es \x0e" "N" "\x0f" "o", "Q", nSeconds, iDefault);
    int iRow, iColumn, iShape;
    TermGetCursor(iRow, iColumn, iShape);
    at(0, 20);
    TermPrintf("key %d status %d cursor %d,%d shape %d", int(key), iStatus, iRow == iRow0 && iColumn == iColumn0,
               iShape == iShape0, iShape);
}

void Linput(char** argv) {
    at(10, 5);
    CInt16 status = 99;
    CBString result;
    int iShape0 = Term.iCursor;
    int iReturn = G_LINPUT(status, argv[2], "Name: ", "", argv[3], result, std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    int iRow, iColumn, iShape;
    TermGetCursor(iRow, iColumn, iShape);
    at(0, 20);
    TermPrintf("status %d return %d result [%s] cursor %d shape %d", int(status), iReturn, result.c_str(), iColumn,
               iShape == iShape0);
}

void Locks() {
    CInt16 num = 5, caps = 5, scroll = 5;
    int a = G_NUMLOCK(num, 0), b = G_CAPSLOCK(caps, 0), c = G_SCROLLLOCK(scroll, 0);
    at(0, 20);
    TermPrintf("locks %d %d %d flags %d %d %d", a, b, c, int(num), int(caps), int(scroll));
}

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    char const* pszScene = argc > 1 ? argv[1] : "";
    if (std::strcmp(pszScene, "boxes") == 0) Boxes();
    else if (std::strcmp(pszScene, "menu") == 0 && argc > 3) Menu(std::atoi(argv[2]), std::atoi(argv[3]), argc > 4 && std::strcmp(argv[4], "hidden") == 0);
    else if (std::strcmp(pszScene, "linput") == 0 && argc > 6) Linput(argv);
    else if (std::strcmp(pszScene, "locks") == 0) Locks();
    Show(21, "done");
    TermRefresh();
    b_ConGetW(0);
    b_Terminate(0);
}
