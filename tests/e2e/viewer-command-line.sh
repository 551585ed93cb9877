#!/usr/bin/env bash
# The viewer's --help, --version and wrong options: answered without a
# display, with exit codes 0, 0 and 2, the usage on standard error for a
# wrong option; 1 when the answer cannot be written.
set -u
build=$(cd "${1:-build}" && pwd)
viewer="$build/src/app/lumtra-viewer"
version=${2:?the project version}
unset DISPLAY WAYLAND_DISPLAY
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
# expect STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...: an empty pattern
# means that stream must be empty.
expect() {
  local want=$1 outPattern=$2 errPattern=$3 status
  shift 3
  timeout 20 "$viewer" "$@" >"$out/stdout" 2>"$out/stderr"
  status=$?
  local ok=yes
  [ "$status" -eq "$want" ] || ok=no
  for pair in "stdout:$outPattern" "stderr:$errPattern"; do
    local stream=${pair%%:*} pattern=${pair#*:}
    if [ -z "$pattern" ]; then
      [ -s "$out/$stream" ] && ok=no
    else
      grep -qE -- "$pattern" "$out/$stream" || ok=no
    fi
  done
  if [ $ok = yes ]; then
    echo "ok: $*"
  else
    echo "FAILED: $* gave status $status (expected $want)"
    sed 's/^/  stdout: /' "$out/stdout"
    sed 's/^/  stderr: /' "$out/stderr"
    failures=$((failures + 1))
  fi
}

expect 0 '^Usage: lumtra-viewer \[OPTION\]\.\.\. \[FILE\]' '' --help
expect 0 '^Usage: lumtra-viewer' '' -h some.ab1
expect 0 "^lumtra-viewer ${version//./\\.}\$" '' --version
expect 2 '' "^lumtra-viewer: unknown option '--open'" --open some.ab1
expect 2 '' '^Usage: lumtra-viewer' some.ab1 -x
expect 2 '' "unknown option '--help=yes'" --help=yes
# An answer that cannot be written fails with a line saying so.
for flag in --help --version; do
  timeout 20 "$viewer" "$flag" >/dev/full 2>"$out/stderr"
  status=$?
  if [ "$status" -eq 1 ] && grep -q '^lumtra-viewer: standard output: write failed' "$out/stderr"; then
    echo "ok: $flag to a full device"
  else
    echo "FAILED: $flag to a full device gave status $status"
    sed 's/^/  stderr: /' "$out/stderr"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
