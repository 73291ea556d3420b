#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys/KeyDecoder.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;
using Keys = std::vector<KeyCode>;
constexpr std::uint8_t kAlt = shift::kAlt, kCtrl = shift::kCtrl;

// The decoder's time `since` the start of a test.
MonotonicTime At(microseconds since) {
  return MonotonicTime(since);
}

// Bytes arriving at a time; empty bytes are only the passing of time.
struct Chunk {
  std::string bytes;
  microseconds at{};
};

// Bytes fed as one chunk at time 0, or as several at their times.
struct Case {
  std::vector<Chunk> feeds;
  Keys keys;
  std::uint8_t flags = 0;
};

Keys Drain(KeyDecoder& d) {
  Keys keys;
  KeyCode k;
  while (d.Next(k)) keys.push_back(k);
  return keys;
}

// Feeds every chunk, lets a second pass so that nothing is left pending, and collects the keys.
Keys Decode(KeyDecoder& d, const std::vector<Chunk>& feeds) {
  microseconds last{};
  for (const Chunk& c : feeds) {
    d.Feed(c.bytes, At(c.at));
    last = c.at;
  }
  d.Tick(At(last + 1s));
  return Drain(d);
}

void Check(const std::vector<Case>& cases, std::uint8_t erase = 127) {
  for (const Case& c : cases) {
    std::string shown;
    for (const Chunk& f : c.feeds)
      shown += testing::PrintToString(f.bytes) + "@" + std::to_string(f.at.count()) + " ";
    SCOPED_TRACE(shown);
    KeyDecoder d(erase);
    EXPECT_EQ(Decode(d, c.feeds), c.keys);
    EXPECT_EQ(d.ShiftFlags(), c.flags);
  }
}

TEST(KeyDecoder, OrdinaryBytesAreTheirCodes) {
  Check({
      {{{"aZ~ 1"}}, {'a', 'Z', '~', ' ', '1'}},
      {{{"\r"}}, {key::kEnter}},
      {{{"\n"}}, {10}},
      {{{"\t"}}, {key::kTab}},
      {{{"\x01\x1a"}}, {1, 26}},
      {{{"\x7f"}}, {key::kBackspace}},
      {{{"\b"}}, {key::kBackspace}},
      {{{std::string("a\0b", 3)}}, {'a', 'b'}},
  });
}

TEST(KeyDecoder, TheTerminalsEraseCharacterIsBackspace) {
  Check({{{{"\x1f\b\x7f"
            "a"}},
          {8, 8, 8, 'a'}}},
        0x1f);
  Check({{{{std::string("\0a", 2)}}, {'a'}}}, 0);  // a disabled erase character
}

TEST(KeyDecoder, Utf8BecomesCp437CodesOrIsDropped) {
  Check({
      {{{"\xc3\xa9"}}, {130}},                       // é
      {{{"\xc3\xbc\xc3\x87"}}, {129, 128}},          // ü Ç
      {{{"\xe2\x96\x91\xe2\x95\x94"}}, {176, 201}},  // ░ ╔
      {{{"\xce\xb2"}}, {225}},                       // Greek beta, the PC's 225
      {{{"\xc3\x91"}}, {165}},  // N with tilde, as stock xterm sends Alt+Q: a character, not Alt
      {{{"\xc2\xa0"}}, {255}},  // the no-break space, the PC's 255
      {{{"a\xf0\x9f\x98\x80z"}}, {'a', 'z'}},  // an emoji has no code
      {{{"\xe2\x82\xac"}}, {}},                // nor has the euro sign
      {{{"\xe2\x99\xaa\xe2\x98\xba"}}, {}},    // glyphs of control codes never act as them
      {{{"\xc3"}, {"\xa9", 5ms}}, {130}},      // split across feeds
      {{{"\xf0\x9f"}, {"\x98\x80q", 5ms}}, {'q'}},
  });
}

