#!/usr/bin/env python3
"""Writes content/levels/level-N.json from the hand-made rows and variants below.

A row is what stands across the three lanes at one slot: per lane a space-separated list of
tokens, each "T" or "TxN" (token T repeated N times), laid from the row's slot on; "-" leaves the
lane empty. A variant lists its rows as (slot, row name). Edit the tables, run this script, then
run validate-data and check-passability.
"""
import json
import pathlib

ROWS = {
    # shared kinds 0 to 9
    "gate": ["0", "-", "0"],
    "lows": ["1", "1", "1"],
    "highs": ["2", "2", "2"],
    "mixed": ["0", "1", "2"],
    "bobVase": ["3", "-", "7"],
    "flock": ["8", "9", "-"],
    "vaseHigh": ["7", "2", "3"],
    "rampLeft": ["4x4 5x12", "0", "-"],
    "rampRight": ["-", "3", "4x4 5x12"],
    "cartMid": ["-", "6*", "-"],
    "cartLeft": ["6", "-", "-"],
    # desert props 10 to 16
    "trunks": ["10", "11", "-"],
    "palmArch": ["12", "13", "12"],
    "stoneTent": ["14", "-", "15"],
    "camels": ["16", "10", "16"],
    "palmBar": ["13", "2", "11"],
    "dunesRamp": ["4x4 5x12", "14", "10"],
    "desertCart": ["12", "-", "6*"],
    # river props 17 to 23
    "boatFish": ["17", "18", "-"],
    "ropeReeds": ["19", "20", "21"],
    "wheelLog": ["22", "-", "23"],
    "boatDeck": ["4x4 5x12", "17", "18"],
    "ropes": ["20", "20", "19"],
    "riverCart": ["6*", "21", "22"],
    "reedLog": ["21", "23", "17"],
    # village props 24 to 31
    "stallRow": ["24", "25", "26x5"],
    "wagonTrain": ["4x4 27x12", "-", "26x3"],
    "market": ["29", "30", "31"],
    "stallWagon": ["26x3", "-", "28"],
    "lanterns": ["31", "24", "30"],
    "shortRoof": ["4x4 27x6", "29", "25"],
    "arches": ["25", "31", "25"],
    "wagonLeft": ["28*", "24", "26x4"],
}

ONE = 24
FIRST, SECOND = 18, 40

def one(row):
    return [(ONE, row)]

def two(a, b):
    return [(FIRST, a), (SECOND, b)]

WORLDS = {
    "Desert": {
        1: [one("gate"), one("lows"), one("trunks"), one("palmArch"), one("stoneTent"), one("camels"), one("flock"), one("bobVase")],
        2: [one("mixed"), one("palmBar"), one("dunesRamp"), one("highs"), one("desertCart"), two("trunks", "camels"),
            two("stoneTent", "gate"), one("vaseHigh")],
        3: [two("palmArch", "mixed"), two("dunesRamp", "stoneTent"), two("palmBar", "lows"), two("camels", "desertCart"),
            two("highs", "trunks"), two("rampLeft", "palmArch"), two("vaseHigh", "camels"), two("gate", "cartLeft")],
        4: [two("mixed", "palmBar"), two("dunesRamp", "palmArch"), two("palmArch", "vaseHigh"), two("camels", "mixed"),
            two("rampRight", "palmBar"), two("stoneTent", "cartLeft"), two("lows", "highs"), two("dunesRamp", "palmBar")],
    },
    "River": {
        1: [one("boatFish"), one("wheelLog"), one("ropes"), one("lows"), one("gate"), one("reedLog"), one("flock"), one("highs")],
        2: [one("ropeReeds"), one("boatDeck"), one("riverCart"), one("mixed"), two("boatFish", "wheelLog"), one("reedLog"),
            two("ropes", "gate"), one("bobVase")],
        3: [two("boatDeck", "ropeReeds"), two("wheelLog", "riverCart"), two("reedLog", "ropes"), two("mixed", "boatFish"),
            two("rampRight", "wheelLog"), two("highs", "reedLog"), two("ropeReeds", "cartLeft"), two("boatDeck", "gate")],
        4: [two("ropeReeds", "mixed"), two("boatDeck", "ropes"), two("reedLog", "vaseHigh"), two("boatDeck", "ropes"),
            two("wheelLog", "cartLeft"), two("mixed", "ropeReeds"), two("rampLeft", "reedLog"), two("lows", "ropes")],
    },
    "Village": {
        1: [one("stallRow"), one("market"), one("arches"), one("lanterns"), one("gate"), one("lows"), one("flock"), one("bobVase")],
        2: [one("wagonTrain"), one("stallWagon"), one("shortRoof"), one("wagonLeft"), two("market", "arches"), one("mixed"),
            two("lanterns", "gate"), one("highs")],
        3: [two("shortRoof", "market"), two("wagonTrain", "stallRow"), two("arches", "stallWagon"), two("lanterns", "wagonLeft"),
            two("shortRoof", "mixed"), two("market", "cartMid"), two("highs", "lanterns"), two("wagonTrain", "arches")],
        4: [two("wagonTrain", "mixed"), two("lanterns", "stallWagon"), two("shortRoof", "wagonLeft"), two("shortRoof", "market"),
            two("wagonTrain", "arches"), two("vaseHigh", "stallRow"), two("arches", "cartMid"), two("mixed", "arches")],
    },
}

