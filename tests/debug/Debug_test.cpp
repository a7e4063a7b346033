// The debugger on a program written as the compiler emits it for debugging
// (tests/programs/debug_demo with debug_demo.bas beside it): command by
// command over a loopback TCP client (the exact bytes the program sends),
// and on the program's own terminal through a pseudo-terminal. Each remote
// test listens on its own loopback address (b_debugaddr), so concurrent
// tests never meet on a port.
#include <support/PtyTerminal.h>
#include <support/TempFile.h>

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using morka::test::CPtyTerminal;
using morka::test::CTempFile;

namespace {

// Path of the BASIC source beside the demo program, built from the test-source macro; each program
// start passes it in DEBUG_DEMO_SOURCE, and the coverage test resolves it with realpath to match
// the tracefile's SF line.
char const* const s_pszSource = VELBRA_TEST_SOURCE "/programs/debug_demo.bas";

// A remote session: the program on a pseudo-terminal, a TCP client on its
// debugging port.
class CRemote {
public:
    CRemote() {
        std::random_device rd;
        m_sAddress = "127." + std::to_string(1 + rd() % 250) + "." + std::to_string(rd() % 250) + "." +
                     std::to_string(2 + rd() % 250);
    }
    // The socket is closed only if HangUp has not already closed it and set it to -1.
    ~CRemote() {
        if (m_iSocket >= 0) close(m_iSocket);
    }

