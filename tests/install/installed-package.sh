#!/usr/bin/env bash
# The Debian package as a user gets it: built with `make package`'s target,
# installed with apt-get, the installed lumtra-trace run on a real trace,
# the installed viewer started on one under a virtual display, the system's
# MIME database and menu asked about the trace types, then the package
# removed again. This changes the system, so it runs only in CI (CI=true,
# as root on a fresh machine); elsewhere it reports itself skipped (77).
# Usage: installed-package.sh BUILD_DIR SOURCE_DIR APP_ID VERSION
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
app_id=$3
version=$4
real_dir=/usr/share/doc/python-biopython-doc/Tests/Abi

if [ "${CI:-}" != true ] || [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installs a package into the system; runs only with CI=true as root"
  exit 77
fi
if dpkg-query -W -f='${Status}' lumtra-viewer 2>/dev/null | grep -q "install ok installed"; then
  echo "FAILED: lumtra-viewer is installed already; this test leaves such a system alone"
  exit 1
fi

work=$(mktemp -d)
failures=0
installed=no
finish() {
  if [ $installed = yes ]; then
    apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=600 lumtra-viewer >"$work/remove.log" 2>&1 ||
      { echo "FAILED: removing the package"; cat "$work/remove.log"; failures=$((failures + 1)); }
    for f in /usr/bin/lumtra-viewer /usr/bin/lumtra-trace "/usr/share/applications/$app_id.desktop" \
             "/usr/share/mime/packages/$app_id.xml"; do
      [ -e "$f" ] && { echo "FAILED: $f is left after removing the package"; failures=$((failures + 1)); }
    done
  fi
  rm -rf "$work"
  exit $((failures > 0))
}
trap finish EXIT

check() {
  local what=$1
  shift
  if "$@" >"$work/log" 2>&1; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    sed 's/^/    /' "$work/log"
    failures=$((failures + 1))
  fi
}
same() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

check "package built" cmake --build "$build" --target package
deb=$(ls "$build"/package/lumtra-viewer_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "FAILED: no package in $build/package"; failures=$((failures + 1)); exit 1; }
if apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >"$work/install.log" 2>&1; then
  installed=yes
  echo "ok: apt-get install $deb"
else
  echo "FAILED: apt-get install $deb"
  cat "$work/install.log"
  failures=$((failures + 1))
  exit 1
fi

gzip -dc "$real_dir/3730.ab1.gz" >"$work/3730.ab1" || { failures=$((failures + 1)); exit 1; }
same "lumtra-trace on the search path" /usr/bin/lumtra-trace "$(command -v lumtra-trace)"
check "installed lumtra-trace dumps a real trace" \
  bash -c "lumtra-trace dump '$work/3730.ab1' | head -c 17 | grep -qxF '{\"format\":\"abif\",'"
check "installed lumtra-trace converts it" \
  bash -c "lumtra-trace convert --to scf --output-dir '$work/out' '$work/3730.ab1' &&
           head -c 4 '$work/out/3730.scf' | grep -qx '.scf'"
check "installed lumtra-trace prints it with no display" \
  bash -c "env -u DISPLAY -u WAYLAND_DISPLAY lumtra-trace print '$work/3730.ab1' '$work/3730.pdf' &&
           head -c 5 '$work/3730.pdf' | grep -qxF '%PDF-'"
check "the drawing program in the package" \
  bash -c "dpkg-deb -c '$deb' | grep -q 'usr/libexec/lumtraviewer/lumtra-trace-draw'"
# (Minimal images may keep dpkg from unpacking man pages: asked of the package.)
check "man pages in the package" bash -c "dpkg-deb -c '$deb' | grep -q 'usr/share/man/man1/lumtra-viewer.1.gz' &&
                                          dpkg-deb -c '$deb' | grep -q 'usr/share/man/man1/lumtra-trace.1.gz'"

# The system's own databases, refreshed by the package triggers, asked as a
# desktop session asks them (outside one, xdg-mime falls back to file(1),
# which knows no MIME packages).
desktop_query() {
  env -u DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local xdg-mime query "$@" 2>&1
}
same "system MIME type of a real trace" application/x-abif "$(desktop_query filetype "$work/3730.ab1")"
same "system program for ABIF traces" "$app_id.desktop" "$(desktop_query default application/x-abif)"
same "system program for SCF traces" "$app_id.desktop" "$(desktop_query default application/x-scf)"

# The installed viewer on the real trace: its window comes up, and no
# error box (a file that fails to load brings one up). The file is loaded
# before the window first paints and a box is modal during that load, so
# the viewer's "first-paint" line (LUMTRA_FIRST_PAINT) says the load is
# over: the box is looked for then, or as soon as it shows.
cat >"$work/viewer.sh" <<EOF
LUMTRA_FIRST_PAINT=1 lumtra-viewer '$work/3730.ab1' >'$work/viewer.log' 2>&1 &
pid=\$!
window=
box=
painted=
for _ in \$(seq 1 600); do   # up to a minute on a busy machine
  window=\$(xdotool search --onlyvisible --name '^LumtraViewer $version' 2>/dev/null | head -n1)
  box=\$(xdotool search --onlyvisible --name '^Ausnahmefehler\$' 2>/dev/null | head -n1)
  grep -q '^first-paint ' '$work/viewer.log' && painted=yes
  [ -n "\$box" ] && break
  [ -n "\$window" ] && [ -n "\$painted" ] && break
  kill -0 \$pid 2>/dev/null || break
  sleep 0.1
done
[ -n "\$box" ] || box=\$(xdotool search --onlyvisible --name '^Ausnahmefehler\$' 2>/dev/null | head -n1)
class=\$(xdotool search --classname '^$app_id\$' 2>/dev/null | head -n1)
running=no
kill -0 \$pid 2>/dev/null && running=yes
kill \$pid 2>/dev/null
wait \$pid 2>/dev/null
status=\$?
[ -n "\$window" ] || { echo "no viewer window (still running: \$running, exit status \$status)"; cat '$work/viewer.log'; exit 1; }
[ -n "\$painted" ] || [ -n "\$box" ] || { echo "the window never painted"; cat '$work/viewer.log'; exit 1; }
[ -z "\$box" ] || { echo "the trace did not load: an error box came up"; exit 1; }
[ -n "\$class" ] || { echo "the window's class is not $app_id"; exit 1; }
EOF
check "installed viewer opens a real trace" "$source_dir/tests/run-with-xvfb" bash "$work/viewer.sh"
