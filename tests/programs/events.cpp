// ON EVENT, timers and named semaphores, as a compiled program uses them.
// argv[1] picks the scenario, argv[2] (and argv[3]) name semaphores; the
// scenarios that create names of their own derive them from argv[2] and
// remove them at the end (the run-time never removes a semaphore).
#include <velbra.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <semaphore.h>
#include <string>
#include <unistd.h>

using namespace morka;

static Data s_aData[] = {{10, "1"}};
static int s_nCalls = 0;
static int OnEventRoutine() {
    ++s_nCalls;
    return 0;
}
static void OnSignal(int) {}

// One cheap statement through the statement frame.
static void Statement() { Restore(0); }

// Runs statements until a trap jumps away (or 20 seconds have passed).
static void Spin() {
    time_t tEnd = time(nullptr) + 20;
    while (time(nullptr) < tEnd)
        for (int i = 0; i < 100000; ++i) Statement();
    Printf("no trap\n");
}

static std::string Name(char const* pszBase, int n) { return std::string(pszBase) + "-" + std::to_string(n); }

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    b_InitData(s_aData, 1);
    std::string sMode = argc > 1 ? argv[1] : "";
    char const* pszName = argc > 2 ? argv[2] : "/velbra-events";
    if (sMode == "semaphores") {
        int n = Semaphore(pszName + 1);   // without the slash
        int n2 = Semaphore(pszName);
        Printf("same %d %d\n", n, n2);
        int iFirst = Set(n);
        int iSecond = Set(n);
        int iReset = Reset(n);
        Printf("set %d %d reset %d event %d again %d\n", iFirst, iSecond, iReset, Event(n), Reset(n));
        Printf("out of range %d %d %d unattached %d %d\n", Set(64), Reset(-1), Event(99), Set(n + 1), Event(n + 1));
        int nLast = n;
        for (int k = 1; k < 70; ++k) {
            int m = Semaphore(Name(pszName, k).c_str());
            if (m < 0) {
                Printf("full after %d names, last %d\n", k, nLast);
                break;
            }
            nLast = m;
        }
        sem_unlink(pszName);
        for (int k = 1; k < 70; ++k) sem_unlink(Name(pszName, k).c_str());
    } else if (sMode == "dispatch") {
        // Two events set at once: the lower number first, each once; an
        // event without a trap keeps its count.
        int a = Semaphore(Name(pszName, 1).c_str());
        int b = Semaphore(Name(pszName, 2).c_str());
        int c = Semaphore(Name(pszName, 3).c_str());
        OnEventOn(true);
        volatile int nTraps = 0;
        if (setjmp(*OnEventGoto(b, true))) {
            Printf("trap %d kind %d\n", b, Error.iTrap);
            b_ErrorResume();
            nTraps = nTraps + 1;
        }
        if (setjmp(*OnEventGoto(a, true))) {
            Printf("trap %d kind %d\n", a, Error.iTrap);
            b_ErrorResume();
            nTraps = nTraps + 1;
        }
        if (nTraps == 0) {
            Set(c);
            Set(b);
            Set(a);
        }
        if (nTraps < 2) Spin();
        Printf("after: %d %d untrapped %d\n", Event(a), Event(b), Event(c));
        OnEventCall(c, OnEventRoutine);
        Statement();
        Printf("call routine %d event %d\n", s_nCalls, Event(c));
        for (int k = 1; k <= 3; ++k) sem_unlink(Name(pszName, k).c_str());
    } else if (sMode == "timer") {
        // argv[3]: at, elapsed, sync, cancelled, off
        std::string sKind = argc > 3 ? argv[3] : "at";
        int n = Semaphore(pszName);
        int other = Semaphore(Name(pszName, 1).c_str());
        OnEventOn(sKind != "off");
        time_t tStart = time(nullptr);
        if (setjmp(*OnEventGoto(n, true))) {
            Printf("timer fired after %ld s\n", static_cast<long>(time(nullptr) - tStart));
            sem_unlink(pszName);
            sem_unlink(Name(pszName, 1).c_str());
            return 0;
        }
        if (sKind == "at") TimerAt(n, 0);
        if (sKind == "elapsed") TimerElapsed(n, 1);
        if (sKind == "sync") TimerSync(n, 2);
        if (sKind == "zero") TimerSync(n, 0);
        if (sKind == "untrapped") {
            // A timer of an event without a trap runs while another has one.
            OnEventGoto(n, false);
            TimerElapsed(other, 1);
            OnEventGoto(n, true);
            for (int i = 0; i < 40 && !Event(other); ++i) {
                usleep(100000);
                Statement();
            }
            Printf("untrapped timer %d\n", Event(other));
            sem_unlink(pszName);
            sem_unlink(Name(pszName, 1).c_str());
            return 0;
        }
        if (sKind == "cancelled") {
            OnEventGoto(n, false);
            TimerAt(n, 0);
            OnEventGoto(n, true);
        }
        for (int i = 0; i < 40; ++i) {
            usleep(100000);
            Statement();
        }
        Printf("no timer\n");
        sem_unlink(pszName);
        sem_unlink(Name(pszName, 1).c_str());
    } else if (sMode == "trap") {
        // Waits in a loop of statements for an event another program sets.
        int n = Semaphore(pszName);
        OnEventOn(true);
        if (setjmp(*OnEventGoto(n, true))) {
            Printf("event trap %d kind %d left %d\n", n, Error.iTrap, Event(n));
            return 0;
        }
        Printf("ready\n");
        Spin();
    } else if (sMode == "set") {
        Printf("set %d\n", Set(Semaphore(pszName)));
    } else if (sMode == "wait") {
        // A signal that runs a handler does not end WaitEvent.
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigaction(SIGUSR1, &sa, nullptr);
        int n = Semaphore(pszName);
        Printf("waiting %d\n", static_cast<int>(getpid()));
        WaitEvent(n);
        Printf("got it, left %d\n", Event(n));
    } else if (sMode == "ping" || sMode == "pong") {
        // Two programs hand two events to each other argv[4] times.
        int iMine = Semaphore(sMode == "ping" ? argv[2] : argv[3]);
        int iTheirs = Semaphore(sMode == "ping" ? argv[3] : argv[2]);
        int nRounds = std::atoi(argv[4]);
        int nDoubled = 0;
        for (int i = 0; i < nRounds; ++i) {
            if (sMode == "ping") {
                if (Set(iTheirs) != 0) ++nDoubled;
                WaitEvent(iMine);
            } else {
                WaitEvent(iMine);
                if (Set(iTheirs) != 0) ++nDoubled;
            }
        }
        Printf("%s done %d doubled %d left %d\n", sMode.c_str(), nRounds, nDoubled, Event(iMine));
    } else if (sMode == "spare") {
        // A number out of range hands out a spare buffer, never a null one.
        jmp_buf* p = OnEventGoto(64, true);
        Printf("spare %s\n", p && !setjmp(*p) ? "ok" : "null");
    }
    return 0;
}