    // Starts the program, connects, and returns what came before the first
    // prompt.
    bool Start(std::string& sFirst) {
        // The "remote" argument and b_debugaddr make the program wait for a debugger client on
        // m_sAddress; the task table lives in this session's own temporary file.
        if (!t.Start({VELBRA_PROGRAMS "/debug_demo", "remote"},
                     {"b_tasktable=" + m_table.Path(), "b_termmode=2", "b_debugaddr=" + m_sAddress,
                      std::string("DEBUG_DEMO_SOURCE=") + s_pszSource}))
            return false;
        // The program announces its port on its own terminal, not on the socket, so the screen is
        // read before any connection exists.
        if (!t.WaitFor("to debug the program")) return false;
        std::smatch m;
        std::string sScreen = t.Screen();
        // The port number is taken from the screen text; if the pattern is missing, Start fails
        // and the caller's assertion prints the screen.
        if (!std::regex_search(sScreen, m, std::regex("connection on port (\\d+)"))) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The captured digits are converted to a 16-bit port and put into network byte order; the
        // address is the same loopback address the program was told to listen on.
        a.sin_port = htons(static_cast<uint16_t>(std::stoi(m[1])));
        inet_pton(AF_INET, m_sAddress.c_str(), &a.sin_addr);
        m_iSocket = socket(AF_INET, SOCK_STREAM, 0);
        // If connect fails, the socket descriptor is still stored, so the destructor closes it.
        if (connect(m_iSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        // Everything up to the first prompt is handed back, which in this program is the first
        // source line.
        sFirst = UntilPrompt();
        return true;
    }
    // MSG_NOSIGNAL makes a send to a peer that has gone return an error instead of raising SIGPIPE
    // in the test process; the (void)! discards the result.
    void Send(std::string const& s) { (void)!send(m_iSocket, s.data(), s.size(), MSG_NOSIGNAL); }
    // The bytes up to and without the next prompt (or up to the end).
    std::string UntilPrompt(std::string const& sPrompt = "(qxdebug) ") {
        std::string s;
        // Reads until the collected bytes end with the prompt. The prompt may arrive split over
        // several recv calls, so the check is made against the whole accumulated string and not
        // against each chunk.
        while (s.size() < sPrompt.size() || s.compare(s.size() - sPrompt.size(), sPrompt.size(), sPrompt) != 0) {
            pollfd p{m_iSocket, POLLIN, 0};
            // Gives up after 10 seconds without data and returns what it has with a visible
            // marker, so a failed expectation shows the partial reply instead of hanging the test.
            if (poll(&p, 1, 10000) <= 0) return s + "<timeout>";
            char ab[4096];
            ssize_t n = recv(m_iSocket, ab, sizeof ab, 0);
            // Zero means the program closed the connection; a negative value is a receive error.
            // Both end the read with a marker.
            if (n <= 0) return s + "<closed>";
            s.append(ab, static_cast<std::size_t>(n));
        }
        // The prompt itself is cut off, so callers compare only the reply text, which starts with
        // the program's "\r".
        return s.substr(0, s.size() - sPrompt.size());
    }
    // Each command is one line ended by "\n"; the reply is everything up to the next prompt.
    std::string Command(std::string const& sCommand) {
        Send(sCommand + "\n");
        return UntilPrompt();
    }
    // After a hang-up the descriptor is set to -1, so the destructor does not close it a second
    // time.
    void HangUp() {
        close(m_iSocket);
        m_iSocket = -1;
    }

    // Public so tests can read the program's screen, wait on it and collect its exit code; 30 rows
    // by 132 columns.
    CPtyTerminal t{30, 132};

private:
    // A fresh temporary file for b_tasktable, one per session.
    CTempFile m_table;
    std::string m_sAddress;
    int m_iSocket = -1;
};

// One debugger command and its exact expected reply, without the leading "\r" that every reply
// carries.
struct CStep {
    char const* pszCommand;
    char const* pszReply;
};

// Uses EXPECT rather than ASSERT, so a wrong reply is reported and the later steps still run. The
// trace names the step's index and command in every failure.
void RunSteps(CRemote& r, std::vector<CStep> const& aSteps) {
    for (std::size_t i = 0; i < aSteps.size(); ++i) {
        SCOPED_TRACE(std::to_string(i) + ": " + aSteps[i].pszCommand);
        EXPECT_EQ(r.Command(aSteps[i].pszCommand), std::string("\r") + aSteps[i].pszReply);
    }
}

// Breakpoint numbers follow from the expectations: rejected commands take no number (B 12 gets 4
// after three failures), a deleted number is not reused (the watch gets 5 after delete 4), and
// after "delete" with no argument numbering starts again at 1.
TEST(DebugRemote, CommandsPrintBreakAndWatch) {
    CRemote r;
    std::string sFirst;
    ASSERT_TRUE(r.Start(sFirst)) << r.t.Screen();
    EXPECT_EQ(sFirst, "1: ! debug_demo.bas: the program the debugger tests run\r");
    std::string sHelp = r.Command("help");
    // Position 0 means the help text starts directly with the backtrace entry.
    EXPECT_EQ(sHelp.find("\rbacktrace\t\t(b) show CALL, DEF FN, user function, GOSUB and ON events stack, \rbreak"), 0U);
    EXPECT_NE(sHelp.find("\renable bp\t\t(di) enable a breakpoint or watchpoinb by number or all\r"), std::string::npos);
    EXPECT_NE(sHelp.find("\rwatch var[comp value]\t(w) break on a variable change or comparison\r"), std::string::npos);
    // One "\r" per help line, so the help text has exactly 24 lines.
    EXPECT_EQ(std::count(sHelp.begin(), sHelp.end(), '\r'), 24);
    RunSteps(r, {
        {"b ADDUP", "Breakpoint 1 at function ADDUP.\r"},
        {"break 100", "Breakpoint 2 at file debug_demo, line number 100.\r"},
        {"b 31 after 2", "Breakpoint 3 at file debug_demo, line position 31 after 2\r"},
        {"b 99", "No executable code at line 99.\r"},
        {"b NOSUCH", "Symbol not found.\r"},
        {"b 31 afterwards 2", "Unknown option 'afterwards'.\r"},
        {"b 31 after -1", "Invalid count '-1'.\r"},
        {"b 31 after 1 x", "Syntax error.\r"},
        {"B 12", "Breakpoint 4 at file debug_demo, line position 12\r"},
        {"di 4", ""},
        {"i", "1\tfunction ADDUP\r2\tdebug_demo, line number 100\r3\tdebug_demo, line position 31 after 2, currently 0\r"
              "4\tdebug_demo, line position 12 (disabled)\r"},
        {"delete 4", ""},
        {"delete -1", "No breakpoint -1.\r"},
        {"enable 9", "No breakpoint 9.\r"},
        {"info breakpoints", "1\tfunction ADDUP\r2\tdebug_demo, line number 100\r3\tdebug_demo, line position 31 after 2, currently 0\r"},
        {"info sideways", "Unexpected argument.\r"},
        {"se x = 1", "Unknown command 'se x = 1'.\r"},
        {"continue now", "Unexpected argument.\r"},
        {"finish", "\"finish\" not meaningful in the outermost frame.\r"},
        {"step -1", "step [count]\t\t(s) execute nest statement\r"},
        {"next two", "Numeric argument expected.\r"},
        {"c", "Break in debug_demo:ADDUP at line 0:14\r14:>CALL ADDUP(X, 2)\r"},
        {"backtrace", "#0: CALL ADDUP(v=1.5,n%=2) from debug_demo:14\r"},
        {"vars", "Global variables\r\tCOMMON total=0\r\tPUBLIC a(3)=<array>\r\tPUBLIC n%(1,2)=<array>\r"
                 "\tPUBLIC s$(2)=<array>\r\tPUBLIC STRUCTURE point q(1)=<array>\r\tPUBLIC STRUCTURE point p\r"
                 "\t\tPUBLIC p.x=3\r\t\tPUBLIC p.y=0\rFunction variables\r\tAUTO v=1.5\r\tAUTO n%=2\r\tLOCAL t=0\r"},
        {"vars t*", "Global variables\r\tCOMMON total=0\rFunction variables\r\tLOCAL t=0\r"},
        {"watch T", "Set watchpoint 5 on t\r"},
        {"watch zz", "Variable 'zz' not found.\r"},
        {"watch p", "Watch applies to simple variables only.\r"},
        {"c", "Break on t changed to 3.5\r28:>  V = T\r"},
        // The watch on the local T ends with ADDUP's frame.
        {"c", "Break in debug_demo:main at line 100:21\r21:>100 TOTAL = TOTAL + 1\r"},
        {"info", "1\tfunction ADDUP\r2\tdebug_demo, line number 100\r"
                 "3\tdebug_demo, line position 31 after 2, currently 0\r"},
        {"ba", "#0: GOSUB 100 from debug_demo:15\r"},
        {"p a", "a(3) = {\r\t(0) = 0\r\t(1) = 2\r\t(2) = 4\r\t(3) = 6\r}\r"},
        {"p a(2)", "a(2) = 4\r"},
        {"p a(7)", "Subscript out of range.\r"},
        {"p a(1,2)", "a is a one dimension array.\r"},
        {"p x(1)", "x is a scalar.\r"},
        {"p n%(1)", "n% is a two dimensions array.\r"},
        {"p n%", "n%(1,2) = {\r\t(0,0) = 0\r\t(0,1) = 0\r\t(0,2) = 0\r\r\t(1,0) = 0\r\t(1,1) = 0\r\t(1,2) = 0\r\r}\r"},
        {"p name$", "name$ = \"Ann.\"\r"},
        {"p /d name$", "name$ = \"Ann\\7\\\"\r"},
        {"p /x NAME$", "name$ = \"Ann\\07\\\"\r"},
        {"p name$[2:3]", "name$ = \"nn\"\r"},
        {"p name$[0:3]", "Start and end positions must be > 0\r"},
        {"p big@", "big@ = 100000\r"},
        {"p i%", "i% = 7\r"},
        {"p colour", "colour = 0\r"},
        {"p p", "p = {\r\tx = 3\r\ty = 0\r}\r"},
        {"p p.x", "p.x = 3\r"},
        {"p q", "q(0) = {\r\tx = 0\r\ty = 0\r}\rq(1) = {\r\tx = 0\r\ty = 0\r}\r"},
        {"p q(1)", "q(1) = {\r\tx = 0\r\ty = 0\r}\r"},
        {"p call_return_value", "call_return_value = 0\r"},
        {"p 9x", "Invalid variable name\r"},
        {"p a(x)", "Row number must be numeric.\r"},
        {"p a(1", "Invalid character ' '\r"},
        {"p _t1", "Invalid variable name\r"},
        {"set x = 2.25", ""},
        {"set i% = 70000", ""},
        {"set name$ = \"Bob\"", ""},
        {"set name$ = Bob", "String constant must be enclosed between double quotes.\r"},
        {"set p = 1", "p is not a simple variable.\r"},
        {"set a(1) = 9", ""},
        {"p x", "x = 2.25\r"},
        {"p i%", "i% = 4464\r"},
        {"p name$", "name$ = \"Bob\"\r"},
        {"p", "name$ = \"Bob\"\r"},
        {"p a(1)", "a(1) = 9\r"},
        {"list 1 3", "1: ! debug_demo.bas: the program the debugger tests run\r2: COMMON TOTAL\r"
                     "3: DIM A(3), N%(1,2), S$(2), Q(1) AS POINT\r"},
        {"", "4: STRUCTURE POINT: X, Y: END STRUCTURE\r5: DIM P AS POINT\r6: X = 1.5\r"},
        {"list 20 x", "Invalid line count.\r"},
        {"list 0 0", "1: ! debug_demo.bas: the program the debugger tests run\r"},
        {"source u", "Source code character set is UTF8\r"},
        {"source", "Source code character set is Morka\r"},
        {"source ebcdic", "Unknown character set\r"},
        {"!", "0: help\r1: b ADDUP\r2: break 100\r3: b 31 after 2\r4: b 99\r5: b NOSUCH\r6: b 31 afterwards 2\r"
              "7: b 31 after -1\r8: b 31 after 1 x\r9: B 12\r10: di 4\r11: i\r12: delete 4\r13: delete -1\r"
              "14: enable 9\r15: info breakpoints\r16: info sideways\r17: se x = 1\r18: continue now\r"
              "19: finish\r20: step -1\r21: next two\r22: c\r23: backtrace\r24: vars\r25: vars t*\r"
              "26: watch T\r27: watch zz\r28: watch p\r29: c\r30: c\r31: info\r32: ba\r33: p a\r34: p a(2)\r"
              "35: p a(7)\r36: p a(1,2)\r37: p x(1)\r38: p n%(1)\r39: p n%\r40: p name$\r41: p /d name$\r"
              "42: p /x NAME$\r43: p name$[2:3]\r44: p name$[0:3]\r45: p big@\r46: p i%\r47: p colour\r"
              "48: p p\r49: p p.x\r50: p q\r51: p q(1)\r52: p call_return_value\r53: p 9x\r54: p a(x)\r"
              "55: p a(1\r56: p _t1\r57: set x = 2.25\r58: set i% = 70000\r59: set name$ = \"Bob\"\r"
              "60: set name$ = Bob\r61: set p = 1\r62: set a(1) = 9\r63: p x\r64: p i%\r65: p name$\r66: p\r"
              "67: p a(1)\r68: list 1 3\r69: list 20 x\r70: list 0 0\r71: source u\r72: source\r73: source ebcdic\r"},
        {"delete", ""},
        {"info", "No breakpoint.\r"},
        {"b", "Breakpoint 1 at file debug_demo, line position 21\r"},
        {"clear", "Deleted Breakpoint 1.\r"},
        {"clear", "No breakpoint at position 21.\r"},
        {"next 2", "16:>F = FACT(4)\r"},
        {"step", "31:>  IF N <= 1 THEN FACT = 1 ELSE FACT = N * FACT(N - 1)\r"},
        {"watch f > 0", "Set watchpoint 2 on f>0\r"},
        {"c", "Break on f>0\r17:>ON ERROR GOTO 200\r"},
    });
    // quit asks for confirmation; its prompt ends in "? " rather than the debugger prompt, so the
    // read is told where to stop.
    r.Send("quit\n");
    EXPECT_EQ(r.UntilPrompt("? "), "\rOK to abort or exit [N,y] ");
    // An empty answer takes the default N and goes back to the debugger prompt with an empty
    // reply.
    r.Send("\n");
    EXPECT_EQ(r.UntilPrompt(), "\r");
    // The short form q asks the same question.
    r.Send("q\n");
    EXPECT_EQ(r.UntilPrompt("? "), "\rOK to abort or exit [N,y] ");
    r.Send("y\n");
    // After y the program's last bytes end with "quit qxdebug\r", which serves as the terminator
    // here.
    EXPECT_EQ(r.UntilPrompt("quit qxdebug\r"), "\r");
    r.HangUp();
    // A confirmed quit ends the program with exit code 254, the same code as in the local test.
    EXPECT_EQ(r.t.Wait(), 254);
}

// "after 3" skips three entries to FACT and stops at the fourth, the innermost call with n = 1, so
// the backtrace holds four frames and info reports "currently 4".
TEST(DebugRemote, RecursionStackAndTrapJump) {
    CRemote r;
    std::string sFirst;
    ASSERT_TRUE(r.Start(sFirst)) << r.t.Screen();
    RunSteps(r, {
        {"b fact after 3", "Breakpoint 1 at function FACT.\r"},
        {"b 200", "Breakpoint 2 at file debug_demo, line number 200.\r"},
        {"c", "Break in debug_demo:FACT at line 0:31\r31:>  IF N <= 1 THEN FACT = 1 ELSE FACT = N * FACT(N - 1)\r"},
        {"ba", "#3: FUNCTION FACT(n=1) from debug_demo:31\r#2: FUNCTION FACT(n=2) from debug_demo:31\r"
               "#1: FUNCTION FACT(n=3) from debug_demo:31\r#0: FUNCTION FACT(n=4) from debug_demo:16\r"},
        {"p n", "n = 1\r"},
        {"finish", "Break in debug_demo:FACT at line 0:31\r31:>  IF N <= 1 THEN FACT = 1 ELSE FACT = N * FACT(N - 1)\r"},
        {"info", "1\tfunction FACT after 3, currently 4\r2\tdebug_demo, line number 200\r"},
        // ON ERROR GOTO 200 in the main program catches the error of FAIL:
        // the jump leaves FAIL's frame, and the stack shows only the trap.
        {"c", "Break in debug_demo:main at line 200:23\r23:>200 PRINT \"trapped\"; ERR\r"},
        {"ba", "#0: ON ERROR GOTO 200 from debug_demo:34\r"},
        {"vars x", "Global variables\r\tLOCAL x=3.5\r"},
        {"next", "24:>RESUME 19\r"},
        {"next", "19:>PRINT \"done\"; F; TOTAL; X\r"},
        {"ba", ""},
    });
    // The one remaining breakpoint, at 200, has already been passed, so c runs the program to its
    // end and the debugger signs off.
    r.Send("c\n");
    EXPECT_EQ(r.UntilPrompt("quit qxdebug\r"), "\r");
    r.HangUp();
    EXPECT_EQ(r.t.Wait(), 0);
    EXPECT_TRUE(r.t.WaitFor("done 24 1 3.5", 100)) << r.t.Screen();
}

// The resize makes the terminal's handler run; the explicit kill below delivers a second SIGWINCH
// while the program is blocked reading the socket.
TEST(DebugRemote, ClientHangsUpAndSignalsDuringTheWait) {
    CRemote r;
    std::string sFirst;
    ASSERT_TRUE(r.Start(sFirst)) << r.t.Screen();
    // A signal while the program waits for the client (SIGWINCH: the
    // terminal's handler interrupts system calls) is not an error.
    r.t.Resize(31, 132);
    // Gives the program 100 ms to handle the resize before the next signal arrives.
    r.t.Pump(100);
    kill(r.t.Pid(), SIGWINCH);
    // Two commands in one packet, and one split over two: each is one line.
    r.Send("b 100\nb 20");
    EXPECT_EQ(r.UntilPrompt(), "\rBreakpoint 1 at file debug_demo, line number 100.\r");
    // Completes the pending "b 20" as "b 200"; the "\r" before "\n" is accepted as part of the
    // line end.
    r.Send("0\r\n");
    EXPECT_EQ(r.UntilPrompt(), "\rBreakpoint 2 at file debug_demo, line number 200.\r");
    // The breakpoint at 100 is reached, which shows the debugger still works after the signals.
    EXPECT_EQ(r.Command("c"), "\rBreak in debug_demo:main at line 100:21\r21:>100 TOTAL = TOTAL + 1\r");
    // The client goes: the program runs on to its end without the debugger.
    r.HangUp();
    EXPECT_EQ(r.t.Wait(), 0);
    EXPECT_TRUE(r.t.WaitFor("done 24 1 3.5", 100)) << r.t.Screen();
}

// The local debugger on the program's terminal.
TEST(DebugLocal, PromptOnTheTerminal) {
    CTempFile table;
    // 40 rows, so the repeated output later in this test stays on one screen.
    CPtyTerminal t(40, 132);
    // Keys stacked for the program (b_keys) are not the debugger's input.
    ASSERT_TRUE(t.Start({VELBRA_PROGRAMS "/debug_demo"}, {"b_tasktable=" + table.Path(), "b_termmode=2",
                                                         "b_keys=help\r",
                                                         std::string("DEBUG_DEMO_SOURCE=") + s_pszSource}));
    ASSERT_TRUE(t.WaitFor("(qxdebug)")) << t.Screen();
    // Waits 200 ms so that any stacked keys the debugger might read would have shown their result
    // by now.
    t.Pump(200);
    // The absence of this text shows that "help\r" from b_keys was not run as a debugger command.
    EXPECT_EQ(t.Screen().find("online help"), std::string::npos) << t.Screen();
    // Ctrl-P with no history rings the bell.
    t.Send("\x10");
    t.Pump(200);
    EXPECT_EQ(t.Bells(), 1);
    t.Type("b 100");
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitFor("Breakpoint 1 at file debug_demo, line number 100.")) << t.Screen();
    t.Type("c");
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitFor("Break in debug_demo:main at line 100:21")) << t.Screen();
    EXPECT_TRUE(t.WaitFor("21:>100 TOTAL = TOTAL + 1"));
    t.Type("p total");
    t.Key(VTERM_KEY_ENTER);
    EXPECT_TRUE(t.WaitFor("total = 0")) << t.Screen();
    // Ctrl-P brings the last command back; Enter runs it again.
    t.Send("\x10");
    t.Pump(200);
    t.Key(VTERM_KEY_ENTER);
    t.Pump(300);
    std::string sScreen = t.Screen();
    // When the first and last occurrences are at different positions, the text appears at least
    // twice, so the recalled command ran again.
    EXPECT_NE(sScreen.find("total = 0"), sScreen.rfind("total = 0")) << sScreen;
    t.Type("quit");
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitFor("OK to abort or exit [N,y] ?")) << t.Screen();
    t.Type("y");
    t.Key(VTERM_KEY_ENTER);
    EXPECT_EQ(t.Wait(), 254);
    // After exit, the terminal modes the program changed are back as they were.
    EXPECT_TRUE(t.ModesRestored());
}

