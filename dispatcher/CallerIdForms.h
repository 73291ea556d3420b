#pragma once
#include <string_view>

#include "dispatcher/CallerId.h"

namespace zintor {

// What a caller-ID line gives.
enum class CallerIdField {
  kDate,            // the date of the call: starts a caller's block
  kTime,            // the time of the call
  kNumber,          // the caller's number; "P" private, "O" out of the area
  kName,            // the caller's name; "P" and "O" give none
  kNoNumber,        // why there is no number: "P" private, anything else out of the area
  kNoName,          // why there is no name
  kCalled,          // the number that was called: shown, never dialled
  kParameters,      // hex parameters: type byte, length byte, that many bytes (CallerIdMessage.h)
  kNumberToCalled,  // "5551234 TO:35655023": the caller's number, then the number called
  kRingNumbers,     // after "RING;": the caller's number, then ";" and the number called, if any
  kClip,            // "5551234",129,,,"JOHN DOE",0: number, type, .., name, validity (1 withheld,
                    // 2 unavailable)
  kMessage,         // a whole line of hex: the on-hook data message with its checksum
  kDigitsAlone,     // a whole line of digits: the caller's number
};

// A form of caller-ID line. With a tag, the line starts with the tag (blanks in front aside),
// then blanks, then the separator; the text after it up to the line's end, blanks at its ends
// dropped, is the field. Without a tag, the whole line is the field, by what it holds.
struct CallerIdForm {
  std::string_view tag;
  char separator = 0;
  CallerIdField field;
};

// Every form of caller-ID line read, one entry each.
inline constexpr CallerIdForm kCallerIdForms[] = {
    // Rockwell and most chips ("NMBR = 5551234", some without the blanks around '=')
    {"DATE", '=', CallerIdField::kDate},
    {"TIME", '=', CallerIdField::kTime},
    {"NMBR", '=', CallerIdField::kNumber},
    {"NAME", '=', CallerIdField::kName},
    {"DDN_NMBR", '=', CallerIdField::kNumber},
    {"MESG", '=', CallerIdField::kParameters},  // Bell Canada; may come twice
    // ZyXEL
    {"CALLER NUMBER", ':', CallerIdField::kNumber},
    {"CALLER NAME", ':', CallerIdField::kName},
    {"TIME", ':', CallerIdField::kTime},
    {"REASON FOR NO CALLER NUMBER", ':', CallerIdField::kNoNumber},
    {"REASON FOR NO CALLER NAME", ':', CallerIdField::kNoName},
    {"FM", ':', CallerIdField::kNumberToCalled},     // ZyXEL ISDN: "FM:5551234 TO:35655023"
    {"CALLED NUMBER", ':', CallerIdField::kCalled},  // ISDN adapters
    {"RING", ';', CallerIdField::kRingNumbers},      // ELSA: a ring that names the caller
    {"CALLER'S NUMBER", ':', CallerIdField::kNumber},
    {"NBR", '=', CallerIdField::kNumber},
    {"CallerID", ':', CallerIdField::kNumber},
    {"Diverting number", ':', CallerIdField::kNumber},
    {"NDID", '=', CallerIdField::kCalled},  // Digi, Patton
    {"+CLIP", ':', CallerIdField::kClip},   // GSM
    {"", 0, CallerIdField::kMessage},       // Conexant, Rockwell unformatted (AT+VCID=2)
    {"", 0, CallerIdField::kDigitsAlone},   // ELINK ISDN
};

// Whether the start of a line (from its first byte that is not a blank) opens a caller-ID line of
// a tagged form: no, not yet known, or yes. `ring` is set when the start holds the tag of a form
// whose line is also a ring, so that the ring need not wait for the rest of the line.
enum class Opening { kNo, kMaybe, kYes };
Opening CallerIdOpening(std::string_view start, bool& ring);

// Reads a whole line into the block when it is a caller-ID line; any other line changes nothing.
void TakeCallerIdLine(CallerBlock& b, std::string_view line);

}  // namespace zintor
