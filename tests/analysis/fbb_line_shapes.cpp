/*
 * Builds a fixed list of FBB log lines by crossing short tables of codes, numbers and tails, one
 * function to a family of shapes. FbbShapedLines passes a single Sequence through these functions;
 * it appends to the result and keeps running counters, so a line's channel and follower can depend
 * on the lines added before it. Lines that stand alone take the next channel in turn, while lines
 * meant to act on a later one name their channel. AddEveryCut works with a Sequence of its own on
 * the same vector. Nothing is random, so equal bases give an equal list. The last two functions
 * turn lines and counts into text for failure messages.
 */
#include "analysis/fbb_line_shapes.h"

#include <cstdio>

#include "analysis/classifier_cases.h"

namespace {

using namespace std::string_literals;

// Every two-digit channel, and channels that are not two digits: letters,
// blanks, and the characters just below '0' and above '9'.
std::vector<std::string> AllChannels() {
  std::vector<std::string> channels;
  for (char tens = '0'; tens <= '9'; ++tens)
    for (char units = '0'; units <= '9'; ++units) channels.push_back({tens, units});
  // The last two are built from character lists, since a NUL would end a plain literal. With these
  // 13 the turn is 113 channels long.
  for (std::string channel : {"xx"s, " 1"s, "1 "s, "a5"s, "5a"s, "--"s, "  "s, "9:"s, "/0"s, ":0"s,
                              "0/"s, std::string{'\x01', '2'}, std::string{'\0', '7'}})
    channels.push_back(channel);
  return channels;
}

// What may follow a short line: fields without the start of their line.
const std::string Followers[] = {
    " F:F6FBB T:ALL@WW [12] S:x",
    " V:F1EBV [0]",
    " B:4759_EA6RCM V:F1EBV",
    "123456B F:F6FBB",
    "0 V:F1EBV [0]",
    "7B F:x",
    " [0]",
    "GET README.TXT",
    "043005440605MW 1B F:x",
    "\0\0 F:"s,
    "9P F:x [0]",
};

// A number of count digits, of every digit in turn.
std::string Digits(std::size_t count, std::size_t seed) {
  // Steps of 7 visit all ten digits before one repeats: Digits(5, 3) gives "30741". A count of 0
  // gives an empty string, which the callers use for a missing number.
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + (seed + i * 7) % 10);
  return digits;
}

// Collects the lines and hands out channels and followers in turn. It only refers to the vector,
// which must outlive it.
struct Sequence {
  std::vector<FbbShapedLine>& Lines;
  std::vector<std::string> Channels = AllChannels();
  std::size_t NextChannel = 0;
  std::size_t NextFollower = 0;

  // Moves on only when a follower is used, so long lines do not use up a turn.
  std::string Follower() { return Followers[NextFollower++ % std::size(Followers)]; }

  // A line of the channel; a short one is followed by a field.
  void Add(std::string_view channel, std::string_view text, std::string_view date = FbbLineDate) {
    // The date takes 10 bytes and the channel 2, so a text of up to 28 characters makes a line of
    // 40 and gets a follower. The size has to be read before the line is moved into the list.
    std::string line = std::string(date) + std::string(channel) + std::string(text);
    std::string after = line.size() <= 40 ? Follower() : "";
    Lines.push_back({std::move(line), std::move(after)});
  }
  // A line of the next channel in turn.
  void Add(std::string_view text) {
    // The turn starts with the hundred two-digit channels; the odd ones come after them, and then
    // it wraps.
    const std::string& channel = Channels[NextChannel++ % Channels.size()];
    Add(channel, text);
  }
  // Each cut is followed by the rest of the line, past the byte that its
  // line end takes.
  void AddCut(std::string_view line, std::size_t length) {
    // Cutting "ABCD" at 1 gives "A" followed by "CD": the line end stands where "B" was. A cut one
    // short of the end has an empty rest. At full length there is no byte to drop, and substr
    // would throw, so a follower is used.
    std::string after = length < line.size() ? std::string(line.substr(length + 1)) : Follower();
    Lines.push_back({std::string(line.substr(0, length)), std::move(after)});
  }
};

