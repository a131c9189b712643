# Runs the game against the sample server (sourced by run.sh; its test sources it too):
#   marova_run_with_sample_server <sampleserver> <scenario> <program> <server log> [program arguments...]
# starts the sample server in the background on the scenario's login port, waits until it
# listens, runs the program pointed at it and stops the server when the program ends. Answers
# the program's exit status (1 when the server did not start, with its log printed). The server
# and its temporary ready file are gone afterwards, however the program ended, also when the
# script is interrupted. Extra server options (the tests' free ports) come from the array
# marova_sample_server_args.

_marova_server_pid=""
_marova_ready_file=""

_marova_stop_sample_server() {
  if [ -n "$_marova_server_pid" ]; then
    kill "$_marova_server_pid" 2>/dev/null || true
    # The server ends by the signal: its status is not the script's.
    wait "$_marova_server_pid" 2>/dev/null || true
    _marova_server_pid=""
  fi
  if [ -n "$_marova_ready_file" ]; then
    rm -f "$_marova_ready_file"
    _marova_ready_file=""
  fi
}

marova_run_with_sample_server() {
  local sampleserver=$1 scenario=$2 program=$3 log=$4
  shift 4
  local port status=0
  _marova_ready_file="$(mktemp)"
  # The server writes the file once it listens: it must not be there before.
  rm -f "$_marova_ready_file"
  trap _marova_stop_sample_server EXIT
  trap '_marova_stop_sample_server; trap - EXIT; exit 130' INT
  trap '_marova_stop_sample_server; trap - EXIT; exit 143' TERM
  "$sampleserver" "$scenario" ${marova_sample_server_args[@]+"${marova_sample_server_args[@]}"} --ready-file "$_marova_ready_file" >"$log" 2>&1 &
  _marova_server_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$_marova_ready_file" ] && break
    if ! kill -0 "$_marova_server_pid" 2>/dev/null; then
      echo "The sample server did not start:"
      cat "$log"
      _marova_stop_sample_server
      return 1
    fi
    sleep 0.05
  done
  if [ ! -s "$_marova_ready_file" ]; then
    echo "The sample server did not get ready (log: $log)"
    _marova_stop_sample_server
    return 1
  fi
  port=$(sed -n 's/^login_port \([0-9]*\)$/\1/p' "$_marova_ready_file")
  echo "Sample server on 127.0.0.1:$port (log: $log). Sample account: sample / sample123"
  "$program" -vqk_server 127.0.0.1 -p "$port" "$@" || status=$?
  _marova_stop_sample_server
  return "$status"
}
