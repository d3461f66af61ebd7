#!/usr/bin/env python3
"""Seeded BBS logs for the whole-program benchmark.

Writes a log in the W0RLI, MBL313, MBL512, FBB or BPQ format as a busy BBS
would: the day is a run of sessions, each a connect line, a few message, file
or YAPP lines, and a disconnect line, with the dates going forward through a
number of months. A BPQ day is LinBPQ's BBS log: users who list, read, send
and fetch files, partners forwarding both ways in FBB B1 and text mode, the
BBS's prompts and headers with their bare CRs, and routing traces. Only codes that the format knows are written, so a run over the
log raises no notice. The same seed and sizes give the same bytes.

    generate_logs.py FORMAT OUT [--lines N | --megabytes M] [--months K] [--seed S]
"""
import argparse
import datetime
import itertools
import random
import sys

CALLS = ["KA0BBB", "KB0CCC", "WB0TAX", "K0ZZZ", "W0XYZ", "KB0AAA", "N0CALL", "WA0QQQ",
         "KC0DEF", "N0GHI", "W0JKL", "AA0MN", "KD0OPQ", "WD0RST", "K0UVW", "N0XYZ"]
PARTNERS = ["W0RLI", "KA9Q", "W0BBS", "N0BBS", "WB0NET"]
ROUTES = ["ALL@USA", "ALL@NA", "ARRL@USA", "SWAP@MN", "KEPS@WW", "DX@WW", "N0CALL", "55401"]
SUBJECTS = ["Club meeting tonight", "Re: antenna", "QTC Minneapolis", "Swap: HT for sale",
            "Propagation forecast", "ARRL bulletin", "Keplerian elements", "Net report",
            "DX news", "Re: sked tonight", "Field day plans", "Packet node list"]
FILES = ["KEPS.TXT", "README.TXT", "QSL.TXT", "NODES.LST", "PROPAG.TXT", "LOGO.GIF", "MAP.GIF"]

# (weight, code, kind) per format; kind picks the rest of the line.
W0RLI_CODES = [
    (14, "SB", "send"), (6, "SA", "send"), (2, "SF", "send"), (1, "SJ", "send"), (1, "S ", "send"),
    (8, "SP", "send"), (2, "SM", "send"), (3, "ST", "send"), (1, "SS", "send"), (1, "S?", "ask"),
    (20, "R ", "read"), (9, "RN", "read"), (4, "RM", "read"), (2, "RT", "read"), (1, "RH", "read"),
    (10, "FB", "fwd"), (4, "FA", "fwd"), (1, "FF", "fwd"), (1, "FJ", "fwd"), (4, "FP", "fwd"),
    (2, "F ", "fwd"), (2, "FT", "fwd"), (1, "FS", "fwd"), (1, "FR", "fwd"),
    (8, "ZB", "recv"), (3, "ZA", "recv"), (1, "ZF", "recv"), (3, "ZP", "recv"), (1, "Z ", "recv"),
    (2, "ZT", "recv"), (1, "ZS", "recv"),
    (3, "FD", "file"), (1, "FU", "file"),
]
MBL313_CODES = [
    (10, "<B", "recv"), (4, "<A", "recv"), (1, "<F", "recv"), (4, "<P", "recv"), (1, "< ", "recv"),
    (2, "<T", "recv"), (1, "<S", "recv"), (3, ">B", "recv"), (2, ">P", "recv"), (1, ">T", "recv"),
    (14, "SB", "send"), (6, "SA", "send"), (1, "SF", "send"), (8, "SP", "send"), (2, "SM", "send"),
    (3, "ST", "send"), (1, "S?", "ask"),
    (20, "R ", "read"), (9, "RN", "read"), (4, "RM", "read"), (2, "RT", "read"),
    (8, "$B", "fwd"), (3, "$A", "fwd"), (1, "$J", "fwd"), (1, "$F", "fwd"), (3, "$P", "fwd"),
    (1, "$ ", "fwd"), (2, "$T", "fwd"), (4, "FB", "fwd"), (2, "FP", "fwd"), (1, "FS", "fwd"),
    (1, "FT", "fwd"),
    (3, "FD", "file"), (1, "FU", "file"), (2, "YD", "yapp"), (1, "YU", "yapp"), (1, "YW", "yapp"),
]
MBL512_CODES = [
    (16, "MS", "in"), (8, "M<", "in"), (8, "M>", "fwd"), (6, "MF", "fwd"), (4, "M$", "fwd"),
    (1, "MN", "reject"), (1, "M*", "orig"), (9, "MRN", "read"), (3, "MRM", "read"),
    (1, "MVM", "read"), (20, "MR ", "read"), (2, "MV ", "read"),
    (3, "FD", "file"), (1, "FU", "file"), (2, "YYD", "yapp"), (1, "YYU", "yapp"),
]
# FBB: the event letter and subcode from position 13; an MBL refusal ("MN",
# "MR B:") is followed, as FBB writes it, by an MF of the refused message.
FBB_CODES = [
    (10, "MW", "in"), (8, "M<", "in"), (8, "MS", "in"), (1, "MX", "in"), (1, "MC", "in"),
    (1, "MH", "in"), (8, "MF", "fwd"), (6, "M>", "fwd"), (3, "MF", "fwd0"), (2, "MN", "refused"),
    (1, "MR", "refused"), (1, "MJ", "refused"), (1, "ML", "refused"), (24, "MR", "read"),
    (3, "MK", "kill"), (1, "MA", "kill"), (2, "ML", "list"),
    (1, "DGET", "dos"), (1, "DXGET", "dos"), (1, "DPUT", "dos"), (2, "DDIR", "dos"),
    (1, "DYGET", "dos"), (1, "DCD", "dos"), (2, "YD", "yapp"), (1, "YU", "yapp"), (1, "YW", "yapp"),
]


