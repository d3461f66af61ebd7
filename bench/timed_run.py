#!/usr/bin/env python3
"""Runs one command and prints its wall time and peak memory.

    timed_run.py [--stdin FILE] [--stdout FILE] [--result FILE] -- COMMAND...

Prints "<seconds> <peak KiB> <exit status>" on one line (to --result when
given, else to standard output). The time is taken around the spawn and the
wait, so it holds the command's own start-up and nothing of Python's; the peak
is the child's maximum resident set size as the kernel counts it (wait4).
Standard output of the command goes to /dev/null unless --stdout names a file;
standard input is the terminal (or whatever this script has) unless --stdin
names a file.
"""
import argparse
import os
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stdin")
    parser.add_argument("--stdout", default=os.devnull)
    parser.add_argument("--result")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")

    actions = []
    if args.stdin:
        actions.append((os.POSIX_SPAWN_OPEN, 0, args.stdin, os.O_RDONLY, 0))
    if args.stdout != "-":
        actions.append((os.POSIX_SPAWN_OPEN, 1, args.stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))

    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start

    line = f"{seconds:.6f} {usage.ru_maxrss} {os.waitstatus_to_exitcode(status)}\n"
    if args.result:
        with open(args.result + ".part", "w") as out:
            out.write(line)
        os.replace(args.result + ".part", args.result)
    else:
        sys.stdout.write(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
