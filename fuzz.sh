#!/usr/bin/env bash
# Builds the fuzz targets with clang (installed when missing) and runs them.
#   ./fuzz.sh                 build, write the seeds, run every target for 600 s, one at a time
#                             (MAROVA_FUZZ_PARALLEL=N runs N targets at once)
#   ./fuzz.sh TARGET [SECONDS] run one target (one of the names of "targets" below)
# Corpora live in build/fuzz/corpus/TARGET, findings in build/fuzz/findings/TARGET; each
# finding becomes a small fixture in the reader's normal tests.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh

targets="scene particle_scene tga bmp sgi dds png datatable datatable_flagged options net_receive handoff seed wave dump cur kfm tagged_text font_ini chat_text login_messages sample_server developer_login shader_code shader_asm characters start_options block_grid areas terrain front_end_messages keymap ui_scene nff scene_update data_messages spawn items map_spawn effect_scene shader_constants game_messages action_file quests shader_file zone_answers mesh_text shader_text char_create view_messages chat_commands community_rows window_layout effect_file hair_shop effect_compile screen_conf toon_scene login_handoff game_listeners item_lines repair_messages skill_book storage_messages inventory_messages party_messages quest_messages skill_tooltip production_rows trade_messages crafting npc_shop_messages npc_dialog question_box party_match_list ranking_wing character_windows weapon_title guild_messages tournament_match academy_messages minihouse_rows dice_messages dice_windows guild_war_windows guild_windows academy_honour house_portal_nodes web_address"
target=${1:-all}
seconds=${2:-600}
jobs=${MAROVA_FUZZ_JOBS:-4}
parallel=${MAROVA_FUZZ_PARALLEL:-1}

marova_install_packages
if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang
fi

build_dir=build/fuzz
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
      -DMAROVA_FUZZ=ON -DMAROVA_TESTS=OFF -DMAROVA_BENCH=OFF
if [ "$target" = all ]; then
  cmake --build "$build_dir" -j "$jobs" --target fuzz_make_seeds $(for t in $targets; do echo "fuzz_$t"; done)
else
  cmake --build "$build_dir" -j "$jobs" --target fuzz_make_seeds "fuzz_$target"
fi

seeds="$build_dir/seeds"
work="$(pwd)/$build_dir/work"
mkdir -p "$seeds" "$work/ResSystem" "$seeds/options_work/ResSystem"
for t in $targets; do mkdir -p "$seeds/$t" "$build_dir/corpus/$t" "$build_dir/findings/$t"; done
"$build_dir/fuzz/fuzz_make_seeds" "$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:malloc_limit_mb=2048}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_one() {
  local t=$1
  local t_work="$work/$t"
  mkdir -p "$t_work/ResSystem"
  MAROVA_FUZZ_WORK="$t_work" "$build_dir/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -timeout=10 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build_dir/findings/$t/" "$build_dir/corpus/$t" "$seeds/$t" \
      >"$build_dir/findings/$t.log" 2>&1
}

if [ "$target" = all ]; then
  running=0
  for t in $targets; do
    ( run_one "$t" || echo "fuzz_$t stopped: see $build_dir/findings/$t.log" ) &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait
else
  run_one "$target"
fi
