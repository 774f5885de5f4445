#!/usr/bin/env bash
# Times Kismo's hidden mode (kismo -HF=1: one fortune drawn through the
# registered server and saved) beside fortune-mod's `fortune` on the same
# fortune texts, side by side in one hyperfine run, and prints the ratio of
# the medians. Ours are indexed by kismo-fortune-index; fortune reads the
# shipped indexes. The CPU times are printed as well: on a busy machine they
# vary less than the wall times; and so are the instructions each runs
# (callgrind), which do not vary with the load.
# Usage: bench/hidden/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../prelude.sh" 300 "$@"
source "$here/../../testing/fortune_database.sh"
source "$here/../instructions.sh"
texts=/usr/share/games/fortunes
peer=$(command -v fortune || echo /usr/games/fortune)
for needed in "$build/kismo" "$build/kismo-regsvr" "$build/kismo-fortune-index" "$build/libzelnor.so" "$peer"; do
  [[ -e "$needed" ]] || { echo "missing $needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/theirs"
for index in "$texts"/*.dat; do
  name=$(basename "$index" .dat)
  [[ -f "$texts/$name" ]] || continue
  cp "$texts/$name" "$work/ours/$name"
  cp "$texts/$name" "$index" "$work/theirs/"
  index_fortunes "$build" "$work/ours/$name"
done

export KISMO_REGISTRY="$work/registry.ini"
"$build/kismo-regsvr" "$build/libzelnor.so" >/dev/null
printf '[Kismo]\nFortuneDir=%s\nShoKismo=1\nSaveFortuneFile=%s\n' "$work/ours" "$work/LastFort.txt" \
  >"$work/kismo.ini"

kismo=("$build/kismo" "-INI=$work/kismo.ini" "-HF=1")
"${kismo[@]}" || { echo "kismo -HF=1 failed" >&2; exit 1; }
[[ -s "$work/LastFort.txt" ]] || { echo "kismo wrote no fortune" >&2; exit 1; }

# Rounds of both commands in turn, so that the load of a shared machine
# falls on both alike; the medians are over the runs of all rounds.
rounds=5
for round in $(seq "$rounds"); do
  hyperfine -N --style none --warmup 10 --runs $((runs / rounds)) --export-json "$work/round$round.json" \
    --command-name "kismo -HF=1" "${kismo[*]}" \
    --command-name "fortune" "$peer $work/theirs"
done

python3 - "$work"/round*.json <<'PY'
import json, statistics, sys
times, cpu = {}, {}
for path in sys.argv[1:]:
    for result in json.load(open(path))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
        cpu.setdefault(result["command"], []).append(result["user"] + result["system"])
ours, theirs = (statistics.median(times[name]) for name in ("kismo -HF=1", "fortune"))
ours_cpu, theirs_cpu = (statistics.mean(cpu[name]) for name in ("kismo -HF=1", "fortune"))
print(f"{len(times['fortune'])} runs each")
print(f"median wall time: kismo -HF=1 {ours * 1000:.2f} ms, fortune {theirs * 1000:.2f} ms, "
      f"ratio {ours / theirs:.2f}")
print(f"mean CPU time:    kismo -HF=1 {ours_cpu * 1000:.2f} ms, fortune {theirs_cpu * 1000:.2f} ms, "
      f"ratio {ours_cpu / theirs_cpu:.2f}")
PY

ours=$(instructions "${kismo[@]}")
theirs=$(instructions "$peer" "$work/theirs")
echo "instructions:     kismo -HF=1 $ours, fortune $theirs, ratio $(ratio "$ours" "$theirs")"
