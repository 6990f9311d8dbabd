#!/usr/bin/env python3
"""Reads the JSON files bench/run wrote and prints one table, then `figure NAME VALUE UNIT` lines.

Usage: bench/report.py RESULTS_FOLDER CORES
"""
import json
import os
import sys

folder, cores = sys.argv[1], sys.argv[2]
figures = []  # (name, value, unit, target text or "")


def load(name):
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return []
    try:
        return [b for b in json.load(open(path)).get("benchmarks", []) if b.get("run_type") != "aggregate"]
    except ValueError:
        return []


def to_ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def add(name, value, unit, target=""):
    figures.append((name, value, unit, target))


for b in load("enemies"):
    n = b["name"].split("/")[1]
    if b["name"].startswith("BM_AimingEnemiesHealthDrain"):
        add(f"aiming_health_drain_{n}", b["us_per_enemy_frame"], "us/enemy/frame")
    elif b["name"].startswith("BM_WanderingEnemies"):
        add(f"wandering_nav_{n}", b["us_per_enemy_frame"], "us/enemy/frame")

for b in load("levels"):
    if b["name"].startswith("BM_LevelFrame"):
        n = b["name"].split("/")[1]
        add(f"level_{n}_median", b["median_ms"], "ms", "< 1 (one core)")
        add(f"level_{n}_p99", b["p99_ms"], "ms", "< 3 (one core)")
    elif b["name"].startswith("BM_SpawnerScene"):
        add("spawner_10min_median", b["median_ms"], "ms")
        add("spawner_10min_p99", b["p99_ms"], "ms")
        add("spawner_10min_enemies", b["enemies"], "enemies")

load_names = {"0": "MainMenu", "1": "LevelSelection", "2": "GamePlay_cached", "3": "GamePlay_cold"}
load_targets = {"0": "< 50", "2": "< 500"}
for b in load("loads"):
    k = b["name"].split("/")[1]
    add(f"load_{load_names[k]}", to_ms(b), "ms", load_targets.get(k, ""))

for b in load("store"):
    if b["name"] == "BM_SetIntOneKey":
        add("store_write", to_ms(b) * 1e3, "us", "< 50")
    elif b["name"] == "BM_GetInt/1000":
        add("store_read", to_ms(b) * 1e6, "ns", "< 100")
    elif b["name"] == "BM_ThousandWrites":
        add("store_1000_writes", to_ms(b), "ms")

for where, target in [("offscreen_all", ">= 60"), ("offscreen_2", ">= 30"), ("xvfb_all", ">= 60"), ("xvfb_2", ">= 30")]:
    for b in load("render_" + where):
        add(f"render_{where.replace('_2', '_2cores')}", b["fps"], "fps", target + " (level 10, 1280x720)")
        if where == "offscreen_all":
            add("render_draw_calls", b["draw_calls"], "calls/frame")

for b in load("startup"):
    cache, scene = b["name"].split("/")[1:3]
    name = ("menu" if scene == "0" else "play") + ("_shader_cache" if cache == "1" else "_compiled")
    add(f"window_start_first_{name}", to_ms(b), "ms")

for kind in ("headless", "windowed"):
    path = os.path.join(folder, f"rss_{kind}.txt")
    if os.path.exists(path):
        try:
            kb = float(open(path).read().split()[-1])
            add(f"rss_{kind}", kb / 1024.0, "MB", "< 200" if kind == "headless" else "")
        except (ValueError, IndexError):
            pass

peer_lines = []
path = os.path.join(folder, "peer.txt")
if os.path.exists(path):
    for line in open(path):
        if line.startswith("figure "):
            _, name, value, unit = line.split()
            target = ""
            if name.startswith("chase_engine_over_plain_") and not name.endswith("_100"):
                target = "<= 1.5"
            if name.startswith("chase_peer_release_over_engine_") and not name.endswith("_100"):
                target = ">= 15"
            add(name, float(value), unit, target)
        else:
            peer_lines.append(line.rstrip("\n"))

# Every other benchmark, by its time per iteration.
for name in ("core", "physics", "nav", "media", "ui", "vehicles", "platform"):
    for b in load(name):
        label = (name + "_" + b["name"].replace("BM_", "")).replace("/", "_").replace(":", "")
        add(label, to_ms(b) * 1e3, "us")

print(f"Metromorph benchmarks, {cores} cores")
for line in peer_lines:
    print(line)
print()
print(f"{'figure':<46} {'value':>12} {'unit':<16} target")
for name, value, unit, target in figures:
    print(f"{name:<46} {value:>12.4g} {unit:<16} {target}")
print()
for name, value, unit, _ in figures:
    print(f"figure {name} {value:.4g} {unit}")
