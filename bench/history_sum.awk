# The ledger's month sums as an operator would write them in awk: one CSV
# line per call and month with the record count and the eighteen counters,
# like `karvello history --csv` (which also reads quoted commas, two-digit
# years, repeats and bad lines; the generated ledger has none of the hard ones).
#     mawk -F, -f history_sum.awk LEDGER.VXR
$1 != "\"BBS_Call\"" && NF == 23 {
    gsub(/"/, "", $1)
    key = $1 "," ($4 + 0) "," ($5 + 0)
    records[key]++
    for (i = 6; i <= 23; i++) sum[key, i] += $i
}
END {
    for (key in records) {
        line = key "," records[key]
        for (i = 6; i <= 23; i++) line = line "," sum[key, i]
        print line
    }
}
