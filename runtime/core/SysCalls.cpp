// SysCalls: the system CALL routines CRYPT_PASSWORD, TIME_OFFSET_FROM_UTC,
// DAEMON and SET_HIGH_PID. The salt of CRYPT_PASSWORD comes from the
// kernel's random source (getrandom), one digit per byte below 250 so that
// every digit is equally likely.
#include <velbra/MultiTask.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Startup.h>
#include <morka/morka.h>

#include <cerrno>
#include <crypt.h>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

namespace morka {

namespace {

// 8 random decimal digits; false when the random source fails.
bool s_SaltDigits(char* pszOut) {
    int n = 0;
    while (n < 8) {
        unsigned char a[16];
        ssize_t nGot = getrandom(a, sizeof a, 0);
        if (nGot < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t i = 0; i < nGot && n < 8; ++i)
            if (a[i] < 250) pszOut[n++] = static_cast<char>('0' + a[i] % 10);
    }
    return true;
}

int s_Offset(time_t t) {
    struct tm tmLocal {}, tmUtc {};
    localtime_r(&t, &tmLocal);
    gmtime_r(&t, &tmUtc);
    int iOffset = (tmLocal.tm_sec - tmUtc.tm_sec) + 60 * (tmLocal.tm_min - tmUtc.tm_min) +
                  3600 * (tmLocal.tm_hour - tmUtc.tm_hour);
    int iDays = tmLocal.tm_mday - tmUtc.tm_mday;
    if (iDays == 1 || iDays < -1) iOffset += 86400;
    else if (iDays == -1 || iDays >= 2) iOffset -= 86400;
    return iOffset;
}

}  // namespace

void CRYPT_PASSWORD(CBString& hash, CBString password) {
    char szSalt[] = "$6$00000000$";
    errno = 0;
    char const* pszHash = s_SaltDigits(szSalt + 3) ? crypt(password.c_str(), szSalt) : nullptr;
    if (!pszHash || *pszHash == '*') {
        iERR = static_cast<int16_t>(errno ? errno : EINVAL);
        CALL_RETURN_VALUE = -1;
        return;
    }
    hash = pszHash;
    CALL_RETURN_VALUE = 0;
}

void TIME_OFFSET_FROM_UTC(CInt32& offset, CInt32 time) {
    offset.iValue = s_Offset(static_cast<time_t>(time.iValue));
    CALL_RETURN_VALUE = 0;
}

void TIME_OFFSET_FROM_UTC(CDfp& offset, CDfp time) {
    offset = CDfp(s_Offset(static_cast<time_t>(b_L(time.xValue))));
    CALL_RETURN_VALUE = 0;
}

void DAEMON(CInt16 nochdir, CInt16 noclose) {
    TermExit();
    CALL_RETURN_VALUE = daemon(nochdir.iValue, noclose.iValue);
}

void SET_HIGH_PID(CBString s1, CBString s2) {
    t_SetHighPid(s1.c_str(), s2.c_str());
    CALL_RETURN_VALUE = 0;
}

}  // namespace morka
