#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/classifier_cases.h"
#include "analysis/classifiers.h"
#include "analysis/fbb_line_shapes.h"
#include "analysis/fbb_log.h"
#include "support/fbb_reference.h"

namespace {

using T = TallyRecord;

// An FBB line: month, day, hour, minute, second, then the channel and the
// event letter with its text.
std::string L(std::string_view channelAndText) {
  return "0430054406" + std::string(channelAndText);
}

// Named by the colours the screen echoes them in.
constexpr LineKind White = LineKind::Message, Green = LineKind::Other, Yellow = LineKind::CLine,
                   Magenta = LineKind::XLine, Cyan = LineKind::FileTransfer,
                   LightBlue = LineKind::YappTransfer;

struct FbbCase {
  std::vector<std::string> Before;  // lines classified first on a fresh scan
  std::string Line;
  Counter Counts;  // the one counter the line adds 1 to; nullptr for none
  LineKind Kind;
};

// FBB's documented shapes (its fmtlog.htm and the formats of its source).
const FbbCase Cases[] = {
    // Stored messages, in by the kind after the number.
    {{}, L("13MW 64084B F:DF9WM T:ALL@EU [1161] S:Address Needed"), &T::In_Bulletins, White},
    {{}, L("01MW 64081P F:FC1GQL T:FE1JNY@F6DEG [281] S:F6CQP"), &T::In_Personals, White},
    {{}, L("05MS 1234T F:F6FBB T:QTC@F6FBB [12] S:QTC"), &T::In_Traffic, White},
    {{}, L("16M< 64086B F:DK3GI T:DXNEWS@EU [953] S:BY4AA in RTTY"), &T::In_Bulletins, White},
    {{}, L("07MX 12A F:F6FBB T:SYSOP@F6FBB [5] S:ack"), &T::In_Others, White},
    {{}, L("00MH 64100P F:F6FBB T:F1ABC@F6FBB [20] S:released"), &T::In_Personals, White},
    {{}, L("00MI 9B F:F6FBB T:ALL@FRA [20] S:imported"), &T::In_Bulletins, White},
    {{}, L("03MC 64101P F:F6FBB T:SYSOP@F6FBB [20] S:copy"), nullptr, White},
    {{}, L("03MS 64101P T:F6FBB"), nullptr, White},   // no " F:" after the kind
    {{}, L("03MS 64101 F:F6FBB"), nullptr, White},    // no kind between number and " F:"
    {{}, L("03MS X64101P F:F6FBB"), nullptr, White},  // no number
    {{}, L("03MSYS OK"), nullptr, White},
    {{}, L("03MSYS FAILED"), nullptr, White},
    // A cut 66-character text still shows the message's kind.
    {{},
     L("12MW 123456B F:F6FBB-15 T:ALLFRANCE@FRANCE [123456] S:A long subject t"),
     &T::In_Bulletins,
     White},
    // Messages sent.
    {{}, L("01M> 62893 V:F1EBV [2881]"), &T::FWD_Others, White},
    {{}, L("12MF 64086 V:F6CDD [953]"), &T::FWD_Others, White},
    {{}, L("12MF 64086 V:F6CDD [0]"), &T::FWD_Others, White},
    {{}, L("12MF 64086 F6CDD [953]"), nullptr, White},  // no " V:"
    // Refusals, reads and the other message lines.
    {{}, L("16MN B:19226_FF6KNL V:F1EBV"), &T::Reject_Count, White},
    {{}, L("16MR B:4759_EA6RCM V:F1EBV"), &T::Reject_Count, White},
    {{}, L("16MJ B:4759_EA6RCM V:F1EBV"), &T::Reject_Count, White},
    {{}, L("16ML B:4759_EA6RCM V:F1EBV"), nullptr, White},  // LATER
    {{}, L("16MH B:4759_EA6RCM V:F1EBV"), nullptr, White},
    {{}, L("05MR 64072"), &T::Out_Others, White},
    {{}, L("05MR"), nullptr, White},
    {{}, L("05MK 64072"), nullptr, White},
    {{}, L("05MA 64072"), nullptr, White},
    {{}, L("05MH 64072"), nullptr, White},
    {{}, L("05ML> F6FBB"), nullptr, White},
    {{}, L("05M 64072 FILE"), nullptr, White},
    // The refused message's own MF, which FBB writes after an MBL refusal:
    // the same partner, in any case, in the same session.
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EBV [393]"), nullptr, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:f1ebv [393]"), nullptr, White},
    {{L("16MN B:4759_EA6RCM V:f1Ebv")}, L("16M> 62896 V:F1EBV [393]"), nullptr, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EBV"), nullptr, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV"), L("16YD X")}, L("16MF 62896 V:F1EBV [393]"), nullptr, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV"), L("00SI *** BBS Initialize")},
     L("16MF 62896 V:F1EBV [393]"),
     nullptr,
     White},
    // Another partner's send, and a send after the refusal's session ended.
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F6ABC [393]"), &T::FWD_Others, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EBVX [393]"), &T::FWD_Others, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EB [393]"), &T::FWD_Others, White},
    {{L("16MN B:102_N0BBS V:F6DEF"), L("16XD"), L("16CA F6ABC-0")},
     L("16M> 109 V:F6ABC [22]"),
     &T::FWD_Others,
     White},
    {{L("16MN B:102_N0BBS V:F6ABC"), L("16XD"), L("16CA F6ABC-0")},
     L("16M> 109 V:F6ABC [22]"),
     &T::FWD_Others,
     White},
    {{L("16MN B:102_N0BBS V:F6ABC"), L("16XB")}, L("16MF 109 V:F6ABC [22]"), &T::FWD_Others, White},
    {{L("16MN B:102_N0BBS V:F6ABC"), L("16CB F6ABC")},
     L("16MF 109 V:F6ABC [22]"),
     &T::FWD_Others,
     White},
    // A refusal that names no partner voids nothing.
    {{L("16MN B:4759_EA6RCM")}, L("16MF 62896 V:F1EBV [393]"), &T::FWD_Others, White},
    {{L("16MN B:4759_EA6RCM F1EBV")}, L("16MF 62896 V:F1EBV [393]"), &T::FWD_Others, White},
    {{L("16MR B:4759_EA6RCM V:F1EBV")}, L("16M> 62896 V:F1EBV [393]"), nullptr, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EBV [0]"), &T::FWD_Others, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("15MF 62896 V:F1EBV [393]"), &T::FWD_Others, White},
    {{L("16MJ B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EBV [393]"), &T::FWD_Others, White},
    {{L("16ML B:4759_EA6RCM V:F1EBV")}, L("16MF 62896 V:F1EBV [393]"), &T::FWD_Others, White},
    {{L("16MR 64072")}, L("16MF 62896 V:F1EBV [393]"), &T::FWD_Others, White},
    // Only an M line ends the channel's refusal.
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16CB F1EBV"), nullptr, Yellow},
    // FBBDOS's YGET and YPUT: the YAPP line, then the D line of the same
    // transfer on the channel's next line, which counts nothing.
    {{L("04YD INTRO.TXT")}, L("04DYGET INTRO.TXT"), nullptr, LightBlue},
    {{L("04Yd intro.txt")}, L("04DYGET INTRO.TXT"), nullptr, LightBlue},
    {{L("04YU NEW.TXT")}, L("04DYPUT NEW.TXT"), nullptr, LightBlue},
    {{L("04Yu New.Txt")}, L("04DYPUT NEW.TXT"), nullptr, LightBlue},
    {{L("04YD")}, L("04DYGET"), nullptr, LightBlue},
    {{L("04YD INTRO.TXT"), L("05MR 12"), L("00SI x")}, L("04DYGET INTRO.TXT"), nullptr, LightBlue},
    // Alone (a modem port), or after another line of the channel, another
    // file, the other way, another channel: a transfer of its own.
    {{}, L("04DYGET INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT"), L("04MR 12")}, L("04DYGET INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT"), L("04YW")}, L("04DYGET INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT")}, L("04DYGET INTRO.TX"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT")}, L("04DYGET INTRO.TXTX"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT")}, L("04DYGET  INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    {{L("04YU INTRO.TXT")}, L("04DYGET INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT")}, L("04DYPUT INTRO.TXT"), &T::Yapp_uploads, LightBlue},
    {{L("05YD INTRO.TXT")}, L("04DYGET INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    {{L("04YD INTRO.TXT")}, L("04DGET INTRO.TXT"), &T::File_downloads, Cyan},
    {{L("04YD INTRO.TXT"), L("04DYGET INTRO.TXT")},
     L("04DYGET INTRO.TXT"),
     &T::Yapp_downloads,
     LightBlue},
    {{L("04YD INTRO.TXT"), L("04XD")}, L("04DYGET INTRO.TXT"), &T::Yapp_downloads, LightBlue},
    // FBB cuts the text of a line to 66 characters: the D line's name, three
    // characters later in its line, may lose its end where the Y line's did
    // not (a D line of 79 characters).
    {{L("04YD " + std::string(62, 'N'))}, L("04DYGET " + std::string(61, 'N')), nullptr, LightBlue},
    {{L("04YD " + std::string(62, 'N'))},
     L("04DYGET " + std::string(60, 'N')),
     &T::Yapp_downloads,
     LightBlue},
    {{L("04YD " + std::string(62, 'N'))},
     L("04DYGET " + std::string(61, 'M')),
     &T::Yapp_downloads,
     LightBlue},
    // YAPP, as typed.
    {{}, L("04YD FBB.ZIP"), &T::Yapp_downloads, LightBlue},
    {{}, L("04Yd fbb.zip"), &T::Yapp_downloads, LightBlue},
    {{}, L("04YU NEW.TXT"), &T::Yapp_uploads, LightBlue},
    {{}, L("04Yu new.txt"), &T::Yapp_uploads, LightBlue},
    {{}, L("04YW"), nullptr, Green},
    {{}, L("04YN"), nullptr, Green},
    // FBBDOS commands, by their word.
    {{}, L("04DGET README.TXT"), &T::File_downloads, Cyan},
    {{}, L("04DXGET README.TXT"), &T::File_downloads, Cyan},
    {{}, L("04DX1GET README.TXT"), &T::File_downloads, Cyan},
    {{}, L("04DZGET README.TXT"), &T::File_downloads, Cyan},
    {{}, L("04DBGET README.TXT"), &T::File_downloads, Cyan},
    {{}, L("04DPUT NEW.TXT"), &T::File_uploads, Cyan},
    {{}, L("04DXPUT NEW.TXT"), &T::File_uploads, Cyan},
    {{}, L("04DZPUT NEW.TXT"), &T::File_uploads, Cyan},
    {{}, L("04DBPUT NEW.TXT"), &T::File_uploads, Cyan},
    {{}, L("04DYGET README.TXT"), &T::Yapp_downloads, LightBlue},
    {{}, L("04DYPUT NEW.TXT"), &T::Yapp_uploads, LightBlue},
    {{}, L("04DGET"), &T::File_downloads, Cyan},  // the word runs to the line's end
    {{}, L("04DGETX README.TXT"), nullptr, Green},
    {{}, L("04Dget README.TXT"), nullptr, Green},
    {{}, L("04D GET README.TXT"), nullptr, Green},
    {{}, L("04DDIR"), nullptr, Green},
    {{}, L("04DPRIV"), nullptr, Green},
    {{}, L("04DCD \\DOC"), nullptr, Green},
    // Connections, disconnections, the system.
    {{}, L("05CB FC1NOU-0 VIA F6FNL-5"), nullptr, Yellow},
    {{}, L("16CC FC1HAQ-1 VIA F6FBB-8,019101"), nullptr, Yellow},
    {{}, L("00C@ CONSOL"), nullptr, Yellow},
    {{}, L("05XD"), nullptr, Magenta},
    {{}, L("05XB"), nullptr, Magenta},
    {{}, L("00SI *** BBS Initialize"), nullptr, Green},
    {{}, L("00SA *** BBS Online (7.0.11)"), nullptr, Green},
    {{}, L("00SQ *** BBS Quit"), nullptr, Green},
    {{}, L("00S C 64072 F6FBB"), nullptr, Green},
    // Short and strange lines.
    {{}, L("05M"), nullptr, White},
    {{}, L("05"), nullptr, Green},
    {{}, "", nullptr, Green},
    // Lines that are no FBB lines: not twelve digits, a month outside 01 to
    // 12, an event that is no capital. Echoed, and nothing more.
    {{}, L("xxMW 64084B F:DF9WM T:ALL@EU [1161] S:x"), nullptr, Green},
    {{L("xxMN B:4759_EA6RCM V:F1EBV")}, L("xxMF 62896 V:F1EBV [393]"), nullptr, Green},
    {{},
     "1330054406"
     "05MW 64084B F:DF9WM T:ALL@EU [1161] S:x",
     nullptr,
     Green},
    {{},
     "0030054406"
     "05MR 64072",
     nullptr,
     Green},
    {{},
     "04x0054406"
     "05MR 64072",
     nullptr,
     Green},
    {{},
     "0430054406"
     "5XD",
     nullptr,
     Green},
    {{}, L("05mR 64072"), nullptr, Green},
    {{}, L("05@R 64072"), nullptr, Green},
    {{}, "01junk", nullptr, Green},
    // A line that is no FBB line leaves the channels as they were.
    {{L("16MN B:4759_EA6RCM V:F1EBV"),
      "1330054406"
      "16XD"},
     L("16MF 62896 V:F1EBV [393]"),
     nullptr,
     White},
    {{L("04YD INTRO.TXT"), L("04mR 1")}, L("04DYGET INTRO.TXT"), nullptr, LightBlue},
    // Numbers of seven digits, and texts that the line's end cuts short.
    {{}, L("05MR 1234567"), &T::Out_Others, White},
    {{}, L("05MW 1234567B F:F6FBB"), &T::In_Bulletins, White},
    {{L("16MN B:4759_EA6RCM V:F1EBV")}, L("16MF 1234567 V:F1EBV [393]"), nullptr, White},
    {{}, L("05MW 123B F"), nullptr, White},
    {{}, L("05MF 123 V"), nullptr, White},
    {{}, L("05MR 1"), &T::Out_Others, White},
};

std::string Shown(const FbbCase& c) {
  std::string shown = "line \"" + c.Line + "\"";
  for (const std::string& before : c.Before) shown += " after \"" + before + "\"";
  return shown;
}

TEST(ClassifyFbb, TheLinesOfFbbsDocumentedShapes) {
  for (const FbbCase& c : Cases) {
    SCOPED_TRACE(Shown(c));
    ForgetFbbChannels();
    for (const std::string& before : c.Before) ClassifyFbbLine(FixedText<255>(before), Tally);
    ResetTally();
    FixedText<255> line(c.Line);
    EXPECT_FALSE(ClassifyFbbLine(line, Tally)) << "FBB lines raise no notice";
    for (const TallyCounter& counter : TallyCounters)
      EXPECT_EQ(Tally.*counter.Member, counter.Member == c.Counts ? 1u : 0u)
          << "counter " << counter.Name;
    EXPECT_EQ(Tally.Kind, c.Kind);
  }
}

TEST(ClassifyFbb, TheRulesWrittenOutAgreeWithTheTable) {
  for (const FbbCase& c : Cases) {
    SCOPED_TRACE(Shown(c));
    FbbReferenceChannels channels;
    for (const std::string& before : c.Before) CountFbbLineByRules(before, channels);
    const FbbReferenceCount rules = CountFbbLineByRules(c.Line, channels);
    EXPECT_EQ(CounterName(rules.Counts), CounterName(c.Counts));
    EXPECT_EQ(rules.Kind, c.Kind);
  }
}

// The counter that a line added 1 to, from a fresh tally (nullptr for none);
// Several when more than one changed, or one by more than 1.
struct LineCount {
  Counter Counts;
  bool Several;
};
LineCount CountOf(const TallyRecord& tally) {
  LineCount count{nullptr, false};
  for (const TallyCounter& counter : TallyCounters) {
    const TallyCount value = tally.*counter.Member;
    if (value == 0) continue;
    count.Several = count.Several || count.Counts != nullptr || value != 1;
    count.Counts = counter.Member;
  }
  return count;
}

// Every shape and its near misses, one line after the other as a log gives
// them, each from a fresh tally but with the channels' refusals carried on.
// Each line lies as the scan hands it over: at most 255 bytes, followed by
// its line end (a CR or an LF) unless it fills those 255, or by a NUL, as a
// caller from elsewhere may hand it over, then by bytes a reader past its end
// could mistake for its fields.
TEST(ClassifyFbb, EveryShapeAndItsNearMissesCountAsTheRulesSay) {
  std::vector<std::string> bases;
  for (const FbbCase& c : Cases) {
    bases.insert(bases.end(), c.Before.begin(), c.Before.end());
    bases.push_back(c.Line);
  }
  const std::vector<FbbShapedLine> lines = FbbShapedLines(bases);
  ForgetFbbChannels();
  FbbReferenceChannels channels;
  std::vector<std::string> faults;
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FbbShapedLine& shaped = lines[i];
    const std::size_t length = std::min<std::size_t>(shaped.Line.size(), 255);
    bytes = shaped.Line;
    if (shaped.Line.size() < 255) bytes += '\0';
    bytes += shaped.After;
    for (int fill = 0; fill < 8; ++fill) bytes += " F: V: B:";
    const std::string_view line(bytes.data(), length);

    const int channel = FbbReferenceChannelOf(line);
    const bool refused =
        channel >= 0 && channels.Channels[static_cast<std::size_t>(channel)].Refused;
    const FbbReferenceCount rules = CountFbbLineByRules(line, channels);
    // Each byte after the line in turn, from the same channels: their flags,
    // and the texts of the line's own channel, the only ones it may change.
    const auto states = FbbChannels.State;
    const std::size_t place = channel >= 0 ? static_cast<std::size_t>(channel) + 1 : 0;
    const FbbChannelTexts texts = FbbChannels.Texts[place];
    for (char control : {'\r', '\n', '\0'}) {
      FbbChannels.State = states;
      FbbChannels.Texts[place] = texts;
      if (shaped.Line.size() < 255) bytes[length] = control;
      TallyRecord tally{};
      const bool notice = ClassifyFbbText(line, tally);
      const LineCount got = CountOf(tally);
      if (notice || got.Several || got.Counts != rules.Counts || tally.Kind != rules.Kind)
        faults.push_back("line " + std::to_string(i) + " \"" + EscapedLine(line) + "\"" +
                         (refused ? " (its channel refused)" : "") + " before " +
                         EscapedLine(std::string_view(&bytes[length], 1)) + ": the rules count " +
                         CountShown(rules.Counts, rules.Kind) + "; the classifier " +
                         (got.Several ? "several counters" : CountShown(got.Counts, tally.Kind)) +
                         (notice ? ", and a notice" : ""));
    }
  }
  std::string shown;
  for (std::size_t i = 0; i < faults.size() && i < 20; ++i) shown += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << lines.size()
                              << " lines differ, the first of them:\n"
                              << shown;
}

// A text that holds a line end is no line of a file, and goes by the facts
// read position by position: every shape, with a CR as its last character,
// counts there as the rules say.
TEST(ClassifyFbb, EveryShapeReadPositionByPositionCountsAsTheRulesSay) {
  const std::vector<FbbShapedLine> lines = FbbShapedLines();
  ForgetFbbChannels();
  FbbReferenceChannels channels;
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = lines[i].Line.substr(0, 254) + "\r";
    const FbbReferenceCount rules = CountFbbLineByRules(text, channels);
    TallyRecord tally{};
    const bool notice = ClassifyFbbText(text, tally);
    const LineCount got = CountOf(tally);
    if (notice || got.Several || got.Counts != rules.Counts || tally.Kind != rules.Kind)
      faults.push_back("line " + std::to_string(i) + " \"" + EscapedLine(text) +
                       "\": the rules count " + CountShown(rules.Counts, rules.Kind) +
                       "; the classifier " +
                       (got.Several ? "several counters" : CountShown(got.Counts, tally.Kind)));
  }
  std::string shown;
  for (std::size_t i = 0; i < faults.size() && i < 20; ++i) shown += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << lines.size()
                              << " lines differ, the first of them:\n"
                              << shown;
}

