// The file and system routines: G_EXIST (through FIND_FILE), G_LOF (a sparse
// file of 5 GiB: created with ftruncate, it takes no disk space),
// G_PROTECT, G_CLEARF, G_SYSENV, G_ISLIB, G_MTIME; FIND_FILE itself.
#include <gcalls.h>
#include <velbra/FileCalls.h>

#include "TestDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace morka;

namespace {

void WriteText(char const* pszPath, char const* pszText) {
    FILE* f = std::fopen(pszPath, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(pszText, f);
    std::fclose(f);
}

// Keeps the permission and special bits. If stat fails, st stays zeroed and the result is 0.
unsigned ModeOf(char const* pszPath) {
    struct stat st {};
    stat(pszPath, &st);
    return st.st_mode & 07777;
}

}  // namespace

// A plain name that exists gives drive "S", and "name:Q" is looked up through b_drive_Q. A missing
// file, a directory, "CON" or an empty name gives an empty drive. In every case G_EXIST returns 0
// and CALL_RETURN_VALUE is reset from 5 to 0.
TEST(GExist, DriveOfAnExistingFile) {
    CTestDir dir;
    WriteText("data.txt", "x");
    mkdir("sub", 0700);
    setenv("b_drive_Q", dir.Path().c_str(), 1);
    struct CCase {
        char const* pszName;
        char const* pszDrive;
    } const aCases[] = {
        {"data.txt", "S"}, {"data.txt:Q", "Q"}, {"missing.txt", ""}, {"missing.txt:Q", ""},
        {"sub", ""},       {"CON", ""},          {"", ""},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CBString drive("old");
        CALL_RETURN_VALUE = 5;
        EXPECT_EQ(G_EXIST(drive, c.pszName), 0);
        EXPECT_EQ(CALL_RETURN_VALUE, 0);
        EXPECT_EQ(drive, CBString(c.pszDrive));
    }
    unsetenv("b_drive_Q");
}

TEST(GExist, FindFileFillsTheShortForm) {
    CTestDir dir;
    WriteText("data.txt", "hello");
    chmod("data.txt", 0640);
    CDfp size, days, seconds;
    CInt16 org, prot, owner, recordSize, keyLength, device;
    EXPECT_EQ(FIND_FILE("data.txt", size, days, seconds, org, prot, owner, recordSize, keyLength, device), 0);
    EXPECT_TRUE(size == CDfp(5));
    EXPECT_EQ(int(device), 2);
    // After chmod 0640 the expected protection is 255 & ~27, which is 228.
    EXPECT_EQ(int(prot), 255 & ~(1 | 2 | 8 | 16));
    EXPECT_GT(days.ToDouble(), 40000);
    // For a missing file, FIND_FILE returns -1, resets size to 0 and sets CALL_RETURN_VALUE to -1.
    EXPECT_EQ(FIND_FILE("nothing.txt", size, days, seconds, org, prot, owner, recordSize, keyLength, device), -1);
    EXPECT_TRUE(size == CDfp(0));
    EXPECT_EQ(CALL_RETURN_VALUE, -1);
}

TEST(GLof, LengthOfDiskFilesOnly) {
    CTestDir dir;
    WriteText("five.txt", "12345");
    mkdir("sub", 0700);
    // 5 GiB, sparse: beyond 32 bits.
    int fd = open("big.dat", O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 5LL << 30 is 5368709120 bytes, more than 32 bits can count.
    ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);
    close(fd);
    struct CCase {
        char const* pszName;
        int iStatus;
        double dLength;   // -2: unchanged
    } const aCases[] = {
        {"five.txt", 0, 5}, {"big.dat", 0, 5368709120.0}, {"missing.txt", -1, -2}, {"sub", -1, -2}, {"CON", -1, -2},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CDfp length(-2);
        // Length is written only on success. For a missing file, a directory or "CON", it stays at
        // -2 and the status is -1.
        EXPECT_EQ(G_LOF(length, c.pszName), c.iStatus);
        EXPECT_EQ(CALL_RETURN_VALUE, c.iStatus);
        EXPECT_EQ(length.ToDouble(), c.dLength);
    }
}

// The cases run in turn on one file, and each result comes from its own attributes alone. The
// group and other bits set by chmod are gone after the first call. The mode is 0600 only when the
// last 'r' or 'R' is preceded by '-', and 0400 otherwise, even for "" and "+W". On success
// G_PROTECT returns status and leaves it at 7.
TEST(GProtect, SetsTheOwnersBits) {
    CTestDir dir;
    WriteText("f.txt", "x");
    chmod("f.txt", 0664);
    struct CCase {
        char const* pszAttrs;
        unsigned uMode;
    } const aCases[] = {
        {"+r", 0400}, {"-R", 0600}, {"", 0400}, {"-r+R", 0400}, {"+R x -r", 0600}, {"+W", 0400},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszAttrs);
        CInt16 status = 7;
        EXPECT_EQ(G_PROTECT(status, "f.txt", c.pszAttrs), 7);
        EXPECT_EQ(int(status), 7);
        EXPECT_EQ(ModeOf("f.txt"), c.uMode);
    }
    CInt16 status = 7;
    EXPECT_EQ(G_PROTECT(status, "missing.txt", "-R"), -1);
    EXPECT_EQ(int(status), -1);
    EXPECT_EQ(CALL_RETURN_VALUE, -1);
}