def weighted(table):
    """The codes and their cumulative weights, as random.choices takes them."""
    codes = [(code, kind) for _, code, kind in table]
    cumulative = list(itertools.accumulate(weight for weight, _, _ in table))
    return codes, cumulative


def tail(rng, kind, number):
    """The free text after the command code: who, where, which message or file."""
    call = rng.choice(CALLS)
    if kind in ("send", "recv", "fwd"):
        who = rng.choice(PARTNERS) if kind != "send" else call
        return f"{who:<6} {rng.choice(ROUTES):<10} #{number} {rng.choice(SUBJECTS)}"
    if kind == "ask":
        return f"{call:<6}            #---- asked for help"
    if kind == "read":
        return f"{call:<6}            #{number} read"
    if kind in ("file", "yapp"):
        return f"{call:<6}  {rng.choice(FILES)} {rng.randrange(100, 99999)}"
    return call


class Writer:
    """Collects lines and writes them in large blocks, CR LF after each."""

    def __init__(self, path, lines, megabytes):
        self.out = open(path, "wb")
        self.lines_left = lines
        self.bytes_left = megabytes * 1024 * 1024 if megabytes else None
        self.block = []

    def done(self):
        if self.bytes_left is not None:
            return self.bytes_left <= 0
        return self.lines_left <= 0

    def put(self, text):
        if self.done():
            return
        line = (text + "\r\n").encode("ascii")
        self.block.append(line)
        if self.bytes_left is not None:
            self.bytes_left -= len(line)
        else:
            self.lines_left -= 1
        if len(self.block) >= 8192:
            self.flush()

    def flush(self):
        self.out.write(b"".join(self.block))
        self.block.clear()

    def close(self):
        self.flush()
        self.out.close()


def stamps(rng, count, seconds=False):
    """Sorted minutes of a day for count lines, as HHMM texts (HHMMSS with seconds)."""
    if seconds:
        times = sorted(rng.randrange(0, 86400) for _ in range(count))
        return [f"{t // 3600:02d}{t // 60 % 60:02d}{t % 60:02d}" for t in times]
    minutes = sorted(rng.randrange(0, 1440) for _ in range(count))
    return [f"{m // 60:02d}{m % 60:02d}" for m in minutes]


