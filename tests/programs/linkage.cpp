// Programs that start programs. The mode is the first argument, or the
// environment value LINKAGE_MODE for a child task (ACTIVATE passes no
// arguments).
//   chain / run        set every COMMON variable, then CHAIN / RUN to "show"
//   show               print the COMMON variables
//   link               read seq.txt half, write a line to out.txt, read key
//                      B of keys.dat, then LINK to "linked"
//   linked             go on with the three channels and the console; first
//                      "waitb" tries record B (OPTION LOCK 1)
//   tasks              ACTIVATE children that end, are stopped, are killed
//   exchange           GET and PUT COMMON with a child task ("child-get")
//   shellget           GET COMMON without a parent task
//   killput            a child in PUT COMMON killed with SIGKILL
//   loop N             CHAIN to itself N times, then print the open descriptors
//   system CMD         SYSTEM CMD, then CSI_RETURN_CODE
//   args A B           print the arguments (an exec target)
//   redirect           RUN "args" with two arguments and its output to a file
//   empty / badcmd     CHAIN to an empty command / to a program that is not there
#include <velbra.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace morka;

namespace {

CDfp A;
CInt16 B;
CInt32 C;
CBString S;
CDfpMatrix AD(3, 0);
CInt16Matrix AI(2, 2);
CInt32Matrix AL(4, 0);
CBStringMatrix AS(2, 0);

CommonVar s_aCommons[] = {
    {'d', "A", &A}, {'i', "B", &B}, {'l', "C", &C}, {'s', "S$", &S},
    {'D', "AD", &AD}, {'I', "AI%", &AI}, {'L', "AL", &AL}, {'S', "AS$", &AS},
    {0, nullptr, nullptr},
};

CBString s_Self;

void s_Set() {
    A = CDfp(7);
    B.iValue = -1;
    C.iValue = 100000;
    S = "text with \"quotes\" and $HOME";
    for (int i = 0; i < 3; ++i) AD.pData[i] = CDfp(i + 1);
    for (int i = 0; i < 9; ++i) AI.pData[i].iValue = static_cast<int16_t>(-i);
    for (int i = 0; i < 4; ++i) AL.pData[i].iValue = 1000 * i;
    AS.pData[0] = "";
    AS.pData[1] = "one";
    AS.pData[2] = "two";
}

void s_Show() {
    Printf("A=%g B=%d C=%d S=%s\n", static_cast<double>(A.xValue), B.iValue, C.iValue, S.c_str());
    Printf("AD=%g,%g,%g AI=%d,%d AL=%d,%d AS=[%s][%s][%s]\n", static_cast<double>(AD.pData[0].xValue),
           static_cast<double>(AD.pData[2].xValue), static_cast<double>(AD.pData[3].xValue), AI.pData[1].iValue,
           AI.pData[8].iValue, AL.pData[1].iValue, AL.pData[4].iValue, AS.pData[0].c_str(), AS.pData[1].c_str(),
           AS.pData[2].c_str());
}

int s_OpenFds() {
    int n = 0;
    if (DIR* p = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(p))
            if (e->d_name[0] != '.') ++n;
        closedir(p);
    }
    return n - 1;   // the directory's own descriptor
}

void s_Exec(void (*fn)(char const*), char const* pszArgs) { fn((s_Self + " " + pszArgs).c_str()); }

// Polls (statements run) until fn() holds or about 5 s pass.
template <class TFn>
bool s_Until(TFn fn) {
    for (int i = 0; i < 500; ++i) {
        b_PollSoon();
        b_CheckAll();
        if (fn()) return true;
        usleep(10000);
    }
    return false;
}

void s_Tasks() {
    setenv("LINKAGE_MODE", "child-end", 1);
    int iEnd = Activate(s_Self.c_str(), 0, 0);
    Printf("end slot %d freed %d\n", iEnd > 0, s_Until([&] { return aPids[iEnd] == 0; }));
    setenv("LINKAGE_MODE", "child-sleep", 1);
    int iStop = Activate(s_Self.c_str(), 0, 0);
    Printf("running %d\n", Ischild(iStop));
    kill(aPids[iStop], SIGSTOP);
    s_Until([&] { return Ischild(iStop) == 0; });
    Printf("stopped kept %d ischild %d\n", aPids[iStop] > 0, Ischild(iStop));
    Kill(iStop);
    kill(aPids[iStop], SIGCONT);
    Printf("stopped then killed freed %d\n", s_Until([&] { return aPids[iStop] == 0; }));
    int iKill = Activate(s_Self.c_str(), 0, 0);
    Kill(iKill);
    Printf("killed freed %d\n", s_Until([&] { return aPids[iKill] == 0; }));
    Printf("range %d %d\n", Ischild(-1), Ischild(t_GetMaxPid() + 1));
    Kill(-1);
    setenv("LINKAGE_MODE", "no-such-mode", 1);
    int iBad = Activate("/no/such/program", 0, 0);
    int iStatus = 0;
    waitpid(aPids[iBad], &iStatus, 0);
    Printf("bad program status %d\n", WEXITSTATUS(iStatus));
}

