#!/usr/bin/env bash
# Runs scripts/unset_seams.py --check on a small fixture tree (a header of three seams, one of them
# installed, one installed in a test only) with reason files that are complete, miss a member,
# keep a reason for an installed member or name an unknown kind; then on the real tree, where
# every unset seam must have its reason.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
script="$here/unset_seams.py"
root=$(mktemp -d "${TMPDIR:-/tmp}/marova_seams_XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/client/a/tests" "$root/scripts"
cat > "$root/client/a/Hooks.h" <<'CODE'
#include <functional>
struct Hooks
{
    std::function<void()> kInstalled;
    std::function<void()> kLeft;
    std::function<void()> kTestOnly;
};
CODE
cat > "$root/client/a/Install.cpp" <<'CODE'
void Install(Hooks& h) { h.kInstalled = [] {}; }
CODE
cat > "$root/client/a/tests/HooksTest.cpp" <<'CODE'
void Test(Hooks& h) { h.kTestOnly = [] {}; }
CODE
reasons="$root/scripts/unset_seams_reasons.txt"
failures=0
expect() {  # expect <status> <text to find or -> <case>
    local want=$1 text=$2 name=$3 out status=0
    out=$(python3 "$script" --root "$root" --check 2>&1) || status=$?
    if [[ $status -ne $want ]] || { [[ $text != - ]] && ! grep -qF -- "$text" <<<"$out"; }; then
        echo "FAIL: $name (status $status, want $want, looked for: $text)"; echo "$out"; failures=$((failures + 1))
    fi
}
printf '%s\n' '# comment' 'kLeft client/a/Hooks.h | data gap | no Part gives it' \
    'kTestOnly client/a/Hooks.h | later | issue 1' > "$reasons"
expect 0 - "every unset member has its reason"
printf '%s\n' 'kLeft client/a/Hooks.h | data gap | no Part gives it' > "$reasons"
expect 1 "no reason: kTestOnly client/a/Hooks.h" "a member installed by a test only is unset"
printf '%s\n' 'kLeft client/a/Hooks.h | data gap | x' 'kTestOnly client/a/Hooks.h | later | y' \
    'kInstalled client/a/Hooks.h | data gap | z' > "$reasons"
expect 1 "installed or gone: kInstalled client/a/Hooks.h" "a reason for an installed member"
printf '%s\n' 'kLeft client/a/Hooks.h | someday | x' 'kTestOnly client/a/Hooks.h | later | y' > "$reasons"
expect 1 "unset_seams_reasons.txt:1" "an unknown kind"
printf '%s\n' 'kLeft client/a/Hooks.h | data gap' 'kTestOnly client/a/Hooks.h | later | y' > "$reasons"
expect 1 "unset_seams_reasons.txt:1" "a line without its why"
# The real tree.
if ! python3 "$script" --check; then
    echo "FAIL: the tree has unset seams without a reason (scripts/unset_seams_reasons.txt)"; failures=$((failures + 1))
fi
[[ $failures -eq 0 ]] && echo "unset_seams: all cases pass"
exit $failures