def session_lines(rng, codes, weights, number):
    """One session: its body lines as (code, kind, text after code)."""
    body = []
    for _ in range(rng.choice((1, 1, 2, 2, 3, 4, 6))):
        code, kind = rng.choices(codes, cum_weights=weights)[0]
        body.append((code, kind, tail(rng, kind, number + len(body))))
    return body


BPQ_USER_STEPS = [(6, "list"), (8, "read"), (3, "send"), (1, "yapp"), (1, "file"), (2, "other")]


def bpq_line(stamp, flag, call, text):
    return f"{stamp} {flag}{call:<10}{text}"


def put_bpq_user(writer, stamp, call, rng, number):
    put = lambda flag, text: writer.put(bpq_line(stamp(), flag, call, text))
    put("|", f"Incoming Connect from {call} on Port 1 Freq 0 Mode Packet 1200")
    put(">", "[BPQ-6.0.25.23-B2FWIHJM$]")
    put(">", f"Hello. Latest Message is {number}, Last listed is {number - 20}\r")
    put(">", "de N0BBB>\r")
    steps, weights = weighted([(w, step, step) for w, step in BPQ_USER_STEPS])
    for _ in range(rng.choice((1, 2, 2, 3, 4))):
        step = rng.choices(steps, cum_weights=weights)[0][0]
        if step == "list":
            put("<", "L")
            for i in range(rng.randrange(2, 8)):
                kind = rng.choice("BBBPPT")
                put(">", f"{number - i:<6} 29-Jan {kind}N  {rng.randrange(80, 9999):6d} "
                         f"{rng.choice(CALLS):<6} @WW     {rng.choice(CALLS):<6} {rng.choice(SUBJECTS)}")
        elif step == "read":
            msg = number - rng.randrange(1, 50)
            put("<", f"R {msg}")
            put(">", f"From: {rng.choice(CALLS)}\rTo: {call}\rType/Status: {rng.choice('BBPPT')}N\r"
                     f"Date/Time: 29-Jan 18:00Z\rBid: {msg}_N0AAA\rTitle: {rng.choice(SUBJECTS)}\r\r")
            put(">", f"\r\r[End of Message #{msg} from {rng.choice(CALLS)}]")
        elif step == "send":
            put("<", f"S{rng.choice('PBT')} {rng.choice(ROUTES)}")
            put(">", "Enter Title (only):")
            put("<", rng.choice(SUBJECTS))
            put(">", "Enter Message Text (end with /ex or ctrl/z)")
            for _ in range(rng.randrange(1, 5)):
                put("<", " ".join(rng.choice(SUBJECTS) for _ in range(rng.randrange(1, 6))))
            put("<", "/EX")
            put("?", f"Msg {number} Routing Trace To ALL Via WW")
            put(">", f"Message: {number} Bid:  {number}_N0BBB Size: {rng.randrange(20, 900)}")
        elif step == "yapp":
            put("<", f"YAPP {rng.choice(FILES)}")
        elif step == "file":
            name = rng.choice(FILES)
            put("<", f"READFILE {name}")
            put(">", f"\r\r[End of File {name}]")
        else:
            put("<", rng.choice(("I", "N Ken", "HOME N0BBB", "KM")))
            put(">", "Ok")
        put(">", "de N0BBB>\r")
    put("<", "B")
    put("|", f"{call} Disconnected")


