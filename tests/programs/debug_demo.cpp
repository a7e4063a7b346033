// debug_demo: debug_demo.bas (beside this file) as the compiler emits it for
// debugging: the variable map, the symbol and line tables, a line hook
// before every line, the call, GOSUB and trap hooks, and the trap labels.
// Each procedure is a function of its own, as the compiler emits it (kept
// out of line here: a procedure inlined into its caller has no frame of its
// own for the debugger to see a trap jump leave).
// The source path comes from the environment value DEBUG_DEMO_SOURCE (the
// tests point it at the .bas file). argv[1] "remote" debugs over TCP,
// "timeout" arms ON TIMEOUT first.
#include <velbra.h>

#include <cstdlib>
#include <cstring>

using namespace morka;

namespace {

CDfp TOTAL;
CDfpMatrix A(3, 0);
CInt16Matrix N(1, 2);
CBStringMatrix S(2, 0);
CDfp X;
CInt16 I;
CInt32 BIG;
CBString NAME;
CDfp K;
CDfp F;
CInt32 COLOUR;
CDfp P_X, P_Y;
CDfp Q_X[2], Q_Y[2];
CTypeMap const aPoint[] = {
    {'d', SCOPE_MEMBER_PUBLIC, nullptr, "X", &P_X, nullptr, nullptr, nullptr, nullptr, 8},
    {'d', SCOPE_MEMBER_PUBLIC, nullptr, "Y", &P_Y, nullptr, nullptr, nullptr, nullptr, 8},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};
// Q(1) AS POINT: one field map per element, element maps at a fixed stride.
CTypeMap const aQ[2][3] = {
    {{'d', SCOPE_MEMBER_PUBLIC, nullptr, "X", &Q_X[0], nullptr, nullptr, nullptr, nullptr, 8},
     {'d', SCOPE_MEMBER_PUBLIC, nullptr, "Y", &Q_Y[0], nullptr, nullptr, nullptr, nullptr, 8},
     {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0}},
    {{'d', SCOPE_MEMBER_PUBLIC, nullptr, "X", &Q_X[1], nullptr, nullptr, nullptr, nullptr, 8},
     {'d', SCOPE_MEMBER_PUBLIC, nullptr, "Y", &Q_Y[1], nullptr, nullptr, nullptr, nullptr, 8},
     {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0}},
};
int iQDims = 1, iQDim1 = 2, iQDim2 = 1;

CTypeMap const aGlobals[] = {
    {'d', SCOPE_COMMON, nullptr, "TOTAL", &TOTAL, nullptr, nullptr, nullptr, nullptr, 8},
    {'D', SCOPE_PUBLIC, nullptr, "A", &A, nullptr, &A.nDims, &A.iDim1, &A.iDim2, 8},
    {'I', SCOPE_PUBLIC, nullptr, "N%", &N, nullptr, &N.nDims, &N.iDim1, &N.iDim2, 2},
    {'S', SCOPE_PUBLIC, nullptr, "S$", &S, nullptr, &S.nDims, &S.iDim1, &S.iDim2, 8},
    {'T', SCOPE_PUBLIC, "POINT", "Q", nullptr, &aQ[0][0], &iQDims, &iQDim1, &iQDim2, sizeof aQ[0]},
    {'t', SCOPE_PUBLIC, "POINT", "P", nullptr, aPoint, nullptr, nullptr, nullptr, 16},
    {'d', SCOPE_MEMBER_PUBLIC, nullptr, "P.X", &P_X, nullptr, nullptr, nullptr, nullptr, 8},
    {'d', SCOPE_MEMBER_PUBLIC, nullptr, "P.Y", &P_Y, nullptr, nullptr, nullptr, nullptr, 8},
    {'d', SCOPE_LOCAL, nullptr, "X", &X, nullptr, nullptr, nullptr, nullptr, 8},
    {'i', SCOPE_LOCAL, nullptr, "I%", &I, nullptr, nullptr, nullptr, nullptr, 2},
    {'l', SCOPE_LOCAL, nullptr, "BIG@", &BIG, nullptr, nullptr, nullptr, nullptr, 4},
    {'s', SCOPE_LOCAL, nullptr, "NAME$", &NAME, nullptr, nullptr, nullptr, nullptr, 8},
    {'d', SCOPE_LOCAL, nullptr, "K", &K, nullptr, nullptr, nullptr, nullptr, 8},
    {'d', SCOPE_LOCAL, nullptr, "F", &F, nullptr, nullptr, nullptr, nullptr, 8},
    {'e', SCOPE_LOCAL, "COLOR", "COLOUR", &COLOUR, nullptr, nullptr, nullptr, nullptr, 4},
    {'d', SCOPE_LOCAL, nullptr, "_T1", &F, nullptr, nullptr, nullptr, nullptr, 8},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

CSymbol const aSymbols[] = {
    {'g', "100"}, {'g', "200"}, {'p', "ADDUP"}, {'f', "FACT"}, {'p', "FAIL"}, {0, nullptr},
};

CDebugLine const aLines[] = {
    {"debug_demo", 6},  {"debug_demo", 7},  {"debug_demo", 8},  {"debug_demo", 9},  {"debug_demo", 10},
    {"debug_demo", 11}, {"debug_demo", 12}, {"debug_demo", 13}, {"debug_demo", 14}, {"debug_demo", 15},
    {"debug_demo", 16}, {"debug_demo", 17}, {"debug_demo", 18}, {"debug_demo", 19}, {"debug_demo", 20},
    {"debug_demo", 21}, {"debug_demo", 22}, {"debug_demo", 23}, {"debug_demo", 24}, {"debug_demo", 27},
    {"debug_demo", 28}, {"debug_demo", 31}, {"debug_demo", 34}, {"debug_demo", 37}, {nullptr, 0},
};

// The line prologue the compiler emits: position, then the line hook.
inline void LineHook(int iSrc, int iBasic = 0, char const* pszLabel = "") {
    Error.iSrcLine = iSrc;
    Error.iLine = iBasic;
    Error.pszLine = pszLabel;
    if (DBG.iMode && DBG.IsBreakpoint()) DBG.Break();
}

// SUB ADDUP(V, N%): V by reference.
[[gnu::noinline]] void ADDUP(CDfp& V, CInt16 NN) {
    CDfp T;
    CTypeMap aLocals[] = {
        {'d', SCOPE_AUTO, nullptr, "V", &V, nullptr, nullptr, nullptr, nullptr, 8},
        {'i', SCOPE_AUTO, nullptr, "N%", &NN, nullptr, nullptr, nullptr, nullptr, 2},
        {'d', SCOPE_LOCAL, nullptr, "T", &T, nullptr, nullptr, nullptr, nullptr, 8},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    char const* pszCaller = Error.pszProc;
    Error.pszProc = "ADDUP";
    if (DBG.iMode && DBG.IsInit("ADDUP", aLocals)) DBG.Break();
    LineHook(27);
    T = V + CDfp(NN);
    LineHook(28);
    V = T;
    if (DBG.iMode && DBG.IsFinish()) DBG.Break();
    Error.pszProc = pszCaller;
}

// FUNCTION FACT(N), recursive.
[[gnu::noinline]] CDfp FACT(CDfp NN) {
    CTypeMap aLocals[] = {
        {'d', SCOPE_AUTO, nullptr, "N", &NN, nullptr, nullptr, nullptr, nullptr, 8},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    char const* pszCaller = Error.pszProc;
    Error.pszProc = "FACT";
    if (DBG.iMode && DBG.IsInit("FACT", aLocals)) DBG.Break();
    LineHook(31);
    CDfp R;
    if (NN <= CDfp(1)) {
        R = CDfp(1);
    } else {
        CNext saved{};
        if (DBG.iMode) saved = DBG.FunctionPush(Error.pszFile, "FACT", Error.iSrcLine);
        R = NN * FACT(NN - CDfp(1));
        if (DBG.iMode) DBG.FunctionPop(saved);
        Error.pszProc = "FACT";
    }
    if (DBG.iMode && DBG.IsFinish()) DBG.Break();
    Error.pszProc = pszCaller;
    return R;
}

// SUB FAIL: the error leaves it for the handler in the main program.
[[gnu::noinline]] void FAIL() {
    CTypeMap aLocals[] = {{0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0}};
    char const* pszCaller = Error.pszProc;
    Error.pszProc = "FAIL";
    if (DBG.iMode && DBG.IsInit("FAIL", aLocals)) DBG.Break();
    LineHook(34);
    Erase("no-such-file.dat");
    if (DBG.iMode && DBG.IsFinish()) DBG.Break();
    Error.pszProc = pszCaller;
}

// SUB NEVER: never called.
[[gnu::noinline]] void NEVER() {
    LineHook(37);
    Printf("never\r");
}

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    Error.pszSource = std::getenv("DEBUG_DEMO_SOURCE");
    Error.pszFile = "debug_demo";
    Error.pszProc = "main";
    bool bRemote = argc > 1 && std::strcmp(argv[1], "remote") == 0;
    // "timeout": ON TIMEOUT 1 GOTO armed before the first stop (it must not
    // fire while the debugger waits for a command).
    if (argc > 1 && std::strcmp(argv[1], "timeout") == 0 && setjmp(*OnTimeoutGoto(1, true))) {
        Printf("timeout trap\r");
        b_Terminate(3);
    }
    DBG.Init(bRemote ? 2 : 1, aGlobals, aSymbols, aLines, nullptr, 0);
    LineHook(6);
    X = CDfp(1.5);
    LineHook(7);
    I = 7;
    LineHook(8);
    BIG = 100000;
    LineHook(9);
    NAME = CBString("Ann\x07");
    LineHook(10);
    P_X = CDfp(3);
    for (K = CDfp(1); K <= CDfp(3); K = K + CDfp(1)) {
        LineHook(11);
        LineHook(12);
        A(K, 0) = K * CDfp(2);
        LineHook(13);
    }
    LineHook(14);
    {
        CNext saved{};
        if (DBG.iMode) saved = DBG.CallPush(Error.pszFile, "ADDUP", Error.iSrcLine);
        ADDUP(X, 2);
        if (DBG.iMode) DBG.FunctionPop(saved);
    }
    LineHook(15);
    if (DBG.iMode) DBG.GosubPush(Error.pszFile, "100", Error.iSrcLine);
    LineHook(21, 100, "100");
    TOTAL = TOTAL + CDfp(1);
    LineHook(22);
    if (DBG.iMode) DBG.Pop();
    LineHook(16);
    {
        CNext saved{};
        if (DBG.iMode) saved = DBG.FunctionPush(Error.pszFile, "FACT", Error.iSrcLine);
        F = FACT(CDfp(4));
        if (DBG.iMode) DBG.FunctionPop(saved);
    }
    LineHook(17);
    DBG.pszOnError = "200";
    if (setjmp(*OnErrorGoto(true))) goto l200;
    LineHook(18);
    {
        CNext saved{};
        if (DBG.iMode) saved = DBG.CallPush(Error.pszFile, "FAIL", Error.iSrcLine);
        FAIL();
        if (DBG.iMode) DBG.FunctionPop(saved);
    }
l19:
    LineHook(19, 19);
    Printf("done %s %s %s\r", Str(F.xValue).c_str(), Str(TOTAL.xValue).c_str(), Str(X.xValue).c_str());
    LineHook(20);
    b_Terminate(0);
    NEVER();
l200:
    Error.pszProc = "main";
    LineHook(23, 200, "200");
    Printf("trapped %d\r", iERR);
    LineHook(24);
    b_ErrorResume();
    goto l19;
}