// Crosses stored-message codes with numbers of 0 to 11 digits, the character after the number and
// what follows that. Near misses come from the same tables as good lines, so a shape added to one
// table is tried with all the others.
void AddStoredMessages(Sequence& lines) {
  // Besides letters of both cases these are blanks, control bytes and the neighbours of the
  // digits, '/' and ':'. "\xb0" and "\xb9" are '0' and '9' with the top bit set, which a digit
  // test on seven bits would take for digits.
  const std::string kinds[] = {"B", "P",   "T",    "A",    "Z",    "b",    "p",    "t",
                               " ", "\t",  "\x01", "\x1f", "\x7f", "\x80", "\xff", "-",
                               "#", "\0"s, "@",    ":",    "/",    "\xb0", "\xb9"};
  const std::string tails[] = {"",     " ",   " F",    " F:",  " F:F6FBB T:ALL@WW [12] S:x",
                               " f:x", "F:x", "  F:x", " V:x", " B:x",
                               ":F:x", " F;x"};
  // The string_view leaves out the terminating NUL, which a range-for over the bare literal would
  // visit as one more subcode.
  for (char subcode : std::string_view("SW<XHI"))
    for (std::size_t count = 0; count <= 11; ++count) {
      // The seed differs by subcode and count, so the numbers vary: 'S' is 83, and with a count of
      // 3 the seed 86 gives "630", for lines such as "MS 630B F:". With a count of 0 the kind
      // comes right after the blank.
      const std::string number = Digits(count, count + static_cast<std::size_t>(subcode));
      // Cut right after the number.
      lines.Add("M"s + subcode + " " + number);
      for (const std::string& kind : kinds)
        for (const std::string& tail : tails)
          lines.Add("M"s + subcode + " " + number + kind + tail);
    }
  // Subcodes beside the stored ones.
  for (char subcode : "swCFR>NJLKAY@ \x01m\0"s)
    for (std::size_t count : {0, 1, 5, 9})
      for (std::string kind : {"B"s, " "s, "\0"s})
        for (const char* tail : {" F:x", " F:F6FBB T:ALL@WW [12] S:x"})
          lines.Add("M"s + subcode + " " + Digits(count, 3) + kind + tail);
  // Something else than the one blank before the number.
  for (char subcode : std::string_view("SW<XHI"))
    for (std::string blank : {""s, "  "s, "\t"s, "\0"s, "_"s})
      for (std::size_t count : {1, 5})
        lines.Add("M"s + subcode + blank + Digits(count, 1) + "B F:x");
}

// What follows the number of a sent message: the V: field and the bracketed size, whole,
// misplaced, unclosed or with something after it. The last tail is 247 bytes long; behind at least
// 15 bytes of date, channel and code, its " [0]" begins past byte 255, so a reader that cuts there
// never sees it.
const std::string SendTails[] = {"",
                                 " ",
                                 " V",
                                 " V:",
                                 " V:F6CDD",
                                 " V:F6CDD [953]",
                                 " V:F6CDD [0]",
                                 " V:F6CDD [00]",
                                 " V:F6CDD[0]",
                                 " V:F6CDD [0] ",
                                 " V:F6CDD [0]x",
                                 " V:F6CDD [0",
                                 ": V:x",
                                 "/ V:x",
                                 "\xb0 V:x",
                                 " [0]",
                                 "B V:x",
                                 " v:x",
                                 " F:x",
                                 "  V:x",
                                 "V:x",
                                 " V:F6CDD [1161]",
                                 " V: [0]",
                                 "\tV:x",
                                 " V:" + std::string(240, 'x') + " [0]"};

