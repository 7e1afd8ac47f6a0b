#!/bin/sh
# The long bot run: missions 1-40 on a fresh data folder, headless, one after the
# other as a player plays them (rewards kept, the shop used), then the per-mission
# table of docs/autoplay.md (result, game time, wall time, game/wall ratio, deaths,
# purchases in the HUD's and the menu's shops, why a mission was lost) with the commit it ran on.
# Usage: scripts/autoplay-chain.sh [OUT] [GAME] [MISSIONS] [extra autoplay options...]
set -u
OUT="${1:-autoplay-chain-$(date -u +%Y%m%d-%H%M%S)}"
GAME="${2:-build/test/app/saltmarrow}"
MISSIONS="${3:-1-40}"
[ $# -gt 3 ] && shift 3 || shift $#
mkdir -p "$OUT"
DATA="$(mktemp -d "${TMPDIR:-/tmp}/saltmarrow-chain-XXXXXX")"
code=0
"$GAME" autoplay --missions "$MISSIONS" --keep-going --data-dir "$DATA" --report "$OUT/report.json" "$@" \
    | tee "$OUT/autoplay.txt" || code=$?
COMMIT="$(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
python3 - "$OUT/report.json" "$COMMIT" > "$OUT/table.md" <<'PY'
import json, sys

report = json.load(open(sys.argv[1]))
print("Commit `%s`; %d of %d missions completed; game time %.1f s in %.1f s of wall time; deaths %d." %
      (sys.argv[2], report["completed"], report["asked"], report["gameSeconds"], report["wallSeconds"], report["deaths"]))
print()
print("| Mission | Title | Type | Result | Game s | Wall s | Game/wall | Deaths | Bought | Menu shop | Why not |")
print("|---|---|---|---|---|---|---|---|---|---|---|")
for m in report["missions"]:
    ratio = m["gameSeconds"] / m["wallSeconds"] if m["wallSeconds"] > 0 else 0
    print("| %d | %s | %s | %s | %.1f | %.1f | %.0f× | %d | %s | %s | %s |" %
          (m["mission"], m["title"], m["type"], m["result"], m["gameSeconds"], m["wallSeconds"], ratio,
           m["deaths"], m.get("bought", ""), m.get("menuShop", ""), m["reason"]))
PY
echo "autoplay-chain: table in $OUT/table.md, data in $DATA"
exit $code
