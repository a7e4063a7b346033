// The window manager against ncurses panels written directly, on a
// pseudo-terminal of 24 x 80 (TERM xterm-256color) whose output a thread
// drains and counts. Two sequences, each done by both sides in the same run,
// with the screen updated after every operation on both:
//   Overlap: 1,000 framed windows opened in overlapping places, a line
//            written into each, each closed again once ten newer ones are
//            open (the window manager: wOpen, wFrame, wSelect, TermWrite,
//            wClose; ncurses: newwin, box, new_panel, waddstr, del_panel).
//   Move:    50 framed windows open, one of them moved across the screen
//            column by column, 60 moves (only the moves are timed and
//            counted).
// Counters: the seconds (wall clock, and CPU of the timed thread) and the
// bytes sent to the terminal of each side and their ratios (window manager /
// ncurses; goals 1.3 for time, 1.1 for bytes). The wall-clock ratio
// swings when other work shares the machine; the CPU ratio does not.
#define NCURSES_WIDECHAR 1
#include <velbra.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <functional>
#include <panel.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace morka;

namespace {

// A pseudo-terminal on standard input and output for the life of the
// object, its output drained and counted.
class CPtyScreen {
public:
    CPtyScreen() {
        winsize ws{};
        ws.ws_row = 24;
        ws.ws_col = 80;
        if (openpty(&m_iMaster, &m_iSlave, nullptr, nullptr, &ws) != 0) std::abort();
        m_iOldIn = dup(0);
        m_iOldOut = dup(1);
        dup2(m_iSlave, 0);
        dup2(m_iSlave, 1);
        setenv("TERM", "xterm-256color", 1);
        m_reader = std::thread([this] {
            char aBuf[65536];
            while (!m_bStop) {
                pollfd p{m_iMaster, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                ssize_t n = read(m_iMaster, aBuf, sizeof aBuf);
                if (n > 0) m_nBytes += static_cast<std::size_t>(n);
            }
        });
    }
    ~CPtyScreen() {
        m_bStop = true;
        m_reader.join();
        dup2(m_iOldIn, 0);
        dup2(m_iOldOut, 1);
        close(m_iOldIn);
        close(m_iOldOut);
        close(m_iSlave);
        close(m_iMaster);
    }
    // The bytes counted since the last call, once the output is quiet.
    std::size_t Take() {
        std::size_t nLast = SIZE_MAX;
        while (m_nBytes.load() != nLast) {
            nLast = m_nBytes.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        std::size_t n = m_nBytes.load() - m_nTaken;
        m_nTaken = m_nBytes.load();
        return n;
    }
    int Slave() const { return m_iSlave; }

private:
    int m_iMaster = -1, m_iSlave = -1, m_iOldIn = -1, m_iOldOut = -1;
    std::atomic<std::size_t> m_nBytes{0};
    std::size_t m_nTaken = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_reader;
};

constexpr int s_kWindows = 1000;
constexpr int s_kKept = 10;
constexpr int s_kMoves = 60;

int s_Col(int i) { return 1 + (i * 7) % 50; }
int s_Row(int i) { return 2 + (i * 3) % 12; }

double s_Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU seconds of the calling thread (user and system: the writes to the
// terminal count), which other work on the machine does not stretch.
double s_CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// --- the window manager ---------------------------------------------------

void s_Nothing() {}

void s_OverlapManager() {
    for (int i = 0; i < s_kWindows; ++i) {
        int n = 1 + i % 250;
        wOpen(n, s_Col(i), s_Row(i), 28, 6);
        wFrame(n, wFRAME_SINGLE, wSHADOW_NONE, 0);
        wSelect(n, wUPDATE_KEEP);
        std::string s = "window " + std::to_string(i);
        TermWrite(s.c_str());
        TermRefresh();
        if (i >= s_kKept) wClose(1 + (i - s_kKept) % 250);
    }
    wFinish();
}

void s_MoveManagerSetUp() {
    for (int i = 0; i < 50; ++i) {
        wOpen(i + 1, s_Col(i), s_Row(i), 20, 5);
        wFrame(i + 1, wFRAME_SINGLE, wSHADOW_NONE, 0);
    }
}

void s_MoveManager() {
    for (int c = 0; c < s_kMoves; ++c) wMove(25, 2 + c, 8);
}

void s_MoveManagerTearDown() { wFinish(); }

// --- ncurses panels, written directly ---------------------------------------

struct CPanelWin {
    WINDOW* pWin = nullptr;
    PANEL* pPanel = nullptr;
};

CPanelWin s_Open(int iCol, int iRow, int nWidth, int nHeight) {
    CPanelWin w;
    w.pWin = newwin(nHeight + 2, nWidth + 2, iRow - 2, iCol - 2);
    box(w.pWin, 0, 0);
    w.pPanel = new_panel(w.pWin);
    update_panels();
    doupdate();
    return w;
}

void s_Close(CPanelWin& w) {
    del_panel(w.pPanel);
    delwin(w.pWin);
    update_panels();
    doupdate();
}

void s_OverlapCurses() {
    std::vector<CPanelWin> aWins(s_kWindows);
    for (int i = 0; i < s_kWindows; ++i) {
        aWins[static_cast<std::size_t>(i)] = s_Open(s_Col(i), s_Row(i), 28, 6);
        std::string s = "window " + std::to_string(i);
        mvwaddstr(aWins[static_cast<std::size_t>(i)].pWin, 1, 1, s.c_str());
        update_panels();
        doupdate();
        if (i >= s_kKept) s_Close(aWins[static_cast<std::size_t>(i - s_kKept)]);
    }
    for (int i = s_kWindows - s_kKept; i < s_kWindows; ++i) s_Close(aWins[static_cast<std::size_t>(i)]);
}

std::vector<CPanelWin> s_aMoveWins;

void s_MoveCursesSetUp() {
    for (int i = 0; i < 50; ++i) s_aMoveWins.push_back(s_Open(s_Col(i), s_Row(i), 20, 5));
}

void s_MoveCurses() {
    for (int c = 0; c < s_kMoves; ++c) {
        move_panel(s_aMoveWins[24].pPanel, 8 - 2, 2 + c - 2);
        update_panels();
        doupdate();
    }
}

void s_MoveCursesTearDown() {
    for (CPanelWin& w : s_aMoveWins) s_Close(w);
    s_aMoveWins.clear();
}

// One side of a sequence: what is set up before the clock runs, the timed
// part, and what is cleared after it.
struct CSide {
    void (*pfnSetUp)();
    void (*pfnTimed)();
    void (*pfnTearDown)();
};

// Runs one sequence on both sides; the counters of the two.
void s_Compare(benchmark::State& state, CSide manager, CSide curses) {
    CPtyScreen pty;
    double tManager = 0, tCurses = 0;
    double cManager = 0, cCurses = 0;
    double nManager = 0, nCurses = 0;
    for (auto _ : state) {
        TermInit(TERM_CURSES);
        if (!TermHasNCurses()) {
            state.SkipWithError("no full-screen terminal on the pseudo-terminal");
            return;
        }
        manager.pfnSetUp();
        pty.Take();
        auto t0 = std::chrono::steady_clock::now();
        double c0 = s_CpuSeconds();
        manager.pfnTimed();
        tManager += s_Seconds(t0);
        cManager += s_CpuSeconds() - c0;
        nManager += static_cast<double>(pty.Take());
        manager.pfnTearDown();
        TermExit();

        FILE* pOut = fdopen(dup(pty.Slave()), "w");
        FILE* pIn = fdopen(dup(pty.Slave()), "r");
        SCREEN* pScreen = newterm(nullptr, pOut, pIn);
        raw();
        noecho();
        erase();
        refresh();
        curses.pfnSetUp();
        pty.Take();
        t0 = std::chrono::steady_clock::now();
        c0 = s_CpuSeconds();
        curses.pfnTimed();
        tCurses += s_Seconds(t0);
        cCurses += s_CpuSeconds() - c0;
        nCurses += static_cast<double>(pty.Take());
        curses.pfnTearDown();
        endwin();
        delscreen(pScreen);
        std::fclose(pOut);
        std::fclose(pIn);
    }
    state.counters["manager_s"] = tManager;
    state.counters["ncurses_s"] = tCurses;
    state.counters["time_ratio"] = tCurses > 0 ? tManager / tCurses : 0;
    state.counters["manager_cpu_s"] = cManager;
    state.counters["ncurses_cpu_s"] = cCurses;
    state.counters["cpu_ratio"] = cCurses > 0 ? cManager / cCurses : 0;
    state.counters["manager_bytes"] = nManager;
    state.counters["ncurses_bytes"] = nCurses;
    state.counters["bytes_ratio"] = nCurses > 0 ? nManager / nCurses : 0;
}

void BM_WindowsOverlap(benchmark::State& state) {
    s_Compare(state, {s_Nothing, s_OverlapManager, s_Nothing}, {s_Nothing, s_OverlapCurses, s_Nothing});
}
void BM_WindowsMove(benchmark::State& state) {
    s_Compare(state, {s_MoveManagerSetUp, s_MoveManager, s_MoveManagerTearDown},
              {s_MoveCursesSetUp, s_MoveCurses, s_MoveCursesTearDown});
}

}  // namespace

BENCHMARK(BM_WindowsOverlap)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsMove)->Iterations(3)->Unit(benchmark::kMillisecond);
