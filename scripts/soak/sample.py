#!/usr/bin/env python3
"""Runs a program and samples its resident memory (VmRSS in /proc/<pid>/status) about once a
second into a CSV file of wall-clock seconds and kilobytes. The program's output goes to a log
file. Exits with the program's exit code (128 + N when signal N ended it, 124 after the time
limit)."""
import argparse
import subprocess
import sys
import time


def resident_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return None  # the process has just ended, or is a zombie without memory


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rss", required=True, help="CSV file written: seconds,rss_kb")
    parser.add_argument("--log", required=True, help="the program's standard output and error")
    parser.add_argument("--every", type=float, default=1.0, help="seconds between samples")
    parser.add_argument("--limit", type=float, default=3600.0, help="seconds before the run is ended")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")

    started = time.time()
    with open(args.log, "w") as log, open(args.rss, "w") as rss:
        rss.write("seconds,rss_kb\n")
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
        code = None
        while code is None:
            kb = resident_kb(process.pid)
            if kb:  # none before the program has mapped its first page
                rss.write("%.3f,%d\n" % (time.time(), kb))
                rss.flush()
            if time.time() - started > args.limit:
                process.kill()
                process.wait()
                print("sample: the run took longer than %.0f s and was ended" % args.limit)
                return 124
            try:
                code = process.wait(timeout=args.every)
            except subprocess.TimeoutExpired:
                pass
    return 128 - code if code < 0 else code


if __name__ == "__main__":
    sys.exit(main())
