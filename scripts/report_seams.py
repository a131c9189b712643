#!/usr/bin/env python3
"""Checks every "not built; skipped" name that the program can report.

A `ReportSeam("<name>")` call in a program source (client/, apps/, tools/; tests/ subfolders and
fuzz/ left out) is one of two things:

- the fallback of a replaceable operation that the program installs: the call follows, within a
  few lines, a test of a `std::function` member (`if (hooks.kName)` ... `else`, `if (!kName)`,
  directly or through a local alias) that a program source assigns (the assignment heuristic of
  scripts/unset_seams.py), or the end of a chain of installations (`kNext...`, the operation
  installed before). It is reached only where nobody installed the operation (a test's own
  set-up), never in the program. A report inside an installation itself (`kName = [..] {
  ReportSeam(..) }`) is a stub, not a fallback;
- anything else: a part the program does not have. Its name needs a line in
  scripts/report_seams_reasons.txt, one a line:

      <name> | <kind> | <why>

  with the kind "data gap" (the data the part needs is given nowhere; the why says what),
  "error path" (the part is built; the report is its answer when something it needs failed to
  load or is not there, as when its scene file is missing; the why says when) or "later" (not
  built yet; the why names what is missing).

A helper that takes the operation and its name and reports the name when the operation is empty
(`CallViewSeam(seams.kCastingBar, "Casting bar", ...)`, a template or lambda whose `const char*`
parameter reaches `ReportSeam`) counts the same way: each call with a literal name is a report of
that name, guarded by the operation it is given; an operation the program never installs has its
reason in scripts/unset_seams_reasons.txt (the member's line there stands for the name). The names the in-game state builds from its
tables (steps, operations, handlers) have their own check (the state's installation test).

`--check` prints the names without a line, the lines whose name is no longer reported and the
lines whose name only guards an installed operation, and exits 1 when there is any (a ctest entry
runs it). Without it every literal is printed with its verdict. `--root DIR` reads another tree.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unset_seams  # noqa: E402

REASONS = os.path.join("scripts", "report_seams_reasons.txt")
KINDS = ("data gap", "error path", "later")
REPORT = re.compile(r'ReportSeam\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\)')
TOKEN = re.compile(r"\bk[A-Z]\w*")
# The operation installed before a chained one (`auto kNextFill = seams.kFillNpcList;` captured
# by the new installation): its report is the chain's end, reached only with nothing installed.
CHAIN = "kNext"
CONDITION = re.compile(r"\bif\s*\(")
STUB = re.compile(r"\bk[A-Z]\w*\s*=(?!=)\s*(?:\[|&)")
LOOKBEHIND = 6


def resolve(token, window):
    """The member a token names: itself, or the member a local alias in the window was bound
    to (`const auto& kSet = seams.kSetStorageItem;`)."""
    alias = re.compile(r"\b%s\s*=\s*[^;=]*?[.>](k[A-Z]\w*)\s*;" % re.escape(token))
    for text_line in window:
        m = alias.search(text_line)
        if m:
            return m.group(1)
    return token


def condition_guard(window, members, assigned, unset_members=None):
    """The installed operation whose test decides the report at the window's end, or None (an
    operation tested there that no program source installs goes to unset_members)."""
    # The nearest condition above the call decides; an installation whose body reports is a
    # stub, not a guard.
    for text_line in reversed(window):
        if STUB.search(text_line):
            return None
        if not CONDITION.search(text_line):
            continue
        for token in reversed(TOKEN.findall(text_line)):
            hook = resolve(token, window)
            if hook.startswith(CHAIN) or (hook in members and assigned.get(hook, 0) > 0):
                return hook
            if hook in members and unset_members is not None:
                unset_members.add(hook)
        return None
    return None


def literal_calls(sources, members, assigned):
    """{name: [(path:line, installed hook or None), ...]} of the ReportSeam literals."""
    calls = {}
    for rel, text in sources:
        lines = text.splitlines()
        for i, line in enumerate(lines):
            for m in REPORT.finditer(line):
                window = lines[max(0, i - LOOKBEHIND):i] + [line[:m.start()]]
                guard = condition_guard(window, members, assigned)
                calls.setdefault(m.group(1), []).append(("%s:%d" % (rel, i + 1), guard))
    return calls


DEFINITION = re.compile(r"\b(\w+)\s*(?:=\s*\[[^\]]*\]\s*)?\(([^()]*)")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
WRAPPER_LOOKBEHIND = 10


def reporting_helpers(sources):
    """Names of the helpers that report one of their `const char*` parameters, directly or through
    another such helper."""
    helpers = set()
    while True:
        reporters = ["ReportSeam"] + sorted(helpers)
        report = re.compile(r"\b(?:%s)\s*\(\s*([a-z]\w*)\s*[,)]" % "|".join(map(re.escape, reporters)))
        found = set(helpers)
        for _, text in sources:
            lines = text.splitlines()
            for i, line in enumerate(lines):
                for m in report.finditer(line):
                    parameter = re.compile(r"const\s+char\s*\*\s*%s\b" % re.escape(m.group(1)))
                    for text_line in reversed(lines[max(0, i - WRAPPER_LOOKBEHIND):i + 1]):
                        if not parameter.search(text_line):
                            continue
                        d = DEFINITION.search(text_line)
                        if d and d.group(1) not in ("if", "for", "while", "switch", "return"):
                            found.add(d.group(1))
                        break
        if found == helpers:
            return helpers
        helpers = found


def helper_calls(sources, members, assigned, helpers, calls, unset):
    """Adds the helpers' calls with a literal name to calls, guarded by the operation given; the
    names whose operation no program source installs go to unset ({name: {member}})."""
    if not helpers:
        return
    call = re.compile(r"\b(%s)\s*\(" % "|".join(sorted(map(re.escape, helpers))))
    for rel, text in sources:
        lines = text.splitlines()
        for i, line in enumerate(lines):
            for m in call.finditer(line):
                # The arguments up to the closing parenthesis (a call may span a few lines).
                rest = "\n".join([line[m.end():]] + lines[i + 1:i + 4])
                depth, end = 1, None
                for j, ch in enumerate(rest):
                    if ch == "(":
                        depth += 1
                    elif ch == ")":
                        depth -= 1
                        if depth == 0:
                            end = j
                            break
                arguments = rest[:end] if end is not None else rest
                literal = LITERAL.search(arguments)
                if literal is None:
                    continue  # the definition, or a name passed on
                guard = None
                tokens = TOKEN.findall(arguments[:literal.start()])
                for token in reversed(tokens):
                    # A local alias may be bound anywhere earlier in the function (from its
                    # opening brace at the line's start).
                    start = i
                    while start > 0 and not lines[start - 1].startswith("{"):
                        start -= 1
                    hook = resolve(token, lines[max(0, start - 1):i + 1])
                    if hook in members and assigned.get(hook, 0) > 0:
                        guard = hook
                    elif hook in members:
                        unset.setdefault(literal.group(1), set()).add(hook)
                    break
                if not tokens:
                    # A helper that only reports: the condition above the call decides.
                    tested = set()
                    guard = condition_guard(lines[max(0, i - LOOKBEHIND):i] + [line[:m.start()]], members,
                                            assigned, tested)
                    if guard is None and tested:
                        unset.setdefault(literal.group(1), set()).update(tested)
                calls.setdefault(literal.group(1), []).append(("%s:%d" % (rel, i + 1), guard))


def read_reasons(root, errors):
    reasons = {}
    path = os.path.join(root, REASONS)
    if not os.path.exists(path):
        return reasons
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) != 3 or not parts[0] or parts[1] not in KINDS or not parts[2]:
                errors.append("%s:%d: not '<name> | <kind> | <why>' with a kind of %s: %s"
                              % (REASONS, number, ", ".join(KINDS), line))
                continue
            if parts[0] in reasons:
                errors.append("%s:%d: listed twice: %s" % (REASONS, number, parts[0]))
            reasons[parts[0]] = (parts[1], parts[2])
    return reasons


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root")
    args = parser.parse_args()
    root = os.path.abspath(args.root) if args.root else unset_seams.ROOT
    unset_seams.ROOT = root
    sources = list(unset_seams.program_sources())
    members = unset_seams.declarations()
    assigned = unset_seams.assigned_names(sources)
    calls = literal_calls(sources, members, assigned)
    unset = {}
    helper_calls(sources, members, assigned, reporting_helpers(sources), calls, unset)
    errors = []
    reasons = read_reasons(root, errors)
    # A name whose operation no program source installs stands for its member's line among the
    # reasons of the unset members.
    unset_kinds = {member: kind for (member, _), (kind, _) in unset_seams.read_reasons([]).items()}
    for name, hooks in unset.items():
        kinds = {unset_kinds.get(member) for member in hooks}
        if name not in reasons and None not in kinds:
            reasons[name] = (" / ".join(sorted(kinds)) + " (unset member)", None)
    for name in sorted(calls):
        unguarded = [where for where, guard in calls[name] if guard is None]
        if unguarded and name not in reasons:
            errors.append("%s: reported as not built at %s without a line in %s"
                          % (name, ", ".join(unguarded), REASONS))
        if not unguarded and name in reasons and reasons[name][1] is not None:
            errors.append("%s: listed in %s, but it is only reported when %s is not installed"
                          % (name, REASONS, ", ".join(sorted({g for _, g in calls[name]}))))
        if not args.check:
            verdict = reasons[name][0] if unguarded and name in reasons else (
                "unlisted" if unguarded else "installed")
            print("%s\t%s\t%s" % (name, verdict, " ".join(w for w, _ in calls[name])))
    for name in sorted(reasons):
        if name not in calls and reasons[name][1] is not None:
            errors.append("%s: listed in %s, but no program source reports it" % (name, REASONS))
    for error in errors:
        print(error, file=sys.stderr)
    if args.check and errors:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
