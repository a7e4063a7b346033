// The program the linkage benchmarks start (bench/bench_linkage.cpp). It
// has 1,000 COMMON variables, 125 of each type. Modes (first argument):
//   bare                 start and end (what a plain fork + exec costs)
//   chain N              set the COMMON variables and CHAIN to "chain N-1"
//                        (each step reads all 1,000); at 0 end
//   roundtrip N          ACTIVATE "child N" and serve its COMMON requests
//   child N              (env PEER_MODE) N GET COMMON + PUT COMMON round
//                        trips with the parent; writes the mean in
//                        microseconds to the file "roundtrip.us"
//   link N K             open K channels (sequential, text, keyed and
//                        record-number files in turn) and LINK to "relink N"
//   relink N             LINK to "relink N-1" with the inherited channels
#include <velbra.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace morka;

namespace {

constexpr int PER_TYPE = 125;

CDfp aD[PER_TYPE];
CInt16 aI[PER_TYPE];
CInt32 aL[PER_TYPE];
CBString aS[PER_TYPE];
std::vector<CDfpMatrix*> apD;
std::vector<CInt16Matrix*> apI;
std::vector<CInt32Matrix*> apL;
std::vector<CBStringMatrix*> apS;
std::vector<std::string> asNames;
std::vector<CommonVar> aCommons;

void s_Register() {
    asNames.reserve(8 * PER_TYPE);
    auto add = [](char cType, int i, void* p) {
        asNames.push_back(std::string(1, cType) + std::to_string(i));
        aCommons.push_back({cType, nullptr, p});
    };
    for (int i = 0; i < PER_TYPE; ++i) {
        apD.push_back(new CDfpMatrix(10, 0));
        apI.push_back(new CInt16Matrix(10, 0));
        apL.push_back(new CInt32Matrix(10, 0));
        apS.push_back(new CBStringMatrix(10, 0));
        add('d', i, &aD[i]);
        add('i', i, &aI[i]);
        add('l', i, &aL[i]);
        add('s', i, &aS[i]);
        add('D', i, apD.back());
        add('I', i, apI.back());
        add('L', i, apL.back());
        add('S', i, apS.back());
    }
    for (std::size_t k = 0; k < aCommons.size(); ++k) aCommons[k].pszName = asNames[k].c_str();
    aCommons.push_back({0, nullptr, nullptr});
    b_CommonInit(aCommons.data(), true);
}

void s_Fill(int n) {
    for (int i = 0; i < PER_TYPE; ++i) {
        aD[i] = CDfp(n + i);
        aI[i].iValue = static_cast<int16_t>(i);
        aL[i].iValue = n * i;
        aS[i] = "string value";
        for (int k = 0; k < 11; ++k) apS[i]->pData[k] = "element";
    }
}

CBString s_Command(char const* pszSelf, char const* pszMode, int n, int k = -1) {
    CBString s;
    s.format("%s %s %d", pszSelf, pszMode, n);
    if (k >= 0) s.formata(" %d", k);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    s_Register();
    b_Init(argc, argv, false);
    char const* pszMode = argc > 1 ? argv[1] : std::getenv("PEER_MODE");
    int n = argc > 2 ? std::atoi(argv[2]) : std::atoi(std::getenv("PEER_COUNT") ? std::getenv("PEER_COUNT") : "0");
    int k = argc > 3 ? std::atoi(argv[3]) : 0;
    if (!pszMode || !std::strcmp(pszMode, "bare")) b_Terminate(0);
    if (!std::strcmp(pszMode, "chain") && n > 0) {
        s_Fill(n);
        Chain(s_Command(argv[0], "chain", n - 1).c_str());
    } else if (!std::strcmp(pszMode, "roundtrip")) {
        setenv("PEER_MODE", "child", 1);
        setenv("PEER_COUNT", std::to_string(n).c_str(), 1);
        int iSlot = Activate(argv[0], 0, 0);
        while (iSlot > 0 && Ischild(iSlot)) Sleep(1);
    } else if (!std::strcmp(pszMode, "child")) {
        auto tStart = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            GetCommon(2, &aD[0], apS[0]);
            aD[0] = CDfp(i);
            PutCommon(2, &aD[0], apS[0]);
        }
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - tStart).count();
        if (FILE* f = std::fopen("roundtrip.us", "w")) {
            std::fprintf(f, "%f\n", n > 0 ? us / n : 0.0);
            std::fclose(f);
        }
    } else if (!std::strcmp(pszMode, "link")) {
        static t_FileOrg const s_aOrgs[] = {ORG_SEQUENTIAL, ORG_TEXT, ORG_KEYED, ORG_DIRECT};
        for (int ch = 1; ch <= k; ++ch) {
            t_FileOrg eOrg = s_aOrgs[(ch - 1) % 4];
            CBString sName;
            sName.format("link%d.dat", ch);
            if (eOrg == ORG_KEYED || eOrg == ORG_DIRECT) {
                if (access(sName.c_str(), F_OK) != 0) Create(sName.c_str(), eOrg, 64, 8);
                Open(ch, sName.c_str(), eOrg, ACC_UPDATE, 0);
            } else {
                Open(ch, sName.c_str(), eOrg, ACC_OUTPUT, 0);
            }
        }
        Link(s_Command(argv[0], "relink", n).c_str());
    } else if (!std::strcmp(pszMode, "relink") && n > 0) {
        Link(s_Command(argv[0], "relink", n - 1).c_str());
    }
    b_Terminate(0);
}
