// Coverage: writes the line counts of a b_coverage run. The tracefile has
// one lcov record per module: "SF:" the source path (as the program gave it
// with Error.pszSource, made absolute when the file exists, else the module
// name), one "DA:line,count" for every executable line of the module's
// table and every other line that ran, "LF:"/"LH:" lines found and hit.
// FILE.profile lists the ten lines run most often, most first (ties in
// module and line order): the count, module:line and the source text.
#include "runtime/debug/Coverage.h"
#include <velbra/ErrorTrap.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace morka {

void CCoverage::Switch(char const* pszFile) {
    pszLastFile = pszFile;
    pLast = nullptr;
    if (!pszFile) return;
    for (CModule& m : aModules) {
        if (m.sName.str() != pszFile) continue;
        pLast = &m;
        break;
    }
    if (!pLast) {
        aModules.push_back(CModule{pszFile, CBString(), {}});
        pLast = &aModules.back();
    }
    if (pLast->sSource.empty() && Error.pszSource && *Error.pszSource) pLast->sSource = Error.pszSource;
}

namespace {

std::string s_Path(CCoverage::CModule const& m) {
    std::string s = m.sSource.empty() ? m.sName.str() : m.sSource.str();
    char ab[PATH_MAX];
    if (realpath(s.c_str(), ab)) return ab;
    return s;
}

// Source line iLine of the file at sPath, without its line end; empty when
// it cannot be read.
std::string s_SourceLine(std::string const& sPath, int iLine) {
    FILE* p = std::fopen(sPath.c_str(), "r");
    if (!p) return std::string();
    char ab[1024];
    std::string s;
    for (int i = 1; std::fgets(ab, sizeof ab, p); ++i) {
        if (i < iLine) continue;
        s = ab;
        break;
    }
    std::fclose(p);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

bool CCoverage::Write(CDebugLine const* pLines) {
    // Every executable line of the table, counted or not.
    for (CDebugLine const* l = pLines; l && l->pszModule; ++l) {
        Switch(l->pszModule);
        if (l->iLine > 0 && static_cast<std::size_t>(l->iLine) >= pLast->aCounts.size())
            pLast->aCounts.resize(static_cast<std::size_t>(l->iLine) + 1);
    }
    std::map<std::string, std::map<int, bool>> aExecutable;
    for (CDebugLine const* l = pLines; l && l->pszModule; ++l) aExecutable[l->pszModule][l->iLine] = true;

    FILE* pOut = std::fopen(sPath.c_str(), "w");
    if (!pOut) return false;
    struct CHot {
        uint64_t nCount;
        std::size_t iModule;
        int iLine;
    };
    std::vector<CHot> aHot;
    for (std::size_t k = 0; k < aModules.size(); ++k) {
        CModule const& m = aModules[k];
        std::map<int, bool> const& aTable = aExecutable[m.sName.str()];
        std::fprintf(pOut, "TN:\nSF:%s\n", s_Path(m).c_str());
        int nFound = 0, nHit = 0;
        for (std::size_t i = 1; i < m.aCounts.size(); ++i) {
            int iLine = static_cast<int>(i);
            uint64_t n = m.aCounts[i];
            if (n == 0 && !aTable.count(iLine)) continue;
            std::fprintf(pOut, "DA:%d,%llu\n", iLine, static_cast<unsigned long long>(n));
            ++nFound;
            if (n) {
                ++nHit;
                aHot.push_back({n, k, iLine});
            }
        }
        std::fprintf(pOut, "LF:%d\nLH:%d\nend_of_record\n", nFound, nHit);
    }
    bool bOk = std::fclose(pOut) == 0;

    std::stable_sort(aHot.begin(), aHot.end(), [](CHot const& a, CHot const& b) { return a.nCount > b.nCount; });
    if (aHot.size() > 10) aHot.resize(10);
    FILE* pProfile = std::fopen((sPath.str() + ".profile").c_str(), "w");
    if (!pProfile) return false;
    for (CHot const& h : aHot) {
        CModule const& m = aModules[h.iModule];
        std::fprintf(pProfile, "%12llu  %s:%d  %s\n", static_cast<unsigned long long>(h.nCount), m.sName.c_str(),
                     h.iLine, s_SourceLine(s_Path(m), h.iLine).c_str());
    }
    return std::fclose(pProfile) == 0 && bOk;
}

}  // namespace morka
