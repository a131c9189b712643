#!/usr/bin/env bash
# Runs scripts/report_seams.py --check on a small fixture tree (a fallback of an installed
# operation, a fallback of an operation nobody installs, a chain's end, an installation whose body
# only reports, a plain report, and a helper that reports the name it is given: with an installed
# operation, with one whose member has its reason among the unset members', with one whose member
# has none) with reason files that are complete, miss a name, keep a line
# for a fallback or for a name no longer reported; then on the real tree, where every reported
# name outside the installed fallbacks must have its reason.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
script="$here/report_seams.py"
root=$(mktemp -d "${TMPDIR:-/tmp}/marova_report_seams_XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/client/a/tests" "$root/scripts"
cat > "$root/client/a/Hooks.h" <<'CODE'
#include <functional>
struct Hooks
{
    std::function<void()> kInstalled;
    std::function<void()> kLeft;
    std::function<void()> kStubbed;
    std::function<void(int)> kHelped;
    std::function<void(int)> kHelpedLeft;
    std::function<void(int)> kHelpedUnknown;
};
CODE
cat > "$root/client/a/Helper.cpp" <<'CODE'
template <class F, class... Args>
void CallPartSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (kFunction)
        kFunction(kArgs...);
    else
        ReportSeam(pcName);
}
void InstallHelped(Hooks& h)
{
    h.kHelped = [](int) {};
}
void Help(Hooks& h)
{
    CallPartSeam(h.kHelped, "Helped part", 1);
    CallPartSeam(h.kHelpedLeft, "Helped left part", 2);
    CallPartSeam(h.kHelpedUnknown,
                 "Helped unknown part", 3);
}
CODE
cat > "$root/client/a/Install.cpp" <<'CODE'
void Install(Hooks& h)
{
    h.kInstalled = [] {};
    auto kNextStep = h.kInstalled;
    h.kInstalled = [kNextStep] {
        if (kNextStep)
            kNextStep();
        else
            ReportSeam("Chain end");
    };
    h.kStubbed = [] {
        ReportSeam("Stubbed part");
    };
}
void Run(Hooks& h)
{
    const auto& kAlias = h.kInstalled;
    if (kAlias)
        kAlias();
    else
        ReportSeam("Installed part");
    if (h.kLeft)
        h.kLeft();
    else
        ReportSeam("Left part");
    ReportSeam("Plain part");
}
CODE
cat > "$root/client/a/tests/HooksTest.cpp" <<'CODE'
void Test() { ReportSeam("Test only"); }
CODE
reasons="$root/scripts/report_seams_reasons.txt"
unset_reasons="$root/scripts/unset_seams_reasons.txt"
printf '%s\n' 'kHelpedLeft client/a/Hooks.h | data gap | nothing gives it' 'kLeft client/a/Hooks.h | later | x' \
    'kHelpedUnknown client/a/Hooks.h | later | x' > "$unset_reasons"
failures=0
expect() {  # expect <status> <text to find or -> <case>
    local want=$1 text=$2 name=$3 out status=0
    out=$(python3 "$script" --root "$root" --check 2>&1) || status=$?
    if [[ $status -ne $want ]] || { [[ $text != - ]] && ! grep -qF -- "$text" <<<"$out"; }; then
        echo "FAIL: $name (status $status, want $want, looked for: $text)"; echo "$out"; failures=$((failures + 1))
    fi
}
complete=('# comment' 'Left part | later | nobody installs it' 'Stubbed part | data gap | nothing gives it'
          'Plain part | later | not built' 'Helped unknown part | later | x')
printf '%s\n' "${complete[@]}" > "$reasons"
expect 0 - "every reported name outside the installed fallbacks has its reason"
printf '%s\n' 'Left part | later | nobody installs it' 'Plain part | later | not built' > "$reasons"
expect 1 "Stubbed part: reported as not built" "an installation whose body only reports is a stub"
printf '%s\n' 'Stubbed part | data gap | x' 'Plain part | later | not built' > "$reasons"
expect 1 "Left part: reported as not built" "the fallback of an operation nobody installs needs a line"
printf '%s\n' "${complete[@]}" 'Installed part | later | x' > "$reasons"
expect 1 "Installed part: listed in" "a fallback of an installed operation needs no line"
printf '%s\n' "${complete[@]}" 'Chain end | later | x' > "$reasons"
expect 1 "Chain end: listed in" "a chain's end needs no line"
printf '%s\n' "${complete[@]}" 'Gone part | later | x' > "$reasons"
expect 1 "Gone part: listed in" "a line whose name is no longer reported"
printf '%s\n' "${complete[@]}" 'Test only | later | x' > "$reasons"
expect 1 "Test only: listed in" "a report in a test is not the program's"
printf '%s\n' "${complete[@]}" 'Helped part | later | x' > "$reasons"
expect 1 "Helped part: listed in" "a helper given an installed operation needs no line"
printf '%s\n' "${complete[@]:0:4}" > "$reasons"
printf '%s\n' 'kHelpedLeft client/a/Hooks.h | data gap | nothing gives it' 'kLeft client/a/Hooks.h | later | x' > "$unset_reasons"
expect 1 "Helped unknown part: reported as not built" "a helper's name needs a line when its member has none"
printf '%s\n' 'kLeft client/a/Hooks.h | later | x' 'kHelpedUnknown client/a/Hooks.h | later | x' > "$unset_reasons"
printf '%s\n' "${complete[@]}" > "$reasons"
expect 1 "Helped left part: reported as not built" "the unset member's line stands for the helper's name"
printf '%s\n' 'kHelpedLeft client/a/Hooks.h | data gap | nothing gives it' 'kLeft client/a/Hooks.h | later | x' \
    'kHelpedUnknown client/a/Hooks.h | later | x' > "$unset_reasons"
printf '%s\n' "${complete[@]}" 'Plain part | soon | x' > "$reasons"
expect 1 "not '<name> | <kind> | <why>'" "an unknown kind"
# The real tree.
if ! python3 "$script" --check; then
    echo "FAIL: the real tree"; failures=$((failures + 1))
fi
if [[ $failures -ne 0 ]]; then
    echo "$failures failure(s)"; exit 1
fi
echo "report_seams: all cases pass"
