#!/usr/bin/env python3
"""Reads what a soak run left behind and writes its Markdown report; exits 1 when the run failed.

Inputs: the demo's per-frame statistics (frame,ms,objects), the resident-memory samples
(seconds,rss_kb, wall clock), the program's output (GL error lines) and its exit code, and a few
screenshots whose file times say when those frames were drawn.

Placing the memory samples on frames: the frame times add up to the time since frame 1, and each
screenshot pins one frame to the wall clock. Between two pinned frames the offset between the sum
and the clock is interpolated, so a sample's frame, and with it the object count, is known.

The run fails on a non-zero exit code, missing frames, any GL error, fewer objects than were
spawned, or resident memory that still grows after the last spawn (once the last object has
settled) by more than the allowed amount.
"""
import argparse
import bisect
import csv
import os
import re
import statistics


def read_csv(path, columns):
    rows = []
    with open(path, newline="") as source:
        for row in csv.DictReader(source):
            try:
                rows.append(tuple(float(row[column]) for column in columns))
            except (KeyError, TypeError, ValueError):
                continue  # a torn last line of a sample file
    return rows


def least_squares_slope(xs, ys):
    mean_x, mean_y = statistics.fmean(xs), statistics.fmean(ys)
    spread = sum((x - mean_x) ** 2 for x in xs)
    if spread == 0:
        return None
    return sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) / spread


