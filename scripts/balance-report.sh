#!/usr/bin/env bash
# Plays every catalogue level headless with the bot and prints level -> result, seconds, damage taken.
#   scripts/balance-report.sh [TIER] [BUILD_DIR]
# TIER (default 0) is the upgrade level given to every weapon before each run; the loadout is the
# fresh-install one (pistol primary, machine gun secondary).
set -uo pipefail
cd "$(dirname "$0")/.."
TIER=${1:-0}
BUILD_DIR=${2:-build}
BIN="$BUILD_DIR/apps/ashgrave/ashgrave"
[ -x "$BIN" ] || { echo "balance-report: build first (./run.sh or ./test.sh); no $BIN" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'tier %s\n%-6s %-6s %8s %7s %6s\n' "$TIER" level result seconds damage kills
for m in 1 2 3 4 5; do
  for l in 1 2 3 4 5 6 7 8 9 10; do
    d="$work/$m-$l"
    mkdir -p "$d"
    for w in 1 2 3 4 5; do "$BIN" prefs set "GUN${w}UPDATE" int "$TIER" --data-dir "$d" >/dev/null; done
    line=$(timeout 600 "$BIN" --headless --autoplay --level "$m:$l" --seed 1 --quit-after 900 --data-dir "$d" 2>/dev/null |
           grep '^autoplay:' | tail -1)
    if [ -z "$line" ]; then
      printf '%-6s %-6s\n' "$m:$l" "timeout"
      continue
    fi
    read -r _ _ _ _ _ result _ kills _ _ _ seconds _ _ _ _ _ damage <<<"$line"
    printf '%-6s %-6s %8s %7s %6s\n' "$m:$l" "$result" "$seconds" "$damage" "$kills"
  done
done
