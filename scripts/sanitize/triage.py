#!/usr/bin/env python3
"""Sorts the failed tests of a sanitized ctest run (its JUnit file) into those to run once more and
those that fail the run.

A test may be run again only when LeakSanitizer's own tracer crashed while it stopped the threads
at exit and nothing else went wrong: no sanitizer report, no failed assertion. Every other failure
stands. Prints "retry <name>" or "fail <name>" per failed test, one a line.
"""
import sys
import xml.etree.ElementTree as ElementTree

TRACER_CRASH = "LeakSanitizer has encountered a fatal error"
# Anything that means the test itself found a fault; such a test is never forgiven.
REAL_FAULTS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer: detected memory leaks",
    "runtime error:",
    "[  FAILED  ]",
    "Failure\n",
)


def failed_tests(junit_path):
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        if case.get("status") in ("run", "disabled", "notrun") or (
                case.find("failure") is None and case.get("status") != "fail"):
            continue
        output = "".join(node.text or "" for node in case.iter("system-out"))
        yield case.get("name"), output


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: triage.py <ctest JUnit file>")
    for name, output in failed_tests(sys.argv[1]):
        forgivable = TRACER_CRASH in output and not any(fault in output for fault in REAL_FAULTS)
        print(("retry " if forgivable else "fail ") + name)


if __name__ == "__main__":
    main()
