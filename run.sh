#!/usr/bin/env bash
# Installs what the build needs (when missing), builds the release configuration and starts the
# game (Marova). When no data folder is next to the program, the sample data set is written there
# first; an existing data folder is never touched. With the sample data set (its folder holds the
# sample server's scenario, "SampleServer.txt"), the sample server is started in the background
# first, the game is pointed at it, and the server is stopped when the game ends. With a data
# folder of your own, the game starts alone. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh

marova_install_packages
build_dir=${MAROVA_RUN_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAROVA_TESTS=OFF -DMAROVA_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target Marova sampledata sampleserver

program_dir="$build_dir/apps"
if [ ! -e "$program_dir/ResSystem" ]; then
  echo "No data folder next to the program: writing the sample data set into $program_dir/ResSystem"
  "$build_dir/tools/sampledata" "$program_dir/ResSystem" "$program_dir"
else
  if [ ! -e "$program_dir/cursor" ]; then
    echo "No cursor folder next to the program: writing the sample cursors into $program_dir/cursor"
    "$build_dir/tools/sampledata" --cursors "$program_dir"
  fi
  scenario="$program_dir/ResSystem/SampleServer.txt"
  if [ -e "$scenario" ] && { [ ! -e "$program_dir/ResMenu/Account/LoginInputPanel.nif" ] ||
    [ ! -e "$program_dir/Registry.ini" ]; }; then
    echo "Sample data set without its login screen: writing the sample menu files into $program_dir/ResMenu"
    "$build_dir/tools/sampledata" --menu "$program_dir"
  fi
fi

scenario="$program_dir/ResSystem/SampleServer.txt"
if [ ! -e "$scenario" ]; then
  # A data folder of the user's own: the game alone, against the login server it names.
  exec "$program_dir/Marova" "$@"
fi

# A copy of the game already running (it holds its lock file; the lock goes with its process):
# the program is started alone and shows its own refusal. A second sample server would find the
# first one's port taken, and its log would replace the running one's.
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "${XDG_RUNTIME_DIR:0:1}" = "/" ]; then
  lock_file="$XDG_RUNTIME_DIR/MarovaDoveraClient.lock"
else
  temp_dir=${TMPDIR:-/tmp}
  [ "${temp_dir:0:1}" = "/" ] || temp_dir=/tmp
  lock_file="$temp_dir/MarovaDoveraClient-$(id -u).lock"
fi
if [ -e "$lock_file" ] && command -v flock >/dev/null && ! flock -n "$lock_file" true; then
  exec "$program_dir/Marova" "$@"
fi

# The sample data set: the sample server first, on the scenario's login port; the game's exit
# status is the script's.
source ./scripts/sample_server_run.sh
# The own house's portal node stands in the town a moment after the entry (road "house" sends the
# same 7/20 list, apps/tests/e2e/house_road.py): a click on it enters the sample house.
marova_sample_server_args=(--cue "0.5 send 7/20 010701000000000000000000000000000000000000000000000000000000007c010000780000000053616d706c6520436f747461676500000000000000")
# The item mall shows the sample data set's store page (the launcher's "-vqk_store" address).
mall_page="$(cd "$program_dir" && pwd)/Web/mall.html"
if [ -e "$mall_page" ]; then
  set -- -vqk_store "file://$mall_page" "$@"
fi
status=0
marova_run_with_sample_server "$build_dir/tools/sampleserver" "$scenario" "$program_dir/Marova" \
  "$program_dir/sampleserver.log" "$@" || status=$?
exit "$status"
