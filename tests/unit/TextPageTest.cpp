// A page as a text message through a GSM modem in text mode (--sms): the message, its dialogue
// with the modem, its failures and tries, its record; and the checks that keep anything but a
// phone number, and any character outside the GSM alphabet, away from the modem.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dispatcher/SendText.h"
#include "dispatcher/TextMessage.h"
#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

TEST(TextMessage, OnlyDigitsWithALeadingPlusAreAPhoneNumber) {
  for (const char* good : {"5551234", "+15551234", "0"}) EXPECT_TRUE(IsPhoneNumber(good)) << good;
  for (const char* bad : {"", "+", "555,,,", "555 1234", "+1+2", "1-800", "\"+1\";ATH", "12a"}) {
    EXPECT_FALSE(IsPhoneNumber(bad)) << bad;
  }
}

TEST(TextMessage, KeepsTheGsmAlphabetAndCutsAt160) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zintor: 2 rings at 03-05-2026 10:00:00", "Zintor: 2 rings at 03-05-2026 10:00:00"},
      {"a\rb\nc\x1A"
       "d\x1B"
       "e",
       "a?b?c?d?e"},  // line ends, Ctrl-Z and Esc never pass
      {"[x]{y}|~^`\\", "?x??y??????"},
      {"JOS\x90 \x82t\xE9", "JOS? ?t?"},  // CP437 letters beyond ASCII
      {"!\"#$%&'()*+,-./:;<=>?@_", "!\"#$%&'()*+,-./:;<=>?@_"},
      {std::string(200, 'x'), std::string(160, 'x')},
  };
  for (const auto& [text, sent] : cases) EXPECT_EQ(GsmText(text), sent) << text;
}

TEST(TextMessage, SaysTheRingsTheTimeTheCallerAndTheData) {
  const DateTime at{2026, 3, 5, 14, 5, 9, 62};
  EXPECT_EQ(PageMessage(2, at, "from 5551234 JOHN DOE", "24635551234"),
            "Zintor: 2 rings at 03-05-2026 14:05:09 from 5551234 JOHN DOE 24635551234");
  EXPECT_EQ(PageMessage(1, at, "", ""), "Zintor: 1 rings at 03-05-2026 14:05:09");
  EXPECT_EQ(PageMessage(2, at, "from a private number", "2463"),
            "Zintor: 2 rings at 03-05-2026 14:05:09 from a private number 2463");
}

constexpr const char* kRecipient = "AT+CMGS=\"+15551234\"";

// A GSM modem that takes a message and answers each in turn from `answers` (the last one
// standing); "" is no answer at all.
struct TextPage : fake::WorkingMode {
  TextPage() {
    modem.Open("COM1", "COM1:2400,N,8,1");
    d.Sms = true;
    d.config.PagerNumber = "+15551234";
    d.config.Data = "2463";
    d.config.Delay = 0;
    replies["AT+CMGF=1"] = {{0.1, "AT+CMGF=1\r\r\nOK\r\n"}};
    replies[kRecipient] = {{0.1, std::string(kRecipient) + "\r\r\n> "}};
    const auto base = modem.onSend;
    modem.onSend = [this, base](fake::Serial& s, const std::string& line) {
      if (!line.empty() && line.back() == '\x1A') {
        texts.push_back(line);
        const std::string answer = answers[std::min(texts.size() - 1, answers.size() - 1)];
        s.Deliver(0.05, line);  // the modem echoes the text it takes
        if (!answer.empty()) s.Deliver(0.5, answer);
      }
      base(s, line);
    };
  }
  std::vector<std::string> answers = {"\r\n+CMGS: 7\r\n\r\nOK\r\n"};
  std::vector<std::string> texts;  // each message as sent, with its Ctrl-Z
};

TEST_F(TextPage, IsSentInTextModeAndRecordedAsAPageMade) {
  EXPECT_EQ(CallPager(d, "5551234", "from 5551234 JOHN DOE"), "SENT");
  EXPECT_EQ(d.PageResult, "SENT");
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].line, "AT+CMGF=1");
  EXPECT_EQ(heard[0].status, Line("SENDING TEXT ; +15551234"));
  EXPECT_EQ(heard[1].line, kRecipient);
  EXPECT_EQ(heard[1].at, 0.1);
  EXPECT_EQ(heard[2].line, "Zintor: 2 rings at 03-05-2026 10:00:00 from 5551234 JOHN DOE 2463\x1A");
  EXPECT_EQ(heard[2].at, 0.2);
  EXPECT_EQ(Status(), Line("SENT"));
  EXPECT_EQ(h.world.Seconds(), 2.7);  // the answer at 0.7, shown for 2 s
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:00:03\r\n");
}

