// ErrorTable: the one table of BASIC errors, keyed by BASIC number. Each row
// gives BASIC error k (raised as 3000 + k), its raw number (what
// b_Berror2QxErrno answers for k), the raw numbers that map to k (what
// b_QxErrno2Berror reads: only these can be trapped) and the text that
// ErrorMessage puts after "Error k ". The mappings and the messages are all
// read from here; a raw number in no row ends the program when raised.
//
// A new error: one row in BASIC-number order, for example
//   {63, 1057, {1057}, CErrorForm::System},
// (raw 1057 traps as BASIC 63, whose message is the system text of 1057).
// The system layer's texts of raw numbers 1000..2999 are its own
// (morka/ErrorText.cpp).
//
// Two rows name another number's system text than their raw number's, as
// the error messages have always done: 33 (raw 30, the text of 1) and 46
// (raw 19, the text of 1005).
#pragma once

#include <algorithm>
#include <iterator>

namespace morka {

// How the text after "Error k " is made.
enum class CErrorForm {
    None,      // no text of its own: "Runtime error n" with n = 3000 + k
    Text,      // pszText as it is
    System,    // the system text of iSys (0: of iRaw)
    Names,     // pszText with the last file name in both forms; when either is
               // empty the whole message is the system text of iSys (0: iRaw)
    Command,   // pszText with the last file name in the system's form
    NotEmpty,  // pszText with both names; "Directory or library not empty" without
};

struct CErrorRow {
    int iBasic;                  // BASIC error k
    int iRaw;                    // raw number of k; 0 none (k is raised as 3000 + k)
    int aiRaws[2];               // raw numbers that map to k; 0 ends the list
    CErrorForm eForm;
    char const* pszText = nullptr;
    int iSys = 0;                // the number whose system text is used; 0: iRaw
};

inline constexpr CErrorRow b_aErrorTable[] = {
    {0, 0, {}, CErrorForm::None},
    {27, 9, {9}, CErrorForm::Text, "File is not open"},
    {28, 1019, {1019}, CErrorForm::System},
    {29, 0, {}, CErrorForm::Text, "Subscript range error"},
    {30, 2, {2}, CErrorForm::Names, "File %s (%s) not found"},
    {31, 28, {28}, CErrorForm::System},
    {32, 1011, {1011}, CErrorForm::System},
    {33, 30, {30, 13}, CErrorForm::Names, "File %s (%s) is protected", 1},
    {34, 1029, {1029}, CErrorForm::System},
    {35, 1014, {1014, 1003}, CErrorForm::System},
    {36, 0, {}, CErrorForm::Text, "Out of data"},
    {38, 1053, {1053}, CErrorForm::System},
    {39, 0, {}, CErrorForm::Command, "Command %s not found"},
    {41, 1058, {1058}, CErrorForm::System},
    {42, 1059, {1059}, CErrorForm::System},
    {43, 1060, {1060}, CErrorForm::System},
    {44, 1061, {1061}, CErrorForm::System},
    {45, 1062, {1062}, CErrorForm::System},
    {46, 19, {19, 1005}, CErrorForm::System, nullptr, 1005},
    {47, 1028, {1028}, CErrorForm::System},
    {48, 1024, {1024}, CErrorForm::System},
    {49, 1023, {1023}, CErrorForm::Names, "File %s (%s) is locked"},
    {50, 0, {}, CErrorForm::Text, "Division by zero"},
    {51, 0, {}, CErrorForm::Text, "Integer overflow"},
    {52, 0, {}, CErrorForm::Text, "Window is not opened"},
    {53, 0, {}, CErrorForm::Text, "This console does not support windowing"},
    {54, 0, {}, CErrorForm::Text, "Insufficient memory for WINDOW statement"},
    {55, 0, {}, CErrorForm::Text, "Invalid window size specified"},
    {56, 0, {}, CErrorForm::Text, "Advanced windowing feature not supported here"},
    {57, 0, {}, CErrorForm::Text, "Invalid window number"},
    {58, 0, {}, CErrorForm::Text, "WINDOW statement error"},
    {59, 0, {}, CErrorForm::Text, "Invalid ON KEY token"},
    {61, 0, {}, CErrorForm::Text, "ON KEY not supported on this console"},
    {62, 0, {}, CErrorForm::Text, "PUT COMMON failed because main task has no memory"},
    {63, 1057, {1057}, CErrorForm::System},
    // The keyed drivers raise 1025 for a missing key: trapped as 64, like a
    // duplicate (63) or the end of a keyed file (65).
    {64, 1025, {1025}, CErrorForm::System},
    {65, 1063, {1063}, CErrorForm::System},
    {68, 0, {}, CErrorForm::Text, "COMMON variable not found in main task"},
    {69, 1064, {1064}, CErrorForm::System},
    {87, 1087, {1087}, CErrorForm::Text, "Corrupted string in record"},
    {88, 1088, {1088}, CErrorForm::Text, "Corrupted record"},
    // 1034 is no trappable error: raised, it ends the program.
    {89, 1034, {}, CErrorForm::System},
    {118, 39, {39}, CErrorForm::NotEmpty, "Directory or library %s (%s) not empty"},
    {119, 17, {17}, CErrorForm::Names, "File %s (%s) already exists"},
    {120, 24, {24}, CErrorForm::System},
    {121, 23, {23}, CErrorForm::System},
    {122, 0, {}, CErrorForm::Text, "Stack management overflow"},
    {123, 0, {}, CErrorForm::Text, "Restore to unknown line"},
    {254, 4, {4}, CErrorForm::None},
};

static_assert(std::is_sorted(std::begin(b_aErrorTable), std::end(b_aErrorTable),
                             [](CErrorRow const& a, CErrorRow const& b) { return a.iBasic < b.iBasic; }),
              "rows in BASIC-number order");

// The row of BASIC error k; null when k has none.
constexpr CErrorRow const* b_ErrorRow(int k) {
    auto it = std::lower_bound(std::begin(b_aErrorTable), std::end(b_aErrorTable), k,
                               [](CErrorRow const& e, int n) { return e.iBasic < n; });
    return it != std::end(b_aErrorTable) && it->iBasic == k ? it : nullptr;
}

// The row raw number n maps to; null when it maps to none (n 0 included).
constexpr CErrorRow const* b_ErrorRowOfRaw(int n) {
    if (n == 0) return nullptr;
    for (CErrorRow const& e : b_aErrorTable)
        for (int iRaw : e.aiRaws)
            if (iRaw == n) return &e;
    return nullptr;
}

// The number whose system text a row's message uses.
constexpr int b_ErrorTextOf(CErrorRow const& e) { return e.iSys ? e.iSys : e.iRaw; }

}  // namespace morka
