#!/usr/bin/env bash
# End-to-end run of the game program, headless (offscreen video, dummy audio), in a folder of its
# own: the program next to a sample data folder that this test writes. Checks that
#  - without data, start-up fails with its message, a non-zero status, and writes nothing next
#    to the program but its log;
#  - with data, the program presents frames, refuses a second copy, and on a close request (the
#    terminate signal, which the window system turns into a quit event) ends cleanly with status 0
#    and no leaked engine objects;
#  - the subsystems that run says are not built ("<name>: not built; skipped") are exactly those
#    of the seam list: a subsystem that gets built is installed and leaves the list in the same
#    change, and nothing is skipped that the list does not name;
#  - every text key the start-up looks up is in the sample text tables.
# Usage: marova_headless_test.sh <Marova program> <sampledata tool> <work folder> <seam list>
set -uo pipefail
program=$1 sampledata=$2 work=$3 seam_list=$4
fail() { echo "FAIL: $*"; [[ -f "$work/run.log" ]] && tail -40 "$work/run.log"; exit 1; }

rm -rf "$work" && mkdir -p "$work/bin" "$work/home/data" "$work/home/runtime" || fail "cannot make $work"
chmod 700 "$work/home/runtime"
cp -l "$program" "$work/bin/Marova" 2>/dev/null || cp "$program" "$work/bin/Marova" || fail "cannot copy the program"
export XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/home/runtime"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The GL driver keeps allocations to the end of the process; engine objects are counted by the
# program itself ("no object leaks").
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_release_to_os_interval_ms=-1
# The driver's compiled shaders kept on disk in the work folder, as for the end-to-end roads'
# program (apps/tests/e2e/marova_bed.py; without the leak checker its writer thread, alive to the
# program's end, is no matter): the program's runs below draw the same screens, and the later
# ones take the first one's shaders (the test's processor time 40.1 s -> 35.9 s).
export MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR="$work/shadercache"

# 1. No data folder: start-up fails with the text table's message.
(cd "$work/bin" && timeout 60 ./Marova >"$work/nodata.log" 2>&1)
status=$?
[[ $status -ne 0 ]] || fail "start-up without data answered 0"
[[ $status -ne 124 ]] || fail "start-up without data did not end"
cat "$work/nodata.log" "$work/bin/Marova.log" >"$work/nodata.all" 2>/dev/null
grep -q "Application Initialize Error!: Text Data Initialize Fail!" "$work/nodata.all" || fail "no failure message: $(tail -5 "$work/nodata.all")"
[[ "$(ls -A "$work/bin" | tr '\n' ' ')" == "Marova Marova.log " ]] || fail "files written next to the program: $(ls -A "$work/bin")"
rm -f "$work/bin/Marova.log"

# The program connects to its login server as soon as the login screen opens. Without an address
# that would be the built-in one (127.0.0.1:9010), where ./run.sh's sample server listens: every
# run of this test showed up there as login connections of its own (and took that server's login
# answers). The runs are pointed at port 1 instead, where nothing listens: the connection is
# refused at once.
login=(-vqk_server 127.0.0.1 -p 1)

# 2. With the sample data set. The program's debugger output (frames, seams, missed texts, the exit
# report) goes to its log beside it, "Marova.log"; the terminal keeps warnings and errors.
"$sampledata" "$work/bin/ResSystem" "$work/bin" || fail "sampledata failed"
(cd "$work/bin" && exec ./Marova "${login[@]}" >"$work/run.log" 2>&1) &
pid=$!
wait_for() {  # pattern, file, seconds
  local deadline=$((SECONDS + $3))
  while ! grep -q "$1" "$2" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || return 1
    (( SECONDS < deadline )) || return 1
    sleep 0.1
  done
}
# Bounds, not expected times: a sanitized build on a loaded machine draws its first frames slowly.
wait_for "Frame 60 presented" "$work/bin/Marova.log" 180 || { kill -KILL "$pid" 2>/dev/null; fail "no 60 presented frames"; }

# A second copy is refused while the first runs.
(cd "$work/bin" && timeout 60 ./Marova "${login[@]}" >"$work/second.log" 2>&1)
second=$?
[[ $second -ne 0 && $second -ne 124 ]] || { kill -KILL "$pid"; fail "second copy answered $second"; }
grep -q "Another copy of the program is running" "$work/second.log" || { kill -KILL "$pid"; fail "second copy: $(tail -5 "$work/second.log")"; }

kill -TERM "$pid"
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null && (( SECONDS < deadline )); do sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the program did not end on the close request"; }
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status"
cat "$work/bin/Marova.log" >>"$work/run.log"
frames=$(sed -n 's/^Frames presented: \([0-9]*\)$/\1/p' "$work/run.log")
[[ -n "$frames" && "$frames" -ge 60 ]] || fail "frames presented: '$frames'"
grep -q "Application has no object leaks." "$work/run.log" || fail "engine objects leaked"

# The seams the run passed, against the list (comments and blank lines of the list ignored).
sed -n 's/^\(.*\): not built; skipped$/\1/p' "$work/run.log" | LC_ALL=C sort -u >"$work/seams.found"
grep -v -e '^#' -e '^[[:space:]]*$' "$seam_list" | LC_ALL=C sort -u >"$work/seams.expected"
if ! LC_ALL=C comm -3 "$work/seams.expected" "$work/seams.found" >"$work/seams.diff" || [[ -s "$work/seams.diff" ]]; then
  echo "Seams listed but not passed (wired now: remove them from $seam_list):"
  LC_ALL=C comm -23 "$work/seams.expected" "$work/seams.found" | sed 's/^/  /'
  echo "Seams passed but not listed (install the receiver, or list the seam):"
  LC_ALL=C comm -13 "$work/seams.expected" "$work/seams.found" | sed 's/^/  /'
  fail "the start-up's seams differ from the list"
fi

# Every text the screens looked up is in the sample text tables (the program logs each key it
# missed: a label, box or button shown empty).
if grep -q '^Text 0x[0-9A-F]*: not in ' "$work/run.log"; then
  grep '^Text 0x[0-9A-F]*: not in ' "$work/run.log" | sort -u | sed 's/^/  /'
  fail "the start-up looked up texts the sample data set lacks"
fi

# 3. The lock of the ended run does not block the next start.
rm -f "$work/bin/Marova.log"
(cd "$work/bin" && exec ./Marova "${login[@]}" >"$work/again.log" 2>&1) &
pid=$!
wait_for "Frame 1 presented" "$work/bin/Marova.log" 180 || { kill -KILL "$pid" 2>/dev/null; fail "restart after a run did not present"; }
kill -KILL "$pid"; wait "$pid" 2>/dev/null
rm -f "$work/bin/Marova.log"
(cd "$work/bin" && exec ./Marova "${login[@]}" >"$work/after-crash.log" 2>&1) &
pid=$!
wait_for "Frame 1 presented" "$work/bin/Marova.log" 180 || { kill -KILL "$pid" 2>/dev/null; fail "a killed run's lock blocked the next start"; }
kill -TERM "$pid"; wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status after restart $status"
echo "1 passed, 0 failed"
