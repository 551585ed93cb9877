# Sourced by the benchmark scripts: bench_trace BUILD_DIR sets $trace to the
# real 3730 trace unpacked into the build's bench-data folder, or says why
# it cannot and returns 1.
bench_trace() {
  local build=$1 data gz
  data="$build/bench-data"
  mkdir -p "$data"
  trace="$data/3730.ab1"
  [ -f "$trace" ] && return 0
  # shellcheck source=/dev/null
  source "$build/lumtra-paths.sh"
  gz=$real_trace_dir/3730.ab1.gz
  [ -f "$gz" ] || { echo "$gz missing (python-biopython-doc)"; return 1; }
  gunzip -c "$gz" >"$trace"
}
