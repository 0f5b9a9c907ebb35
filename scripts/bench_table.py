#!/usr/bin/env python3
"""Reads the results folder scripts/bench filled and prints the one table of figures.

Benchmark figures are the medians of the repetitions; whole-process figures the median run.
"""
import json
import re
import statistics
import sys
from pathlib import Path

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load_runs(folder, program):
    path = folder / f"{program}.json"
    if not path.exists():
        return None
    return json.loads(path.read_text()).get("benchmarks", [])


def median_run(runs, name):
    """The median aggregate of the runs named name, or the single run when there is no aggregate."""
    if not runs:
        return None
    named = [run for run in runs if run.get("run_name") == name]
    for run in named:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") == "median":
            return run
    iterations = [run for run in named if run.get("run_type") == "iteration" and not run.get("error_occurred")]
    return iterations[len(iterations) // 2] if iterations else None


def seconds(run, field="real_time"):
    return run[field] * UNIT_SECONDS[run.get("time_unit", "ns")]


def fmt(value, unit, digits=2):
    return "—" if value is None else f"{value:.{digits}f} {unit}".strip()


def ratio_of(a, b):
    return None if a is None or not b else a / b


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, reference="—", ratio=None, goal="—", met=None):
        ratio_text = "—" if ratio is None else f"{ratio:.2f}×"
        met_text = "—" if met is None else ("yes" if met else "NO")
        self.rows.append((figure, measured, reference, ratio_text, goal, met_text))

    def print(self):
        header = ("figure", "measured", "reference", "ratio", "goal", "met?")
        widths = [max(len(row[i]) for row in self.rows + [header]) for i in range(len(header))]
        line = lambda row: "| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |"
        print(line(header))
        print("|" + "|".join("-" * (width + 2) for width in widths) + "|")
        for row in self.rows:
            print(line(row))


def process_runs(folder, pattern):
    """(wall seconds, peak kilobytes, output text) of each whole-process run matching pattern."""
    runs = []
    for timing in sorted(folder.glob(pattern + ".time")):
        fields = timing.read_text().split()
        output = timing.with_suffix(".out")
        text = output.read_text() if output.exists() else ""
        if len(fields) >= 3 and fields[0] == "process":
            runs.append((float(fields[1]), int(fields[2]), text))
    return runs


def stage_seconds(text):
    return sum(float(found) for found in re.findall(r"^stage \d+: .* time ([0-9.]+)s$", text, re.MULTILINE))


def game_rows(table, folder):
    runs = load_runs(folder, "GameBench")
    headless = median_run(runs, "BM_HeadlessStageOne/iterations:1/manual_time")
    speed = headless["game_s_per_wall_s"] if headless else None
    table.add("Headless speed, stage 1, every frame title to result (game s / wall s)", fmt(speed, "", 0),
              goal="≥ 300", met=None if speed is None else speed >= 300)
    play = headless.get("play_game_s_per_wall_s") if headless else None
    table.add("Headless speed, stage 1, the frames in play only", fmt(play, "", 0))
    stage_one = process_runs(folder, "stage1.*")
    if stage_one:
        wall = statistics.median(run[0] for run in stage_one)
        played = stage_seconds(stage_one[0][2])
        table.add("Headless speed, stage 1, whole process with start-up (play s / process s)",
                  fmt(played / wall if wall else None, "", 0), f"play {played:.1f} s, process {wall:.2f} s")

    busy = median_run(load_runs(folder, "BusyStageBench"), "BM_BusyStageStep/40/iterations:1000/repeats:5")
    calm = median_run(load_runs(folder, "BusyStageBench"), "BM_BusyStageStep/0/iterations:1000/repeats:5")
    busy_ms = busy["median_ms"] if busy else None
    calm_ms = calm["median_ms"] if calm else None
    table.add("Busy stage (300 people, 30 enemies, 40 hanging): one frame, median", fmt(busy_ms, "ms", 3),
              f"nobody hanging {fmt(calm_ms, 'ms', 3)}", ratio_of(busy_ms, calm_ms), "< 2 ms",
              None if busy_ms is None else busy_ms < 2.0)

    # Both sides of ScaleBench alternate in one run; its counters carry the per-entity figures.
    scale_runs = load_runs(folder, "ScaleBench")
    for entities in (650, 2000, 4000):
        scale = median_run(scale_runs, f"BM_ScaleFrame/{entities}/iterations:10/repeats:5")
        ours_us = scale.get("ours_us_per_entity") if scale else None
        raw_us = scale.get("raw_us_per_entity") if scale else None
        scale_ratio = scale.get("ratio") if scale else None
        instructions = scale.get("instruction_ratio") if scale else None
        reference = f"Bullet + DetourCrowd {fmt(raw_us, 'µs', 3)}"
        if instructions is not None:
            reference += f"; instructions {instructions:.2f}×"
        goal = "—" if entities == 650 else "≤ 1.3×"
        met = None if entities == 650 or scale_ratio is None else scale_ratio <= 1.3
        table.add(f"Scale ({entities:,} entities: 100 enemies, 50 hanging, the rest fleeing): CPU per entity",
                  fmt(ours_us, "µs", 3), reference, scale_ratio, goal, met)

    cold = median_run(runs, "BM_LoadMainGameCold/iterations:1/manual_time")
    warm = median_run(runs, "BM_LoadMainGameWarm/iterations:1/manual_time")
    cold_ms = seconds(cold) * 1e3 if cold else None
    warm_ms = seconds(warm) * 1e3 if warm else None
    table.add("Scene load, MainGame with the longest stage, cold (navigation built)", fmt(cold_ms, "ms", 1),
              f"warm (navigation cached) {fmt(warm_ms, 'ms', 1)}", ratio_of(cold_ms, warm_ms), "< 50 ms",
              None if cold_ms is None else cold_ms < 50.0)
    return runs


