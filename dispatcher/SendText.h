#pragma once
#include <string>
#include <string_view>

#include "dispatcher/Dispatcher.h"

namespace zintor {

// The final results of a text message.
inline constexpr std::string_view kSent = "SENT";

// Sends `text` as one text message to `number` through a GSM modem in text mode: "AT+CMGF=1",
// then AT+CMGS="<number>", the "> " prompt, the text and Ctrl-Z. Each step's answer is due within
// 60 s. Gives kSent once "+CMGS: <n>" and "OK" came; "ERROR" or "+CMS ERROR: <n>" as the modem
// said it; kNoResult when an answer did not come (a message left at its prompt is cancelled with
// Esc). Only whole lines of the modem's output count, so the echo of the text, which holds no
// line end, can never pass for an answer. Reads no keys; rings that come meanwhile are taken.
// A `number` that is not IsPhoneNumber is refused (CheckTextRecipient) before anything is sent.
std::string SendText(Dispatcher& d, std::string_view number, std::string_view text);

// Ends the run with a clear report when `number` (the PagerNumber setting) cannot take a text
// message: "PagerNumber is no phone number for --sms (digits, a leading + allowed)".
void CheckTextRecipient(std::string_view number);

}  // namespace zintor