struct FailureCase {
  const char* name;
  std::string answer;  // to each message
  const char* result;
  double end;
  const char* recorded;  // the record's date and time
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class TextPageFailure : public TextPage, public testing::WithParamInterface<FailureCase> {};

TEST_P(TextPageFailure, TriedThriceThenNotReached) {
  const FailureCase& c = GetParam();
  answers = {c.answer};
  EXPECT_EQ(CallPager(d), c.result);
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(StatusHistory()[2], std::string(c.result) + " - again in 30 s (2 of 3)");
  EXPECT_EQ(Status(), Line(c.result));
  EXPECT_NEAR(h.world.Seconds(), c.end, 1e-6);
  EXPECT_EQ(Log().substr(42),
            "Pager NOT reached on " + std::string(c.recorded) + " (" + c.result + ")\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    , TextPageFailure,
    testing::Values(
        // Each try takes 0.7 s; 30 s between them; the last result shown for 2 s.
        FailureCase{"CmsError", "\r\n+CMS ERROR: 500\r\n", "+CMS ERROR: 500", 64.1,
                    "03-05-2026 10:01:04"},
        FailureCase{"Error", "\r\nERROR\r\n", "ERROR", 64.1, "03-05-2026 10:01:04"},
        // The answer never comes: a minute per try.
        FailureCase{"NoAnswer", "", "NO RESULT", 242.6, "03-05-2026 10:04:03"}),
    fake::CaseName{});

TEST_F(TextPage, AFailedMessageSentAgainMakesTheUsualRecord) {
  answers = {"\r\n+CMS ERROR: 38\r\n", "\r\n+CMGS: 8\r\n\r\nOK\r\n"};
  EXPECT_EQ(CallPager(d), "SENT");
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_EQ(Log(), fake::kSeparator + "Pager was called on 03-05-2026 10:00:33\r\n");
}

// The modem echoes the text; a caller named to look like the modem's answers is still text.
TEST_F(TextPage, TheEchoOfTheTextIsNeverTakenForAnAnswer) {
  answers = {"\r\n+CMS ERROR: 500\r\n"};
  d.config.Data = "";
  EXPECT_EQ(CallPager(d, "", "from 1 \r\nOK\r\n+CMGS: 1\r\nOK\r\n"), "+CMS ERROR: 500");
  EXPECT_EQ(texts[0], "Zintor: 2 rings at 03-05-2026 10:00:00 from 1 ??OK??+CMGS: 1??OK??\x1A");
}

TEST_F(TextPage, APromptThatNeverComesIsCancelledWithEsc) {
  replies[kRecipient] = {{0.1, std::string(kRecipient) + "\r"}};
  EXPECT_EQ(CallPager(d), "NO RESULT");
  EXPECT_EQ(TimesOf("\x1B"), (std::vector<double>{60.1, 150.2, 240.3}));
  EXPECT_TRUE(texts.empty());
}

TEST_F(TextPage, AModemWithoutTextModeFailsAtOnce) {
  replies["AT+CMGF=1"] = {{0.1, "\r\nERROR\r\n"}};
  EXPECT_EQ(CallPager(d), "ERROR");
  EXPECT_EQ(TimesOf(kRecipient), std::vector<double>{});
}

TEST_F(TextPage, APagerNumberThatIsNoPhoneNumberIsRefusedAtStart) {
  modem.Close();
  h.world.interactive = false;
  for (const char* number : {"555,,,", "\"+1\";ATH", ""}) {
    SCOPED_TRACE(number);
    files.Write("pager.dat", "COM1\r\n2400\r\n" + std::string(number) +
                                 "\r\n246\r\nPager.log\r\n 0 \r\nATZ\r\n");
    h.world.events.clear();
    EXPECT_EQ(RunDispatcher(d, "/W --sms"), 1);
    EXPECT_EQ(modem.opens, 1) << "the port was never opened";
    ASSERT_FALSE(h.world.events.empty());
    EXPECT_EQ(h.world.events.back().text,
              "PagerNumber is no phone number for --sms (digits, a leading + allowed)" +
                  (*number == '\0' ? std::string() : " (" + std::string(number) + ")"));
  }
  EXPECT_EQ(fake::FailureOf([&] { SendText(d, "555,,,", "x"); }),
            "PagerNumber is no phone number for --sms (digits, a leading + allowed) (555,,,)");
}

}  // namespace
}  // namespace zintor
