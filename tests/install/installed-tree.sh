#!/usr/bin/env bash
# `cmake --install` into scratch folders (DESTDIR), and the installed tree
# checked as a desktop would use it: every file in its place and nothing
# else, the programs run, the desktop entry, metainfo and man pages pass
# their validators, and the MIME package, compiled into a scratch database,
# gives real ABIF and SCF files our types and the viewer as their program.
# Usage: installed-tree.sh BUILD_DIR CONFIGURED_PREFIX APP_ID VERSION
set -u
build=$(cd "$1" && pwd)
configured_prefix=$2
app_id=$3
version=$4
real_dir=/usr/share/doc/python-biopython-doc/Tests/Abi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# check DESCRIPTION COMMAND...: the command must succeed.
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
# same DESCRIPTION EXPECTED ACTUAL
same() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

# ---- the places, for the configured prefix and for one given at install time
expected_files() {
  printf '%s\n' bin/lumtra-trace bin/lumtra-viewer libexec/lumtraviewer/lumtra-trace-draw \
    "share/applications/$app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" \
    "share/mime/packages/$app_id.xml" \
    share/man/man1/lumtra-trace.1.gz share/man/man1/lumtra-viewer.1.gz \
    share/doc/lumtra-viewer/copyright share/doc/lumtra-viewer/changelog.gz
  for size in 16 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
}
for layout in "configured:$configured_prefix:" "given:/usr:--prefix=/usr"; do
  IFS=: read -r name prefix option <<<"$layout"
  dest="$work/dest-$name"
  # shellcheck disable=SC2086 # the option is one word or none
  check "cmake --install ($name prefix $prefix)" env DESTDIR="$dest" cmake --install "$build" $option
  root="$dest$prefix"
  same "installed files ($name prefix $prefix)" "$(expected_files | sort)" \
    "$( (cd "$root" 2>/dev/null && find . -type f -o -type l) | sed 's|^\./||' | sort)"
  same "nothing outside the prefix ($name prefix $prefix)" "" \
    "$(cd "$dest" && find . -type f | sed 's|^\.||' | grep -v "^$prefix/")"
  for program in lumtra-trace lumtra-viewer; do
    same "$program is executable and shows its version ($name)" "$program $version" \
      "$("$root/bin/$program" --version 2>&1)"
  done
done
usr="$work/dest-given/usr"

# ---- installed straight into a prefix (no DESTDIR): the desktop's caches
# are refreshed there, so the new types, menu entry and icon are seen at once
live="$work/live"
check "cmake --install --prefix (no DESTDIR)" env -u DESTDIR cmake --install "$build" --prefix "$live"
for cache in share/mime/mime.cache share/applications/mimeinfo.cache \
             share/icons/hicolor/icon-theme.cache; do
  check "refreshed $cache" test -s "$live/$cache"
done
check "the refreshed MIME cache knows our types" grep -q "application/x-abif" "$live/share/mime/types"

# ---- the icons: a square PNG of each size
for size in 16 32 48 64 128 256; do
  same "icon ${size}x${size}" "PNG ${size}x${size}" \
    "$(identify -format '%m %wx%h' "$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" 2>&1)"
done

# ---- desktop entry, metainfo, man pages
desktop="$usr/share/applications/$app_id.desktop"
check "desktop-file-validate" desktop-file-validate "$desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
same "desktop entry starts the viewer with the file" "lumtra-viewer %f" "$(entry Exec)"
same "desktop entry categories" "Science;Biology;" "$(entry Categories)"
same "desktop entry MIME types" "application/x-abif;application/x-scf;" "$(entry MimeType)"
same "desktop entry icon" "$app_id" "$(entry Icon)"
check "appstreamcli validate" appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml"
# The tree as a whole: the metainfo's desktop entry and icon are present.
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$usr"
for page in lumtra-viewer lumtra-trace; do
  gz="$usr/share/man/man1/$page.1.gz"
  check "man page $page(1) formats without warnings" \
    bash -c "set -o pipefail; zcat '$gz' | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1 | (! grep .)"
  check "man page $page(1) is named so" bash -c "zcat '$gz' | grep -q '^$page \\\\- '"
done

# ---- the MIME package in a scratch database, with real files
sample="$work/samples"
mkdir -p "$sample"
if ! gzip -dc "$real_dir/310.ab1.gz" >"$sample/real.ab1"; then
  echo "FAILED: no real trace in $real_dir (python-biopython-doc)"
  exit 1
fi
cp "$sample/real.ab1" "$sample/real-abif.data"                   # the magic at byte 0 decides
{ head -c 128 /dev/zero; cat "$sample/real.ab1"; } >"$sample/prefixed.ab1"
cp "$sample/prefixed.ab1" "$sample/prefixed-abif.data"           # the magic at byte 128 decides
if command -v makeSCF >/dev/null; then                            # an SCF file of a real writer
  makeSCF -3 -abi "$sample/real.ab1" -output "$sample/real.scf" >/dev/null 2>&1
else
  "$build/src/cli/lumtra-trace" convert "$sample/real.ab1" "$sample/real.scf"
fi
cp "$sample/real.scf" "$sample/real-scf.data"

# ---- the installed lumtra-trace draws through the installed drawing
# program (there is none beside it), with no display
check "installed lumtra-trace prints a real trace" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/lumtra-trace" print "$sample/real.ab1" "$work/real.pdf"
check "the printout is a PDF" bash -c "head -c 5 '$work/real.pdf' | grep -qxF '%PDF-'"
check "the installed lumtra-trace itself links no toolkit" \
  bash -c "! ldd '$usr/bin/lumtra-trace' | grep -E 'libwx|libgtk|libgdk|libcairo|libpango'"

# ours: the base package of every system plus ours; bare: the base only
for db in ours bare; do
  mkdir -p "$work/xdg-$db/mime/packages" "$work/xdg-$db/applications"
  cp /usr/share/mime/packages/freedesktop.org.xml "$work/xdg-$db/mime/packages/"
done
cp "$usr/share/mime/packages/$app_id.xml" "$work/xdg-ours/mime/packages/"
cp "$desktop" "$work/xdg-ours/applications/"
for db in ours bare; do
  check "update-mime-database ($db)" update-mime-database "$work/xdg-$db/mime"
  check "update-desktop-database ($db)" update-desktop-database "$work/xdg-$db/applications"
done
# xdg-mime as a desktop session would run it, against one database only.
query() {
  local db=$1
  shift
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_DIRS="$work/xdg-$db" XDG_DATA_HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" XDG_CURRENT_DESKTOP=GNOME \
    GIO_USE_VFS=local xdg-mime query "$@" 2>&1
}
for row in real.ab1:application/x-abif real-abif.data:application/x-abif \
           prefixed.ab1:application/x-abif prefixed-abif.data:application/x-abif \
           real.scf:application/x-scf real-scf.data:application/x-scf; do
  file=${row%%:*}
  type=${row#*:}
  same "type of $file" "$type" "$(query ours filetype "$sample/$file")"
done
# Without our package the files without a known name are no trace type:
# the types above came from our magic.
for file in real-abif.data prefixed-abif.data real-scf.data; do
  actual=$(query bare filetype "$sample/$file")
  case "$actual" in
    application/x-abif|application/x-scf) echo "FAILED: $file is $actual without our package"; failures=$((failures + 1)) ;;
    *) echo "ok: $file is $actual without our package" ;;
  esac
done
for type in application/x-abif application/x-scf; do
  same "program for $type" "$app_id.desktop" "$(query ours default "$type")"
done

exit $((failures > 0))
