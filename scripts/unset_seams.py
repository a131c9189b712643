#!/usr/bin/env python3
"""Lists the replaceable operations ("seams") of the client that the program never installs.

A seam is a `std::function<...> kName;` member declared in a header under client/. It counts as
installed when a source outside the test folders (client/, apps/, tools/; tests/ subfolders and
fuzz/ left out) assigns it: `.kName =`, `->kName =`, a designated initialiser `.kName{` / `.kName =`
or a constructor initialiser `kName(` after a colon or comma. The rest are printed one a line:

    <member>  <header>  <not-built name>

The not-built name is the text the caller reports when the seam is passed empty: the string literal
that follows the member as the next argument (the form `CallXxxSeam(seams.kName, "Name", ...)`), or
else the argument of a `ReportSeam("...")` within the next few lines of a use. "-" where none is found
(the caller passes over the empty seam silently, or reports it elsewhere).

Heuristic, by name: members are matched by their name alone. A name declared in several headers
is listed when it has fewer assignment sites than declaring headers ("check by hand": one of them
may be left empty), and marked "shared" when none is assigned. A seam
installed through a helper that takes the member by reference, or through a macro, is not seen.
Run from anywhere; `--tsv` prints tab-separated columns; `--skip REGEX` leaves out headers whose
path matches (e.g. concerns owned elsewhere). Exit status 0; the count goes to stderr.

Every member left unset needs its reason in scripts/unset_seams_reasons.txt, one a line:

    <member> <header> | <kind> | <why>

with the kind one of "data gap" (no Part gives the receiver or the data it needs), "test
replacement" (not a seam: an override for tests, the program has its own default), "later" (a
Part or issue not built yet, named in the why), "installed" (installed where the heuristic does
not see it, named in the why). The output shows each member's kind. `--check`
prints the unset members without a reason and the reasons whose member is installed or gone, and
exits 1 when there is any (a ctest entry runs it). `--root DIR` reads another tree (the script's
own test).
"""
import argparse
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
REASONS = os.path.join("scripts", "unset_seams_reasons.txt")
KINDS = ("data gap", "test replacement", "later", "installed")
SOURCE_DIRS = ("client", "apps", "tools")
DECL = re.compile(r"std::function\s*<.*>\s+(k[A-Z]\w*)\s*(?:;|=|\{)")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
REPORT = re.compile(r'ReportSeam\s*\(\s*"((?:[^"\\]|\\.)*)"')
LOOKAHEAD = 4


def walk(top, exts):
    for base, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "build")
        for name in sorted(files):
            if name.endswith(exts):
                yield os.path.join(base, name)


def is_test_path(rel):
    parts = rel.split(os.sep)
    return "tests" in parts or parts[0] == "fuzz"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def declarations():
    """{member: [header, ...]} of the std::function members of client/ headers."""
    decls = {}
    for path in walk(os.path.join(ROOT, "client"), (".h",)):
        rel = os.path.relpath(path, ROOT)
        if is_test_path(rel):
            continue
        for line in read(path).splitlines():
            m = DECL.search(line)
            if m:
                decls.setdefault(m.group(1), [])
                if rel not in decls[m.group(1)]:
                    decls[m.group(1)].append(rel)
    return decls


def program_sources():
    for top in SOURCE_DIRS:
        for path in walk(os.path.join(ROOT, top), (".cpp", ".h", ".inl")):
            rel = os.path.relpath(path, ROOT)
            if not is_test_path(rel):
                yield rel, read(path)


ASSIGN = re.compile(r"(?:[.>]\s*(k[A-Z]\w*)\s*(?:=(?!=)|\{)|[:,]\s*(k[A-Z]\w*)\s*\()")
TOKEN = re.compile(r"\bk[A-Z]\w*")
CALL_ARG = re.compile(r'^\s*,\s*"((?:[^"\\]|\\.)*)"')


