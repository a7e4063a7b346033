// Windows on a terminal, for the pseudo-terminal tests of tests/terminal.
// The program runs its arguments as commands in order, through the WINDOW
// statements as compiled code calls them, then waits for a key and ends.
// Numbers in a command are separated by commas.
//   o:N,col,row,w,h       WindowOpen            x:N     WindowClose
//   f:N,frame,shadow,attr WindowFrame           r:N     WindowRemove
//   t:N,type,align,text   WindowTitle           m:N,col,row  WindowMove
//   c:N,fg,bg,fg2,bg2     WindowColor           v:N,inv WindowInvert
//   s:N,mode              WindowSelect          l:N,mode WindowClip
//   p:text                PRINT text with a line end (CR)
//   P:text                PRINT text without one
//   S:N                   WINDOW SAVE USING window N into the program's image
//   R:N                   WINDOW RESTORE USING the image into window N
//   F:N,name / G:N,name   wSave / wRestore with a file; print "code=<code>"
//   W:N,name              WINDOW SAVE (the statement form) to a file
//   K                     forged images from the program's image: print
//                         "forged=<codes of the cases>"
//   T:N,size              WindowStatus into an array of size elements; print
//                         "status=<the elements>"
//   q:height,initial,help,pos,limit  WINDOW CHOICE over twelve fruits at
//                         row 4, column 30 (help 1: with help texts; pos 1: a
//                         position array of 3 elements);
//                         print "choice=<c> win=<w>"
//   E:N,ask,wrap,case,mode  WINDOW EDIT of the lines alpha, beta, gamma in
//                         window N; print "edit=<lines joined by |> ub=<n>"
//   k                     wait for a key
// At the end "done" is printed, then the program waits for a key.
#include <velbra.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace morka;

