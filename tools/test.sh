#!/usr/bin/env bash
# The whole test suite: both flavours in a normal build, the same suite in a
# sanitizer build (ASan + UBSan), a Release build of the libraries, tools and
# benchmarks (-O3 brings warnings of its own), and a check that an installed
# run-time builds and runs programs with pkg-config and with its CMake
# package. Warnings are errors in every build here (VELBRA_WERROR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export LANG=C.UTF-8

echo "== build and test (RelWithDebInfo, both flavours)"
"$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBRA_WERROR=ON
ctest --test-dir "$root/build" -j"$jobs" --output-on-failure

echo "== build and test with AddressSanitizer + UndefinedBehaviorSanitizer"
"$root/tools/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELBRA_SANITIZE=ON -DVELBRA_BENCH=OFF -DVELBRA_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:handle_segv=0:allow_user_segv_handler=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" -j"$jobs" --output-on-failure

echo "== Release build (both flavours: libraries, tools, examples, benchmarks)"
# The tests were built and run twice above; here -O3's own warnings are
# looked for in what users build and run, which keeps the suite's time down.
"$root/tools/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DVELBRA_WERROR=ON -DVELBRA_TESTS=OFF

echo "== fuzz targets, briefly (libFuzzer, clang)"
"$root/tools/run_fuzz.sh" 10

echo "== install, then build and run programs with pkg-config and find_package"
"$root/tools/install_check.sh" "$root/build"
echo "== all tests passed"