TEST(ClassifyFbb, TheYearOfALogsName) {
  const std::pair<const char*, const char*> cases[] = {
      {"fbblog26.51", "2026"},
      {"FBBLOG26.01", "2026"},
      {"FbbLog79.12", "2079"},
      {"fbblog80.12", "1980"},
      {"fbblog99.53", "1999"},
      {"fbblog00.01", "2000"},
      {"/var/log/fbblog26.51", "2026"},
      {"C:\\FBB\\LOG\\FBBLOG26.51", "2026"},
      {"FBBLOG.01", ""},
      {"fbblog26.5", ""},
      {"fbblog26.511", ""},
      {"fbblog2a.51", ""},
      {"fbblog26-51", ""},
      {"fbblog26.51/x", ""},
      {"xfbblog26.51", ""},
      {"", ""},
      // Rotated and packed: a rotation number, a compression suffix, or both
      // in that order.
      {"fbblog26.51.gz", "2026"},
      {"fbblog26.51.bz2", "2026"},
      {"fbblog26.51.xz", "2026"},
      {"fbblog26.51.zst", "2026"},
      {"fbblog26.51.Z", "2026"},
      {"fbblog26.51.lzma", "2026"},
      {"FBBLOG26.51.GZ", "2026"},
      {"fbblog26.51.1", "2026"},
      {"fbblog26.51.12", "2026"},
      {"fbblog26.51.1.gz", "2026"},
      {"/var/log/fbb/fbblog95.52.3.xz", "1995"},
      {"fbblog26.51.gz.1", ""},
      {"fbblog26.51.1.1", ""},
      {"fbblog26.51.", ""},
      {"fbblog26.51.gz.gz", ""},
      {"fbblog26.51.zip", ""},
      {"fbblog26.51.1x", ""},
      {"fbblog26.5.1", ""},
      {"fbblog26.gz", ""},
      {".gz", ""},
      {"fbblog26.51.1/x.gz", ""},
  };
  for (const auto& [name, year] : cases) EXPECT_EQ(FbbYearOfName(name).View(), year) << name;
}

}  // namespace
