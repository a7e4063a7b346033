// ON KEY: which typed key fires which trap and the token it reports, through
// the key table of the terminal layer (special keys, the Ctrl group's own
// tokens, letters sharing a slot with their other case).
#include <velbra.h>

#include <gtest/gtest.h>

using namespace morka;

namespace {

class OnKey : public ::testing::Test {
protected:
    void SetUp() override {
        b_OnKeyInit();
        OnKeyOn(true);
    }
    void TearDown() override {
        OnKeyOn(false);
        b_OnKeyExit();
        Error.iTrap = 0;
    }
};

// True when key code iCode fires the trap of key value iTrap (set first).
bool s_Fires(int32_t iTrap, int iCode, int32_t iFirst = 0) {
    if (iFirst) OnKeyGoto(iFirst, true);
    jmp_buf* pJump = OnKeyGoto(iTrap, true);
    volatile bool bFired = false;
    if (setjmp(*pJump)) {
        bFired = true;
    } else {
        b_CheckOnKeys(iCode);
    }
    OnKeyGoto(iTrap, false);
    if (iFirst) OnKeyGoto(iFirst, false);
    return bFired;
}

int s_Special(int iToken) {
    CKeyCode const* p = t_KeyByToken(iToken);
    return p ? TERM_KEY_SPECIAL + p->iCode : -1;
}

TEST_F(OnKey, KeysFireTheirTrapsWithTheirTokens) {
    struct CCase {
        char const* pszId;
        int32_t iTrap;
        int iCode;
        int iToken;   // -1: the trap must not fire
    };
    CCase const aCases[] = {
        {"letter", 'a', 'a', 'a'},
        {"upper-case-trap-fires-for-upper", 'A', 'A', 'A'},
        {"ctrl-a", 1, 1, 0x2001},
        {"tab", 265, 9, 265},
        {"escape", 256, 27, 256},
        {"f1", 269, s_Special(269), 269},
        {"up", 257, s_Special(257), 257},
        {"shift-f12", 0x1000 + 280, s_Special(0x1000 + 280), 0x1000 + 280},
        {"ctrl-f12", 0x2000 + 280, s_Special(0x2000 + 280), 0x2117},
        {"ctrl-f1", 0x2000 + 269, s_Special(0x2000 + 269), 0x210C},
        {"ctrl-insert", 0x2000 + 267, s_Special(0x2000 + 267), 0x2108},
        {"ctrl-delete", 0x2000 + 268, s_Special(0x2000 + 268), 0x210B},
        {"ctrl-shift-f12", 0x3000 + 280, s_Special(0x3000 + 280), 0x3000 + 280},
        {"alt-f12", 0x4000 + 280, s_Special(0x4000 + 280), 0x4000 + 280},
        {"alt-shift-f3", 0x5000 + 271, s_Special(0x5000 + 271), 0x5000 + 271},
        {"ctrl-alt-up", 0x6000 + 257, s_Special(0x6000 + 257), 0x6000 + 257},
        {"ctrl-alt-insert-has-no-trap", 0x6000 + 267, s_Special(0x6000 + 267), -1},
        {"other-key", 'b', 'a', -1},
        {"f1-trap-not-f2", 269, s_Special(270), -1},
        {"plain-byte-not-special", 257, 11, -1},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        ON_KEY_TOKEN = 0;
        Error.iTrap = 0;
        bool bFired = s_Fires(c.iTrap, c.iCode);
        EXPECT_EQ(bFired, c.iToken >= 0);
        if (c.iToken >= 0) {
            EXPECT_EQ(ON_KEY_TOKEN, c.iToken);
            EXPECT_EQ(Error.iTrap, 3);
        }
    }
}

TEST_F(OnKey, ALetterAndItsOtherCaseShareOneTrapSetByTheFirst) {
    // 'a' set first: 'A' then finds the slot set for 'a' and does not fire.
    EXPECT_FALSE(s_Fires('A', 'A', 'a'));
    EXPECT_TRUE(s_Fires('A', 'a', 'a'));
    EXPECT_EQ(b_iOnKeyGoto, 0);
}

TEST_F(OnKey, AClearedTrapDoesNotFire) {
    jmp_buf* pJump = OnKeyGoto(269, true);
    OnKeyGoto(269, false);
    EXPECT_EQ(b_iOnKeyGoto, 0);
    volatile bool bFired = false;
    if (setjmp(*pJump)) bFired = true;
    else b_CheckOnKeys(s_Special(269));
    EXPECT_FALSE(bFired);
}

}  // namespace
