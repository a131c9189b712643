#!/usr/bin/env bash
# The part of run.sh that plays the game against the sample server (scripts/sample_server_run.sh),
# under run.sh's own shell options, with a stand-in program in place of the game. Checks that
#  - the script's status is the program's (0 and 3), the program is pointed at the server's login
#    port with the arguments passed on, and afterwards neither the server (its port) nor the
#    temporary ready file is left;
#  - a login port that another program holds stops the run before the program starts, with a
#    message naming the scenario file and its "login_port" setting.
# Usage: run_script_test.sh <sampledata tool> <sampleserver> <work folder>
set -uo pipefail
sampledata=$1 sampleserver=$2 work=$3
here="$(cd "$(dirname "$0")" && pwd)"
runner="$here/../../scripts/sample_server_run.sh"
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work" && mkdir -p "$work/bin" "$work/tmp" || fail "cannot make $work"
"$sampledata" "$work/bin/ResSystem" "$work/bin" >/dev/null 2>&1 || fail "cannot write the sample data"
scenario="$work/bin/ResSystem/SampleServer.txt"
cat >"$work/bin/Marova" <<'PROGRAM'
#!/bin/sh
echo "$*" >"$(dirname "$0")/args.txt"
exit "${STAND_IN_STATUS:-0}"
PROGRAM
chmod +x "$work/bin/Marova"
# Free ports for every listener: tests run side by side.
free_ports=(--login-port 0 --world-port 0 --zone-port 0 --zoneb-port 0)

# One run as run.sh does it (set -euo pipefail, its status the shell's); prints the output.
run_once() {
  TMPDIR="$work/tmp" bash -c 'set -euo pipefail
    source "$1"; shift
    marova_sample_server_args=("${@:5}")
    status=0
    marova_run_with_sample_server "$1" "$2" "$3" "$4" extra-argument || status=$?
    exit "$status"' run "$runner" "$sampleserver" "$scenario" "$work/bin/Marova" "$work/server.log" "${@}"
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

for want in 0 3; do
  rm -f "$work/bin/args.txt"
  output=$(STAND_IN_STATUS=$want run_once "${free_ports[@]}")
  status=$?
  [[ $status -eq $want ]] || fail "status $status where the program ended with $want: $output"
  [[ -f "$work/bin/args.txt" ]] || fail "the program did not run: $output"
  port=$(sed -n 's/^-vqk_server 127\.0\.0\.1 -p \([0-9][0-9]*\) extra-argument$/\1/p' "$work/bin/args.txt")
  [[ -n "$port" ]] || fail "the program's arguments: $(cat "$work/bin/args.txt")"
  grep -q "login server listening on 127.0.0.1:$port" "$work/server.log" || fail "not the server's port $port"
  ! port_open "$port" || fail "the sample server still listens on $port after the run"
  leftover=$(ls -A "$work/tmp")
  [[ -z "$leftover" ]] || fail "left behind in the temporary folder: $leftover"
done

# The login port held by another listener (a first sample server).
"$sampleserver" "$scenario" "${free_ports[@]}" --ready-file "$work/holder.ready" >"$work/holder.log" 2>&1 &
holder=$!
for _ in $(seq 1 200); do [[ -s "$work/holder.ready" ]] && break; sleep 0.05; done
taken=$(sed -n 's/^login_port \([0-9]*\)$/\1/p' "$work/holder.ready" 2>/dev/null)
[[ -n "$taken" ]] || { kill "$holder"; fail "the first server did not listen"; }
rm -f "$work/bin/args.txt"
output=$(run_once --login-port "$taken" --world-port 0 --zone-port 0 --zoneb-port 0)
status=$?
kill "$holder"; wait "$holder" 2>/dev/null
[[ $status -eq 1 ]] || fail "status $status with the login port taken: $output"
[[ ! -f "$work/bin/args.txt" ]] || fail "the program ran without a server"
grep -q "\"login_port\" setting of the scenario file $scenario" <<<"$output" || fail "no setting named: $output"
leftover=$(ls -A "$work/tmp")
[[ -z "$leftover" ]] || fail "left behind in the temporary folder: $leftover"
echo "PASS"