def put_bpq_partner(writer, stamp, partner, rng, number):
    put = lambda flag, text: writer.put(bpq_line(stamp(), flag, partner, text))
    put("|", f"Connecting to BBS {partner}")
    put("<", "*** CONNECTED ")
    put("<", "[BPQ-6.0.25.23-B1FWIHJM$]")
    put(">", "[BPQ-6.0.25.23-B1FIHJM$]")
    count = rng.randrange(1, 6)
    for i in range(count):
        put(">", f"FA {rng.choice('BBBPPT')} {rng.choice(CALLS)} WW {rng.choice(ROUTES).split('@')[0]} "
                 f"{number + i}_N0BBB {rng.randrange(60, 9999)}")
    put(">", f"F> {rng.randrange(0, 256):02X}")
    answers = "".join(rng.choice("+++++-=") for _ in range(count))
    put("<", f"FS {answers}")
    for _ in range(answers.count("+")):
        writer.put(bpq_line(stamp(), "|", "", "Compressed Message Comp Len 71 Msg Len 63 CRC a0a6"))
    if rng.random() < 0.5:
        put("<", f"FA {rng.choice('BBBPPT')} {rng.choice(CALLS)} WW ALL {number}_N0AAA 67")
        put("<", "F> 31")
        put(">", "FS +")
        put("|", "Uncompressing Message Comp Len 77 Msg Len 69 CRC 46e3")
        put("?", f"Msg {number} Routing Trace To ALL Via WW")
        put("?", "Routing Trace Type B (Flood) TO ALL VIA WW Route On WW (null) (null) (null) (null)")
    else:
        put("<", f"SB ALL @ WW < {rng.choice(CALLS)} ${number}_N0AAA")
        put(">", "OK")
        put("<", rng.choice(SUBJECTS))
        put("<", f"R:260130/0930Z {number}@N0AAA.LAB.EU LinBPQ6.0.25")
        put("<", " ".join(rng.choice(SUBJECTS) for _ in range(rng.randrange(1, 6))))
        put("<", "/ex")
        put(">", "F>")
    put(">", "FF")
    put("<", "FQ")
    put("|", f"{partner} Disconnected")


