// Traps on a terminal, for the pseudo-terminal tests of tests/terminal. The
// program arms its traps, prints "ready", then (argv[1]):
//   loop     runs statements until a trap jumps
//   input    waits in INPUT (plain entry)
//   linput   waits in LINPUT USING (field editing)
// argv[2] picks the traps: "key" ON KEY F1 and Ctrl+A, "keyoff" the same with
// ON KEY OFF, "event" ON EVENT with a TIMER ELAPSED of 1 s, "mouse" ON MOUSE
// and the left-click trap. A trap prints what it saw and the state the
// interrupted entry left (cursor shape, ON_KEY_TOKEN), then reads one more
// line to show that the editor starts clean, and waits for a key.
#include <velbra.h>

#include <cstring>
#include <semaphore.h>
#include <string>
#include <unistd.h>

using namespace morka;

static Data s_aData[] = {{10, "1"}};

static void Report(char const* pszTrap) {
    int iShape = TermSetCursor(1);
    Printf("%s trap kind %d token %d shape %d\r", pszTrap, Error.iTrap, ON_KEY_TOKEN, iShape);
    if (std::strcmp(pszTrap, "mouse") == 0 || std::strcmp(pszTrap, "left") == 0)
        Printf("button %d row %d col %d window %d\r", MOUSE_BUTTON, MOUSE_ROW, MOUSE_COL, MOUSE_WINDOW);
    b_ErrorResume();
    CBString sLine;
    Linput("next? ", &sLine);
    Printf("next [%s]\r", sLine.c_str());
    b_ConGetW(0);
    b_Terminate(0);
}

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    b_InitData(s_aData, 1);
    std::string sWhere = argc > 1 ? argv[1] : "loop";
    std::string sTraps = argc > 2 ? argv[2] : "key";
    std::string sSem = "/velbra-traps-" + std::to_string(getpid());
    if (sTraps == "key" || sTraps == "keyoff") {
        OnKeyOn(true);
        if (setjmp(*OnKeyGoto(269, true))) Report("f1");
        if (setjmp(*OnKeyGoto(1, true))) Report("ctrl-a");
        if (sTraps == "keyoff") OnKeyOn(false);
    } else if (sTraps == "event") {
        int n = Semaphore(sSem.c_str());
        sem_unlink(sSem.c_str());
        OnEventOn(true);
        if (setjmp(*OnEventGoto(n, true))) Report("event");
        TimerElapsed(n, 1);
    } else if (sTraps == "mouse") {
        if (setjmp(*OnMouseGoto(true))) Report("mouse");
        if (setjmp(*OnLeftClickGoto(true))) Report("left");
        Printf("mouse %s\r", SysEnv(32, "").c_str());
    }
    Printf("ready\r");
    if (sWhere == "loop") {
        time_t tEnd = time(nullptr) + 60;
        while (time(nullptr) < tEnd)
            for (int i = 0; i < 100000; ++i) Restore(0);
    } else if (sWhere == "input") {
        CBString s;
        Input("s", &s);
        Printf("input [%s] INP %d\r", s.c_str(), INP);
    } else {
        CBString s;
        LinputUsing("?????", &s);
        Printf("linput [%s] INP %d\r", s.c_str(), INP);
    }
    b_ConGetW(0);
    b_Terminate(0);
}