namespace {

CBString s_sImage;

std::vector<int> s_Numbers(char const* psz, std::string* pRest, int nNumbers) {
    std::vector<int> a;
    char const* p = psz;
    for (int i = 0; i < nNumbers && *p; ++i) {
        char* pEnd = nullptr;
        a.push_back(static_cast<int>(std::strtol(p, &pEnd, 10)));
        p = *pEnd == ',' ? pEnd + 1 : pEnd;
    }
    a.resize(static_cast<std::size_t>(nNumbers), 0);
    if (pRest) *pRest = p;
    return a;
}

void s_Forged() {
    // Each case changes a copy of a good image; every one must give 10.
    std::string const sGood = s_sImage.str();
    auto put32 = [](std::string& s, std::size_t at, uint32_t u) {
        for (int i = 0; i < 4; ++i, u >>= 8) s[at + static_cast<std::size_t>(i)] = static_cast<char>(u & 0xFF);
    };
    std::vector<std::string> aCases;
    aCases.push_back(sGood.substr(0, 103));                  // shorter than the record
    aCases.push_back(sGood.substr(0, sGood.size() - 1));     // one cell byte short
    std::string s = sGood;
    put32(s, 96, 0xFFFFFFF8u);                               // cells length beyond the bytes
    aCases.push_back(s);
    s = sGood;
    s[88] = static_cast<char>(s[88] + 1);                    // characters length off by one
    aCases.push_back(s + "x");
    s = sGood;
    s[12] = static_cast<char>(s[12] + 1);                    // width no longer matches the lengths
    aCases.push_back(s);
    s = sGood;
    s[s.size() - 2] = 9;                                     // a cell with foreground 9
    aCases.push_back(s);
    s = sGood;
    s[0] = 'X';                                              // no magic
    aCases.push_back(s);
    std::string sCodes;
    for (std::string const& c : aCases) sCodes += std::to_string(wRestoreUsing(9, CBString(c))) + " ";
    Printf("forged=%s\r", sCodes.c_str());
}

void s_Choice(int nHeight, int iInitial, bool bHelp, bool bPositions, int nLimit) {
    char const* const apszFruits[] = {"Apple", "Banana", "Cherry", "Date", "Elder", "Fig",
                                      "Grape", "Hazel", "Ilama", "Jujube", "Kiwi", "Lime"};
    CBStringMatrix items(12, 0), help(12, 0);
    for (int i = 0; i < 12; ++i) {
        // Leading blank: the first letter is the hot key (without positions).
        items(i + 1, 0) = CBString((std::string(" ") + apszFruits[i]).c_str());
        help(i + 1, 0) = CBString((std::string("about ") + apszFruits[i]).c_str());
    }
    CInt32Matrix positions(3, 0);
    positions(1, 0) = 2;   // "pple": the 'p' of Apple
    positions(2, 0) = 3;
    positions(3, 0) = 3;
    CInt16 iWindow;
    CInt16 iChoice = -5;
    WindowChoice(-1, wCHOICE_INT16, &iWindow, 4, 30, nLimit, &items, wCHOICE_INT16, &iChoice, "Fruit", wTITLE_TOP,
                 wTITLE_CENTER, 0, wINVERT_OFF, 7, 1, 1, 7, nHeight, false, bHelp ? &help : nullptr, wINVERT_OFF, 0,
                 6, wCHOICE_INT32, bPositions ? &positions : nullptr, false, iInitial, 0);
    Printf("choice=%d win=%d\r", static_cast<int>(iChoice), static_cast<int>(iWindow));
}

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    for (int i = 1; i < argc; ++i) {
        char const* psz = argv[i];
        char const* pszArg = std::strlen(psz) > 2 ? psz + 2 : "";
        std::string sRest;
        switch (psz[0]) {
        case 'o': {
            auto a = s_Numbers(pszArg, nullptr, 5);
            WindowOpen(a[0], a[1], a[2], a[3], a[4]);
            break;
        }
        case 'f': {
            auto a = s_Numbers(pszArg, nullptr, 4);
            WindowFrame(a[0], static_cast<wFRAME_TYPE>(a[1]), static_cast<wSHADOW_TYPE>(a[2]), a[3]);
            break;
        }
        case 't': {
            auto a = s_Numbers(pszArg, &sRest, 3);
            WindowTitle(a[0], sRest.c_str(), static_cast<wTITLE_TYPE>(a[1]), static_cast<wTITLE_ALIGN>(a[2]), 0);
            break;
        }
        case 'c': {
            auto a = s_Numbers(pszArg, nullptr, 5);
            WindowColor(a[0], a[1], a[2], a[3], a[4]);
            break;
        }
        case 's': {
            auto a = s_Numbers(pszArg, nullptr, 2);
            WindowSelect(a[0], static_cast<wUPDATE_MODE>(a[1]));
            break;
        }
        case 'v': {
            auto a = s_Numbers(pszArg, nullptr, 2);
            WindowInvert(a[0], static_cast<wINVERT_TYPE>(a[1]));
            break;
        }
        case 'l': {
            auto a = s_Numbers(pszArg, nullptr, 2);
            WindowClip(a[0], static_cast<wCLIP_MODE>(a[1]));
            break;
        }
        case 'm': {
            auto a = s_Numbers(pszArg, nullptr, 3);
            WindowMove(a[0], a[1], a[2]);
            break;
        }
        case 'x': WindowClose(std::atoi(pszArg)); break;
        case 'r': WindowRemove(std::atoi(pszArg)); break;
        case 'p': Print("zp", pszArg, 2); break;
        case 'P': Print("z", pszArg); break;
        case 'S': WindowSaveUsing(std::atoi(pszArg), s_sImage); break;
        case 'R': WindowRestoreUsing(std::atoi(pszArg), s_sImage); break;
        case 'F':
        case 'G': {
            auto a = s_Numbers(pszArg, &sRest, 1);
            int iCode = psz[0] == 'F' ? wSave(a[0], sRest.c_str()) : wRestore(a[0], sRest.c_str());
            Printf("code=%d\r", iCode);
            break;
        }
        case 'W': {
            auto a = s_Numbers(pszArg, &sRest, 1);
            WindowSave(a[0], sRest.c_str());
            break;
        }
        case 'K': s_Forged(); break;
        case 'T': {
            auto a = s_Numbers(pszArg, nullptr, 2);
            CInt16Matrix values(a[1], 0);
            WindowStatus(a[0], &values);
            std::string s;
            for (int k = 1; k <= a[1]; ++k) s += std::to_string(static_cast<int>(values(k, 0))) + " ";
            Printf("status=%s\r", s.c_str());
            break;
        }
        case 'q': {
            auto a = s_Numbers(pszArg, nullptr, 5);
            s_Choice(a[0], a[1], a[2] != 0, a[3] != 0, a[4]);
            break;
        }
        case 'E': {
            auto a = s_Numbers(pszArg, nullptr, 5);
            CBStringMatrix lines(3, 0);
            lines(1, 0) = "alpha";
            lines(2, 0) = "beta";
            lines(3, 0) = "gamma";
            WindowEdit(a[0], 1, lines, static_cast<EditAskOnQuit>(a[1]), static_cast<EditWrap>(a[2]),
                       static_cast<EditCase>(a[3]), static_cast<EditMode>(a[4]));
            std::string s;
            for (int k = 1; k <= lines.Ubound(1); ++k) s += std::string(k > 1 ? "|" : "") + lines(k, 0).c_str();
            Printf("edit=%s ub=%d\r", s.c_str(), lines.Ubound(1));
            break;
        }
        case 'k': b_ConGetW(0); break;
        }
    }
    Printf("done\r");
    b_ConGetW(0);
    b_Terminate(0);
}
