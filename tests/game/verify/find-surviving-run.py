#!/usr/bin/env python3
# Writes input scripts that keep the rider alive for a while on one seed, by search: play,
# and where the rider dies, try each move a little before the death and keep the one that
# lives longest. Each script found is reported with the power-ups that ran during its run
# (sampled twice a second, as the replay tests sample them). The replay tests play such
# scripts; rerun this when the game's rules move them to an early death.
#   find-surviving-run.py RUNNER SEED SECONDS OUTPUT
#       one seed, its script to OUTPUT
#   find-surviving-run.py --cover RUNNER SECONDS DIRECTORY SEED...
#       seeds in turn until their runs together ran every power-up; each seed whose run adds
#       one the others lacked is written to DIRECTORY/steered-run-seedN.txt
import json, os, subprocess, sys, tempfile, zlib

POWER_UPS = {"DoubleCoins", "Fly", "Magnet", "SpeedBoost", "Shield", "DoubleScore"}
work = tempfile.mkdtemp(prefix="lantern-search-")
env = dict(os.environ, LANTERN_OFFLINE="1")


def varint(data, at):
    value, shift = 0, 0
    while True:
        b = data[at]
        at += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, at


def record_end(path):
    """The end step a run record holds."""
    packed = open(path, "rb").read()
    _, at = varint(packed, 4)                        # after the magic: the body's size
    data = zlib.decompress(packed[at:])
    at = 0
    size, at = varint(data, at); at += size          # version
    at += 32                                         # content hash
    _, at = varint(data, at)                         # seed
    size, at = varint(data, at); at += size          # date
    entries, at = varint(data, at)
    for _ in range(entries):
        size, at = varint(data, at); at += size
        kind = data[at]; at += 1
        if kind == 0: _, at = varint(data, at)
        elif kind == 1: at += 4
        else:
            size, at = varint(data, at); at += size
    _, at = varint(data, at)                         # tunnel look
    looks, at = varint(data, at)
    for _ in range(looks):
        _, at = varint(data, at)
    at += 1                                          # signed in
    end, at = varint(data, at)
    return end


def write_script(path, seed, moves):
    with open(path, "w") as f:
        f.write("# found by find-surviving-run.py for seed %s\n0.1 key start\n" % seed)
        for at, move in sorted(moves):
            f.write("%.3f key %s\n" % (at, move))


def play(runner, seed, seconds, moves):
    """The step of the first game over (None when the rider lives to the end) and the
    power-ups seen running."""
    script = os.path.join(work, "moves.txt")
    write_script(script, seed, moves)
    record = os.path.join(work, "run.rec")
    dump = os.path.join(work, "states.json")
    for old in (record, dump):
        if os.path.exists(old):
            os.remove(old)
    profile = os.path.join(work, "profile")
    subprocess.run(["rm", "-rf", profile])
    subprocess.run([runner, "--scene", "Game", "--seed", str(seed), "--seconds", str(seconds), "--inputs", script,
                    "--profile", profile, "--date", "2026-12-25", "--record", record, "--dump-state", dump,
                    "--dump-every", "30"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = set()
    if os.path.exists(dump):
        for state in json.load(open(dump)):
            seen.update(running["id"] for running in state.get("powerups", {}).get("running", []))
    return (record_end(record) if os.path.exists(record) else None), seen


def search(runner, seed, seconds):
    """A surviving script for the seed: its moves and the power-ups its run saw."""
    moves = []
    death, seen = play(runner, seed, seconds, moves)
    while death is not None:
        best = None
        for back in (0.35, 0.5, 0.7, 0.25, 0.9, 0.15, 0.3, 0.45, 0.6, 0.8, 1.0, 1.1, 1.25, 1.4):
            for move in ("left", "right", "up", "down"):
                at = death / 60.0 - back
                if at <= 0.2 or any(abs(at - m[0]) < 0.15 for m in moves):
                    continue
                trial = moves + [(at, move)]
                d, trial_seen = play(runner, seed, seconds, trial)
                if d is None or (best is None or d > best[0]):
                    best = (d if d is not None else 10**9, trial, trial_seen)
                if d is None:
                    break
            if best and best[0] > death + 30:
                break
        if best is None or best[0] <= death:
            print("seed %s: stuck at step %d" % (seed, death), file=sys.stderr)
            break
        moves, seen = best[1], best[2]
        death = None if best[0] == 10**9 else best[0]
        print("seed %s: alive to %s" % (seed, "the end" if death is None else death / 60.0), file=sys.stderr)
    return moves, seen


if sys.argv[1] == "--cover":
    runner, seconds, directory, seeds = sys.argv[2], float(sys.argv[3]), sys.argv[4], sys.argv[5:]
    covered = set()
    for seed in seeds:
        moves, seen = search(runner, seed, seconds)
        print("seed %s ran %s" % (seed, ", ".join(sorted(seen)) or "no power-up"))
        if seen - covered:
            covered |= seen
            write_script(os.path.join(directory, "steered-run-seed%s.txt" % seed), seed, moves)
        if covered >= POWER_UPS:
            break
    print("covered: %s; missing: %s" % (", ".join(sorted(covered)), ", ".join(sorted(POWER_UPS - covered)) or "none"))
    sys.exit(0 if covered >= POWER_UPS else 1)

runner, seed, seconds, output = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
moves, seen = search(runner, seed, seconds)
print("seed %s ran %s" % (seed, ", ".join(sorted(seen)) or "no power-up"))
write_script(output, seed, moves)
