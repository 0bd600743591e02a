#!/usr/bin/env python3
"""The table of scripts/bench.sh from the benchmark logs of a folder (<name>.log each): work, ours,
peer, ratio (peer time / ours, above 1: ours is faster).

A result line names "ours" and holds "ratio <value>": ours is the first time after "ours", the
peer's the last time before the ratio, named by the words before it. A line with several ratios
gives a row for each, every one against the same ours. A bound ("> 646", ">77.5 s") is kept. A
line with a ratio that names no "ours" gives a row that says so, with no times.

    scripts/bench_table.py <log folder>
"""
import os
import re
import sys

TIME = re.compile(r"(?<![\w.])([<>]\s*)?(-?[0-9][0-9.]*(?:e[-+]?[0-9]+)?)\s*(ns|us|ms|s)\b")
RATIO = re.compile(r"\bratio\s*[:=]?\s*([<>]?)\s*([0-9][0-9.]*(?:e[-+]?[0-9]+)?|nan|inf)")
OURS = re.compile(r"\bours\b")
TRIM = " |(:;,=\t\n"


def shown(time):
    bound = (time.group(1) or "").strip()
    return f"{bound}{time.group(2)} {time.group(3)}"


def peer_of(segment, times, after):
    """The last time of the segment (not the one of ours) with the words before it."""
    if not times or times[-1].start() < after:
        return ""
    last = times[-1]
    before = segment[:last.start()]
    previous = times[-2].end() if len(times) > 1 else -1
    start = max(before.rfind("|"), before.rfind(","), after - 1)
    cut = max(start, previous)
    if not re.search(r"[A-Za-z]", before[cut + 1:]):  # "... 400.0 ms = 430.0 ms": the sum's words
        cut = start
    return (before[cut + 1:].strip(TRIM) + " " + shown(last)).strip()


def fitted(peer, width):
    """The peer's words cut so that its time stays whole."""
    if len(peer) <= width:
        return peer
    words, time = peer.rsplit(" ", 2)[0], " ".join(peer.rsplit(" ", 2)[1:])
    return words[:max(0, width - len(time) - 4)].rstrip() + "... " + time


def rows_of_line(name, line):
    ratios = list(RATIO.finditer(line))
    if not ratios:
        return []
    head = line[:ratios[0].start()]
    named = OURS.search(head)
    if not named:
        return [(name + ": " + head.strip(TRIM), "", "(names no ours; see log)", "")]
    times = list(TIME.finditer(head))
    ours = next((t for t in times if t.start() > named.end()), None)
    work = head[:named.start()].strip(TRIM)
    if ours is None:
        return [(name + ": " + work, "", "(no time of ours; see log)", "")]
    rows = []
    start = 0
    for ratio in ratios:
        segment = line[start:ratio.start()]
        segment_times = list(TIME.finditer(segment))
        after = ours.end() if start == 0 else 0
        peer = peer_of(segment, segment_times, after)
        if peer:
            rows.append((name + ": " + work, shown(ours), peer, ratio.group(1) + ratio.group(2)))
        start = ratio.end()
    return rows


def table(logs):
    rows = []
    for log in sorted(f for f in os.listdir(logs) if f.endswith(".log")):
        name = log[:-4]
        found = []
        with open(os.path.join(logs, log), errors="replace") as f:
            for line in f:
                found += rows_of_line(name, line)
        rows += found or [(name, "", "(no ratio line; see log)", "")]
    w = min(max((len(r[0]) for r in rows), default=4), 72)
    lines = [f"{'work':<{w}}  {'ours':>12}  {'peer':<36}  ratio"]
    for r in rows:
        lines.append(f"{r[0][:w]:<{w}}  {r[1]:>12}  {fitted(r[2], 36):<36}  {r[3]}".rstrip())
    return lines


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: bench_table.py <log folder>")
    print("\n".join(table(sys.argv[1])))