void AddSentMessages(Sequence& lines) {
  // Count is also the seed, so 4 digits give "4185" and a line such as "MF 4185 V:F6CDD [0]".
  for (char subcode : std::string_view("F>"))
    for (std::size_t count = 0; count <= 9; ++count)
      for (const std::string& tail : SendTails)
        lines.Add("M"s + subcode + " " + Digits(count, count) + tail);
  // Other codes with a sent message's fields: the subcode alone must tell them apart. The s suffix
  // keeps the NUL as one subcode and leaves out the literal's terminator.
  for (char subcode : "f<GRSNJV? \0"s)
    for (std::size_t count : {1, 5})
      for (const char* tail : {" V:x", " V:x [0]"})
        lines.Add("M"s + subcode + " " + Digits(count, 2) + tail);
  // The same fields with no blank, two blanks, a TAB or a NUL before the number.
  for (char subcode : std::string_view("F>"))
    for (std::string blank : {""s, "  "s, "\t"s, "\0"s})
      for (const char* tail : {" V:x", " V:x [0]"})
        lines.Add("M"s + subcode + blank + "62896" + tail);
}

// What follows a two-letter code: a B: field, a number, or something close to either. The same
// tails go behind every subcode, so "MR 12345" and "MN 12345" are both tried.
const std::string RefusalTails[] = {"",
                                    " ",
                                    " B",
                                    " B:",
                                    " B:4759_EA6RCM V:F1EBV",
                                    "B:",
                                    " b:",
                                    "  B:",
                                    " 1",
                                    " 12345",
                                    " 1234567890",
                                    "  1",
                                    " x",
                                    "1",
                                    " \x01",
                                    " B:x [0]",
                                    "\tB:",
                                    " \0B:"s,
                                    " 0",
                                    " :",
                                    " /",
                                    " \xb0"};

void AddReadsAndRefusals(Sequence& lines) {
  for (char subcode : "RNJLHKArnjSF\0"s)
    for (const std::string& tail : RefusalTails) lines.Add("M"s + subcode + tail);
  // Lines starting with M that do not fit the tables. "MSYS OK" begins like a stored message but
  // has a letter where the blank would be.
  for (const std::string& text :
       {"M"s, "MC 64101P F:F6FBB T:SYSOP@F6FBB [20] S:copy"s, "M 64072 FILE"s, "MSYS OK"s,
        "MSYS FAILED"s, "MK 64072"s, "ML> F6FBB"s, "M\0 1B F:x"s, "MM"s, "M "s})
    lines.Add(text);
}

void AddYapp(Sequence& lines) {
  // The letter alone, with no subcode to read.
  lines.Add("Y");
  for (char subcode : "DdUuWNY x\0EVvFf\x01\xff"s)
    for (std::string tail : {""s, " FBB.ZIP"s, "FILE"s, "\0"s}) lines.Add("Y"s + subcode + tail);
}

// Tries each command word whole, cut short, made longer and in other cases, then puts every tail
// behind every variant. Repeats are kept, such as the empty word that each command contributes;
// they land on other channels in the turn.
void AddDosCommands(Sequence& lines) {
  const std::string_view words[] = {"GET",  "XGET", "X1GET", "ZGET", "BGET", "PUT",
                                    "XPUT", "ZPUT", "BPUT",  "YGET", "YPUT"};
  std::vector<std::string> tried;
  for (std::string_view word : words) {
    // Every shorter word it starts with, and the word made longer.
    for (std::size_t length = 0; length <= word.size(); ++length)
      tried.emplace_back(word.substr(0, length));
    // With "T" and "GET", "GET" becomes "GETT" and "GETGET": a test of the first letters alone
    // would accept both.
    for (const std::string& more : {"X"s, "1"s, "T"s, "GET"s, "\0"s})
      tried.push_back(std::string(word) + more);
    std::string lower(word), mixed(word);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only the first letter is lowered, "GET" to "gET", so it must follow the loop that fills
    // lower.
    mixed[0] = lower[0];
    tried.push_back(lower);
    tried.push_back(mixed);
    tried.push_back("X" + std::string(word));
  }
  for (const char* other :
       {"X2GET", "X1PUT", "X1GETX", "YGETX", "DIR", "PRIV", "CD", "GETGETGE", "XGETXGET", "X1GETXX",
        "ZZZZZZZ", "YYGET", "BBGET", "XGETGET", "X1GETGE", "BPUTPUT", "\x01GET", "GE\x01"})
    tried.emplace_back(other);
  // The tails "x" and "\0X" join straight on to the word, while a blank or a TAB sets the rest
  // apart.
  const std::string tails[] = {"", " README.TXT", "\tX", "\0X"s, "x", "  X", " ", " \0"s};
  for (const std::string& word : tried)
    for (const std::string& tail : tails) lines.Add("D" + word + tail);
}