// ON TIMEOUT armed by the program does not fire while the prompt waits.
TEST(DebugLocal, ProgramTrapsWaitWhileThePromptReads) {
    CTempFile table;
    CPtyTerminal t(24, 132);
    // The "timeout" argument runs the variant that arms ON TIMEOUT before the debugger prompt.
    ASSERT_TRUE(t.Start({VELBRA_PROGRAMS "/debug_demo", "timeout"},
                        {"b_tasktable=" + table.Path(), "b_termmode=2",
                         std::string("DEBUG_DEMO_SOURCE=") + s_pszSource}));
    ASSERT_TRUE(t.WaitFor("(qxdebug)")) << t.Screen();
    // Waits 1.6 seconds with the prompt idle; the trap's text must not appear and the program must
    // still be running.
    t.Pump(1600);
    EXPECT_EQ(t.Screen().find("timeout trap"), std::string::npos) << t.Screen();
    EXPECT_TRUE(t.Running());
    // The short quit command asks the same confirmation as in the other tests.
    t.Type("q");
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitFor("OK to abort or exit [N,y] ?")) << t.Screen();
    t.Type("y");
    t.Key(VTERM_KEY_ENTER);
    EXPECT_EQ(t.Wait(), 254);
}

}  // namespace

namespace {

// Returns the whole file, or an empty string if it cannot be opened; the file is read in 4 KiB
// chunks until fread returns 0.
std::string s_ReadFile(std::string const& sPath) {
    std::string s;
    if (FILE* p = std::fopen(sPath.c_str(), "r")) {
        char ab[4096];
        for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, p)) > 0;) s.append(ab, n);
        std::fclose(p);
    }
    return s;
}