def render_rows(table, folder):
    label = "Frame time in a window, 540 × 960, Mesa software, busiest stage"
    for suffix, how in (("", "Mesa's own threads"), (".one-core", "one core, one thread")):
        runs = load_runs(folder, "GameRenderBench" + suffix)
        if runs is None:
            table.add(f"{label} ({how})", "not measured", "no GameRenderBench run", goal="median < 8 ms")
            continue
        measured = [run for run in runs if "median_ms" in run and not run.get("error_occurred")]
        medians = [run for run in measured if run.get("aggregate_name") == "median"] or measured
        if not medians:
            table.add(f"{label} ({how})", "no figure", goal="median < 8 ms")
            continue
        run = medians[len(medians) // 2]
        median_ms = run["median_ms"]
        table.add(f"{label} ({how}): median", fmt(median_ms, "ms"), f"p99 {fmt(run.get('p99_ms'), 'ms')}",
                  goal="median < 8 ms", met=median_ms < 8.0)


def memory_rows(table, folder, game_runs):
    every_stage = process_runs(folder, "all")
    if every_stage:
        wall, peak_kb, text = every_stage[0]
        stages = len(re.findall(r"^stage \d+:", text, re.MULTILINE))
        table.add(f"Peak memory, headless run of all {stages} stages", fmt(peak_kb / 1024.0, "MB", 1),
                  f"{stage_seconds(text):.0f} s of play in {wall:.2f} s", goal="< 150 MB",
                  met=peak_kb / 1024.0 < 150.0)
    in_play = median_run(game_runs, "BM_BusiestStageInPlay/iterations:1/manual_time")
    steady = in_play.get("median_allocs") if in_play else None
    frame_ms = in_play["median_ms"] if in_play else None
    if in_play:
        events = (f"mean {in_play['allocs_per_frame']:.2f}: {in_play['allocating_frames']:.0f} of "
                  f"{in_play['frames']:.0f} frames, each with an event")
    else:
        events = "—"
    table.add("Heap allocations per steady frame (median), busiest catalogue stage in play", fmt(steady, "", 0),
              events, goal="0", met=None if steady is None else steady == 0)
    busy = median_run(load_runs(folder, "BusyStageBench"), "BM_BusyStageStep/40/iterations:1000/repeats:5")
    table.add("Heap allocations per frame, busy generated stage (mean)",
              fmt(busy["allocs_per_step"] if busy else None, "", 2))
    table.add("Busiest catalogue stage in play: one frame, median", fmt(frame_ms, "ms", 3),
              f"p99 {fmt(in_play['p99_ms'] if in_play else None, 'ms', 3)}")


def audio_rows(table, game_runs):
    audio = median_run(game_runs, "BM_AudioBusiestStageInPlay/iterations:1/manual_time")
    update_ms = audio["update_median_ms"] if audio else None
    reference = (f"p99 {fmt(audio['update_p99_ms'], 'ms', 4)}; mixing the frame's samples "
                 f"{fmt(audio['mix_median_ms'], 'ms', 3)}") if audio else "—"
    table.add("Audio layer's update per frame, busiest catalogue stage in play, median", fmt(update_ms, "ms", 4),
              reference, goal="< 0.05 ms", met=None if update_ms is None else update_ms < 0.05)


def layer_rows(table, folder):
    physics = load_runs(folder, "PhysicsBench")
    ours = median_run(physics, "BM_OurLayer/1000/repeats:3")
    raw = median_run(physics, "BM_RawBullet/1000/repeats:3")
    ours_ms = seconds(ours) * 1e3 if ours else None
    raw_ms = seconds(raw) * 1e3 if raw else None
    table.add("Physics layer, one step of 1,000 bodies + 50 kinematic triggers", fmt(ours_ms, "ms", 3),
              f"Bullet directly {fmt(raw_ms, 'ms', 3)}", ratio_of(ours_ms, raw_ms))
    navigation = load_runs(folder, "NavigationBench")
    layer = median_run(navigation, "BM_CrowdLayer/100/iterations:600/repeats:5")
    library = median_run(navigation, "BM_CrowdRaw/100/iterations:600/repeats:5")
    layer_ms = seconds(layer) * 1e3 if layer else None
    library_ms = seconds(library) * 1e3 if library else None
    table.add("Navigation layer, one crowd update of 100 agents", fmt(layer_ms, "ms", 3),
              f"DetourCrowd directly {fmt(library_ms, 'ms', 3)}", ratio_of(layer_ms, library_ms))
    core = median_run(load_runs(folder, "CoreFrameBench"), "BM_FrameMovingObjects")
    table.add("One frame of 10,000 components moving their transforms",
              fmt(seconds(core) * 1e3 if core else None, "ms", 3))


def main():
    folder = Path(sys.argv[1])
    table = Table()
    game_runs = game_rows(table, folder)
    render_rows(table, folder)
    memory_rows(table, folder, game_runs)
    audio_rows(table, game_runs)
    layer_rows(table, folder)
    table.print()


if __name__ == "__main__":
    main()