LEVELS = {
    1: dict(speedIncrementBy=1.0, incrementSpeedEvery=2.0, maximumSpeed=14.0, chancesOfGettingCoins=8,
            chancesOfReplacingCoinSegmentWithSkill=1, tunnelShowMode="InOrder", leftRightMaxCurve=0.0015,
            leftRightSpeed=0.0004, initialUpDownCurve=-0.0008, speedToActivateCurve=12.0, upDownMaxCurve=0.001,
            upDownSpeed=0.0003, maxAngel=4.0),
    2: dict(speedIncrementBy=1.0, incrementSpeedEvery=1.5, maximumSpeed=18.0, chancesOfGettingCoins=7,
            chancesOfReplacingCoinSegmentWithSkill=1, tunnelShowMode="RandomNoneRepetetive", leftRightMaxCurve=0.002,
            leftRightSpeed=0.0006, initialUpDownCurve=-0.0008, speedToActivateCurve=15.0, upDownMaxCurve=0.0012,
            upDownSpeed=0.0004, maxAngel=5.0),
    3: dict(speedIncrementBy=1.5, incrementSpeedEvery=1.5, maximumSpeed=22.0, chancesOfGettingCoins=6,
            chancesOfReplacingCoinSegmentWithSkill=2, tunnelShowMode="RandomFullSequence", leftRightMaxCurve=0.0025,
            leftRightSpeed=0.0008, initialUpDownCurve=-0.001, speedToActivateCurve=18.0, upDownMaxCurve=0.0015,
            upDownSpeed=0.0005, maxAngel=6.0),
    4: dict(speedIncrementBy=2.0, incrementSpeedEvery=1.0, maximumSpeed=26.0, chancesOfGettingCoins=5,
            chancesOfReplacingCoinSegmentWithSkill=2, tunnelShowMode="Random", leftRightMaxCurve=0.003,
            leftRightSpeed=0.001, initialUpDownCurve=-0.001, speedToActivateCurve=20.0, upDownMaxCurve=0.002,
            upDownSpeed=0.0006, maxAngel=7.0),
}


def lay(rows):
    lanes = [["-"] * 45 for _ in range(3)]
    for slot, name in rows:
        for i, layout in enumerate(ROWS[name]):
            p = slot
            for part in layout.split():
                token, _, count = part.partition("x")
                for _ in range(int(count or 1)):
                    if token != "-":
                        assert lanes[i][p] == "-", (name, slot)
                        lanes[i][p] = token
                    p += 1
    return [" ".join(lane) for lane in lanes]


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "content" / "levels"
    out.mkdir(parents=True, exist_ok=True)
    for number, settings in LEVELS.items():
        level = {"name": f"level-{number}", **settings, "laneDefinitions": []}
        for world, by_level in WORLDS.items():
            level["laneDefinitions"].append({"type": world, "variableLanes": [lay(v) for v in by_level[number]]})
        (out / f"level-{number}.json").write_text(json.dumps(level, indent=1) + "\n")


if __name__ == "__main__":
    main()