def frame_clock(frame_ms, anchors):
    """Wall-clock time at the end of each frame (index 0 is frame 1), from the frame times and the
    (frame, wall time) anchors."""
    elapsed, total = [], 0.0
    for ms in frame_ms:
        total += ms / 1000.0
        elapsed.append(total)
    pins = sorted((frame, wall - elapsed[frame - 1]) for frame, wall in anchors if 1 <= frame <= len(elapsed))
    if not pins:
        return None
    clock = []
    for index, seconds in enumerate(elapsed):
        frame = index + 1
        if frame <= pins[0][0]:
            offset = pins[0][1]
        elif frame >= pins[-1][0]:
            offset = pins[-1][1]
        else:
            k = bisect.bisect_right([pin[0] for pin in pins], frame)
            (f0, o0), (f1, o1) = pins[k - 1], pins[k]
            offset = o0 + (o1 - o0) * (frame - f0) / (f1 - f0)
        clock.append(seconds + offset)
    return clock


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--stats", required=True)
    parser.add_argument("--rss", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--exit-code", type=int, required=True)
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--objects", type=int, required=True)
    parser.add_argument("--last-spawn", type=int, required=True, help="frame of the last spawn")
    parser.add_argument("--settle", type=int, default=250, help="frames after the last spawn left out")
    parser.add_argument("--tail-limit-kb", type=float, required=True)
    parser.add_argument("--anchor", action="append", default=[], help="FRAME:SCREENSHOT")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    failures, lines = [], []
    out = lines.append

    # Exit code and frames.
    if args.exit_code != 0:
        cause = " (signal %d)" % (args.exit_code - 128) if args.exit_code > 128 else ""
        failures.append("the program exited with code %d%s" % (args.exit_code, cause))
    frames = read_csv(args.stats, ["frame", "ms", "objects"]) if os.path.exists(args.stats) else []
    if len(frames) != args.frames:
        failures.append("%d frames of %d were recorded" % (len(frames), args.frames))

    # GL errors: the per-frame lines and the count at exit.
    with open(args.log, errors="replace") as log:
        text = log.read()
    error_lines = re.findall(r"^GL error 0x[0-9a-fA-F]+ in frame \d+$", text, re.M)
    counted = re.findall(r"^GL errors: (\d+)$", text, re.M)
    gl_errors = int(counted[-1]) if counted else None
    if gl_errors is None:
        failures.append('the program never reported its GL error count')
    elif gl_errors or error_lines:
        failures.append("%d GL errors, the first: %s" % (max(gl_errors, len(error_lines)),
                                                          error_lines[0] if error_lines else "?"))

    objects_at_end = int(frames[-1][2]) if frames else 0
    if frames and objects_at_end != args.objects:
        failures.append("%d objects exist at the end, %d were spawned" % (objects_at_end, args.objects))

    # Memory samples placed on frames.
    samples = read_csv(args.rss, ["seconds", "rss_kb"]) if os.path.exists(args.rss) else []
    anchors = []
    for anchor in args.anchor:
        frame, _, path = anchor.partition(":")
        if os.path.exists(path):
            anchors.append((int(frame), os.stat(path).st_mtime))
    clock = frame_clock([row[1] for row in frames], anchors) if frames else None
    placed = []  # (seconds since start, frame or 0 before frame 1, objects, rss kB)
    if samples and clock:
        start = samples[0][0]
        for wall, kb in samples:
            index = bisect.bisect_left(clock, wall)
            if index >= len(clock):
                index = len(clock) - 1
            frame = index + 1 if wall >= clock[0] - frames[0][1] / 1000.0 else 0
            placed.append((wall - start, frame, int(frames[index][2]) if frame else 0, kb))
    else:
        # Without frame times (a crash writes none) the samples are still shown, on no frame.
        placed = [(wall - samples[0][0], -1, 0, kb) for wall, kb in samples]
        if frames:
            failures.append("no memory samples could be placed on frames")

    # Per spawned object: RSS against the object count while spawning. The first of each of the six
    # primitives also pays for first-use work (its shader variants, the allocator's first pages), so
    # the fit starts once all six kinds exist.
    per_object_kb = None
    first_fitted = min(6, args.objects)
    spawning = [p for p in placed if 0 < p[1] <= args.last_spawn + args.settle and p[2] >= first_fitted]
    if len(spawning) >= 3:
        per_object_kb = least_squares_slope([p[2] for p in spawning], [p[3] for p in spawning])

    # After the last spawn: growth between the start and the end of the tail, each the median of a
    # few samples so that one noisy sample decides nothing.
    tail = [p for p in placed if p[1] > args.last_spawn + args.settle]
    tail_growth_kb = tail_slope = None
    if len(tail) >= 5:
        window = max(2, len(tail) // 10)
        tail_growth_kb = statistics.median(p[3] for p in tail[-window:]) - statistics.median(
            p[3] for p in tail[:window])
        tail_slope = least_squares_slope([p[1] for p in tail], [p[3] for p in tail])
        if tail_growth_kb > args.tail_limit_kb:
            failures.append("resident memory grew by %.0f kB after the last spawn (limit %.0f kB)"
                            % (tail_growth_kb, args.tail_limit_kb))
    elif frames:
        failures.append("too few memory samples after the last spawn to judge growth (%d)" % len(tail))

    # The report.
    out("# Soak run")
    out("")
    out("Result: **%s**" % ("passed" if not failures else "FAILED"))
    for failure in failures:
        out("- %s" % failure)
    out("")
    out("| figure | value |")
    out("| --- | --- |")
    out("| frames run | %d of %d |" % (len(frames), args.frames))
    out("| exit code | %d |" % args.exit_code)
    out("| GL errors | %s |" % ("not reported" if gl_errors is None else gl_errors))
    out("| objects at the end | %d (last spawned in frame %d) |" % (objects_at_end, args.last_spawn))
    if frames:
        steady = [row[1] for row in frames[1:]] or [frames[0][1]]
        out("| run time | %.0f s of frames, mean frame %.2f ms |" % (sum(r[1] for r in frames) / 1000.0,
                                                                   statistics.fmean(steady)))
    if placed:
        out("| resident memory | %.1f MiB at the start, %.1f MiB peak, %.1f MiB at the end |"
            % (next((p[3] for p in placed if p[1] > 0), placed[0][3]) / 1024.0,
               max(p[3] for p in placed) / 1024.0, placed[-1][3] / 1024.0))
    if per_object_kb is not None:
        out("| memory per spawned object | %.1f kB (slope of RSS against the object count) |" % per_object_kb)
    if tail_growth_kb is not None:
        out("| growth after the last spawn | %+.0f kB over frames %d-%d (limit %.0f kB; %+.1f bytes/frame) |"
            % (tail_growth_kb, tail[0][1], tail[-1][1], args.tail_limit_kb, tail_slope * 1024.0))
    out("")

    if placed:
        out("## Resident memory over time")
        out("")
        out("| seconds | frame | objects | RSS MiB |")
        out("| ---: | ---: | ---: | ---: |")
        step = max(1, len(placed) // 25)
        shown = placed[::step] + ([placed[-1]] if (len(placed) - 1) % step else [])
        for seconds, frame, objects, kb in shown:
            where = {0: "start-up", -1: "?"}.get(frame, frame)
            out("| %.0f | %s | %d | %.1f |" % (seconds, where, objects, kb / 1024.0))
        out("")

    if frames:
        out("## Frame time against the object count")
        out("")
        out("Frames grouped by the number of objects that existed, 50 to a group (frame 1 left out).")
        out("")
        out("| objects | frames | mean ms | median ms | max ms |")
        out("| --- | ---: | ---: | ---: | ---: |")
        buckets = {}
        for frame, ms, objects in frames[1:]:
            buckets.setdefault(int(objects) // 50, []).append(ms)
        for bucket in sorted(buckets):
            times = buckets[bucket]
            top = min(bucket * 50 + 49, objects_at_end) if bucket == max(buckets) else bucket * 50 + 49
            label = "%d-%d" % (bucket * 50, top) if top > bucket * 50 else "%d" % top
            out("| %s | %d | %.2f | %.2f | %.2f |" % (label, len(times), statistics.fmean(times),
                                                    statistics.median(times), max(times)))
        out("")

    with open(args.output, "w") as report:
        report.write("\n".join(lines))
    print("\n".join(lines))
    return 1 if failures else 0


if __name__ == "__main__":
    raise SystemExit(main())