// Every byte as the event letter (but those that end a line or the file).
void AddEventLetters(Sequence& lines) {
  // An int, because an unsigned char would wrap from 255 to 0 and the loop would never end.
  for (int byte = 0; byte < 256; ++byte) {
    const char letter = static_cast<char>(byte);
    if (letter == '\r' || letter == '\n' || letter == '\x1a') continue;
    // Rests of valid lines behind every letter: 'M' makes "MW 1B F:x" a stored message, while 'N'
    // gives "NW 1B F:x", where only the first letter differs.
    for (const char* text : {"", "W 1B F:x", "F 1 V:x", "R B:x", "GET X", "D X", "B F6FBB"})
      lines.Add(std::string(1, letter) + text);
  }
  // The system's lines and the connections of FBB's documentation.
  for (const char* text : {"CB FC1NOU-0 VIA F6FNL-5", "CC FC1HAQ-1 VIA F6FBB-8,019101", "C@ CONSOL",
                           "XD", "XB", "SI *** BBS Initialize", "SA *** BBS Online (7.0.11)",
                           "SQ *** BBS Quit", "S C 64072 F6FBB"})
    lines.Add(text);
}

// Dates that are not digits, and months outside 01 to 12: no FBB lines,
// which count nothing and leave the channel's refusal and YAPP line alone.
void AddOtherDates(Sequence& lines) {
  // '/' and ':' stand just below '0' and just above '9', so they catch a digit test that is off by
  // one at either end.
  for (const char* date : {"04xx054406", "0430 54406", "04300544:6", "04\0\0\0\0\0\0\0\0",
                           "0030054406", "1330054406", "1930054406", "2030054406", "9930054406",
                           "/430054406", ":430054406", "0:30054406", "1/30054406"})
    for (const char* text : {"MN B:1_X V:Y", "MW 64084B F:DF9WM", "MF 64086 V:Y [953]", "MR 64072",
                             "YD X", "DYGET X", "DGET X", "XD", "CB Y"}) {
      // The length is given because one date holds NULs, at which a view made from the pointer
      // alone would stop after "04". Every date here must therefore be 10 bytes long.
      lines.Add("05", text, std::string_view(date, 10));
      // The channel's own lines after it, of a valid date.
      if (text[0] == 'M') lines.Add("05", "MF 1 V:Y [12]");
      // If the "YD X" of the bad date were remembered, this line would pair with it.
      if (text[0] == 'Y') lines.Add("05", "DYGET X");
    }
}

