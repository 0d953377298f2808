#!/usr/bin/env bash
# Builds the desk program and the updater from two commits of this repository (Release, without
# tests or benchmarks) and puts both versions beside each other, as the real pairs of the
# difference benchmark:
#   bench/updater/differences/build_real_pairs.sh OLD_COMMIT NEW_COMMIT OUT_FOLDER [WORK_FOLDER]
# OUT_FOLDER receives tavrindesktop.old/.new and update.old/.new (and commit-old.txt, commit-new.txt:
# which commits they come from). Each commit is checked out with
# `git worktree` in WORK_FOLDER (default: build-pairs in the top folder), which stays for later
# runs; the compiler launcher of the environment (CMAKE_CXX_COMPILER_LAUNCHER) is used.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
old=${1:?old commit}
new=${2:?new commit}
out=${3:?output folder}
work=${4:-$top/build-pairs}
mkdir -p "$out" "$work"
out=$(cd "$out" && pwd)
work=$(cd "$work" && pwd)

for side in old new; do
  commit=${!side}
  tree=$work/$side
  if [[ ! -d $tree ]]; then
    git -C "$top" worktree add --detach "$tree" "$commit" >/dev/null
  else
    git -C "$tree" checkout --detach -q "$commit"
  fi
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF >/dev/null
  cmake --build "$tree/build" --target tavrindesktop update -j"${JOBS:-2}"
  for program in tavrindesktop update; do
    cp "$tree/build/program/$program" "$out/$program.$side"
  done
  echo "$side: $(git -C "$tree" log -1 --format='%h %ad %s' --date=short)" >"$out/commit-$side.txt"
done
