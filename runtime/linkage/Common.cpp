// Common: COMMON variables in shared memory. The object "/morka-%03d-common"
// (this task's number) holds one record per variable, packed with no
// padding: the type letter, the name and a 0 byte, the value (little-endian
// int32 counts and lengths; numbers as their raw 8-byte images); a 0 byte
// ends the list.
// Choices made here:
// - The object is built in memory and published whole (morka/Process.h), so
//   a reader never meets a half-written object and a killed writer leaves
//   none; it is read with read(), never mapped.
// - A reader checks the whole object first (every length and count against
//   the bytes left, a known type letter, the closing 0): a damaged or
//   foreign object changes no variable and raises 1034.
// - A record is stored only into a variable of its own type; the three
//   number types ('d', 'i', 'l') convert into each other as assignments do.
// - SIGUSR1 and SIGUSR2 only set flags; the exchange runs at the next poll
//   or wait (b_CommonPoll).
// - GET and PUT COMMON signal only a parent that started this program as a
//   child task: ACTIVATE leaves its pid in "b_parentpid", and it must still
//   be the parent. A program without one (started from a shell) returns
//   without signalling anyone.
// - GET COMMON waits for the parent's object to appear, PUT COMMON for the
//   parent to take its object (each up to a second, looking every 0.2 ms),
//   so a PUT is never lost to the GET after it nor read back as its answer;
//   the parent takes a PUT before it answers a GET.
// - Only a main task removes its leftover object at the end: a child task
//   shares its parent's number and the object is the parent's.
#include <velbra/Linkage.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Hooks.h>
#include <velbra/Matrix.h>
#include <velbra/NumClasses.h>
#include <morka/morka.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace morka {

static_assert(sizeof(CDfp) == 8 && sizeof(CInt16) == 2 && sizeof(CInt32) == 4, "raw COMMON images");

volatile int b_iCommonPending = 0;

