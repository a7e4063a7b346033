// OnEvent: ON EVENT, its timers and the named semaphores behind the events.
// Event n is set while the count of its semaphore is above 0; the count is
// shared by every program that opened the same name. A count is only ever
// taken with sem_trywait (another program may take it first: then the event
// simply is no longer set), and a wait that a signal interrupts goes on.
// Numbers without a semaphore answer "not set"; a TIMER SYNC period of 0 or
// less is ignored; TIMER AT keeps full time_t seconds. Timers run only while
// some ON EVENT trap is set and enabled, and each fires once.
#include <morka/Clock.h>
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>
#include <velbra/Linkage.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

namespace morka {

int32_t b_iOnSignalsTraps = 0;
bool b_bOnEventGoto = false;
bool b_bOnTimeoutGoto = false;

namespace {

constexpr int MAX_EVENTS = 64;
enum : int { TIMER_NONE = 0, TIMER_AT = 1, TIMER_SYNC = 2, TIMER_ELAPSED = 3 };

struct CEventTrap {
    int32_t timerKind = TIMER_NONE;
    bool trapSet = false;
    int (*callRoutine)() = nullptr;
    time_t timerValue = 0;   // TIMER AT: epoch seconds; SYNC: period; ELAPSED: delay
    jmp_buf jumpBuffer;
    sem_t* semaphore = nullptr;
    long long startTime = 0;      // monotonic seconds at TimerElapsed
};

CEventTrap aEventTraps[MAX_EVENTS];
int iSemaphores = 0;
jmp_buf s_jmpSpare;   // handed out for numbers out of range; no trap uses it

sem_t* s_Sem(int n) { return n >= 0 && n < MAX_EVENTS ? aEventTraps[n].semaphore : nullptr; }

int s_Count(sem_t* pSem) {
    int iValue = 0;
    if (!pSem || sem_getvalue(pSem, &iValue) != 0) return 0;
    return iValue;
}

// Takes one count if there is one.
bool s_Take(sem_t* pSem) {
    for (;;) {
        if (sem_trywait(pSem) == 0) return true;
        if (errno != EINTR) return false;
    }
}

void s_Recount() {
    b_bOnEventGoto = false;
    for (CEventTrap const& e : aEventTraps) b_bOnEventGoto = b_bOnEventGoto || e.trapSet;
    b_PollSoon();
}

// Clock-time timers follow the wall clock (t_Now, which b_clock may fix); an
// elapsed timer is a wait and counts monotonic seconds.
bool s_TimerDue(CEventTrap const& e, time_t now, long long iMono) {
    switch (e.timerKind) {
    case TIMER_AT: return e.timerValue <= now;
    case TIMER_SYNC: return e.timerValue > 0 && now % e.timerValue == 0;
    case TIMER_ELAPSED: return iMono - e.startTime > e.timerValue;
    default: return false;
    }
}

[[noreturn]] void s_Dispatch(int n) {
    CEventTrap& e = aEventTraps[n];
    Error.iTrap = 5;
    if (DBG.iMode) DBG.OnEventPush(n, Error.pszFile, Error.iSrcLine);
    b_TrapJump(&e.jumpBuffer);
}

// The entry of n for a timer: null when n is out of range.
CEventTrap* s_Timer(int n) {
    b_CheckAll();
    b_PollSoon();
    return n >= 0 && n < MAX_EVENTS ? &aEventTraps[n] : nullptr;
}

}  // namespace

void b_EventInit() {
    for (CEventTrap& e : aEventTraps) e = CEventTrap();
    iSemaphores = 0;
    b_bOnEventGoto = false;
}

void b_EventExit() {
    for (CEventTrap& e : aEventTraps) {
        if (e.semaphore) sem_close(e.semaphore);
        e.semaphore = nullptr;
    }
    iSemaphores = 0;
}

void b_CheckEvents() {
    if (b_iCommonPending) b_CommonPoll();
    if (!b_bOnEventGoto || !(b_iOnSignalsTraps & 0x200) || iSemaphores == 0) return;
    time_t now = t_Now();
    long long iMono = t_MonotonicSeconds();
    for (int n = 0; n < MAX_EVENTS; ++n) {
        CEventTrap& e = aEventTraps[n];
        if (!e.semaphore) continue;
        if (e.timerKind != TIMER_NONE && s_TimerDue(e, now, iMono)) {
            sem_post(e.semaphore);
            e.timerKind = TIMER_NONE;
        }
        if (!e.trapSet || s_Count(e.semaphore) <= 0 || !s_Take(e.semaphore)) continue;
        if (e.callRoutine) {
            Error.iTrap = 5;
            e.callRoutine();
            return;
        }
        s_Dispatch(n);
    }
}

int Semaphore(char const* name) {
    if (!name || !*name) return -1;
    std::string sName = name[0] == '/' ? name : std::string("/") + name;
    sem_t* pSem = sem_open(sName.c_str(), O_RDWR, 0700, 0);
    if (pSem != SEM_FAILED) {
        for (int n = 0; n < iSemaphores; ++n) {
            if (aEventTraps[n].semaphore != pSem) continue;
            // The same name again: the library counted a second reference.
            sem_close(pSem);
            return n;
        }
    }
    if (iSemaphores >= MAX_EVENTS) {
        if (pSem != SEM_FAILED) sem_close(pSem);
        return -1;
    }
    if (pSem == SEM_FAILED) pSem = sem_open(sName.c_str(), O_RDWR | O_CREAT, 0700, 0);
    if (pSem == SEM_FAILED) return -1;
    aEventTraps[iSemaphores].semaphore = pSem;
    return iSemaphores++;
}

int Set(int n) {
    sem_t* pSem = s_Sem(n);
    if (!pSem) return 0;
    if (s_Count(pSem) > 0) return -1;
    sem_post(pSem);
    // This program's own trap fires at its next statement.
    b_PollSoon();
    return 0;
}

int Reset(int n) {
    sem_t* pSem = s_Sem(n);
    return pSem && s_Take(pSem) ? -1 : 0;
}

int Event(int n) { return s_Count(s_Sem(n)) > 0 ? -1 : 0; }

void WaitEvent(int n) {
    sem_t* pSem = s_Sem(n);
    if (!pSem) return;
    while (sem_wait(pSem) != 0) {
        // A signal handler ran: the count was not taken, so wait on.
        if (errno != EINTR) return;
    }
}

jmp_buf* OnEventGoto(int n, bool on) {
    b_CheckAll();
    if (n < 0 || n >= MAX_EVENTS) return &s_jmpSpare;
    CEventTrap& e = aEventTraps[n];
    e.timerKind = TIMER_NONE;
    e.trapSet = on;
    e.callRoutine = nullptr;
    s_Recount();
    return &e.jumpBuffer;
}

void OnEventCall(int n, int (*routine)()) {
    if (n < 0 || n >= MAX_EVENTS) return;
    CEventTrap& e = aEventTraps[n];
    e.timerKind = TIMER_NONE;
    e.callRoutine = routine;
    e.trapSet = routine != nullptr;
    s_Recount();
}

void OnEventOn(bool on) {
    b_CheckAll();
    if (on) b_iOnSignalsTraps |= 0x200;
    else b_iOnSignalsTraps &= ~0x200;
    b_PollSoon();
}

void TimerAt(int n, int seconds) {
    CEventTrap* p = s_Timer(n);
    if (!p) return;
    time_t now = t_Now();
    tm tmNow{};
    localtime_r(&now, &tmNow);
    tmNow.tm_sec = tmNow.tm_min = tmNow.tm_hour = 0;
    // Midnight may fall on either side of a daylight-saving change.
    tmNow.tm_isdst = -1;
    p->timerValue = mktime(&tmNow) + seconds;
    p->timerKind = TIMER_AT;
}

void TimerSync(int n, int period) {
    CEventTrap* p = s_Timer(n);
    if (!p || period <= 0) return;
    p->timerValue = period;
    p->timerKind = TIMER_SYNC;
}

void TimerElapsed(int n, int seconds) {
    CEventTrap* p = s_Timer(n);
    if (!p) return;
    p->timerValue = seconds;
    p->startTime = t_MonotonicSeconds();
    p->timerKind = TIMER_ELAPSED;
}

}  // namespace morka
