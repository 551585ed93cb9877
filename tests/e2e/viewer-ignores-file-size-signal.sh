#!/usr/bin/env bash
# A write past the file-size limit must fail and be reported, not kill the
# viewer: the running viewer ignores SIGXFSZ.
set -u
build=$(cd "${1:-build}" && pwd)
viewer="$build/src/app/lumtra-viewer"
out="$build/e2e"
mkdir -p "$out"
"$viewer" >"$out/signal.log" 2>&1 &
pid=$!
window=
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --pid $pid --name '^LumtraViewer 1\.00$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
ignored=$(awk '/^SigIgn:/ {print $2}' /proc/$pid/status 2>/dev/null)
kill $pid 2>/dev/null
wait $pid 2>/dev/null
[ -n "$window" ] || { echo "FAILED: no main window"; exit 1; }
# SIGXFSZ is signal 25: bit 24 of the mask.
if (( (0x$ignored >> 24) & 1 )); then
  echo "ok: SIGXFSZ ignored (SigIgn $ignored)"
else
  echo "FAILED: SIGXFSZ not ignored (SigIgn $ignored)"
  exit 1
fi