// b_coverage: the run does not stop; at the end the tracefile counts every
// executable line (0 for one never run), the profile names the hottest
// lines, and genhtml renders the BASIC source.
TEST(DebugCoverage, TracefileProfileAndHtml) {
    CTempFile table;
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array and not a
    // string literal.
    char aDir[] = "/tmp/velbra-coverage-XXXXXX";
    ASSERT_NE(mkdtemp(aDir), nullptr);
    std::string sDir = aDir;
    std::string sInfo = sDir + "/demo.info";
    CPtyTerminal t(24, 132);
    ASSERT_TRUE(t.Start({VELBRA_PROGRAMS "/debug_demo"}, {"b_tasktable=" + table.Path(), "b_termmode=2",
                                                         "b_coverage=" + sInfo,
                                                         std::string("DEBUG_DEMO_SOURCE=") + s_pszSource}));
    // With b_coverage set, the debugger never stops, so the run ends by itself with exit code 0.
    EXPECT_EQ(t.Wait(), 0);
    std::string sTrace = s_ReadFile(sInfo);
    char aReal[PATH_MAX];
    // The tracefile's SF line holds the resolved absolute path of the source, so the expectation
    // is built from realpath.
    ASSERT_NE(realpath(s_pszSource, aReal), nullptr);
    std::string sExpected = std::string("TN:\nSF:") + aReal +
                            "\nDA:6,1\nDA:7,1\nDA:8,1\nDA:9,1\nDA:10,1\nDA:11,3\nDA:12,3\nDA:13,3\nDA:14,1\n"
                            "DA:15,1\nDA:16,1\nDA:17,1\nDA:18,1\nDA:19,1\nDA:20,1\nDA:21,1\nDA:22,1\nDA:23,1\n"
                            "DA:24,1\nDA:27,1\nDA:28,1\nDA:31,4\nDA:34,1\nDA:37,0\nLF:24\nLH:23\nend_of_record\n";
    EXPECT_EQ(sTrace, sExpected);
    std::string sProfile = s_ReadFile(sInfo + ".profile");
    EXPECT_EQ(sProfile.substr(0, sProfile.find('\n')),
              "           4  debug_demo:31    IF N <= 1 THEN FACT = 1 ELSE FACT = N * FACT(N - 1)");
    // The profile holds exactly ten lines.
    EXPECT_EQ(std::count(sProfile.begin(), sProfile.end(), '\n'), 10);
    // genhtml output goes to a log file, which the assertion prints if the command fails.
    std::string sCommand = "genhtml --quiet -o " + sDir + "/html " + sInfo + " > " + sDir + "/genhtml.log 2>&1";
    ASSERT_EQ(std::system(sCommand.c_str()), 0) << s_ReadFile(sDir + "/genhtml.log");
    EXPECT_NE(s_ReadFile(sDir + "/html/index.html").find("95.8"), std::string::npos);   // 23 of 24 lines
    // genhtml keeps the source's directory name, so the page for debug_demo.bas is under
    // html/programs.
    std::string sPage = s_ReadFile(sDir + "/html/programs/debug_demo.bas.gcov.html");
    EXPECT_NE(sPage.find("FACT(N - 1)"), std::string::npos);
    // Removes the temporary directory with everything genhtml wrote into it.
    std::system(("rm -rf " + sDir).c_str());
}

}  // namespace
