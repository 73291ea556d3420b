/*
 * Moves one deadline between three waits: for the initialisation's answer, for the silence that
 * earns a probe, and for the probe's answer. answerDue_ tells Check which of them ran out.
 */
#include "dispatcher/ModemLiveness.h"

#include <algorithm>
#include <chrono>

#include "platform/process/FatalError.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::microseconds kInitAnswerWait = 10s;
constexpr std::chrono::microseconds kLongestSilence = 10min;
constexpr std::chrono::microseconds kProbeAnswerWait = 5s;

}  // namespace

void ModemLiveness::AwaitInitAnswer() {
  if (!on_) return;
  deadline_ = d_.con.clock.MonotonicNow() + kInitAnswerWait;
  answerDue_ = true;
}

void ModemLiveness::Heard() {
  if (!on_) return;
  deadline_ = d_.con.clock.MonotonicNow() + kLongestSilence;
  answerDue_ = false;
}

void ModemLiveness::Check() {
  // deadline_ is set only while on_, so with a keyboard Check returns here on every pass.
  if (!deadline_ || d_.con.clock.MonotonicNow() < *deadline_) return;
  if (answerDue_) throw MakeError(err::kDeviceTimeout);
  d_.serial.SendLine("AT");
  // The probe's own answer is now due; Heard, on any byte, clears answerDue_ and restarts the 10
  // minutes.
  deadline_ = d_.con.clock.MonotonicNow() + kProbeAnswerWait;
  answerDue_ = true;
}

WaitLimit ModemLiveness::Limit() const {
  if (!deadline_) return std::nullopt;
  // Clamped at zero, so a deadline already past lets the pass poll without sleeping instead of
  // asking for a negative wait.
  return std::max<std::chrono::microseconds>(*deadline_ - d_.con.clock.MonotonicNow(), 0us);
}

}  // namespace zintor
