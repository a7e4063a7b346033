// OnKey: the key-trap table and ON KEY. 512 slots, one per key and modifier
// group (a letter, its other case and its control letter share a slot);
// special keys are found through the terminal layer's key table, whose ON
// KEY column gives the token a fired trap reports (morka/TermKeys.h). A fired
// trap discards the type-ahead of the console queue and the keyboard, but
// not the keyboard stack: scripted keys stay for the trap's own input.
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>
#include <velbra/Hooks.h>
#include <velbra/Input.h>
#include <morka/morka.h>

#include <cstdlib>
#include <unistd.h>

namespace morka {

int32_t b_iOnKeyGoto = 0;

namespace {

constexpr int KEY_SLOTS = 512;

struct CKeyTrap {
    bool trapSet;
    int32_t key;
    jmp_buf jumpBuffer;
};

CKeyTrap* aKeyTraps = nullptr;
jmp_buf jmpDummy;   // returned for a key ON KEY does not know; no trap uses it

// Slot offset of each modifier group 0x0000 .. 0x7000.
constexpr int s_aGroupOffset[8] = {0, 56, 111, 221, 166, 276, 331, 386};

// The slot of a key value (key number + group); -1 for a key number ON KEY
// does not know.
int s_Slot(int32_t key) {
    int iNumber = key & 0xFFF;
    int iBase;
    if (iNumber >= 1 && iNumber <= 26) iBase = iNumber;
    else if (iNumber >= 'a' && iNumber <= 'z') iBase = iNumber - 96;
    else if (iNumber >= 'A' && iNumber <= 'Z') iBase = iNumber - 64;
    else if (iNumber >= 256 && iNumber <= 280) iBase = iNumber - 229;
    else return -1;
    return iBase + s_aGroupOffset[(key >> 12) & 7];
}

// Drops what is typed ahead: the console queue and the keyboard's keys.
void s_DiscardTypeAhead() {
    FileMngr.Console.ConClear();
    if (!isatty(STDIN_FILENO)) return;
    while (TermKeyReady()) TermServGetch(-1);
}

}  // namespace

void b_OnKeyInit() {
    std::free(aKeyTraps);
    aKeyTraps = static_cast<CKeyTrap*>(std::calloc(KEY_SLOTS, sizeof(CKeyTrap)));
    b_iOnKeyGoto = 0;
    if (!aKeyTraps) throw 12;
}

void b_OnKeyExit() {
    std::free(aKeyTraps);
    aKeyTraps = nullptr;
    b_iOnKeyGoto = 0;
}

jmp_buf* OnKeyGoto(int32_t key, bool on) {
    for (;;) {
        b_CheckAll();
        int iSlot = s_Slot(key);
        if (iSlot < 0) {
            if (b_ErrorHandler(3059, 0)) continue;
            return &jmpDummy;
        }
        if (!aKeyTraps) return &jmpDummy;
        CKeyTrap& t = aKeyTraps[iSlot];
        if (!t.trapSet && on) {
            t.trapSet = true;
            t.key = key & 0xFFF;
            ++b_iOnKeyGoto;
        } else if (t.trapSet && !on) {
            t.trapSet = false;
            --b_iOnKeyGoto;
        }
        b_PollSoon();
        return &t.jumpBuffer;
    }
}

void OnKeyOn(bool on) {
    b_CheckAll();
    if (on) b_iOnSignalsTraps |= 0x100;
    else b_iOnSignalsTraps &= ~0x100;
    b_PollSoon();
}

void b_CheckOnKeys(int key) {
    if (!aKeyTraps) return;
    int iSlot;
    int iCompare = -1;   // the key value the slot must hold; -1: any
    int iToken;
    if (key >= 'a' && key <= 'z') {
        iSlot = key - 96;
        iCompare = iToken = key;
    } else if (key >= 'A' && key <= 'Z') {
        iSlot = key - 64;
        iCompare = iToken = key;
    } else if (key == 9) {
        iSlot = 36;
        iCompare = iToken = 265;
    } else if (key >= 1 && key <= 26) {
        iSlot = key;
        iCompare = key;
        iToken = 0x2000 + key;
    } else if (key == 27) {
        iSlot = 27;
        iCompare = iToken = 256;
    } else if (key & TERM_KEY_SPECIAL) {
        CKeyCode const* pRow = t_KeyByCode(key & ~TERM_KEY_SPECIAL);
        if (!pRow || pRow->iOnKey == 0) return;
        iSlot = s_Slot(pRow->iToken);
        iToken = pRow->iOnKey;
        if (iSlot < 0) return;
    } else {
        return;
    }
    CKeyTrap& t = aKeyTraps[iSlot];
    if (!t.trapSet || (iCompare >= 0 && t.key != iCompare)) return;
    s_DiscardTypeAhead();
    ON_KEY_TOKEN = iToken;
    Error.iTrap = 3;
    if (DBG.iMode) DBG.OnKeyPush(iSlot, Error.pszFile, Error.iSrcLine);
    b_TrapJump(&t.jumpBuffer);
}

}  // namespace morka
