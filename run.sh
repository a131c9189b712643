#!/usr/bin/env bash
# Installs what the build needs (when missing), builds the release configuration and starts the
# game (Marova). When no data folder is next to the program, the sample data set is written there
# first; an existing data folder is never touched. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh

marova_install_packages
build_dir=${MAROVA_RUN_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAROVA_TESTS=OFF -DMAROVA_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target Marova sampledata

program_dir="$build_dir/apps"
if [ ! -e "$program_dir/ResSystem" ]; then
  echo "No data folder next to the program: writing the sample data set into $program_dir/ResSystem"
  "$build_dir/tools/sampledata" "$program_dir/ResSystem" "$program_dir"
elif [ ! -e "$program_dir/cursor" ]; then
  echo "No cursor folder next to the program: writing the sample cursors into $program_dir/cursor"
  "$build_dir/tools/sampledata" --cursors "$program_dir"
fi
exec "$program_dir/Marova" "$@"
