#!/usr/bin/env bash
# Layer check: include edges between the libraries and platform calls outside platform/.
#
# usage: scripts/check_layers.sh [file...]
#   With no files, checks every C and C++ source and header of the repository (git ls-files, or a
#   find when there is no git). Prints one line per violation as "path:line: what: code" and
#   exits 1 when there is any, 0 (with a one-line summary) when there is none. Needs bash, awk
#   and git or find; no build.
#
# Include edges (#include "folder/library/..."): a file belongs to the library of its folder
# (platform/X, engine/X, client/X), at any depth of subfolders below it; its tests/ folder follows
# the same rules. Allowed:
#   platform/os        nothing outside itself (system libraries only)
#   platform/gfx       platform/os, platform/window (the window layer owns SDL and the window)
#   platform/input     platform/os, platform/window (input subscribes to the window layer's events)
#   platform/<other>   platform/os (files, byte reading) and the system libraries
#   engine/core        platform/os
#   engine/render      engine/core, engine/input, platform/*
#   engine/particle    engine/core, engine/animation, platform/* (particle controllers use keys and
#                      interpolators)
#   engine/<other>     engine/core, platform/*
#   client/data        engine/*, platform/*            (data knows no app)
#   client/app         client/data, engine/*, platform/*
#   client/<other>     the client libraries below it, engine/*, platform/*; from the bottom:
#                      data, app, protocol, ui, world, characters, windows, guild and house
#                      (side by side, neither uses the other), states
#   engine/shaderlib   engine/core, engine/render, engine/input, platform/*
#   bench, tools, apps anything
# Only tests include tests/ files; engine/core/tests/support/ serves every library's tests.
#
# Calls outside platform/ (comments and string literals are ignored): SDL, OpenGL/EGL, OpenAL,
# zlib, C stdio file calls and FILE handles, sockets and their headers; std::filesystem and file
# streams outside tests/ folders (tests may use them to lay out and inspect their fixtures).
# Files go through platform/os (os::File, os::ReadWholeFile), compression through platform/zlib.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' '*.inl')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.inl' \) -print |
    sed 's#^\./##' | sort)
