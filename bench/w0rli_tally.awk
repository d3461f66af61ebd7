# The W0RLI monthly tally as an operator would write it in awk: one CSV line
# per month of the log, the eighteen counters in report order.
#     awk -v call=N0CALL -f w0rli_tally.awk W0RLI.LOG
# Unknown message codes go to their block's fallback counter and are named
# on standard error.
BEGIN {
    ncols = split("In_Bulletins In_Personals In_Traffic In_Others " \
                  "Out_Bulletins Out_Personals Out_Traffic Out_Others " \
                  "FWD_Bulletins FWD_Personals FWD_Traffic FWD_Others " \
                  "Yapp_uploads Yapp_downloads File_uploads File_downloads " \
                  "Reject_Count Orig_Count", column, " ")
    # Message lines: command code -> counter ("" counts nothing).
    code["F "] = code["F\t"] = code["FP"] = "FWD_Personals"
    code["FA"] = code["FB"] = code["FF"] = code["FJ"] = "FWD_Bulletins"
    code["FT"] = "FWD_Traffic"
    code["FR"] = code["FE"] = code["FS"] = ""
    code["Z "] = code["Z\t"] = code["ZP"] = "In_Personals"
    code["ZA"] = code["ZB"] = code["ZF"] = "In_Bulletins"
    code["ZS"] = code["ZT"] = "In_Traffic"
    code["RM"] = code["RN"] = "Out_Personals"
    code["RT"] = "Out_Traffic"
    code["R "] = code["R\t"] = "Out_Bulletins"
    code["RH"] = ""
    code["S?"] = "In_Others"
    code["SA"] = code["SB"] = code["SF"] = code["SJ"] = code["S "] = code["S\t"] = "In_Bulletins"
    code["SP"] = code["SM"] = "In_Personals"
    code["SS"] = code["ST"] = "In_Traffic"
    # The counter of a code that its block does not list.
    fallback["F"] = fallback["Z"] = fallback["R"] = "Out_Others"
    fallback["S"] = "In_Others"
    tally_month = "00"
}

function report(    line, i) {
    line = "\"" call "\",\"" FILENAME "\",\"W0RLI\"," year "," month
    for (i = 1; i <= ncols; i++) line = line "," (count[column[i]] + 0)
    print line
    split("", count)
}

{ sub(/\r$/, "") }
$0 == "" || $0 == " " { next }

{
    line_month = substr($0, 4, 2)
    if (tally_month == "00") tally_month = line_month
    if (line_month != tally_month) {
        report()
        tally_month = line_month
    }
    year = "19" substr($0, 2, 2)
    month = line_month

    type = substr($0, 1, 1)
    cmd = substr($0, 12, 2)
    letter = substr(cmd, 1, 1)
    if (type == "M" && letter in fallback) {
        if (cmd in code) {
            if (code[cmd] != "") count[code[cmd]]++
        } else {
            count[fallback[letter]]++
            print "UNRECOGNIZED ENTRY: " $0 > "/dev/stderr"
        }
    } else if (type == "F") {
        if (letter == "D") count["File_downloads"]++
        else if (letter == "U") count["File_uploads"]++
        else if (cmd == "FD") count["File_downloads"]++
        else if (cmd == "FU") count["File_uploads"]++
    }
}

END { if (NR > 0) report() }