// FBBDOS's YGET and YPUT: a YAPP line, maybe a line between, then the D line,
// of the same name or nearly.
void AddYappAndDosPairs(Sequence& lines) {
  // Names of 60 to 62 characters, equal or a little apart, try the comparison on long names. The
  // pair of 240 shows the cut at 255: "YD " and the name make exactly 255 bytes with date and
  // channel, while the "DYGET " line makes 258 and loses the last three characters of its name.
  const std::string long62(62, 'N');
  const std::pair<std::string, std::string> pairs[] = {
      {"YD INTRO.TXT", "DYGET INTRO.TXT"},
      {"Yd intro.txt", "DYGET INTRO.TXT"},
      {"YU NEW.TXT", "DYPUT NEW.TXT"},
      {"Yu New.Txt", "DYPUT NEW.TXT"},
      {"YD", "DYGET"},
      {"YD ", "DYGET "},
      {"YD INTRO.TXT", "DYGET INTRO.TX"},
      {"YD INTRO.TXT", "DYGET INTRO.TXTX"},
      {"YD INTRO.TXT", "DYPUT INTRO.TXT"},
      {"YU INTRO.TXT", "DYGET INTRO.TXT"},
      {"YD INTRO.TXT", "DYGET  INTRO.TXT"},
      {"YD A B", "DYGET A B"},
      {"YD INTRO.TXT", "DGET INTRO.TXT"},
      {"YW", "DYGET"},
      {"YDINTRO.TXT", "DYGETINTRO.TXT"},
      {"YD INTRO.TXT", "DYGETX INTRO.TXT"},
      {"YD " + long62, "DYGET " + long62.substr(0, 61)},
      {"YD " + long62, "DYGET " + long62.substr(0, 60)},
      {"YD " + long62.substr(0, 61), "DYGET " + long62.substr(0, 61)},
      {"YD " + long62.substr(0, 60), "DYGET " + long62.substr(0, 61)},
      {"YD " + std::string(200, 'N'), "DYGET " + std::string(200, 'N')},
      {"YD " + std::string(240, 'N'), "DYGET " + std::string(240, 'N')},
  };
  // The prefix is an instruction, not part of the line: "same:" puts the rest on the pair's
  // channel, "other:" on a different one. An empty step puts nothing between.
  const std::string between[] = {"",        "same:MR 12",  "same:XD",  "same:CB X",
                                 "same:YW", "other:MR 12", "other:XD", "junk"};
  std::size_t turn = 0;
  for (const auto& [yapp, dos] : pairs)
    for (const std::string& step : between) {
      char channel[3], other[3];
      std::snprintf(channel, sizeof channel, "%02zu", turn % 100);
      // Never equal to channel: the two differ by 36 * turn + 11, which is odd and so no multiple
      // of 100. Turn 0 gives "00" and "11", turn 1 "01" and "48".
      std::snprintf(other, sizeof other, "%02zu", (turn * 37 + 11) % 100);
      ++turn;
      lines.Add(channel, yapp);
      if (step.starts_with("same:")) lines.Add(channel, step.substr(5));
      if (step.starts_with("other:")) lines.Add(other, step.substr(6));
      if (step == "junk") lines.Add("0a", "MR 12");
      lines.Add(channel, dos);
      // The D line again, to see what the first one left of the remembered YAPP line.
      lines.Add(channel, dos);
    }
}

// Lines that the scan cuts to 255 bytes, and lines of just that length.
void AddLongLines(Sequence& lines) {
  // A refusal goes ahead of each send on channel 16, because the send before it may have ended the
  // last one.
  lines.Add("16", "MN B:4759_EA6RCM V:F1EBV");
  lines.Add("16", "MF 1 V:" + std::string(300, 'x') + " [0]");
  lines.Add("16", "MN B:4759_EA6RCM V:F1EBV");
  // 12 is the date and channel, 7 is "MF 1 V:" and 4 is " [0]", which leaves 232 x's for a line of
  // exactly 255. One x more, below, and the cut takes the closing bracket; one less, and the line
  // is whole with a byte to spare.
  lines.Add("16", "MF 1 V:" + std::string(255 - 12 - 7 - 4, 'x') + " [0]");  // 255
  lines.Add("16", "MN B:4759_EA6RCM V:F1EBV");
  lines.Add("16", "MF 1 V:" + std::string(256 - 12 - 7 - 4, 'x') + " [0]");  // 256
  lines.Add("16", "MN B:4759_EA6RCM V:F1EBV");
  lines.Add("16", "MF 1 V:" + std::string(254 - 12 - 7 - 4, 'x') + " [0]");  // 254
  lines.Add("MW 123B F:" + std::string(300, 'x'));
  lines.Add("MW " + std::string(300, '1') + "B F:x");
  // Date, channel and "MW " take 15 bytes, so the cut at 255 falls right after the 240th digit and
  // drops the kind letter. With 300 digits, above, it falls inside the number.
  lines.Add("MW " + std::string(240, '1') + "B F:x");
  lines.Add("MR " + std::string(300, '1'));
  lines.Add("DGET " + std::string(300, 'x'));
  lines.Add("D" + std::string(300, 'G'));
  lines.Add("YD" + std::string(300, 'x'));
}

