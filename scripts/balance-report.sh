#!/usr/bin/env bash
# Plays every catalogue level headless with the bot and prints level -> result, seconds, damage taken, kills.
#   scripts/balance-report.sh [TIER] [BUILD_DIR]
# TIER (default 0) is the upgrade level given to every weapon before each run; the loadout is the
# fresh-install one (pistol primary, machine gun secondary).
# Environment: JOBS (default 4, at most 4) levels run at once; LEVELS (default all 50) picks the
# levels, e.g. LEVELS="3:1 4:6"; SEED (default 1) is the run's seed.
set -uo pipefail
cd "$(dirname "$0")/.."
TIER=${1:-0}
BUILD_DIR=${2:-build}
JOBS=${JOBS:-4}
SEED=${SEED:-1}
[[ "$TIER" =~ ^[0-9]+$ ]] || { echo "balance-report: TIER must be a whole number, not '$TIER'" >&2; exit 2; }
[[ "$JOBS" =~ ^[1-4]$ ]] || JOBS=4
[[ "$SEED" =~ ^[0-9]+$ ]] || { echo "balance-report: SEED must be a whole number, not '$SEED'" >&2; exit 2; }
BIN="$BUILD_DIR/apps/ashgrave/ashgrave"
[ -x "$BIN" ] || { echo "balance-report: build first (./run.sh or ./test.sh); no $BIN" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

levels=()
if [ -n "${LEVELS:-}" ]; then
  for lv in $LEVELS; do
    [[ "$lv" =~ ^[1-5]:([1-9]|10)$ ]] || { echo "balance-report: level '$lv' is not M:L (1..5:1..10)" >&2; exit 2; }
    levels+=("$lv")
  done
else
  for m in 1 2 3 4 5; do for l in 1 2 3 4 5 6 7 8 9 10; do levels+=("$m:$l"); done; done
fi

# One level in its own data folder; writes the formatted row into $work/<m>-<l>.row.
play() {
  local lv=$1 d="$work/${1/:/-}"
  mkdir -p "$d"
  for w in 1 2 3 4 5; do "$BIN" prefs set "GUN${w}UPDATE" int "$TIER" --data-dir "$d" >/dev/null; done
  local line
  line=$(timeout 600 "$BIN" --headless --autoplay --level "$lv" --seed "$SEED" --quit-after 900 --data-dir "$d" 2>/dev/null |
         grep '^autoplay:' | tail -1)
  if [ -z "$line" ]; then
    printf '%-6s %-6s\n' "$lv" "timeout" >"$d.row"
    return
  fi
  local result kills seconds damage
  read -r _ _ _ _ _ result _ kills _ _ _ seconds _ _ _ _ _ damage <<<"$line"
  printf '%-6s %-6s %8s %7s %6s\n' "$lv" "$result" "$seconds" "$damage" "$kills" >"$d.row"
}

running=0
for lv in "${levels[@]}"; do
  play "$lv" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

printf 'tier %s\n%-6s %-6s %8s %7s %6s\n' "$TIER" level result seconds damage kills
for lv in "${levels[@]}"; do cat "$work/${lv/:/-}.row"; done