TEST(KeyDecoder, MalformedUtf8IsDroppedWithoutLeaking) {
  Check({
      {{{"\xa9x"}}, {'x'}},  // a stray continuation byte
      {{{"\xc3x"}}, {'x'}},  // a character cut short
      {{{"\xe2\x96\r"}}, {key::kEnter}},
      {{{"\xc3\x1b[A"}}, {key::kUp}},
      {{{"\xc0\xaf\xe0\x80\xaf"}}, {}},  // overlong forms
      {{{"\xed\xa0\x80"}}, {}},          // a surrogate
      {{{"\xf4\x90\x80\x80"}}, {}},      // beyond Unicode
      {{{"\xf8\xfe\xff"
         "b"}},
       {'b'}},  // bytes that never start a character
  });
}

TEST(KeyDecoder, ExtendedKeysAreTheirNegatedScanCodes) {
  Check({
      {{{"\x1b[A\x1b[B\x1b[D\x1b[C"}}, {-72, -80, -75, -77}},
      {{{"\x1bOA\x1bOB\x1bOD\x1bOC"}}, {-72, -80, -75, -77}},
      {{{"\x1b[H\x1bOH\x1b[1~\x1b[7~"}}, {-71, -71, -71, -71}},
      {{{"\x1b[F\x1bOF\x1b[4~\x1b[8~"}}, {-79, -79, -79, -79}},
      {{{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, {-82, -83, -73, -81}},
      {{{"\x1bOP\x1bOQ\x1bOR\x1bOS"}}, {-59, -60, -61, -62}},
      {{{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}}, {-59, -60, -61, -62, -63}},
      {{{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}}, {-59, -60, -61, -62, -63}},
      {{{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}}, {-64, -65, -66, -67, -68}},
      {{{"\x1b[23~\x1b[24~"}}, {-133, -134}},
      {{{"\x1b[Z"}}, {key::kShiftTab}},
      // the keypad in its application mode
      {{{"\x1bOM\x1bOp\x1bOy\x1bOj\x1bOo\x1bOX"}}, {13, '0', '9', '*', '/', '='}},
      // st's Insert and Delete while its keypad does not transmit
      {{{"\x1b[4h\x1b[P\x1b[4hx"}}, {-82, -83, -82, 'x'}},
  });
}

TEST(KeyDecoder, ModifiedKeysGiveThePcCodesWhereThePcHasThem) {
  Check({
      // Shift, Ctrl and Alt with the function keys
      {{{"\x1b[11;2~\x1b[1;2P\x1b[21;2~\x1b[23;2~\x1b[24;2~"}}, {-84, -84, -93, -135, -136}},
      {{{"\x1b[1;5Q\x1b[1;5S\x1b[15;5~\x1b[21;5~\x1b[23;5~\x1b[24;5~"}},
       {-95, -97, -98, -103, -137, -138}},
      {{{"\x1b[1;3P\x1b[17;3~\x1b[21;3~\x1b[23;3~\x1b[24;3~"}}, {-104, -109, -113, -139, -140}},
      // Ctrl with the cursor keys
      {{{"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~"}},
       {-115, -116, -117, -118, -119, -132}},
      {{{"\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~"}}, {-141, -145, -146, -147}},
      // Alt with the cursor keys
      {{{"\x1b[1;3H\x1b[1;3A\x1b[5;3~\x1b[1;3D\x1b[1;3C"}}, {-151, -152, -153, -155, -157}},
      {{{"\x1b[1;3F\x1b[1;3B\x1b[6;3~\x1b[2;3~\x1b[3;3~"}}, {-159, -160, -161, -162, -163}},
      // Shift with the cursor keys: the key itself
      {{{"\x1b[1;2A\x1b[1;2H\x1b[4;2~\x1b[5;2~\x1b[2;2~\x1b[3;2~"}},
       {-72, -71, -79, -73, -82, -83}},
      // several modifiers: Alt before Ctrl before Shift, as on the PC
      {{{"\x1b[1;7A\x1b[1;6D\x1b[15;8~\x1b[1;4B"}}, {-152, -115, -108, -160}},
  });
}

TEST(KeyDecoder, RxvtModifiedKeysEndWithTheirModifierMark) {
  // $ is Shift, ^ Ctrl and @ Ctrl with Shift, in place of the ~; the next byte is a key again.
  Check({
      {{{"\x1b[3$XY"}}, {-83, 'X', 'Y'}},
      {{{"\x1b[2$XY"}}, {-82, 'X', 'Y'}},
      {{{"\x1b[7$XY"}}, {-71, 'X', 'Y'}},
      {{{"\x1b[8$XY"}}, {-79, 'X', 'Y'}},
      {{{"\x1b[3^x\x1b[2^x\x1b[7^x\x1b[8^x"}}, {-147, 'x', -146, 'x', -119, 'x', -117, 'x'}},
      {{{"\x1b[3@x\x1b[2@x\x1b[7@x\x1b[8@x"}}, {-147, 'x', -146, 'x', -119, 'x', -117, 'x'}},
      {{{"\x1b[5^\x1b[6^\x1b[11^\x1b[21$\x1b[23$\x1b[24@"}}, {-132, -118, -94, -93, -135, -138}},
      {{{"\x1b[3", 0ms}, {"$", 5ms}, {"q", 10ms}}, {-83, 'q'}},
      {{{"\x1b[99$x\x1b[3;5^x\x1b[$x"}}, {'x', 'x', 'x'}},  // not a key: swallowed, still ended
  });
}

TEST(KeyDecoder, EscWithALetterOrDigitIsAltWithThatKey) {
  // The letter keys' scan codes run along the keyboard's rows.
  const std::pair<std::string, KeyCode> rows[] = {
      {"qwertyuiop", -16}, {"asdfghjkl", -30}, {"zxcvbnm", -44}, {"1234567890", -120}};
  for (const auto& [row, first] : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto code = static_cast<KeyCode>(first - static_cast<int>(i));
      for (char ch : {row[i], static_cast<char>(std::toupper(row[i]))}) {
        SCOPED_TRACE(std::string(1, ch));
        KeyDecoder d;
        EXPECT_EQ(Decode(d, {{std::string("\x1b") + ch}}), Keys{code});
      }
    }
  }
}

TEST(KeyDecoder, EscWithOtherKeys) {
  Check({
      {{{"\x1b-\x1b\r\x1b\x7f\x1b "}}, {'-', 13, 8, ' '}},  // Alt with a key of no Alt code
      {{{"\x1b\xc3\xa9"}}, {130}},
      {{{"\x1b\x1b"}}, {27, 27}},  // the first ESC is Esc, the second waits and times out
      {{{"\x1b\x1bq"}}, {27, -16}},
      {{{"\x1b\x1b[A"}}, {27, -72}},
      // a sequence's opening that nothing follows is Alt with that key
      {{{"\x1bO"}}, {-24}},
      {{{"\x1bP"}}, {-25}},
      {{{"\x1b["}}, {'['}},
      {{{"\x1b]"}}, {']'}},
  });
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  Check({
      {{{"\x1b", 0ms}, {"q", 24ms}}, {-16}},
      {{{"\x1b", 0ms}, {"q", 26ms}}, {27, 'q'}},
      {{{"\x1b", 0ms}, {"q", 25ms}}, {27, 'q'}},
      {{{"\x1b", 0ms}, {"", 24ms}, {"q", 24ms}}, {-16}},  // an early tick settles nothing
      {{{"\x1b", 0ms}, {"", 26ms}, {"q", 26ms}}, {27, 'q'}},
      {{{"\x1b", 0ms}, {"[A", 20ms}}, {-72}},
      {{{"\x1b[", 0ms}, {"A", 30ms}}, {'[', 'A'}},
      {{{"\x1bO", 0ms}, {"P", 30ms}}, {-24, 'P'}},
      {{{"a\x1b", 0ms}, {"b", 10ms}, {"\x1b", 50ms}}, {'a', -48, 27}},
  });
}

TEST(KeyDecoder, SplitAnswerToStartUpQueriesGivesNoKeys) {
  // The queries go out at 0. The answers come back in two pieces, the second a while after the
  // first (a stalled link), split at any byte; then a key is typed.
  const struct {
    const char* what;
    std::string answers;
    bool kitty;
    std::optional<int> style;
  } terminals[] = {
      {"all three", "\x1b[?1u\x1bP1$r4 q\x1b\\\x1b[?62;22c", true, 4},
      {"the attributes alone", "\x1b[?62;22c", false, std::nullopt},
  };
  for (const auto& t : terminals) {
    for (std::size_t split = 1; split < t.answers.size(); ++split) {
      for (microseconds gap : {30ms, 450ms, 500ms, 1000ms, 1500ms}) {
        SCOPED_TRACE(std::string(t.what) + ": " +
                     testing::PrintToString(t.answers.substr(0, split)) + " then after " +
                     std::to_string(gap / 1ms) + " ms " +
                     testing::PrintToString(t.answers.substr(split)));
        KeyDecoder d;
        d.AwaitAnswer(At(0ms));
        const microseconds first = 40ms, second = first + gap;
        EXPECT_EQ(Decode(d, {{t.answers.substr(0, split), first},
                             {"", second - 1us},
                             {t.answers.substr(split), second},
                             {"q", second + 1ms}}),
                  Keys{'q'});
        EXPECT_EQ(d.KittyAnswered(), t.kitty);
        EXPECT_EQ(d.CursorStyle(), t.style);
      }
    }
  }
}

TEST(KeyDecoder, EscWaitsForWhatFollowsTillTheAnswer) {
  // Queries sent at 0. `answerAt` none: the terminal answers neither; `escAt` is when Esc is
  // typed.
  constexpr microseconds kWindow = KeyDecoder::kAnswerWindow;
  const struct {
    const char* what;
    std::optional<microseconds> answerAt;
    microseconds escAt, settles;
  } cases[] = {
      {"before the answer", std::nullopt, 100ms, kWindow},
      {"after the answer", 50ms, 100ms, 125ms},
      {"late in the window", std::nullopt, kWindow - 1us, kWindow},
      {"after the window, no answer", std::nullopt, kWindow, kWindow + 25ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d;
    d.AwaitAnswer(At(0ms));
    if (c.answerAt) d.Feed("\x1b[?62;22c", At(*c.answerAt));
    d.Feed("\x1b", At(c.escAt));
    EXPECT_EQ(d.Deadline(), At(c.settles));
    d.Tick(At(c.settles - 1us));
    EXPECT_EQ(Drain(d), Keys{});
    d.Tick(At(c.settles));
    EXPECT_EQ(Drain(d), Keys{key::kEsc});
  }
  static_assert(kWindow >= 1s && kWindow <= 5s);
}

TEST(KeyDecoder, CursorStyleIsTakenOnlyFromAStartUpAnswer) {
  // Queries sent at 0; each case's bytes come after.
  constexpr microseconds kWindow = KeyDecoder::kAnswerWindow;
  const Keys typed = {-25, '1', '$', 'r', '2', ' ', 'q', '\\'};  // Alt+P and the rest as keys
  const struct {
    const char* what;
    std::vector<Chunk> feeds;
    Keys keys;
    std::optional<int> style;
  } cases[] = {
      {"a steady block", {{"\x1bP1$r2 q\x1b\\x", 10ms}}, {'x'}, 2},
      {"a blinking underline", {{"\x1bP1$r3 q\x1b\\", 10ms}}, {}, 3},
      {"the terminal's default", {{"\x1bP1$r0 q\x1b\\", 10ms}}, {}, 0},
      {"split", {{"\x1bP1$", 10ms}, {"r6 q\x1b", 900ms}, {"\\", 1900ms}}, {}, 6},
      {"a request refused", {{"\x1bP0$r\x1b\\x", 10ms}}, {'x'}, std::nullopt},
      {"no such style", {{"\x1bP1$r7 q\x1b\\", 10ms}}, {}, std::nullopt},
      {"another setting", {{"\x1bP1$r0m\x1b\\", 10ms}}, {}, std::nullopt},
      {"after the window", {{"\x1bP1$r2 q\x1b\\", kWindow}}, typed, std::nullopt},
      {"after the attributes",
       {{"\x1b[?62c", 10ms}, {"\x1bP1$r2 q\x1b\\", 20ms}},
       typed,
       std::nullopt},
      {"cut off at the window's end", {{"\x1bP1$r2", 10ms}, {"x", kWindow}}, {'x'}, std::nullopt},
      {"broken off by a key's sequence",
       {{"\x1bP1$r2\x1b[Ax", 10ms}},
       {key::kUp, 'x'},
       std::nullopt},
      {"broken off by a control byte", {{"\x1bP1$r2\rx", 10ms}}, {key::kEnter, 'x'}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d;
    d.AwaitAnswer(At(0ms));
    EXPECT_EQ(Decode(d, c.feeds), c.keys);
    EXPECT_EQ(d.CursorStyle(), c.style);
  }
}

TEST(KeyDecoder, DeadlineIsSetOnlyWhileAnEscMayStillBeAlt) {
  const struct {
    std::string bytes;
    std::optional<MonotonicTime> deadline;
  } cases[] = {
      {"", std::nullopt},          {"a", std::nullopt},
      {"\x1b", At(1025ms)},        {"\x1b[", At(1025ms)},
      {"\x1bO", At(1025ms)},       {"\x1b]", std::nullopt},  // Alt with ], at once
      {"\x1b[1", std::nullopt},  // a sequence under way waits for its end
      {"\x1b[?62;", std::nullopt}, {"\xc3", std::nullopt},
      {"\x1bq", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder d;
    d.Feed(c.bytes, At(1000ms));
    EXPECT_EQ(d.Deadline(), c.deadline);
    d.Tick(At(1024ms));
    EXPECT_EQ(d.Deadline(), c.deadline);
    d.Tick(At(1025ms));
    EXPECT_EQ(d.Deadline(), std::nullopt);
  }
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  Check({
      {{{"\x1b[?1;2cx"}}, {'x'}},   // a device attributes answer
      {{{"\x1b[12;40Rx"}}, {'x'}},  // a cursor position report
      {{{"\x1b[1;2Rx"}}, {'x'}},    // ... even where it looks like F3
      // unknown finals and intermediates ($ after more than a lone number, see rxvt's keys)
      {{{"\x1b[200~\x1b[99~\x1b[2 q\x1b[?1;2$y\x1b[4;2$yx"}}, {'x'}},
      {{{"\x1b[5A\x1b[1;5E\x1b[Ex"}}, {'x'}},            // a count, the keypad's centre
      {{{"\x1b[?4h\x1b[2h\x1b[4;2h\x1b[>4hx"}}, {'x'}},  // modes other than st's Insert
      {{{"\x1bOzx\x1b[[Zx"}}, {'x', 'x'}},
      {{{"\x1b[" + std::string(200, '1') + "Ax"}}, {'x'}},  // long, but within the bound
      {{{"\x1b[12\rx"}}, {key::kEnter, 'x'}},  // a control byte breaks off the sequence
      {{{"\x1b[12\x1b[Bx"}}, {key::kDown, 'x'}},
  });
}

TEST(KeyDecoder, EscWithAStringOpenerIsAltWithThatKey) {
  // The programs ask the terminal for nothing that comes back as a string (DCS, OSC, APC): ESC
  // with P, ] or _ is Alt with that key, and what follows is typed keys, never swallowed.
  Check({
      {{{"\x1bPxy"}}, {-25, 'x', 'y'}},
      {{{"\x1b]xy"}}, {']', 'x', 'y'}},
      {{{"\x1b_xy"}}, {'_', 'x', 'y'}},
      {{{"\x1b", 0ms}, {"P", 10ms}, {"x", 20ms}, {"y", 900ms}}, {-25, 'x', 'y'}},
      {{{"\x1b]0;t\x07x"}}, {']', '0', ';', 't', 7, 'x'}},
      {{{"\x1bP1\x1b\\q"}}, {-25, '1', '\\', 'q'}},  // nor does ESC \ end anything
      {{{"\x1b_G\x1b[Ax"}}, {'_', 'G', key::kUp, 'x'}},
  });
}

TEST(KeyDecoder, NoSequenceHoldsMoreThanTheBound) {
  // Each opening, then far more bytes that would carry it on than a sequence may hold: the
  // decoder gives it up and is back to plain keys, without waiting for time to pass.
  const struct {
    std::string opening;
    char more;
  } cases[] = {
      {"\x1b[", '1'}, {"\x1b[?", ';'},  {"\x1b[1", ' '},  {"\x1b[1;", ':'},
      {"\x1b[", '$'}, {"\x1b[[", '1'},  {"\x1bO", '1'},   {"\x1bP", '1'},
      {"\x1b]", '1'}, {"\xf0", '\x80'}, {"\xc3", '\xa9'}, {"\x1b[\xc3", '\xa9'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.opening + c.more));
    KeyDecoder d;
    d.Feed(c.opening + std::string(4 * KeyDecoder::kMaxSequence, c.more) + "q", At(0ms));
    const Keys keys = Drain(d);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), 'q');
    EXPECT_EQ(d.Deadline(), std::nullopt);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossFeedsAreStillDecoded) {
  Check({
      {{{"\x1b[", 0ms}, {"1;5", 1ms}, {"A", 2ms}}, {-141}},
      {{{"\x1b[2", 0ms}, {"4~", 300ms}}, {-134}},
      {{{"\x1bO", 0ms}, {"S", 10ms}}, {-62}},
      {{{"\x1b[?6", 0ms}, {"2;1c\x1b[?1", 90ms}, {"u\x1b", 95ms}, {"[Ak", 99ms}}, {key::kUp, 'k'}},
      {{{"\x1b[?1", 0ms}, {"5u\x1b[57443;3", 5ms}, {"u", 6ms}}, {}, kAlt},
  });
}

TEST(KeyDecoder, KittyModifierEventsSetTheShiftFlags) {
  // Press and release are given with and without the key's own modifier bit.
  Check({
      {{{"\x1b[57443u"}}, {}, kAlt},
      {{{"\x1b[57443;3u"}}, {}, kAlt},
      {{{"\x1b[57449;1:1u"}}, {}, kAlt},  // right Alt
      {{{"\x1b[57443;3u\x1b[57443;3:3u"}}, {}, 0},
      {{{"\x1b[57443u\x1b[57443;1:3u"}}, {}, 0},
      {{{"\x1b[57443;3u\x1b[57443;3:2u"}}, {}, kAlt},  // a repeat
      {{{"\x1b[57442u"}}, {}, kCtrl},
      {{{"\x1b[57448;5u\x1b[57448;5:3u"}}, {}, 0},
      {{{"\x1b[57442u\x1b[57443;7u"}}, {}, kAlt | kCtrl},
      {{{"\x1b[57442u\x1b[57443;7u\x1b[57443;7:3u"}}, {}, kCtrl},
      {{{"\x1b[57442u\x1b[57443;7u\x1b[57443;7:3u\x1b[57442;5:3u"}}, {}, 0},
      {{{"\x1b[57443u\x1b[57449;3u\x1b[57443;3:3u"}}, {}, kAlt},  // the other Alt is still down
      {{{"\x1b[57443u", 0ms}, {"\x1b[57443;3:3u", 80ms}}, {}, 0},
      // other keys' modifier bits tell the state too
      {{{"\x1b[113;3u"}}, {-16}, kAlt},
      {{{"\x1b[57443u\x1b[113;3u\x1b[113;3:3u\x1b[57443;3:3u"}}, {-16}, 0},
      {{{"\x1b[57443u\x1b[97u"}}, {'a'}, 0},
      {{{"\x1b[?15u\x1b[1;5A"}}, {-141}, kCtrl},
      {{{"\x1b[?15u\x1b[1;5A\x1b[1;1:3A"}}, {-141}, 0},
      {{{"\x1b[57441u\x1b[57444u\x1b[57446;1:3u"}}, {}, 0},  // Shift, Super and Meta do not count
  });
}

TEST(KeyDecoder, LegacySequencesLeaveFlagsTillKittyAnswers) {
  KeyDecoder d;
  EXPECT_FALSE(d.KittyAnswered());
  EXPECT_EQ(Decode(d, {{"\x1b[1;5A"}}), Keys{-141});
  EXPECT_EQ(d.ShiftFlags(), 0);
  EXPECT_EQ(Decode(d, {{"\x1b[?1u"}}), Keys{});
  EXPECT_TRUE(d.KittyAnswered());
  EXPECT_EQ(Decode(d, {{"\x1b[1;5A"}}), Keys{-141});
  EXPECT_EQ(d.ShiftFlags(), kCtrl);
}

TEST(KeyDecoder, KittyKeyEvents) {
  Check({
      {{{"\x1b[97u\x1b[97;2u\x1b[97;65u\x1b[97;66u\x1b[97;129u"}}, {'a', 'A', 'A', 'a', 'a'}},
      {{{"\x1b[49:33;2u\x1b[97;2;65u\x1b[233u\x1b[101;1;233u"}}, {'!', 'A', 130, 130}},
      {{{"\x1b[97;;97u\x1b[49;;49:50u"}}, {'a', '1', '2'}},  // text without modifiers
      {{{"\x1b[128512u\x1b[8364u"}}, {}},                    // no CP437 code
      // another layout: Alt and Ctrl go by the key's US place
      {{{"\x1b[1081::113;3u\x1b[1089::99;5u\x1b[1081::113;1;1081u"}}, {-16, 3}},
      {{{"\x1b[13u\x1b[27u\x1b[9u\x1b[9;2u\x1b[127u"}}, {13, 27, 9, -15, 8}},
      {{{"\x1b[97;5u\x1b[122;6u\x1b[91;5u\x1b[49;5u"}},
       {1, 26, 27, '1'},
       kCtrl},  // Ctrl, still down
      {{{"\x1b[113;3u\x1b[109;4u\x1b[48;3u\x1b[113;7u\x1b[45;3u\x1b[13;3u"}},
       {-16, -50, -129, -16, '-', 13},
       kAlt},                                               // Alt, still down
      {{{"\x1b[97;1:3u\x1b[97;1:2u\x1b[13;1:3u"}}, {'a'}},  // a release gives no key
      {{{"\x1b[57399u\x1b[57408u\x1b[57411u\x1b[57414u"}}, {'0', '9', '*', 13}},  // keypad
      {{{"\x1b[57419u\x1b[57426u\x1b[57417;5u\x1b[57427u"}}, {-72, -83, -115}},
      {{{"\x1b[57376u\x1b[57428u\x1b[57358u"}}, {}},  // F13, media and lock keys
      {{{"\x1b[1;1:2A\x1b[1;5:3A\x1b[3;1:3~\x1b[13~\x1b[1;3P"}}, {-72, -61, -104}},
  });
  // CSI P, st's Delete elsewhere, is F1 under the protocol.
  Check({{{{"\x1b[?1u\x1b[P\x1b[1;1:3P"}}, {-59}}});
}

TEST(KeyDecoder, ClearDropsKeysAndTheSequenceUnderWay) {
  const struct {
    std::string before, after;
    Keys keys;
  } cases[] = {
      {"abc\x1b[A", "d", {'d'}},    {"a\x1b", "", {}},  // a pending ESC
      {"a\x1b", "q", {}},                               // ... or the Alt key it may be part of
      {"\x1b[1;5", "Ax", {'x'}},                        // the rest of a sequence is not typed keys
      {"\xc3", "\xa9z", {'z'}},     {"\x1b[?62;", "1;2cy", {'y'}},
      {"\x1b[1", "\ry", {13, 'y'}},  // a key that breaks off the sequence still counts
      {"\x1b", "\x1b[A", {-72}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before + "|" + c.after));
    KeyDecoder d;
    d.Feed(c.before, At(0ms));
    d.Clear();
    EXPECT_EQ(Decode(d, {{c.after, 10ms}}), c.keys);
  }
}

TEST(KeyDecoder, ClearKeepsTheShiftFlagsAndTheKittyAnswer) {
  KeyDecoder d;
  d.Feed("\x1b[?1u\x1b[57442u\x1b[97;5u", At(0ms));
  d.Clear();
  KeyCode k;
  EXPECT_FALSE(d.Next(k));
  EXPECT_EQ(d.ShiftFlags(), kCtrl);
  EXPECT_TRUE(d.KittyAnswered());
}

TEST(KeyDecoder, KeysComeOutInOrderAcrossManyFeeds) {
  KeyDecoder d;
  std::string typed;
  Keys taken;
  for (int i = 0; i < 5000; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    typed += ch;
    d.Feed(std::string(1, ch) + "\x1b[A", At(i * 1ms));
    KeyCode k;
    if (i % 3 == 0) {
      while (d.Next(k)) taken.push_back(k);
    }
  }
  for (KeyCode k : Drain(d)) taken.push_back(k);
  ASSERT_EQ(taken.size(), 2 * typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(taken[2 * i], typed[i]);
    EXPECT_EQ(taken[2 * i + 1], key::kUp);
  }
}

}  // namespace
}  // namespace zintor
