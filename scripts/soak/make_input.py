#!/usr/bin/env python3
"""Writes the soak run's input script.

A primitive is spawned every INTERVAL frames (keys 1..6 in turn) until OBJECTS exist. A spawn is a
tap, and the demo spawns again only once all of 1..6 are up, so the taps never overlap. Every 1000
frames, for as long as the run lasts, a cycle opens and closes the menu, opens the console, types
into it, submits the line and closes it (each between two spawns), and moves the light out and
back along two axes, so the light stays near the scene for the whole run.
"""
import argparse

CYCLE = 1000

# (offset in the cycle, event). Offsets avoid the multiples of 50, where the spawn taps fall, and
# the menu and the console open and close between two taps: a tap while either is open would be
# taken by it, not thrown.
CYCLE_EVENTS = [
    (10, "tap Escape"),       # menu shown
    (30, "tap Escape"),       # menu hidden
    (210, "text `"),          # console opens
    (220, "text hello"),
    (230, "tap Return"),      # the line is submitted and answered
    (240, "text `"),          # console closes
    (510, "key KP8 down"),
    (540, "key KP8 up"),
    (560, "key KP5 down"),
    (590, "key KP5 up"),
    (610, "key KP4 down"),
    (640, "key KP4 up"),
    (660, "key KP6 down"),
    (690, "key KP6 up"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--objects", type=int, required=True)
    parser.add_argument("--interval", type=int, default=50)
    parser.add_argument("output")
    args = parser.parse_args()

    events = []
    for index in range(args.objects):
        events.append((args.interval * (index + 1), "tap %d" % (index % 6 + 1)))
    last_offset = max(offset for offset, _ in CYCLE_EVENTS)
    base = 0
    while base + last_offset + 1 <= args.frames:
        events.extend((base + offset, event) for offset, event in CYCLE_EVENTS)
        base += CYCLE
    events.sort(key=lambda pair: pair[0])

    # A spawn tap while the menu or the console is open would not throw anything.
    shown = {"menu": False, "console": False}
    for frame, event in events:
        if event == "tap Escape":
            shown["menu"] = not shown["menu"]
        elif event == "text `":
            shown["console"] = not shown["console"]
        elif event.startswith("tap ") and event[4:].isdigit() and any(shown.values()):
            parser.error("the spawn in frame %d falls while the menu or the console is open" % frame)

    with open(args.output, "w") as script:
        script.write("# Soak run: %d frames, %d objects, one every %d frames\n"
                     % (args.frames, args.objects, args.interval))
        for frame, event in events:
            script.write("%d %s\n" % (frame, event))


if __name__ == "__main__":
    main()
