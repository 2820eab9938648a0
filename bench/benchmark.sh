#!/usr/bin/env bash
# Runs the program's own benchmark with one thread after a new game, so the node counts are
# repeatable, and compares them with the reference counts kept next to this script.
# Usage: bench/benchmark.sh [depth] [program]   (the reference is for depth 14)
set -u
depth=${1:-14}
program=${2:-build/dunmere}
here=$(dirname "$0")
coproc ENGINE { "$program"; }
printf 'ucinewgame\nbenchmark go depth %s\n' "$depth" >&"${ENGINE[1]}"
report=""
while IFS= read -r line <&"${ENGINE[0]}"; do
  case $line in
    Position*|Total*) report+="$line"$'\n'; echo "$line" ;;
  esac
  [[ $line == "Total NPS:"* ]] && break
done
echo quit >&"${ENGINE[1]}"
wait "$ENGINE_PID" 2>/dev/null
if [ "$depth" = 14 ]; then
  if diff <(grep '^Position' <<<"$report" | sed 's/ Time:.*//') "$here/benchmark_depth14_nodes.txt" >/dev/null; then
    echo "node counts: equal to the reference"
  else
    echo "node counts: DIFFER from the reference (the search changed)"
  fi
fi
