#!/usr/bin/env bash
# scripts/install-deps against a stand-in apt-get that follows a plan: per
# call "lock" (another installer holds the lock), "fail" (a download
# failed) or "ok". Checks the exit status and the calls made.
set -u
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../scripts/install-deps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

# As root, with every package missing.
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo 0
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
# The first word of the plan decides this call; the call is logged.
plan=$(head -n1 "$PLAN")
sed -i 1d "$PLAN"
args=("$@")
while [ "${1:-}" = -o ]; do shift 2; done
echo "$1" >>"$CALLS"
case "$plan" in
  lock) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (apt)" >&2; exit 100 ;;
  fail) echo "E: Failed to fetch http://deb.example/pool/x.deb  Connection reset" >&2; exit 100 ;;
  ok) exit 0 ;;
  *) echo "unplanned call: ${args[*]}" >&2; exit 99 ;;
esac
STUB
chmod +x "$work/bin/"*

failures=0
# expect NAME STATUS CALLS PLAN...: CALLS is the apt-get commands in order.
expect() {
  local name=$1 want_status=$2 want_calls=$3 status calls
  shift 3
  printf '%s\n' "$@" >"$work/plan"
  : >"$work/calls"
  PLAN="$work/plan" CALLS="$work/calls" PATH="$work/bin:$PATH" \
    LUMTRA_APT_LOCK_POLL=1 LUMTRA_APT_LOCK_WAIT=3 \
    bash "$script" >"$work/out" 2>&1
  status=$?
  calls=$(tr '\n' ' ' <"$work/calls" | sed 's/ $//')
  if { [ "$want_status" = 0 ] && [ "$status" -ne 0 ]; } ||
     { [ "$want_status" != 0 ] && [ "$status" -eq 0 ]; } || [ "$calls" != "$want_calls" ]; then
    echo "FAILED $name: status $status, calls '$calls' (expected status $want_status, calls '$want_calls')"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

expect "plain install" 0 "update install" ok ok
expect "lock held during update" 0 "update update update install" lock lock ok ok
expect "lock held during install" 0 "update install install" ok lock ok
expect "lock held too long" 1 "update update update update" lock lock lock lock
expect "update download fails once" 0 "update update install" fail ok ok
expect "install download fails once" 0 "update install update install" ok fail ok ok
expect "install download fails twice" 1 "update install update install" ok fail ok fail
exit $((failures > 0))
