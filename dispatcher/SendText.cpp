#include "dispatcher/SendText.h"

#include <chrono>
#include <optional>

#include "dispatcher/TextMessage.h"
#include "platform/process/FatalError.h"
#include "toolkit/Console.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::microseconds kAnswerWait = 60s;
constexpr std::size_t kKeptText = 4096;  // of the modem's output, between two passes

// What a step waits for, besides the errors every step may get.
enum class Awaited { Ok, Prompt, Sent };

// Looks at the whole lines of `text` (and, for the prompt, at the line begun last) for the answer
// awaited: "" when it came, the error as the modem worded it, or nullopt while nothing decides.
std::optional<std::string> Answer(const std::string& text, Awaited awaited) {
  bool sentLine = false;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find_first_of("\r\n", start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
    if (end == std::string::npos) {
      // The prompt ends no line: it is the last thing the modem sends before the text.
      if (awaited == Awaited::Prompt && line.rfind("> ", 0) == 0) return "";
      return std::nullopt;
    }
    if (line == "ERROR" || line.rfind("+CMS ERROR:", 0) == 0) return std::string(line);
    if (line.rfind("+CMGS:", 0) == 0) sentLine = true;
    if (line == "OK" && (awaited == Awaited::Ok || (awaited == Awaited::Sent && sentLine))) {
      return "";
    }
    start = end + 1;
  }
}

// Reads the modem's output until `awaited` or an error comes, or the time is up (nullopt).
std::optional<std::string> Await(Dispatcher& d, Awaited awaited) {
  Clock& clock = d.con.clock;
  const MonotonicTime deadline = clock.MonotonicNow() + kAnswerWait;
  std::string text;
  for (;;) {
    bool received = false;
    if (d.serial.BytesWaiting() > 0) {
      received = true;
      text += d.serial.TakeBytes();
      if (auto answer = Answer(text, awaited)) return answer;
      // Whole lines that decided nothing are no longer needed.
      if (text.size() > kKeptText) text.erase(0, text.size() - kKeptText);
    }
    const auto left = deadline - clock.MonotonicNow();
    if (left <= 0s) return std::nullopt;
    if (!received) {
      Flush(d.con);
      d.con.waiter.WaitForSerial(d.serial, left);
    }
  }
}

}  // namespace

void CheckTextRecipient(std::string_view number) {
  if (IsPhoneNumber(number)) return;
  throw FatalError("PagerNumber is no phone number for --sms (digits, a leading + allowed)",
                   err::kBadFileName, std::string(number));
}

std::string SendText(Dispatcher& d, std::string_view number, std::string_view text) {
  CheckTextRecipient(number);
  d.serial.SendLine("AT+CMGF=1");
  auto answer = Await(d, Awaited::Ok);
  if (!answer) return std::string(kNoResult);
  if (!answer->empty()) return *answer;

  d.serial.SendLine("AT+CMGS=\"" + std::string(number) + "\"");
  answer = Await(d, Awaited::Prompt);
  if (!answer) {
    d.serial.SendBytes("\x1B");  // a prompt that came late takes no text
    return std::string(kNoResult);
  }
  if (!answer->empty()) return *answer;

  d.serial.SendBytes(std::string(text) + '\x1A');
  answer = Await(d, Awaited::Sent);
  if (!answer) return std::string(kNoResult);
  return answer->empty() ? std::string(kSent) : *answer;
}

}  // namespace zintor