TEST(GProtect, WorksOnTheResolvedPath) {
    // The name of a file under a drive letter: the mode is set on the file
    // the name stands for, not on a file called "f.txt:Q".
    CTestDir dir;
    mkdir("d", 0700);
    WriteText("d/f.txt", "x");
    std::string sDrive = dir.Path() + "/d";
    setenv("b_drive_Q", sDrive.c_str(), 1);
    CInt16 status = 0;
    EXPECT_EQ(G_PROTECT(status, "f.txt:Q", "+R"), 0);
    EXPECT_EQ(ModeOf("d/f.txt"), 0400u);
    unsetenv("b_drive_Q");
}

TEST(GClearf, EmptiesAFile) {
    CTestDir dir;
    WriteText("f.txt", "some text");
    CInt16 status = 5;
    // On success the status is 0. A missing file gives 2, which is also returned and put in
    // CALL_RETURN_VALUE.
    EXPECT_EQ(G_CLEARF(status, "f.txt"), 0);
    EXPECT_EQ(int(status), 0);
    EXPECT_EQ(b_ReadFile("f.txt"), "");
    EXPECT_EQ(G_CLEARF(status, "missing.txt"), 2);
    EXPECT_EQ(int(status), 2);
    EXPECT_EQ(CALL_RETURN_VALUE, 2);
}

TEST(GSystem, SysenvIslibMtime) {
    CBString value;
    EXPECT_EQ(G_SYSENV(value, 19, ""), 0);
    EXPECT_EQ(value, CBString(b_bDecimalFlavour ? "BCD" : "IEEE"));
    // Selector 19 gives the same flavour name as SysEnv(19), and selector 0 gives b_szVersion.
    EXPECT_EQ(G_SYSENV(value, 0, ""), 0);
    EXPECT_EQ(value, CBString(b_szVersion));

    CDfp lib;
    // Any name gives 10000000 here.
    EXPECT_EQ(G_ISLIB(lib, "anything"), 0);
    EXPECT_TRUE(lib == CDfp(10000000));

    timeval before, after;
    CDfp ms;
    gettimeofday(&before, nullptr);
    EXPECT_EQ(G_MTIME(ms), 0);
    gettimeofday(&after, nullptr);
    // Integer division drops the sub-millisecond part, so both bounds are whole milliseconds. The
    // last check requires a whole number of milliseconds too.
    double dBefore = static_cast<double>(before.tv_sec) * 1000 + before.tv_usec / 1000;
    double dAfter = static_cast<double>(after.tv_sec) * 1000 + after.tv_usec / 1000;
    EXPECT_GE(ms.ToDouble(), dBefore);
    EXPECT_LE(ms.ToDouble(), dAfter);
    EXPECT_EQ(ms.ToDouble(), static_cast<double>(static_cast<long long>(ms.ToDouble())));
}
