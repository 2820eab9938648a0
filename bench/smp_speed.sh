#!/usr/bin/env bash
# Speed of the parallel search: the program's benchmark to a fixed depth after a new game, with
# Multicore off and then on with each thread count; prints the total nodes, the time to depth and
# the nodes per second of each run, and the time and speed relative to Multicore off.
# Usage: bench/smp_speed.sh [depth] [program] [thread counts...]   (default: 13 build/dunmere 1 2 4 8)
set -u
depth=${1:-13}
program=${2:-build/dunmere}
counts=${*:3}
counts=${counts:-1 2 4 8}

# Prints "nodes milliseconds" of one benchmark run.
run() {
  local multicore=$1 threads=$2 line nodes="" ms=""
  coproc ENGINE { "$program"; }
  printf 'setoption name Multicore value %s\nsetoption name Threads value %s\nucinewgame\nbenchmark go depth %s\n' \
    "$multicore" "$threads" "$depth" >&"${ENGINE[1]}"
  while IFS= read -r line <&"${ENGINE[0]}"; do
    if [[ $line == "Total Nodes: "* ]]; then
      nodes=${line#Total Nodes: }; nodes=${nodes%% *}
      ms=${line##*Time: }; ms=${ms%ms}
      break
    fi
  done
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID" 2>/dev/null
  echo "$nodes $ms"
}

read -r base_nodes base_ms < <(run false 1)
printf '%-14s %12s %9s %10s %8s %8s\n' run nodes ms nps time-x nps-x
printf '%-14s %12s %9s %10s %8s %8s\n' "Multicore off" "$base_nodes" "$base_ms" $((base_nodes * 1000 / base_ms)) 1.00 1.00
for t in $counts; do
  read -r nodes ms < <(run true "$t")
  awk -v t="$t" -v n="$nodes" -v ms="$ms" -v bn="$base_nodes" -v bms="$base_ms" 'BEGIN {
    printf "%-14s %12d %9d %10d %8.2f %8.2f\n", "Threads " t, n, ms, n * 1000 / ms, bms / ms, (n / ms) / (bn / bms) }'
done
