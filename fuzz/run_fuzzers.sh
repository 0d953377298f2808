#!/usr/bin/env bash
# Runs every fuzz target of a build with its seed corpus and prints one summary line per target:
# executions, executions per second, coverage (libFuzzer's cov and ft), corpus size and findings.
#
#   fuzz/run_fuzzers.sh [-t SECONDS] [-r RUNS] [-j PROCESSES] [-k PATTERN] [BUILD]
#
# -t  time per target (default 60 s); -r  stop a target after this many executions instead (the time
#     limit still holds when given too); -j  run this many processes of each target at once on its
#     shared corpus, the executions of -r split among them (default 1); -k  only targets whose name
#     matches the pattern (grep -E); BUILD  a build with -DTAVRIN_FUZZ=ON (default build-test). The
#     targets must be built.
# The grown corpora, the log and any findings (crash-*, leak-*, timeout-*, oom-*; slow-unit-* for
# inputs slower than 10 s, counted apart) stay in BUILD/fuzz-runs/<target>/; the script fails when a
# target has a finding.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
seconds_given=
runs=
processes=1
pattern=.
while getopts t:r:j:k: option; do
  case $option in
    t) seconds=$OPTARG seconds_given=1 ;;
    r) runs=$OPTARG ;;
    j) processes=$OPTARG ;;
    k) pattern=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$top/build-test}" && pwd)
list=$build/fuzz-targets
[[ -d $list ]] || { echo "no fuzz targets in $build (configure with -DTAVRIN_FUZZ=ON)" >&2; exit 2; }

export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [[ -n $runs ]]; then
  limits=(-runs="$(((runs + processes - 1) / processes))")
  [[ -n $seconds_given ]] && limits+=(-max_total_time="$seconds")
else
  limits=(-max_total_time="$seconds")
fi

found=0
for entry in "$list"/*.txt; do
  name=$(basename "$entry" .txt)
  grep -qE -- "$pattern" <<<"$name" || continue
  { read -r executable; read -r corpus; } <"$entry"
  if [[ ! -x $executable ]]; then
    printf '%-24s not built\n' "$name"
    continue
  fi
  out=$build/fuzz-runs/$name
  mkdir -p "$out/corpus" "$out/findings"
  # Every process writes its own log; each takes up what the others add to the corpus (libFuzzer
  # reloads it every second).
  rm -f "$out"/log "$out"/log.*
  pids=()
  for ((p = 1; p <= processes; p++)); do
    "$executable" "${limits[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/findings/" "$out/corpus" "$corpus" >"$out/log.$p" 2>&1 &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
  logs=("$out"/log.*)
  # Executions and speeds add up over the processes; coverage is the highest one reached (each
  # process counts what it has seen, which includes the shared corpus).
  stat() { sed -n "s/^stat::$1: *//p" "${logs[@]}" | awk '{ sum += $1 } END { if (NR) print sum }'; }
  executions=$(stat number_of_executed_units)
  speed=$(stat average_exec_per_sec)
  highest() {
    for log in "${logs[@]}"; do
      grep -E '^#[0-9]+' "$log" | tail -n1 | sed -n "s/.* $1: \([0-9]*\).*/\1/p"
    done | sort -n | tail -n1
  }
  cov=$(highest cov)
  ft=$(highest ft)
  units=$(find "$out/corpus" -type f | wc -l)
  # Crashes, leaks, time-outs and memory blow-ups are findings; units slower than 10 s are
  # written too (slow-unit-*) and counted apart.
  findings=$(find "$out/findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  slow=$(find "$out/findings" -type f -name 'slow-unit-*' | wc -l)
  if ((status != 0 && findings == 0)); then findings="exit $status"; fi
  [[ $findings == 0 ]] || found=1
  printf '%-24s %12s runs  %8s/s  cov %6s  ft %6s  corpus %6s  findings %s  slow %s\n' \
    "$name" "${executions:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$units" "$findings" "$slow"
done
exit $found