namespace {

CommonVar* s_pCommons = nullptr;
bool s_bCommons = false;
volatile sig_atomic_t s_bWantPut = 0;   // SIGUSR2: a child asks for our values
volatile sig_atomic_t s_bWantGet = 0;   // SIGUSR1: a child left values for us

constexpr long WAIT_STEP_NS = 200000;   // GET COMMON looks for the answer every 0.2 ms
constexpr int WAIT_STEPS = 5000;        // for one second

std::string s_Name() {
    char sz[32];
    std::snprintf(sz, sizeof sz, "/morka-%03d-common", t_GetPid());
    return sz;
}

void s_Put32(char*& p, int32_t n) {
    uint32_t u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) *p++ = static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t s_Get32(char const* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<int32_t>(u);
}

template <class TMatrix>
int32_t s_Count(void* pAddress) {
    auto* p = static_cast<TMatrix*>(pAddress);
    return p && p->pData ? p->iDim1 * p->iDim2 : 0;
}

// Element size of the raw arrays, 0 for other letters.
std::size_t s_ElementSize(char cType) {
    switch (cType) {
    case 'D': return 8;
    case 'I': return 2;
    case 'L': return 4;
    default: return 0;
    }
}

int32_t s_ArrayCount(CommonVar const* var) {
    switch (var->cType) {
    case 'D': return s_Count<CDfpMatrix>(var->pAddress);
    case 'I': return s_Count<CInt16Matrix>(var->pAddress);
    case 'L': return s_Count<CInt32Matrix>(var->pAddress);
    case 'S': return s_Count<CBStringMatrix>(var->pAddress);
    default: return 0;
    }
}

void const* s_ArrayData(CommonVar const* var) {
    switch (var->cType) {
    case 'D': return static_cast<CDfpMatrix*>(var->pAddress)->pData;
    case 'I': return static_cast<CInt16Matrix*>(var->pAddress)->pData;
    case 'L': return static_cast<CInt32Matrix*>(var->pAddress)->pData;
    default: return nullptr;
    }
}

// One record found in an object: where its value lies and its count.
struct CRecord {
    char cType;
    std::string_view sName;
    char const* pValue;
    int32_t nCount;   // 's': length; arrays: elements
};

// Walks an object and checks every field against its size; false for a
// damaged or foreign object.
bool s_Parse(std::string const& sBytes, std::vector<CRecord>& aRecords) {
    char const* p = sBytes.data();
    char const* pEnd = p + sBytes.size();
    auto left = [&] { return static_cast<std::size_t>(pEnd - p); };
    for (;;) {
        if (p >= pEnd) return false;
        char cType = *p++;
        if (cType == 0) return true;
        void const* pNul = std::memchr(p, 0, left());
        if (!pNul) return false;
        CRecord r{cType, std::string_view(p, static_cast<std::size_t>(static_cast<char const*>(pNul) - p)), nullptr, 0};
        p = static_cast<char const*>(pNul) + 1;
        std::size_t nValue = 0;
        switch (cType) {
        case 'd': nValue = 8; break;
        case 'i':
        case 'l': nValue = 4; break;
        case 's':
        case 'D':
        case 'I':
        case 'L':
        case 'S':
            if (left() < 4) return false;
            r.nCount = s_Get32(p);
            p += 4;
            if (r.nCount < 0) return false;
            nValue = cType == 's' ? static_cast<std::size_t>(r.nCount) : s_ElementSize(cType) * static_cast<std::size_t>(r.nCount);
            break;
        default: return false;
        }
        if (nValue > left()) return false;
        r.pValue = p;
        if (cType == 'S') {
            for (int32_t i = 0; i < r.nCount; ++i) {
                if (left() < 4) return false;
                int32_t m = s_Get32(p);
                p += 4;
                if (m < 0 || static_cast<std::size_t>(m) > left()) return false;
                p += m;
            }
        } else {
            p += nValue;
        }
        aRecords.push_back(r);
    }
}

// A number record as a CDfp, and stores of a number into the three types.
CDfp s_Number(CRecord const& r) {
    CDfp x;
    if (r.cType == 'd') std::memcpy(&x.xValue, r.pValue, 8);
    else x = CDfp(s_Get32(r.pValue));
    return x;
}

bool s_IsNumber(char c) { return c == 'd' || c == 'i' || c == 'l'; }

void s_Store(CRecord const& r, CommonVar const* var) {
    if (!var->pAddress) return;
    if (s_IsNumber(r.cType) && s_IsNumber(var->cType)) {
        int32_t n = r.cType == 'd' ? 0 : s_Get32(r.pValue);
        switch (var->cType) {
        case 'd': *static_cast<CDfp*>(var->pAddress) = s_Number(r); break;
        case 'i':
            // An 'i' record keeps its low 16 bits; other numbers convert as CInt16 assignments do.
            static_cast<CInt16*>(var->pAddress)->iValue =
                static_cast<int16_t>(r.cType == 'i' ? n : r.cType == 'l' ? b_I(n) : b_I(s_Number(r).xValue));
            break;
        case 'l': static_cast<CInt32*>(var->pAddress)->iValue = r.cType == 'd' ? b_L(s_Number(r).xValue) : n; break;
        }
        return;
    }
    if (r.cType != var->cType) return;
    switch (r.cType) {
    case 's': *static_cast<CBString*>(var->pAddress) = CBString(r.pValue, r.nCount); break;
    case 'D': static_cast<CDfpMatrix*>(var->pAddress)->RawCopy(r.pValue, r.nCount); break;
    case 'I': static_cast<CInt16Matrix*>(var->pAddress)->RawCopy(r.pValue, r.nCount); break;
    case 'L': static_cast<CInt32Matrix*>(var->pAddress)->RawCopy(r.pValue, r.nCount); break;
    case 'S': {
        auto* pArray = static_cast<CBStringMatrix*>(var->pAddress);
        int32_t nMax = s_ArrayCount(var);
        char const* p = r.pValue;
        for (int32_t i = 0; i < r.nCount && i < nMax; ++i) {
            int32_t m = s_Get32(p);
            pArray->RawSet(i, p + 4, static_cast<unsigned long>(m));
            p += 4 + m;
        }
        break;
    }
    }
}

void s_StoreByName(std::vector<CRecord> const& aRecords, CommonVar const* var) {
    if (!var->pszName) return;
    for (CRecord const& r : aRecords) {
        if (r.sName == var->pszName) {
            s_Store(r, var);
            return;
        }
    }
}

void s_Report(char const* pszWhat, std::string const& sName, int iLine, int iErr) {
    TermPrintf("Shared memory %s %s failed at %s:%d, errno %d:%s\r", sName.c_str(), pszWhat, __FILE__, iLine, iErr,
               std::strerror(iErr));
}

// The COMMON entry of an address; null when none.
CommonVar* s_Entry(void* pAddress) {
    for (CommonVar* p = s_pCommons; p && p->cType; ++p)
        if (p->pAddress == pAddress) return p;
    return nullptr;
}

// The pid of the parent task that started this program, 0 when none.
pid_t s_ParentTask() {
    pid_t pid = static_cast<pid_t>(getintenv("b_parentpid", 0));
    return pid > 1 && pid == getppid() ? pid : 0;
}

// Waits up to a second for this task's object to be there (bThere) or
// gone, serving a request of our own children meanwhile; true when it is.
bool s_WaitFor(std::string const& sName, bool bThere) {
    timespec step{0, WAIT_STEP_NS};
    for (int i = 0; i < WAIT_STEPS; ++i) {
        if (t_ShmExists(sName.c_str()) == bThere) return true;
        nanosleep(&step, nullptr);
        if (b_iCommonPending) b_CommonPoll();
    }
    return t_ShmExists(sName.c_str()) == bThere;
}

// The COMMON entries of the n addresses of a GET or PUT COMMON (addresses
// of no entry skipped) and the parent task to exchange them with: 0 when
// there is none or COMMON is off.
pid_t s_Request(int n, va_list ap, std::vector<CommonVar*>& aVars) {
    for (int i = 0; i < n; ++i)
        if (CommonVar* p = s_Entry(va_arg(ap, void*))) aVars.push_back(p);
    return s_bCommons ? s_ParentTask() : 0;
}

// Publishes the records of vars; a failure is reported and raised.
void s_Write(std::vector<CommonVar*> const& aVars) {
    std::string sName = s_Name();
    std::size_t nSize = 1;
    for (CommonVar const* p : aVars) nSize += b_CommonSize(p);
    std::string sBytes(nSize, '\0');
    char* pDest = sBytes.data();
    for (CommonVar const* p : aVars) pDest = b_CommonPut(pDest, p);
    if (int iErr = t_ShmPublish(sName.c_str(), sBytes)) {
        s_Report("write", sName, __LINE__, iErr);
        b_ErrorHandler(iErr, 0);
    }
}

// Takes the object and stores the records into vars. Missing: nothing.
void s_Read(std::vector<CommonVar*> const& aVars) {
    std::string sName = s_Name();
    std::string sBytes;
    int iErr = t_ShmTake(sName.c_str(), sBytes);
    if (iErr == ENOENT) return;
    if (iErr) {
        s_Report("read", sName, __LINE__, iErr);
        b_ErrorHandler(iErr, 0);
        return;
    }
    if (sBytes.empty()) return;
    std::vector<CRecord> aRecords;
    if (!s_Parse(sBytes, aRecords)) {
        t_sLinuxFname = sName.c_str();
        t_sMorkaFname = sName.c_str();
        b_ErrorHandler(MORKA_EBADOBJECT, 0);
        return;
    }
    for (CommonVar const* p : aVars) s_StoreByName(aRecords, p);
}

std::vector<CommonVar*> s_All() {
    std::vector<CommonVar*> a;
    for (CommonVar* p = s_pCommons; p && p->cType; ++p) a.push_back(p);
    return a;
}


void s_OnUsr1(int) {
    s_bWantGet = 1;
    b_iCommonPending = 1;
}

void s_OnUsr2(int) {
    s_bWantPut = 1;
    b_iCommonPending = 1;
}

void s_Install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void b_CommonInit(CommonVar* list, bool enabled) {
    s_pCommons = list;
    s_bCommons = enabled;
}

std::size_t b_CommonSize(CommonVar const* var) {
    std::size_t n = 2 + (var->pszName ? std::strlen(var->pszName) : 0);
    switch (var->cType) {
    case 'd': return n + 8;
    case 'i':
    case 'l': return n + 4;
    case 's': return n + 4 + static_cast<std::size_t>(static_cast<CBString*>(var->pAddress)->length());
    case 'D':
    case 'I':
    case 'L': return n + 4 + s_ElementSize(var->cType) * static_cast<std::size_t>(s_ArrayCount(var));
    case 'S': {
        n += 4;
        int32_t nCount = s_ArrayCount(var);
        auto* pArray = static_cast<CBStringMatrix*>(var->pAddress);
        for (int32_t i = 0; i < nCount; ++i) n += 4 + static_cast<std::size_t>(pArray->pData[i].length());
        return n;
    }
    default: return n;
    }
}

char* b_CommonPut(char* dest, CommonVar const* var) {
    *dest++ = var->cType;
    std::size_t nName = var->pszName ? std::strlen(var->pszName) : 0;
    std::memcpy(dest, var->pszName ? var->pszName : "", nName);
    dest += nName;
    *dest++ = 0;
    switch (var->cType) {
    case 'd': std::memcpy(dest, &static_cast<CDfp*>(var->pAddress)->xValue, 8); return dest + 8;
    case 'i': s_Put32(dest, static_cast<CInt16*>(var->pAddress)->iValue); return dest;
    case 'l': s_Put32(dest, static_cast<CInt32*>(var->pAddress)->iValue); return dest;
    case 's': {
        auto* p = static_cast<CBString*>(var->pAddress);
        s_Put32(dest, p->length());
        std::memcpy(dest, p->data(), static_cast<std::size_t>(p->length()));
        return dest + p->length();
    }
    case 'D':
    case 'I':
    case 'L': {
        int32_t nCount = s_ArrayCount(var);
        s_Put32(dest, nCount);
        std::size_t nBytes = s_ElementSize(var->cType) * static_cast<std::size_t>(nCount);
        if (nBytes) std::memcpy(dest, s_ArrayData(var), nBytes);
        return dest + nBytes;
    }
    case 'S': {
        int32_t nCount = s_ArrayCount(var);
        s_Put32(dest, nCount);
        auto* pArray = static_cast<CBStringMatrix*>(var->pAddress);
        for (int32_t i = 0; i < nCount; ++i) {
            CBString const& s = pArray->pData[i];
            s_Put32(dest, s.length());
            std::memcpy(dest, s.data(), static_cast<std::size_t>(s.length()));
            dest += s.length();
        }
        return dest;
    }
    default: return dest;
    }
}

void b_CommonPut() {
    if (s_bCommons) s_Write(s_All());
}

void b_CommonGet() {
    s_Install(SIGUSR1, s_OnUsr1);
    s_Install(SIGUSR2, s_OnUsr2);
    if (s_bCommons) s_Read(s_All());
}

void b_CommonPoll() {
    b_iCommonPending = 0;
    // A child's PUT COMMON is taken before a GET COMMON is answered: the
    // answer replaces the object.
    if (s_bWantGet) {
        s_bWantGet = 0;
        if (s_bCommons) s_Read(s_All());
    }
    if (s_bWantPut) {
        s_bWantPut = 0;
        b_CommonPut();
    }
}

void GetCommon(int n, ...) {
    va_list ap;
    va_start(ap, n);
    std::vector<CommonVar*> aVars;
    pid_t pidParent = s_Request(n, ap, aVars);
    va_end(ap);
    if (!pidParent) return;
    // A leftover object is not the answer (a PUT COMMON waits until its
    // object is taken, so none of ours is lost here).
    std::string sName = s_Name();
    t_ShmRemove(sName.c_str());
    if (kill(pidParent, SIGUSR2) != 0) return;
    if (s_WaitFor(sName, true)) s_Read(aVars);
}

void PutCommon(int n, ...) {
    va_list ap;
    va_start(ap, n);
    std::vector<CommonVar*> aVars;
    pid_t pidParent = s_Request(n, ap, aVars);
    va_end(ap);
    if (!pidParent) return;
    s_Write(aVars);
    if (kill(pidParent, SIGUSR1) == 0) s_WaitFor(s_Name(), false);
}

void b_CommonClear() {
    if (!s_ParentTask()) b_CommonDiscard();
}

void b_CommonDiscard() { t_ShmRemove(s_Name().c_str()); }

}  // namespace morka