// Refusals, then what may come between, then sends on the refused channel, on
// another one and on none.
void AddRefusalsAndSends(Sequence& lines) {
  // Refusals with and without a V: call, in mixed case, with an empty B: field, and lines that
  // only resemble them. Each is crossed with every step and every send below, so a new entry in
  // one table adds lines for all pairs of the other two.
  const std::string refusals[] = {"MN B:4759_EA6RCM V:F1EBV",
                                  "MR B:4759_EA6RCM V:F1EBV",
                                  "MN B:4759_EA6RCM V:f1Ebv",
                                  "MR B:4759_EA6RCM V:x",
                                  "MN B:4759_EA6RCM F1EBV",
                                  "MN B: V:F1EBV",
                                  "MR B:4759 V:F1EBV [0]",
                                  "MN B:",
                                  "MR B:",
                                  "MJ B:4759 V:F1EBV",
                                  "ML B:4759",
                                  "MH B:4759",
                                  "MN B",
                                  "MR  B:1",
                                  "MRB:1",
                                  "Mn B:1",
                                  "MN b:1",
                                  "MR 64072",
                                  "M",
                                  "MX 1B F:x"};
  const std::string between[] = {"",      "CB F1EBV",  "XB",   "YD X", "DGET X",        "SI x",
                                 "MR 12", "MW 1B F:x", "MK 1", "M",    "MF 1 V:x [12]", "MN B:1",
                                 "XD",    "C@ CONSOL", "xB"};
  // The calls match the refusals' F1EBV, differ from it in case, or are a letter longer or
  // shorter; the sizes are 0, not 0, malformed or absent.
  const std::string sends[] = {"MF 62896 V:F1EBV [393]",
                               "M> 62896 V:F1EBV [393]",
                               "MF 62896 V:f1ebv [393]",
                               "MF 62896 V:F1EBVX [393]",
                               "M> 62896 V:F1EB [393]",
                               "MF 62896 V:F1EBV",
                               "MF 62896 V:F1EBV [0]",
                               "M> 1 V:x [0]",
                               "MF 1 V:x [00]",
                               "MF 1 V:x[0]",
                               "MF 1 V:x [0] ",
                               "MF 1 V:x",
                               "MF 1234567 V:F1EBV [393]",
                               "MF 123456789 V:x [0]x",
                               "MF 1 V: [0]",
                               "MF 1 V:x [0"};
  // Channels that are not two digits, some of them just beside.
  const char* const none[] = {"xx", "9:", "/0", ":0", "0/", " 1"};
  std::size_t turn = 0;
  for (const std::string& refusal : refusals)
    for (const std::string& step : between)
      for (const std::string& send : sends) {
        char channel[3], other[3];
        std::snprintf(channel, sizeof channel, "%02zu", turn % 100);
        std::snprintf(other, sizeof other, "%02zu", (turn * 37 + 11) % 100);
        ++turn;
        // On the refused channel, twice: the first send ends the refusal.
        lines.Add(channel, refusal);
        // An empty step means nothing in between. Adding it would put in a line of only a date and
        // a channel.
        if (!step.empty()) lines.Add(channel, step);
        lines.Add(channel, send);
        lines.Add(channel, send);
        // What comes between on another channel, or on none, leaves it refused.
        lines.Add(channel, refusal);
        const char* const noChannel = none[turn % std::size(none)];
        // Taking turn by 2 here and by 3 for the send below makes all four mixes of another
        // channel and no channel come up within six turns.
        if (!step.empty()) lines.Add(turn % 2 ? other : noChannel, step);
        lines.Add(turn % 3 ? other : noChannel, send);
        lines.Add(channel, send);
        // A refusal of no channel refuses none.
        lines.Add(noChannel, refusal);
        lines.Add(noChannel, send);
      }
}