def assigned_names(sources):
    """{member: number of assignment sites} over the program's sources."""
    names = {}
    for _, text in sources:
        for m in ASSIGN.finditer(text):
            name = m.group(1) or m.group(2)
            names[name] = names.get(name, 0) + 1
    return names


def seam_names(sources, wanted):
    """{member: not-built name} for the wanted members: the literal that follows the member as
    the next argument (CallXxxSeam(seams.kName, "Name", ...)), else a ReportSeam("...") within
    the next few lines of a use."""
    found = {}
    for _, text in sources:
        lines = text.splitlines()
        for i, line in enumerate(lines):
            if DECL.search(line):
                continue
            for m in TOKEN.finditer(line):
                name = m.group(0)
                if name not in wanted or name in found:
                    continue
                window = line[m.end():] + "\n" + "\n".join(lines[i + 1:i + 1 + LOOKAHEAD])
                arg = CALL_ARG.search(window)
                report = REPORT.search(window)
                if arg:
                    found[name] = arg.group(1)
                elif report:
                    found[name] = report.group(1)
    return found


def read_reasons(errors):
    """{(member, header): (kind, why)} from the reasons file; malformed lines go to errors."""
    reasons = {}
    path = os.path.join(ROOT, REASONS)
    if not os.path.exists(path):
        return reasons
    for number, line in enumerate(read(path).splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = [p.strip() for p in line.split("|")]
        key = parts[0].split()
        if len(parts) != 3 or len(key) != 2 or parts[1] not in KINDS or not parts[2]:
            errors.append("%s:%d: not '<member> <header> | <kind> | <why>' with a kind of %s: %s"
                          % (REASONS, number, ", ".join(KINDS), line))
            continue
        if tuple(key) in reasons:
            errors.append("%s:%d: listed twice: %s" % (REASONS, number, " ".join(key)))
        reasons[tuple(key)] = (parts[1], parts[2])
    return reasons


def main():
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tsv", action="store_true")
    parser.add_argument("--skip", default=None)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", default=None)
    args = parser.parse_args()
    if args.root:
        ROOT = os.path.abspath(args.root)
    skip = re.compile(args.skip) if args.skip else None
    decls = declarations()
    sources = list(program_sources())
    assigned = assigned_names(sources)
    # Unset: no assignment at all; or a name declared in more headers than it has assignment
    # sites (one of them is left empty, or installed through another name: check by hand).
    wanted = {n for n in decls if assigned.get(n, 0) == 0}
    shared = {n for n in decls if 0 < assigned.get(n, 0) < len(decls[n])}
    labels = seam_names(sources, wanted | shared)
    unset = []
    for name in sorted(wanted | shared):
        for header in decls[name]:
            if skip and skip.search(header):
                continue
            note = ""
            if name in shared:
                note = " (declared in %d headers, assigned %d times: check by hand)" % (len(decls[name]), assigned[name])
            elif len(decls[name]) > 1:
                note = " (shared)"
            unset.append((header, name, labels.get(name, "-"), note))
    unset.sort()
    errors = []
    reasons = read_reasons(errors)
    if args.check:
        listed = {(name, header) for header, name, _, _ in unset}
        for header, name, label, _ in unset:
            if (name, header) not in reasons:
                errors.append("no reason: %s %s (%s)" % (name, header, label))
        for key in sorted(set(reasons) - listed):
            errors.append("has a reason but is installed or gone: %s %s" % key)
        for error in errors:
            print(error)
        print("%d seam members installed by no program source, %d problems" % (len(unset), len(errors)),
              file=sys.stderr)
        return 1 if errors else 0
    for header, name, label, note in unset:
        kind = reasons.get((name, header), ("no reason", ""))[0]
        if args.tsv:
            print("%s\t%s\t%s%s\t%s" % (name, header, label, note, kind))
        else:
            print("%-32s %-62s %s%s [%s]" % (name, header, label, note, kind))
    print("%d seam members installed by no program source" % len(unset), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
