#!/usr/bin/env bash
# Reads a build's output on stdin and keeps all of it in LOG; says on stdout, in a few lines, how far the build is
# (each tenth of its steps) and how it ended. Usage: cmake --build ... 2>&1 | scripts/build-progress.sh LOG
set -uo pipefail
log="${1:?usage: build-progress.sh LOG}"
: >"$log"
shown=-1
last_total=0
while IFS= read -r line; do
  printf '%s\n' "$line" >>"$log"
  if [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
    done_steps=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
    # Ninja's own few steps before the build (re-checking the globbed folders, re-running CMake) count apart.
    if ((total != last_total)); then
      last_total=$total
      shown=-1
    fi
    ((total >= 20 && done_steps > 0)) || continue
    tenth=$((done_steps * 10 / total))
    if ((tenth > shown)); then
      shown=$tenth
      echo "build: $((tenth * 10))% ($done_steps of $total steps)"
    fi
  elif [[ "$line" == "ninja: no work to do." ]]; then
    echo "build: up to date"
  fi
done