// Whole lines of each shape, cut at every length; the sends after a refusal
// of their channel, so that each cut meets it.
void AddCutsOfEachShape(Sequence& lines, std::span<const std::string> bases) {
  const std::string date(FbbLineDate);
  // Each call starts a Sequence afresh, so every whole line here is followed by the first of the
  // Followers.
  for (const std::string& base : bases) AddEveryCut(lines.Lines, base);
  for (const char* text :
       {"05MW 123456789B F:F6FBB T:ALL@WW [12] S:x", "05MR B:4759_EA6RCM V:F1EBV", "05MN B:4759",
        "05MJ B:4759", "05MR 1234567890", "05DX1GET README.TXT", "05DYPUT X", "05DBPUT X",
        "05YD FBB.ZIP", "05Yu x", "05CB F1EBV", "05XD"})
    AddEveryCut(lines.Lines, date + text);
  for (const char* text : {"16MF 123456789 V:F1EBV [0]", "16M> 1 V:x [0]", "16MF 1 V:x [393]"}) {
    const std::string line = date + text;
    for (std::size_t length = 0; length <= line.size(); ++length) {
      // Repeated before every cut: a cut that still counts as a send would end the refusal, and
      // the next cut would not meet one.
      lines.Add("16", "MR B:4759_EA6RCM V:F1EBV");
      lines.AddCut(line, length);
    }
  }
}

}  // namespace

// Adds one line more than line has bytes, the empty cut and the whole line included. The view must
// not point into a string held by lines, since growing the vector can move those strings.
void AddEveryCut(std::vector<FbbShapedLine>& lines, std::string_view line) {
  Sequence sequence{lines};
  for (std::size_t length = 0; length <= line.size(); ++length) sequence.AddCut(line, length);
}

// The order matters: the channel and follower turns run on from one function to the next, so a
// shape added early shifts those of later lines. The cuts of bases come last, which keeps all
// lines ahead of them the same whatever bases holds.
std::vector<FbbShapedLine> FbbShapedLines(std::span<const std::string> bases) {
  std::vector<FbbShapedLine> lines;
  Sequence sequence{lines};
  AddStoredMessages(sequence);
  AddSentMessages(sequence);
  AddReadsAndRefusals(sequence);
  AddYapp(sequence);
  AddDosCommands(sequence);
  AddEventLetters(sequence);
  AddOtherDates(sequence);
  AddYappAndDosPairs(sequence);
  AddLongLines(sequence);
  AddRefusalsAndSends(sequence);
  AddCutsOfEachShape(sequence, bases);
  return lines;
}

std::string EscapedLine(std::string_view line) {
  std::string shown;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // The cast comes first because a plain char may be signed, which would make bytes from 0x80 up
    // negative. The backslash is escaped too, as \x5C, so that a shown \x01 can only mean the byte
    // 1.
    if (byte < 32 || byte > 126 || c == '\\') {
      // Room for the backslash, the x, two hex digits and the closing NUL.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string CountShown(TallyCount TallyRecord::*counts, LineKind kind) {
  // Indexed by the value of the LineKind, so the names must stay in the order of its enumerators.
  constexpr const char* kinds[] = {"AfterReset", "Other",        "Message",     "CLine",
                                   "XLine",      "FileTransfer", "YappTransfer"};
  const auto at = static_cast<std::size_t>(kind);
  // Index 1 is "Other", which takes "an". A value past the table is shown as "unknown" instead of
  // being read from beyond its end.
  return CounterName(counts) + ", a" + (at == 1 ? "n " : " ") +
         (at < std::size(kinds) ? kinds[at] : "unknown") + " line";
}