void s_Linked() {
    CBString s, sKey;
    // Record B, held by the linking program, is still held: another program waits.
    System((s_Self + " waitb").c_str());
    Linput(1, &s);
    Printf("seq next %s\n", s.c_str());
    Print(2, "zp", "second", 2);
    Close(2);
    ReadNext(3, &sKey, "s", &s);
    Printf("keyed next %s %s\n", sKey.c_str(), s.c_str());
    Print(0, "zp", "console still", 2);
}

}  // namespace

int main(int argc, char** argv) {
    b_CommonInit(s_aCommons, true);
    b_Init(argc, argv, false);
    s_Self = argv[0];
    char const* pszMode = argc > 1 ? argv[1] : std::getenv("LINKAGE_MODE");
    if (!pszMode) pszMode = "";
    int iArg = argc > 2 ? std::atoi(argv[2]) : 0;
    if (!std::strcmp(pszMode, "chain") || !std::strcmp(pszMode, "run")) {
        s_Set();
        s_Exec(*pszMode == 'c' ? Chain : Run, "show");
    } else if (!std::strcmp(pszMode, "show")) {
        s_Show();
    } else if (!std::strcmp(pszMode, "args")) {
        for (int i = 1; i < argc; ++i) Printf("arg %s\n", argv[i]);
    } else if (!std::strcmp(pszMode, "link")) {
        CBString s;
        Create("keys.dat", ORG_KEYED, 64, 8);
        Open(3, "keys.dat", ORG_KEYED, ACC_UPDATE, 0);
        WriteKey(3, "A", "z", "alpha");
        WriteKey(3, "B", "z", "beta");
        WriteKey(3, "C", "z", "gamma");
        Open(1, "seq.txt", ORG_SEQUENTIAL, ACC_INPUT, 0);
        Linput(1, &s);
        Linput(1, &s);
        Open(2, "out.txt", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
        Print(2, "zp", "first", 2);
        ReadKey(3, "B", "s", &s);
        s_Exec(Link, "linked");
    } else if (!std::strcmp(pszMode, "linked")) {
        s_Linked();
    } else if (!std::strcmp(pszMode, "tasks")) {
        s_Tasks();
    } else if (!std::strcmp(pszMode, "exchange")) {
        A = CDfp(1);
        setenv("LINKAGE_MODE", "child-get", 1);
        int iSlot = Activate(s_Self.c_str(), 0, 0);
        A = CDfp(42);
        S = "parent";
        s_Until([] { return static_cast<double>(A.xValue) == 99; });
        Printf("parent A=%g\n", static_cast<double>(A.xValue));
        Printf("parent S=%s\n", S.c_str());
        s_Until([&] { return aPids[iSlot] == 0; });
    } else if (!std::strcmp(pszMode, "child-get")) {
        GetCommon(1, &A);
        Printf("child got %g\n", static_cast<double>(A.xValue));
        A = CDfp(99);
        S = "child";
        PutCommon(1, &A);
    } else if (!std::strcmp(pszMode, "child-sleep")) {
        Sleep(30);
    } else if (!std::strcmp(pszMode, "child-put")) {
        for (;;) PutCommon(2, &A, &AS);
    } else if (!std::strcmp(pszMode, "shellget")) {
        A = CDfp(5);
        GetCommon(1, &A);
        Printf("no parent A=%g\n", static_cast<double>(A.xValue));
    } else if (!std::strcmp(pszMode, "killput")) {
        setenv("LINKAGE_MODE", "child-put", 1);
        int iSlot = Activate(s_Self.c_str(), 0, 0);
        for (int i = 0; i < 30; ++i) {
            usleep(10000);
            b_PollSoon();
            b_CheckAll();
        }
        kill(aPids[iSlot], SIGKILL);
        Printf("child reaped %d\n", s_Until([&] { return aPids[iSlot] == 0; }));
        Printf("parent alive task %d\n", t_GetPid());
    } else if (!std::strcmp(pszMode, "loop")) {
        if (iArg == 0) Printf("fds %d users %u\n", s_OpenFds(), m_iUsers);
        if (iArg > 0) {
            CBString sNext;
            sNext.format("loop %d", iArg - 1);
            s_Exec(Chain, sNext.c_str());
        }
    } else if (!std::strcmp(pszMode, "fds")) {
        Printf("fds %d users %u\n", s_OpenFds(), m_iUsers);
    } else if (!std::strcmp(pszMode, "system")) {
        System(argv[2]);
        Printf("code %d\n", CSI_RETURN_CODE);
    } else if (!std::strcmp(pszMode, "waitb")) {
        if (setjmp(*OnErrorGoto(true))) {
            Printf("other program: ERR=%d\n", iERR);
            b_ErrorResume();
            b_Terminate(1);
        }
        Open(1, "keys.dat", ORG_KEYED, ACC_UPDATE, 0);
        OptionLock(1);
        CBString s;
        ReadKey(1, "B", "s", &s);
        Printf("other program read %s\n", s.c_str());
    } else if (!std::strcmp(pszMode, "redirect")) {
        s_Exec(Run, "args one 'two words' >args.txt");
    } else if (!std::strcmp(pszMode, "empty")) {
        Open(1, "empty.txt", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
        Print(1, "zp", "kept", 2);
        Chain("  ");
        Printf("after the chain\n");
    } else if (!std::strcmp(pszMode, "badcmd")) {
        Chain("no-such-program-xyz arg");
    }
    b_Terminate(0);
}
