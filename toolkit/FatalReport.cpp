#include "toolkit/FatalReport.h"

#include "platform/process/FatalError.h"
#include "toolkit/Pause.h"
#include "toolkit/ReadKey.h"

namespace zintor {

void ShowFatalReport(Console& con, const std::string& text) {
  if (CursorColumn(con) > 1 || con.pendingWrap) Print(con, "", true);
  Print(con, text, true);
  if (!con.term.Interactive()) {
    Flush(con);
    return;
  }
  Print(con, "Hit any key to return to system");
  try {
    Pause(con, std::chrono::milliseconds(500));
    con.term.DiscardKeys();
    WaitKey(con);
  } catch (const FatalError&) {
    // The terminal went away while the report waited for its key: nobody is left to press one.
    return;
  }
  Print(con, "", true);
  Flush(con);
}

}  // namespace zintor
