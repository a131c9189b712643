#!/usr/bin/env bash
# Installs what the build needs (when missing), builds the test configuration with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh

marova_install_packages
build_dir=${MAROVA_TEST_BUILD_DIR:-build/test}
# A new build folder compiles with clang (CC/CXX choose another): with both sanitizers it takes
# about seven tenths of the processor time of GCC for the same sources (four unity batches
# compiled side by side: 145 s against 206 s; a batch of test code 30 s against 55 s, library
# batches 15-31 % less), which the two-core clean build needs. A folder already configured keeps
# its compiler. Warnings are errors: the build stays free of them.
compilers=()
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  compilers=(-DCMAKE_C_COMPILER="${CC:-clang}" -DCMAKE_CXX_COMPILER="${CXX:-clang++}")
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${compilers[@]}" \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DMAROVA_SANITIZE=ON -DMAROVA_TESTS=ON -DMAROVA_BENCH=OFF \
      -DMAROVA_WERROR=ON
cmake --build "$build_dir" -j "$(nproc)"
# The allocator keeps the memory a program freed instead of handing it back to the system every few
# seconds: each hand-back flushed the address translations of every processor the program ran on
# and took about three tenths of a test program's processor time (client_windows 45 s -> 32 s).
# Every check stays (the option only decides when freed pages go back to the system).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_release_to_os_interval_ms=-1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# No rasteriser worker threads in tests (see cmake/MarovaTargets.cmake).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# No shader disk cache for what runs outside CTest's test programs (each test program's entry turns
# it on in a folder of the build shared by the test programs, cmake/MarovaTargets.cmake; the
# end-to-end roads' program in a folder the roads share: apps/tests/e2e/marova_bed.py).
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
# Twice as many slots as processors: a test program takes two (cmake/MarovaTargets.cmake), an
# end-to-end road, which mostly waits for its server and pictures, one.
ctest --test-dir "$build_dir" --output-on-failure -j "$(( $(nproc) * 2 ))"