def generate_bpq(writer, rng, estimate, months):
    day = datetime.date(2026, 1, 1)
    days = max(1, int(months * 30.44))
    per_day = max(1, estimate // days)
    number = 1000
    while not writer.done():
        seconds = 0
        count = 0
        stamp_of_day = f"{day.year % 100:02d}{day.month:02d}{day.day:02d}"
        def stamp():
            nonlocal seconds
            seconds = min(86399, seconds + rng.randrange(0, max(2, 2 * 86400 // per_day)))
            return f"{stamp_of_day} {seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"
        start = writer.lines_left if writer.bytes_left is None else writer.bytes_left // 60
        while not writer.done() and start - (writer.lines_left if writer.bytes_left is None
                                             else writer.bytes_left // 60) < per_day:
            if rng.random() < 0.25:
                put_bpq_partner(writer, stamp, rng.choice(PARTNERS), rng, number)
            else:
                put_bpq_user(writer, stamp, rng.choice(CALLS), rng, number)
            number += 3
        day += datetime.timedelta(days=1)


def generate(fmt, path, lines, megabytes, months, seed):
    rng = random.Random(seed)
    if fmt == "BPQ":
        writer = Writer(path, lines, megabytes)
        generate_bpq(writer, rng, lines if lines else megabytes * 1024 * 1024 // 60, months)
        writer.close()
        return
    table = {"W0RLI": W0RLI_CODES, "MBL313": MBL313_CODES, "MBL512": MBL512_CODES,
             "FBB": FBB_CODES}[fmt]
    codes, weights = weighted(table)
    writer = Writer(path, lines, megabytes)
    # Spread the lines evenly over the months: the estimate of bytes per line
    # only sets the pace of the dates, never the size of the file.
    estimate = lines if lines else megabytes * 1024 * 1024 // 48
    day = datetime.date(1991, 1, 1)
    days = max(1, int(months * 30.44))
    per_day = max(1, estimate // days)
    number = 1000
    while not writer.done():
        # Each session is about four lines; the day gets its share of them.
        sessions = []
        count = 0
        while count < per_day:
            body = session_lines(rng, codes, weights, number)
            number += len(body)
            sessions.append(body)
            # FBB follows an MBL refusal with a line of its own.
            count += len(body) + 2 + sum(kind == "refused" and code in ("MN", "MR")
                                         for code, kind, _ in body)
        times = iter(stamps(rng, count, seconds=fmt == "FBB"))
        for body in sessions:
            call = rng.choice(CALLS)
            put_session(writer, fmt, day, times, call, body, rng)
        day += datetime.timedelta(days=1)
    writer.close()


def put_fbb_session(writer, mm, dd, times, call, body, rng):
    channel = f"{rng.randrange(1, 17):02d}"
    stamp = lambda: f"{mm}{dd}{next(times)}{channel}"
    partner = rng.choice(PARTNERS)
    writer.put(f"{stamp()}C{rng.choice('ABCD')} {call}-{rng.randrange(0, 16)} VIA {partner}-7")
    for code, kind, _ in body:
        number = rng.randrange(10000, 999999)
        if kind == "in":
            letter = rng.choice("BBBPPT")
            text = (f" {number}{letter} F:{rng.choice(CALLS)} T:{rng.choice(ROUTES)}"
                    f" [{rng.randrange(100, 9999)}] S:{rng.choice(SUBJECTS)}")
        elif kind in ("fwd", "fwd0"):
            size = 0 if kind == "fwd0" else rng.randrange(100, 9999)
            text = f" {number} V:{partner} [{size}]"
        elif kind == "refused":
            text = f" B:{number}_{rng.choice(CALLS)} V:{partner}"
        elif kind in ("read", "kill"):
            text = f" {number}"
        elif kind == "list":
            text = f"> {call}"
        elif kind == "dos":
            text = f" {rng.choice(FILES)}"
        else:
            text = f" {rng.choice(FILES)}"
        writer.put(f"{stamp()}{code}{text}"[:12 + 1 + 66])
        if kind == "refused" and code in ("MN", "MR"):
            writer.put(f"{stamp()}MF {number} V:{partner} [{rng.randrange(100, 9999)}]")
    writer.put(f"{stamp()}X{rng.choice('BBBBDT')}")


def put_session(writer, fmt, day, times, call, body, rng):
    yy, mm, dd = f"{day.year % 100:02d}", f"{day.month:02d}", f"{day.day:02d}"
    if fmt == "FBB":
        put_fbb_session(writer, mm, dd, times, call, body, rng)
        return
    if fmt == "MBL512":
        stamp = lambda: f"{mm}/{dd} {next(times)}"
        writer.put(f"{stamp()}C  {call} connected")
        for code, kind, text in body:
            if kind in ("in", "fwd", "reject", "orig"):
                letter = rng.choice("BBBPPT")
                text = f" {rng.randrange(1000, 9999)}{letter} {rng.choice(CALLS)} {rng.choice(ROUTES)}"
            elif kind == "read":
                text = f" {rng.randrange(1000, 9999)} read"
            else:
                text = f" {call} {rng.choice(FILES)}"
            writer.put(f"{stamp()}{code}{text}")
        writer.put(f"{stamp()}X  {call} disconnected")
        return
    stamp = lambda: f"{yy}{mm}{dd}{next(times)}"
    writer.put(f"C{stamp()}   {call} connected via {rng.choice(PARTNERS)}")
    for code, kind, text in body:
        if kind in ("file", "yapp"):
            record = "F" if kind == "file" else "Y"
        elif fmt == "MBL313" and kind in ("recv", "fwd") and rng.random() < 0.3:
            record = "T"
        else:
            record = "M"
        writer.put(f"{record}{stamp()}{code} {text}")
    writer.put(f"X{stamp()}   {call} disconnected")


def main():
    parser = argparse.ArgumentParser(description="Seeded BBS logs for the benchmarks.")
    parser.add_argument("format", choices=["W0RLI", "MBL313", "MBL512", "FBB", "BPQ"])
    parser.add_argument("out")
    size = parser.add_mutually_exclusive_group()
    size.add_argument("--lines", type=int, default=1_000_000)
    size.add_argument("--megabytes", type=int)
    parser.add_argument("--months", type=int, default=24)
    parser.add_argument("--seed", type=int, default=1991)
    args = parser.parse_args()
    lines = None if args.megabytes else args.lines
    generate(args.format, args.out, lines, args.megabytes, args.months, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
