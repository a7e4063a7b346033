// Coverage: the line counts of a run under b_coverage=FILE, kept by the line
// hook and written by CDebug::Exit as an lcov tracefile (FILE) and a line
// profile (FILE.profile, the ten lines run most often). Counts are kept per
// module in a vector indexed by source line; the module of the last line is
// remembered by its name pointer, so a line of the same module costs one
// compare and one increment.
#pragma once

#include <velbra/Debug.h>

#include <cstdint>
#include <vector>

namespace morka {

struct CCoverage {
    struct CModule {
        CBString sName;
        CBString sSource;               // source path seen with the module
        std::vector<uint64_t> aCounts;  // by source line
    };

    CBString sPath;
    std::vector<CModule> aModules;
    char const* pszLastFile = nullptr;
    CModule* pLast = nullptr;

    void Count(char const* pszFile, int iLine) {
        if (pszFile != pszLastFile) Switch(pszFile);
        if (!pLast || iLine <= 0) return;
        auto u = static_cast<std::size_t>(iLine);
        if (u >= pLast->aCounts.size()) pLast->aCounts.resize(u + 64);
        ++pLast->aCounts[u];
    }
    // Selects (or adds) the module named pszFile.
    void Switch(char const* pszFile);
    // Writes the tracefile and the profile; false when FILE cannot be written.
    bool Write(CDebugLine const* pLines);
};

}  // namespace morka
