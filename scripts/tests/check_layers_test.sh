#!/usr/bin/env bash
# Runs scripts/check_layers.sh on a small tree of fixture files in a temporary folder and compares
# the violations it reports with the expected ones; a clean tree must pass.
set -euo pipefail
script="$(cd "$(dirname "$0")/.." && pwd)/check_layers.sh"
root=$(mktemp -d "${TMPDIR:-/tmp}/marova_layers_XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/scripts" "$root/platform/input" "$root/client/data/tests" "$root/client/world" "$root/engine/core/tests/support" \
         "$root/engine/audio/tests" "$root/engine/render" "$root/platform/os" "$root/tools"
cp "$script" "$root/scripts/"

put() { mkdir -p "$(dirname "$root/$1")"; cat > "$root/$1"; }

# Allowed edges and calls: no violation expected from these.
put client/world/Clean.cpp <<'CODE'
#include "client/app/App.h"
#include "client/data/Table.h"
#include "engine/render/R.h"
#include "platform/os/File.h"
#include <vector>
// fopen(x), socket(), SDL_Init in a comment
/* glClear(1);
   inflate(&s, 0); */
const char* p = "fclose(f) send(s)";
auto f = std::bind(g);
int h = net::socket(1);
int s = kStream.send(1) + pkPeer->recv(2);
int z = zlib::kOk + FOG_Z_LINEAR;
CODE
# A file in a subfolder belongs to the library of its first two path parts.
put client/world/map/Clean.cpp <<'CODE'
#include "client/world/script/S.h"
#include "client/ui/window/W.h"
CODE
put engine/render/Clean.cpp <<'CODE'
#include "engine/input/Keys.h"
#include "engine/core/Node.h"
#include "platform/gfx/Device.h"
CODE
put engine/audio/tests/CleanTest.cpp <<'CODE'
#include "engine/core/tests/support/Scope.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include <filesystem>
std::filesystem::path kFolder;
CODE
put platform/os/Clean.cpp <<'CODE'
#include <filesystem>
#include <zlib.h>
FILE* p = fopen("x", "r");
CODE
put platform/input/Clean.cpp <<'CODE'
#include "platform/window/EventPump.h"
CODE
put tools/Clean.cpp <<'CODE'
#include "client/app/App.h"
CODE
put client/states/Clean.cpp <<'CODE'
#include "client/windows/W.h"
#include "client/guild/G.h"
#include "client/protocol/P.h"
CODE
put engine/shaderlib/Clean.cpp <<'CODE'
#include "engine/render/R.h"
CODE

# Violations, one expected report each (file:line: start of the message).
put client/data/Bad.cpp <<'CODE'
#include "client/app/App.h"
#include "engine/core/tests/support/Scope.h"
#include <SDL2/SDL.h>
int a = send(s, b);
int k = ::recv(1);
SDL_Init(0);
glClear(1);
alSourcePlay(2);
std::FILE* f = std::fopen("a", "rb");
deflateEnd(&s);
std::filesystem::path q;
#include <filesystem>
CODE
put client/data/tests/BadTest.cpp <<'CODE'
#include "client/world/W.h"
int r = fread(b, 1, 2, f);
CODE
put client/world/Bad.cpp <<'CODE'
#include "client/characters/C.h"
#include "client/states/S.h"
CODE
put client/world/map/Bad.cpp <<'CODE'
#include "client/states/game/frame/G.h"
CODE
put client/guild/Bad.cpp <<'CODE'
#include "client/house/H.h"
CODE
put client/protocol/Bad.cpp <<'CODE'
#include "client/ui/U.h"
CODE
put engine/core/Bad.cpp <<'CODE'
#include "engine/input/Keys.h"
#include "platform/gfx/Device.h"
CODE
put platform/os/Bad.cpp <<'CODE'
#include "engine/core/Node.h"
#include "platform/net/Socket.h"
#include "platform/window/EventPump.h"
CODE

expected="client/data/Bad.cpp:1: include edge client/data -> client/app not allowed
client/data/Bad.cpp:2: test file included by library code
client/data/Bad.cpp:3: platform header outside platform/
client/data/Bad.cpp:4: socket call outside platform/
client/data/Bad.cpp:5: socket call outside platform/
client/data/Bad.cpp:6: SDL call outside platform/
client/data/Bad.cpp:7: OpenGL/EGL call outside platform/
client/data/Bad.cpp:8: OpenAL call outside platform/
client/data/Bad.cpp:9: C file call outside platform/
client/data/Bad.cpp:10: zlib call outside platform/
client/data/Bad.cpp:11: std::filesystem or file stream outside platform/
client/data/Bad.cpp:12: std::filesystem outside platform/
client/data/tests/BadTest.cpp:1: include edge client/data -> client/world not allowed
client/data/tests/BadTest.cpp:2: C file call outside platform/
client/guild/Bad.cpp:1: include edge client/guild -> client/house not allowed
client/protocol/Bad.cpp:1: include edge client/protocol -> client/ui not allowed
client/world/Bad.cpp:1: include edge client/world -> client/characters not allowed
client/world/Bad.cpp:2: include edge client/world -> client/states not allowed
client/world/map/Bad.cpp:1: include edge client/world -> client/states not allowed
engine/core/Bad.cpp:1: include edge engine/core -> engine/input not allowed
engine/core/Bad.cpp:2: include edge engine/core -> platform/gfx not allowed
platform/os/Bad.cpp:1: include edge platform/os -> engine/core not allowed
platform/os/Bad.cpp:2: include edge platform/os -> platform/net not allowed
platform/os/Bad.cpp:3: include edge platform/os -> platform/window not allowed"

failed=0
cd "$root"
status=0
output=$(bash scripts/check_layers.sh $(find . -name '*.cpp' | sed 's#^\./##' | sort)) || status=$?
reports=$(printf '%s\n' "$output" | grep -v '^layer check:' || true)
if [ "$status" -ne 1 ]; then
  echo "FAIL: the check exited $status on violations (expected 1)"; failed=1
fi
# Every expected report appears (as the start of a line), and no other.
# A here-string, not a pipe: grep -q stops at the first match, and under pipefail the writer's
# broken pipe would count as a miss.
while IFS= read -r want; do
  if ! grep -qF -- "$want" <<< "$reports"; then
    echo "FAIL: missing report: $want"; failed=1
  fi
done <<< "$expected"
if [ "$(printf '%s\n' "$reports" | grep -c .)" -ne "$(printf '%s\n' "$expected" | grep -c .)" ]; then
  echo "FAIL: unexpected reports:"; printf '%s\n' "$reports"; failed=1
fi

rm -f client/data/Bad.cpp client/data/tests/BadTest.cpp engine/core/Bad.cpp platform/os/Bad.cpp \
      client/world/Bad.cpp client/world/map/Bad.cpp client/guild/Bad.cpp client/protocol/Bad.cpp
status=0
output=$(bash scripts/check_layers.sh $(find . -name '*.cpp' | sed 's#^\./##' | sort)) || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the clean tree was refused:"; printf '%s\n' "$output"; failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
