// What a killed program or a hostile setting must not turn into a crash or
// lost data. Modes:
//   "create NAME"          CREATE NAME as a keyed file (killed inside it by the case)
//   "reuse NAME"           CREATE NAME, OPEN it for input, READ NEXT: "reused"
//   "space N"              Space(N) outside any statement, prints its length
//   "linput NAME"          LINPUT one line of NAME
//   "seqwrite NAME SIZE"   appends records (a counter, SIZE bytes of text, the
//                          counter again) to NAME until it is killed
//   "seqcheck NAME"        reads NAME to its end checking every record;
//                          prints "N whole" or the first bad record (exit 1)
//   "seqappend NAME"       appends one more record to NAME (after the last one)
//   "fifo in|out NAME S"   OPTION LOCK S, OPEN the FIFO NAME for input or output
// Errors are trapped with ON ERROR and printed as "ERR=n"; the program then
// ends with code 1.
#include <velbra.h>

#include <cstdlib>
#include <cstring>

using namespace morka;

namespace {

// The text of record i: SIZE bytes that depend on i.
CBString s_Text(int i, int nSize) { return CBString(static_cast<char>('a' + i % 26), nSize); }

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    if (argc < 3) b_Terminate(2);
    if (setjmp(*OnErrorGoto(true))) {
        Printf("ERR=%d\n", iERR);
        b_ErrorResume();
        b_Terminate(1);
    }
    Error.iLine = 10;
    char const* pszMode = argv[1];
    char const* pszName = argv[2];
    if (std::strcmp(pszMode, "create") == 0) {
        Create(pszName, ORG_KEYED, 64, 8);
        Printf("created\n");
    } else if (std::strcmp(pszMode, "reuse") == 0) {
        Create(pszName, ORG_KEYED, 64, 8);
        Open(1, pszName, ORG_KEYED, ACC_UPDATE, 0);
        WriteKey(1, "k1", "z", "one");
        CBString sKey, s;
        ReadTop(1, &sKey, "s", &s);
        Close(1);
        Printf("reused %s\n", s.c_str());
    } else if (std::strcmp(pszMode, "space") == 0) {
        CBString s = Space(std::atoi(pszName));
        Printf("%d\n", s.length());
    } else if (std::strcmp(pszMode, "linput") == 0) {
        Open(1, pszName, ORG_TEXT, ACC_INPUT, 0);
        CBString s;
        Linput(1, &s);
        Printf("%d\n", s.length());
    } else if (std::strcmp(pszMode, "seqwrite") == 0 && argc > 3) {
        int nSize = std::atoi(argv[3]);
        Open(1, pszName, ORG_SEQUENTIAL, ACC_APPEND, 0);
        for (int i = 0;; ++i) {
            CBString s = s_Text(i, nSize);
            Write(1, "lsl", i, &s, i);
        }
    } else if (std::strcmp(pszMode, "seqcheck") == 0) {
        Open(1, pszName, ORG_SEQUENTIAL, ACC_INPUT, 0);
        int n = 0;
        for (;;) {
            CInt32 i1 = -1, i2 = -2;
            CBString s;
            Read(1, "lsl", &i1, &s, &i2);
            if (Eof(1) && s.empty() && int(i1) == 0) break;
            if (int(i1) != int(i2) || s != s_Text(int(i1), s.length()) || s.empty()) {
                Printf("record %d torn: %d %d, %d bytes\n", n, int(i1), int(i2), s.length());
                b_Terminate(1);
            }
            ++n;
        }
        Close(1);
        Printf("%d whole\n", n);
    } else if (std::strcmp(pszMode, "seqappend") == 0) {
        Open(1, pszName, ORG_SEQUENTIAL, ACC_APPEND, 0);
        CBString s = s_Text(7, 10);
        Write(1, "lsl", 7, &s, 7);
        Close(1);
        Printf("appended\n");
    } else if (std::strcmp(pszMode, "fifo") == 0 && argc > 4) {
        OptionLock(std::atoi(argv[4]));
        bool bIn = std::strcmp(pszName, "in") == 0;
        Open(1, argv[3], ORG_SEQUENTIAL, bIn ? ACC_INPUT : ACC_OUTPUT, 0);
        Printf("opened\n");
        Close(1);
    } else {
        b_Terminate(2);
    }
    b_Terminate(0);
}
