// g_menu: G_MENU, a one-line prompt on the last row of the active window
// that waits for one of its keys. The wait is the timed key read of GKey.h
// (no signal); a keyboard that is gone ends the prompt with the key -1
// instead of ringing for ever; the cursor shape found at the start is put
// back at the end.
#include <gcalls.h>
#include <morka/Term.h>

#include "gcalls/GCommon.h"
#include "gcalls/GKey.h"

#include <cctype>
#include <string>

namespace morka {

namespace {

enum : int { GM_CURSOR_OFF = 21, GM_ERASE_LINE = 23, GM_CURSOR_ON = 25, GM_BELL = 7 };

// The hot keys of a message: each character standing between two control
// bytes (an attribute code before and after it), in upper case.
std::string s_HotKeys(std::string const& sMessage) {
    std::string sHot;
    for (std::size_t i = 1; i + 1 < sMessage.size(); ++i) {
        if (static_cast<unsigned char>(sMessage[i - 1]) < 32 && static_cast<unsigned char>(sMessage[i + 1]) < 32)
            sHot.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(sMessage[i]))));
    }
    return sHot;
}

bool s_Holds(std::string const& s, int iKey) {
    return iKey >= 0 && iKey < 256 && s.find(static_cast<char>(iKey)) != std::string::npos;
}

// The prompt and its key loop; the status.
int s_Menu(CInt16& key, CBString const& message, CBString const& keys, int nSeconds, int iDefault) {
    CGCursor cursor;
    std::string sHot = s_HotKeys(message.str());
    int iLastRow = TermPage(TermGetActive()) - 1;
    if (cursor.Shape() != 0) TermPut(GM_CURSOR_OFF);
    at(0, iLastRow);
    TermWrite(message.data(), message.length());
    TermPut(' ');
    TermPut(GM_ERASE_LINE);
    TermPut(GM_CURSOR_ON);
    int iKey;
    for (;;) {
        iKey = _GReadKey(nSeconds, iDefault);
        if (iKey == -1 || iKey == iDefault) break;
        if (iKey >= 'a' && iKey <= 'z') iKey -= 'a' - 'A';
        if (s_Holds(keys.str(), iKey) || s_Holds(sHot, iKey)) break;
        TermPut(GM_BELL);
    }
    if (cursor.Shape() != 0) TermPut(GM_CURSOR_OFF);
    at(0, iLastRow);
    TermPut(GM_ERASE_LINE);
    TermMove(cursor.Row(), cursor.Column());
    key = iKey;
    return _GStatus(0);
}

}  // namespace

int G_MENU(CInt16& key, CBString message, CBString keys, CInt16 seconds, CInt16 dflt) {
    return _GKeyboardCall([&] { return s_Menu(key, message, keys, seconds, dflt); });
}

}  // namespace morka
