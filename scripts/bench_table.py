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
    try:
        return json.loads(path.read_text()).get("benchmarks", [])
    except json.JSONDecodeError:  # a program that matched nothing or stopped half-way
        return None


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


def fmt(value, unit, digits=2, missing="—"):
    return missing if value is None else f"{value:.{digits}f} {unit}".strip()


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
    table.add("Headless speed, stage 1, every frame title to result, in process, data folder in memory (game s / wall s)",
              fmt(speed, "", 0, missing="not measured"), goal="≥ 500", met=None if speed is None else speed >= 500)
    play = headless.get("play_game_s_per_wall_s") if headless else None
    table.add("Headless speed, stage 1, the frames in play only", fmt(play, "", 0))
    stage_one = process_runs(folder, "stage1.*")
    if stage_one:
        wall = statistics.median(run[0] for run in stage_one)
        played = stage_seconds(stage_one[0][2])
        table.add("Headless speed, stage 1, whole process with start-up, data folder in memory (play s / process s)",
                  fmt(played / wall if wall else None, "", 0), f"play {played:.1f} s, process {wall:.2f} s")

    busy = median_run(load_runs(folder, "BusyStageBench"), "BM_BusyStageStep/40/iterations:1000/repeats:5")
    calm = median_run(load_runs(folder, "BusyStageBench"), "BM_BusyStageStep/0/iterations:1000/repeats:5")
    busy_ms = busy["median_ms"] if busy else None
    calm_ms = calm["median_ms"] if calm else None
    table.add("Busy stage (300 people, 30 enemies, 40 hanging): one frame, median", fmt(busy_ms, "ms", 3),
              f"nobody hanging {fmt(calm_ms, 'ms', 3)}", ratio_of(busy_ms, calm_ms), "< 2 ms",
              None if busy_ms is None else busy_ms < 2.0)

    cold = median_run(runs, "BM_LoadMainGameCold/iterations:1/manual_time")
    warm = median_run(runs, "BM_LoadMainGameWarm/iterations:1/manual_time")
    cold_ms = seconds(cold) * 1e3 if cold else None
    warm_ms = seconds(warm) * 1e3 if warm else None
    table.add("Scene load, MainGame with the longest stage, cold (navigation built)",
              fmt(cold_ms, "ms", 1, missing="not measured"), f"warm (navigation cached) {fmt(warm_ms, 'ms', 1)}",
              ratio_of(cold_ms, warm_ms), "< 20 ms", None if cold_ms is None else cold_ms < 20.0)
    return runs


def scale_run(runs, entities):
    """The median over repetitions of the interleaved scale run at this size, or None."""
    for run in runs or []:
        if (run.get("run_name", "").startswith("BM_ScaleFrame/") and run.get("entities") == entities
                and run.get("run_type") == "aggregate" and run.get("aggregate_name") == "median"):
            return run
    sizes = [run for run in runs or [] if run.get("run_name", "").startswith("BM_ScaleFrame/")
             and run.get("entities") == entities and run.get("run_type") == "iteration"]
    return sizes[len(sizes) // 2] if sizes else None


def scale_rows(table, folder):
    runs = load_runs(folder, "ScaleBench")
    for entities, goal in ((650, None), (2000, 1.3), (4000, 1.3)):
        label = f"Scale ({entities:,} entities): step + updates per entity, CPU time"
        goal_text = "—" if goal is None else f"≤ {goal}×"
        run = scale_run(runs, entities)
        if run is None or "ratio" not in run:
            table.add(label, "not measured", "no interleaved ScaleBench run at this size", goal=goal_text)
            continue
        ratio = run["ratio"]
        table.add(label, fmt(run.get("ours_us_per_entity"), "µs", 3),
                  f"Bullet + DetourCrowd {fmt(run.get('raw_us_per_entity'), 'µs', 3)}", ratio, goal_text,
                  None if goal is None else ratio <= goal)
        if "instruction_ratio" in run:
            table.add(f"Scale ({entities:,} entities): instructions per entity",
                      fmt(run.get("ours_instructions_per_entity"), "", 0),
                      f"Bullet + DetourCrowd {fmt(run.get('raw_instructions_per_entity'), '', 0)}",
                      run["instruction_ratio"])
        else:
            table.add(f"Scale ({entities:,} entities): instructions per entity", "not measured",
                      "no instruction counter here (callgrind gives them)")


def render_rows(table, folder):
    label = "Frame time in a window, 540 × 960, Mesa software, busiest stage"
    full = median_run(load_runs(folder, "GameRenderBench"),
                      "BM_GameRenderFrame/FullScale/iterations:900/manual_time")
    how = "Mesa's own threads, full scale"
    if full is None:
        table.add(f"{label} ({how})", "not measured", "no GameRenderBench run", goal="median < 8 ms")
    else:
        table.add(f"{label} ({how}): render, median", fmt(full["median_ms"], "ms"),
                  f"whole frame {fmt(full.get('frame_median_ms'), 'ms')}, p99 {fmt(full.get('p99_ms'), 'ms')}",
                  goal="median < 8 ms", met=full["median_ms"] < 8.0)
    auto = median_run(load_runs(folder, "GameRenderBench.one-core"),
                      "BM_GameRenderFrame/AutoScale/iterations:900/manual_time")
    how = "one core, one thread, automatic render scale"
    goal = "median < 16.7 ms at scale ≥ 0.75"
    if auto is None:
        table.add(f"{label} ({how})", "not measured", "no one-core GameRenderBench run", goal=goal)
    else:
        frame_ms = auto["frame_median_ms"]
        scale = auto["scale_median"]
        table.add(f"{label} ({how}): whole frame, median", fmt(frame_ms, "ms"),
                  f"median scale {scale:.2f} (least {auto['scale_min']:.2f}), render {fmt(auto['median_ms'], 'ms')}",
                  goal=goal, met=frame_ms < 16.7 and scale >= 0.75)


def screen_medians_ms(folder, screen):
    """Over the runs of one screen: the medians of its English and its other language's render
    medians, and of each run's ratio of the two (each run's pair saw the same load), or Nones."""
    english, other, ratios = [], [], []
    for path in sorted(folder.glob(f"text.{screen}.*.json")):
        for run in json.loads(path.read_text()).get("benchmarks", []):
            if "alternate_median_ms" in run and not run.get("error_occurred"):
                english.append(run["median_ms"])
                other.append(run["alternate_median_ms"])
                ratios.append(run["alternate_ratio"])
    if not english:
        return None, None, None
    return statistics.median(english), statistics.median(other), statistics.median(ratios)


def text_rows(table, folder):
    for screen, name in (("Title", "title"), ("Menu", "settings menu")):
        for language in ("Japanese", "Arabic"):
            english, other, ratio = screen_medians_ms(folder, f"{screen}EnglishAnd{language}")
            table.add(f"Frame time, {name} in {language}, 540 × 960, one core: switched with English in each run",
                      fmt(other, "ms", 2), f"in English {fmt(english, 'ms', 2)}", ratio, "≤ 1.1×",
                      None if ratio is None else ratio <= 1.1)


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
    scale_rows(table, folder)
    render_rows(table, folder)
    text_rows(table, folder)
    memory_rows(table, folder, game_runs)
    audio_rows(table, game_runs)
    layer_rows(table, folder)
    table.print()


if __name__ == "__main__":
    main()
