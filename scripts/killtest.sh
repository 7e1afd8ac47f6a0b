#!/bin/sh
# Kills the game with SIGKILL at random moments while it saves, N times over one
# data folder, and checks after every start that nothing was lost or damaged:
#   every save file parses, the money is one that was committed before the kill
#   (or the one being written when it came), no temporary file is left, and
#   nothing was set aside as unreadable.
# Usage: scripts/killtest.sh N [GAME] [DATA_DIR]    (writes a summary line; exit 1 on any fault)
set -eu
N="${1:?usage: scripts/killtest.sh N [GAME] [DATA_DIR]}"
GAME="${2:-build/test/app/saltmarrow}"
DATA="${3:-$(mktemp -d "${TMPDIR:-/tmp}/saltmarrow-killtest-XXXXXX")}"
exec python3 - "$N" "$GAME" "$DATA" <<'PY'
import json, os, random, signal, sqlite3, subprocess, sys, threading, time

n, game, data = int(sys.argv[1]), sys.argv[2], sys.argv[3]
os.makedirs(data, exist_ok=True)
rng = random.Random(int(os.environ.get("KILLTEST_SEED", "1")))
faults, kills, saves_total = [], 0, 0
committed, last_set = 0, 0

def disk_state(when):
    """Checks the folder; returns the money on disk."""
    names = os.listdir(data)
    for name in names:
        if ".tmp-" in name and when == "after start":
            faults.append(f"{when}: temporary file left: {name}")
        if "unreadable" in name:
            faults.append(f"{when}: a file was set aside as unreadable: {name}")
    for save in ("shop_data.json", "mission_data.json"):
        path = os.path.join(data, save)
        if os.path.exists(path):
            try:
                doc = json.load(open(path, encoding="utf-8"))
                if save == "mission_data.json" and len(doc.get("missions", [])) < 1:
                    faults.append(f"{when}: {save} has no missions")
            except Exception as e:
                faults.append(f"{when}: {save} does not parse: {e}")
    money = None
    prefs = os.path.join(data, "playerprefs.sqlite")
    if os.path.exists(prefs):
        try:
            c = sqlite3.connect(prefs)
            row = c.execute("select value from prefs where key='PlayerMoneyAmount'").fetchone()
            c.close()
            money = int(row[0]) if row else 0
        except Exception as e:
            faults.append(f"{when}: the preferences do not read: {e}")
    return money

def ask(proc, request):
    proc.stdin.write(json.dumps(request) + "\n")
    proc.stdin.flush()
    line = proc.stdout.readline()
    if not line:
        raise EOFError
    return json.loads(line)

started = time.time()
for i in range(n):
    money = disk_state("after the kill")
    if money is not None and not (committed <= money <= last_set):
        faults.append(f"run {i}: money on disk {money}, committed {committed}, last asked {last_set}")
    proc = subprocess.Popen([game, "--headless", "--automation", "--mission", "0", "--data-dir", data],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        ask(proc, {"cmd": "step", "frames": 3})
        disk_state("after start")
        money = ask(proc, {"cmd": "call", "object": "DataManager", "component": "DataManager", "operation": "money"})["result"]
        if not (committed <= money <= last_set):
            faults.append(f"run {i}: the game started with money {money}, committed {committed}, last asked {last_set}")
        # The kill comes at a random moment of a stream of saves.
        timer = threading.Timer(rng.uniform(0.005, 0.25), lambda: proc.send_signal(signal.SIGKILL))
        timer.start()
        while True:
            last_set += 1
            ask(proc, {"cmd": "call", "object": "DataManager", "component": "DataManager", "operation": "SetMoney", "args": [last_set]})
            answer = ask(proc, {"cmd": "call", "object": "DataManager", "component": "DataManager", "operation": "Save", "args": []})
            if answer.get("result") is True:
                committed = last_set
                saves_total += 1
    except (EOFError, BrokenPipeError, json.JSONDecodeError):
        pass
    proc.wait()
    kills += proc.returncode == -signal.SIGKILL
disk_state("at the end")
print(f"killtest: {n} starts, {kills} killed by SIGKILL, {saves_total} saves committed, {len(faults)} faults, "
      f"{time.time() - started:.0f} s, data in {data}")
for f in faults[:50]:
    print("  " + f)
sys.exit(1 if faults else 0)
PY
