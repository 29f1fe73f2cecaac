#!/usr/bin/env python3
# Writes an input script that keeps the rider alive for a while on one seed, by search: play,
# and where the rider dies, try each move a little before the death and keep the one that
# lives longest. The replay tests play such scripts; rerun this when the game's rules move
# them to an early death.
#   find-surviving-run.py RUNNER SEED SECONDS OUTPUT
import os, subprocess, sys, tempfile, zlib

runner, seed, seconds, output = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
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


def death_step(moves):
    """The step of the first game over, or None when the rider lives to the end."""
    script = os.path.join(work, "moves.txt")
    with open(script, "w") as f:
        f.write("0.1 key start\n")
        for at, move in sorted(moves):
            f.write("%.3f key %s\n" % (at, move))
    record = os.path.join(work, "run.rec")
    if os.path.exists(record):
        os.remove(record)
    profile = os.path.join(work, "profile")
    subprocess.run(["rm", "-rf", profile])
    subprocess.run([runner, "--scene", "Game", "--seed", seed, "--seconds", str(seconds), "--inputs", script, "--profile", profile,
                    "--date", "2026-12-25", "--record", record], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    if not os.path.exists(record):
        return None
    packed = open(record, "rb").read()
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
    end, at = varint(data, at)
    return end


moves = []
death = death_step(moves)
while death is not None:
    best = None
    for back in (0.35, 0.5, 0.7, 0.25, 0.9, 0.15, 0.3, 0.45, 0.6, 0.8, 1.0, 1.1, 1.25, 1.4):
        for move in ("left", "right", "up", "down"):
            at = death / 60.0 - back
            if at <= 0.2 or any(abs(at - m[0]) < 0.15 for m in moves):
                continue
            trial = moves + [(at, move)]
            d = death_step(trial)
            if d is None or (best is None or d > best[0]):
                best = (d if d is not None else 10**9, trial)
            if d is None:
                break
        if best and best[0] > death + 30:
            break
    if best is None or best[0] <= death:
        print("stuck at step", death, file=sys.stderr)
        break
    moves = best[1]
    death = None if best[0] == 10**9 else best[0]
    print("alive to", "the end" if death is None else death / 60.0, file=sys.stderr)

with open(output, "w") as f:
    f.write("# found by find-surviving-run.py for seed %s\n0.1 key start\n" % seed)
    for at, move in sorted(moves):
        f.write("%.3f key %s\n" % (at, move))
