#!/usr/bin/env python3
"""A seeded ledger as years of runs leave it: the header, then one record per
log file and month for three calls over forty years, with about one record in
a hundred read twice (a repeat).

    generate_ledger.py RECORDS OUT [--seed N]
"""
import random
import sys

HEADER = ('"BBS_Call","LOG FILE", "BBS_Type","Year", "Month", "In_Bulletins", "In_Personals", '
          '"In_Traffic", "In_Others","Out_Bulletins", "Out_Personals", "Out_Traffic", '
          '"Out_Others", "FWD_Bulletins", "FWD_Personals", "FWD_Traffic", "FWD_Others", '
          '"Yapp_uploads", "Yapp_downloads", "File_uploads", "File_downloads", "Reject_Count", '
          '"Orig_Count"')


def main():
    args = sys.argv[1:]
    seed = 1991
    if '--seed' in args:
        i = args.index('--seed')
        seed = int(args[i + 1])
        del args[i:i + 2]
    records, out = int(args[0]), args[1]
    rng = random.Random(seed)
    calls = [('N0CALL', 'W0RLI'), ('W1AW/4', 'MBL512'), ('DL0ABC', 'MBL313')]
    months = [(y, m) for y in range(1985, 2025) for m in range(1, 13)]
    per_month = max(1, records // (len(calls) * len(months)))
    lines = [HEADER]
    written = 0
    previous = None
    while written < records:
        for year, month in months:
            for call, kind in calls:
                for day in range(per_month):
                    if written >= records:
                        break
                    if previous is not None and rng.random() < 0.01:
                        lines.append(previous)
                    else:
                        counts = [rng.randrange(0, 10 ** rng.randrange(1, 6)) for _ in range(18)]
                        previous = '"%s","LOG%04d%02d%02d.TXT","%s",%04d,%02d,%s' % (
                            call, year, month, day, kind, year, month, ','.join(map(str, counts)))
                        lines.append(previous)
                    written += 1
    with open(out, 'w', newline='') as f:
        f.write('\r\n'.join(lines) + '\r\n')


if __name__ == '__main__':
    main()
