#!/usr/bin/env bash
# Package size and build time of updpack against bsdiff and zstd --patch-from, each file of the
# corpus side by side in one run; prints the table of bench/README.md and then, per file, what
# the generator's difference is made of (difference_stats).
#   bench/updater/differences/compare.sh [build folder] [corpus folder]
# The corpus folder holds pairs NAME.old / NAME.new: make_corpus.py writes the generated ones,
# build_real_pairs.sh the desk program and the updater of two commits. When the two Debian
# packages of ImageMagick's core library named below lie in the APT cache, their shared library
# is added as a pair as well.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$top/build-rel}" && pwd)
corpus=$(cd "${2:-$build/corpus}" && pwd)
updpack=$build/program/updpack
stats=$build/bench/updater/differences/difference_stats
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

debs=/var/cache/apt/archives
old_deb=$debs/libmagickcore-6.q16-6_8%3a6.9.11.60+dfsg-1.6+deb12u13_amd64.deb
new_deb=$debs/libmagickcore-6.q16-6_8%3a6.9.11.60+dfsg-1.6+deb12u16_amd64.deb
if [[ ! -e $corpus/libmagickcore.old && -e $old_deb && -e $new_deb ]]; then
  for side in old new; do
    deb=${side}_deb
    dpkg-deb -x "${!deb}" "$work/$side"
    cp "$work/$side/usr/lib/x86_64-linux-gnu/libMagickCore-6.Q16.so.6.0.0" "$corpus/libmagickcore.$side"
  done
fi

# Runs a command and prints "wall CPU" seconds (CPU: user and system time of the command): the
# machine may be shared, so the CPU time is the fairer comparison.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{printf "%.2f s / %.2f s", $1, $2 + $3}'
}

printf '| file | old bytes | new bytes | updpack package | bsdiff | zstd -19 --patch-from | updpack / smaller | updpack time (wall / CPU) | bsdiff time | zstd time |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
details=
for old in "$corpus"/*.old; do
  name=$(basename "$old" .old)
  new=$corpus/$name.new
  rm -rf "$work/a" "$work/b" && mkdir -p "$work/a" "$work/b"
  cp "$old" "$work/a/$name"
  cp "$new" "$work/b/$name"

  t_ours=$(timed "$updpack" "$work/a" "$work/b" "$work/p.upd" --from 1 --to 2)
  t_bs=$(timed bsdiff "$old" "$new" "$work/p.bsdiff")
  t_zs=$(timed zstd -q -f -19 --patch-from="$old" "$new" -o "$work/p.zst")

  kind=$("$updpack" --list "$work/p.upd" | awk -v n="$name" '$NF == n {print $1}')
  ours=$(stat -c %s "$work/p.upd")
  bs=$(stat -c %s "$work/p.bsdiff")
  zs=$(stat -c %s "$work/p.zst")
  smaller=$((bs < zs ? bs : zs))
  ratio=$(echo "$ours $smaller" | awk '{printf "%.2f", $1 / $2}')
  [[ $kind == difference ]] || ratio="$ratio ($kind)"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$(stat -L -c %s "$old")" \
    "$(stat -L -c %s "$new")" "$ours" "$bs" "$zs" "$ratio" "$t_ours" "$t_bs" "$t_zs"
  details+="$name:"$'\n'"$("$stats" "$old" "$new")"$'\n'
done
echo
printf '%s' "$details"