fi
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
if [ ${#existing[@]} -eq 0 ]; then
  echo "layer check: no files"
  exit 0
fi

awk '
function lib_of(path,    n, part) {
  n = split(path, part, "/")
  if (n >= 3 && (part[1] == "platform" || part[1] == "engine" || part[1] == "client"))
    return part[1] "/" part[2]
  if (n >= 2 && (part[1] == "bench" || part[1] == "tools" || part[1] == "apps"))
    return "top"
  if (n == 1) return "top"
  return ""
}
function allowed_list(src) {
  if (src in allow) return allow[src]
  if (src ~ /^platform\//) return "platform/os"
  if (src ~ /^engine\//) return "engine/core platform/*"
  if (src ~ /^client\//) return "client/app client/data engine/* platform/*"
  return "*"
}
function edge_allowed(src, dst,    list, n, t, i, pre) {
  if (src == dst || src == "top") return 1
  list = allowed_list(src)
  n = split(list, t, " ")
  for (i = 1; i <= n; i++) {
    if (t[i] == "*" || t[i] == dst) return 1
    if (t[i] ~ /\/\*$/) {
      pre = substr(t[i], 1, length(t[i]) - 1)
      if (substr(dst, 1, length(pre)) == pre) return 1
    }
  }
  return 0
}
function report(what) {
  print FILENAME ":" FNR ": " what ": " raw
  bad++
}
function bare(name) {
  # a call of name, unqualified or with :: only (not a member, not another namespace)
  return "(^|[^A-Za-z0-9_.>:])(::)?" name "[ \t]*\\("
}
function stdio(name) {
  return "(^|[^A-Za-z0-9_.>:])((std)?::)?" name "[ \t]*\\("
}
BEGIN {
  allow["platform/os"] = ""
  allow["platform/gfx"] = "platform/os platform/window"
  allow["platform/input"] = "platform/os platform/window"
  allow["engine/core"] = "platform/os"
  allow["engine/render"] = "engine/core engine/input platform/*"
  allow["engine/particle"] = "engine/core engine/animation platform/*"
  allow["engine/shaderlib"] = "engine/core engine/render engine/input platform/*"
  allow["client/data"] = "engine/* platform/*"
  allow["client/app"] = "client/data engine/* platform/*"
  allow["client/protocol"] = "client/app client/data engine/* platform/*"
  allow["client/ui"] = "client/protocol client/app client/data engine/* platform/*"
  allow["client/world"] = "client/ui client/protocol client/app client/data engine/* platform/*"
  allow["client/characters"] = "client/world client/ui client/protocol client/app client/data engine/* platform/*"
  allow["client/windows"] = "client/characters client/world client/ui client/protocol client/app client/data engine/* platform/*"
  allow["client/guild"] = "client/windows client/characters client/world client/ui client/protocol client/app client/data engine/* platform/*"
  allow["client/house"] = "client/windows client/characters client/world client/ui client/protocol client/app client/data engine/* platform/*"
  allow["client/states"] = "client/guild client/house client/windows client/characters client/world client/ui client/protocol client/app client/data engine/* platform/*"

  sdl = "(^|[^A-Za-z0-9_])SDL_[A-Za-z0-9_]+"
  gl = "(^|[^A-Za-z0-9_.>:])(gl|egl)[A-Z][A-Za-z0-9]*[ \t]*\\(|(^|[^A-Za-z0-9_])E?GL_[A-Z0-9_]+"
  al = "(^|[^A-Za-z0-9_.>:])alc?[A-Z][A-Za-z0-9]*[ \t]*\\(|(^|[^A-Za-z0-9_])ALC?_[A-Z0-9_]+"
  zlib = bare("(deflate|inflate)(Init2?_?|End|Reset|Bound|SetDictionary|Copy)?") "|" bare("(un)?compress(2|Bound)?") "|" \
         bare("gz(open|dopen|read|write|close|gets|puts|printf|seek|tell|eof|flush|error)") "|" \
         "(^|[^A-Za-z0-9_])(z_stream|z_streamp|gzFile)([^A-Za-z0-9_]|$)|(^|[^A-Za-z0-9_])Z_[A-Z][A-Z_]+"
  fileio = stdio("(fopen|fdopen|freopen|fclose|fread|fwrite|fseeko?|ftello?|rewind|fgetpos|fsetpos|tmpfile)") "|" \
           "(^|[^A-Za-z0-9_])FILE[ \t]*\\*|unique_ptr[ \t]*<[ \t]*(std::)?FILE"
  sock = bare("(socket|connect|bind|listen|accept|send|sendto|recv|recvfrom|select|poll|setsockopt|getsockopt|getaddrinfo|gethostbyname|inet_pton|inet_ntop)")
  fsys = "std::filesystem|(^|[^A-Za-z0-9_])std::(i|o)?fstream([^A-Za-z0-9_]|$)"
  sysinc = "^(SDL2?/|SDL\\.h|GL/|GLES[0-9]*/|EGL/|KHR/|AL/|zlib\\.h|sys/socket\\.h|netinet/|arpa/inet\\.h|netdb\\.h|poll\\.h|sys/select\\.h)"
  bad = 0
  nfiles = 0
}
FNR == 1 {
  nfiles++
  src = lib_of(FILENAME)
  platform = (FILENAME ~ /^platform\//)
  is_test = (FILENAME ~ /(^|\/)tests\//)
  in_comment = 0
}
{
  raw = $0
  line = $0
  # Include edges, read before strings are dropped.
  if (line ~ /^[ \t]*#[ \t]*include[ \t]*"/ && !in_comment) {
    inc = line
    sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", inc)
    sub(/".*$/, "", inc)
    dst = lib_of(inc)
    if (dst != "" && dst != "top" && src != "") {
      if (inc ~ /(^|\/)tests\// && !is_test)
        report("test file included by library code")
      else if (inc ~ /^engine\/core\/tests\/support\// && is_test)
        ;
      else if (!edge_allowed(src, dst))
        report("include edge " src " -> " dst " not allowed")
    }
    next
  }
  if (line ~ /^[ \t]*#[ \t]*include[ \t]*</ && !in_comment) {
    if (!platform) {
      inc = line
      sub(/^[ \t]*#[ \t]*include[ \t]*</, "", inc)
      sub(/>.*$/, "", inc)
      if (inc ~ sysinc)
        report("platform header outside platform/")
      else if (inc == "filesystem" && !is_test)
        report("std::filesystem outside platform/")
    }
    next
  }
  if (platform) next
  # Drop string and character literals, then comments.
  gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
  gsub(/'\''([^'\''\\]|\\.)*'\''/, "'\'''\''", line)
  code = ""
  while (line != "") {
    if (in_comment) {
      p = index(line, "*/")
      if (p == 0) { line = ""; break }
      line = substr(line, p + 2)
      in_comment = 0
      continue
    }
    pb = index(line, "/*")
    pl = index(line, "//")
    if (pl > 0 && (pb == 0 || pl < pb)) { code = code substr(line, 1, pl - 1); line = ""; break }
    if (pb > 0) { code = code substr(line, 1, pb - 1) " "; line = substr(line, pb + 2); in_comment = 1; continue }
    code = code line
    line = ""
  }
  if (code ~ /^[ \t]*$/) next
  if (code ~ sdl) report("SDL call outside platform/")
  if (code ~ gl) report("OpenGL/EGL call outside platform/")
  if (code ~ al) report("OpenAL call outside platform/")
  if (code ~ zlib) report("zlib call outside platform/ (use platform/zlib)")
  if (code ~ fileio) report("C file call outside platform/ (use os::File or os::ReadWholeFile)")
  if (code ~ sock) report("socket call outside platform/ (use platform/net)")
  if (!is_test && code ~ fsys) report("std::filesystem or file stream outside platform/ (use platform/os)")
}
END {
  if (bad > 0) {
    print "layer check: " bad " violation(s) in " nfiles " files"
    exit 1
  }
  print "layer check: " nfiles " files, no violations"
}
' "${existing[@]}"
