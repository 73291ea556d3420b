// Bytes sent to the terminal, against what naive writers would send, for two stretches of one
// run: start-up to the finished main menu, and one whole configuration edit (C, three fields
// down, new data typed, F10, Y). The real dispatcher runs in this process on the memory console
// with scripted keys; every frame goes through the real terminal writer.
//
// The naive writer has to see every cell write, not only the frames: the console's writing
// routines are wrapped at link time (ld --wrap, see bench/CMakeLists.txt) and report each write
// here before doing it.
#include <iostream>
#include <string>

#include "bench/NaiveWriter.h"
#include "bench/Report.h"
#include "dispatcher/Dispatcher.h"
#include "platform/terminal/TerminalWriter.h"
#include "tests/fakes/FakeWorld.h"

namespace zintor::bench {
namespace {

NaiveWriter* naive = nullptr;  // the naive writer of the run in progress

}  // namespace
}  // namespace zintor::bench

// The wrapped console routines: each tells the naive writer what it is about to write.
#define ZINTOR_PRINT "_ZN6zintor5PrintERNS_7ConsoleESt17basic_string_viewIcSt11char_traitsIcEEb"
#define ZINTOR_PRINT_NUMBER "_ZN6zintor11PrintNumberERNS_7ConsoleEib"
#define ZINTOR_CLS "_ZN6zintor3ClsERNS_7ConsoleE"
#define ZINTOR_POKE_ATTR "_ZN6zintor8PokeAttrERNS_7ConsoleEiih"

namespace zintor::bench {
void RealPrint(Console&, std::string_view, bool) __asm__("__real_" ZINTOR_PRINT);
void RealPrintNumber(Console&, int, bool) __asm__("__real_" ZINTOR_PRINT_NUMBER);
void RealCls(Console&) __asm__("__real_" ZINTOR_CLS);
void RealPokeAttr(Console&, int, int, std::uint8_t) __asm__("__real_" ZINTOR_POKE_ATTR);
void WrapPrint(Console&, std::string_view, bool) __asm__("__wrap_" ZINTOR_PRINT);
void WrapPrintNumber(Console&, int, bool) __asm__("__wrap_" ZINTOR_PRINT_NUMBER);
void WrapCls(Console&) __asm__("__wrap_" ZINTOR_CLS);
void WrapPokeAttr(Console&, int, int, std::uint8_t) __asm__("__wrap_" ZINTOR_POKE_ATTR);

void WrapPrint(Console& con, std::string_view text, bool lineEnd) {
  if (naive != nullptr) {
    naive->Text(con.screen.cursorRow, con.screen.cursorCol, CurrentAttribute(con), text,
                con.pendingWrap);
  }
  RealPrint(con, text, lineEnd);
}

void WrapPrintNumber(Console& con, int number, bool lineEnd) {
  if (naive != nullptr) {
    naive->Text(con.screen.cursorRow, con.screen.cursorCol, CurrentAttribute(con),
                WholeNumber(number), con.pendingWrap);
  }
  RealPrintNumber(con, number, lineEnd);
}

void WrapCls(Console& con) {
  if (naive != nullptr) naive->Clear(CurrentAttribute(con));
  RealCls(con);
}

void WrapPokeAttr(Console& con, int row, int col, std::uint8_t attr) {
  RealPokeAttr(con, row, col, attr);
  if (naive != nullptr && row >= 1 && row <= ScreenImage::kRows && col >= 1 &&
      col <= ScreenImage::kCols) {
    naive->Cell(row, col, con.screen.at(row, col));
  }
}

namespace {

// Every count of the run at one moment.
struct Counts {
  std::uint64_t real = 0;        // the terminal writer: changed cells only
  std::uint64_t fullFrames = 0;  // the writer in its naive mode: every cell of every frame
  std::uint64_t perWrite = 0;    // every write, with its own motion and colour
  std::uint64_t perCell = 0;     // every cell written, with its own motion and colour
  std::uint64_t changed = 0;     // the glyphs of the changed cells alone: the floor
  std::uint64_t frames = 0;
  Counts operator-(const Counts& o) const {
    return {real - o.real,       fullFrames - o.fullFrames, perWrite - o.perWrite,
            perCell - o.perCell, changed - o.changed,       frames - o.frames};
  }
};

// The memory console of the fake world, with the writers measuring every frame it shows.
class MeteredTerminal : public Terminal {
 public:
  explicit MeteredTerminal(fake::World& world) : world_(world) {}

  Counts Now() const {
    return {real_.bytesProduced(),
            fullFrames_.bytesProduced(),
            naive_.perWrite(),
            naive_.perCell(),
            changed_,
            real_.framesSent()};
  }
  NaiveWriter& naive() { return naive_; }
  // Changed cells that no wrapped routine wrote (there should be none).
  std::uint64_t unseen() const { return unseen_; }
  // The counts when the program first looked for a key: the screen was finished.
  const std::optional<Counts>& firstKeyWait() const { return firstKeyWait_; }

  void Present(const ScreenImage& image) override {
    real_.Frame(image);
    fullFrames_.Frame(image);
    for (std::size_t i = 0; i < image.cells.size(); ++i) {
      if (shown_ && image.cells[i] == shown_->cells[i]) continue;
      changed_ += GlyphBytes(image.cells[i].ch);
      // A changed cell that no wrapped routine wrote would make the naive count too low.
      if (shown_ && !naive_.Written(i)) ++unseen_;
    }
    naive_.Cursor(image);
    shown_ = image;
    world_.Present(image);
  }
  void Echo(std::string_view cp437, bool lineEnd) override { world_.Echo(cp437, lineEnd); }
  void Bell() override { world_.Bell(); }
  std::optional<KeyCode> TakeKey() override {
    if (!firstKeyWait_) firstKeyWait_ = Now();
    return world_.TakeKey();
  }
  void DiscardKeys() override { world_.DiscardKeys(); }
  bool IgnoreRedirectedKeys() override { return world_.IgnoreRedirectedKeys(); }
  std::uint8_t ShiftFlags() override { return world_.ShiftFlags(); }
  std::uint8_t EquipmentByte() override { return world_.EquipmentByte(); }
  std::uint8_t CrtPortByte() override { return world_.CrtPortByte(); }
  bool Interactive() override { return world_.Interactive(); }

 private:
  fake::World& world_;
  TerminalWriter real_;
  TerminalWriter fullFrames_{TerminalWriter::Options{.naive = true}};
  NaiveWriter naive_;
  std::optional<ScreenImage> shown_;
  std::uint64_t changed_ = 0;
  std::uint64_t unseen_ = 0;
  std::optional<Counts> firstKeyWait_;
};

double Percent(std::uint64_t part, std::uint64_t whole) {
  return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Two rows: against the naive writer that places and colours every cell it writes (the goal),
// and against the stricter one that places and colours each write once, with the floor no writer
// can go below while it shows every frame (the changed cells' characters alone).
void ReportBytes(std::string_view stretch, const Counts& c) {
  ReportRow("Bytes to the terminal, " + std::string(stretch) + ", against every cell written",
            std::to_string(c.real) + " B in " + std::to_string(c.frames) +
                " frames = " + Fixed(Percent(c.real, c.perCell), 1) + " % of " +
                std::to_string(c.perCell) + " B (" + Fixed(Percent(c.real, c.fullFrames), 1) +
                " % of " + std::to_string(c.fullFrames) + " B repainting every frame)",
            "<= 25 %", Percent(c.real, c.perCell) <= 25.0);
  ReportRow("Bytes to the terminal, " + std::string(stretch) + ", against every write",
            Fixed(Percent(c.real, c.perWrite), 1) + " % of " + std::to_string(c.perWrite) +
                " B; the changed cells' characters alone are " + std::to_string(c.changed) +
                " B = " + Fixed(Percent(c.changed, c.perWrite), 1) + " %",
            "none (a stricter baseline)", std::nullopt);
}

void Run() {
  fake::World world;
  world.files.Write("pager.dat", "COM1\r\n9600\r\n555,,,\r\n2463\r\nPager.log\r\n 5 \r\nATZ\r\n");
  MeteredTerminal term(world);
  Console con(term, world, world);
  Dispatcher d(con, world.serial, world.files, world);
  world.Keys({'c', key::kDown, key::kDown, key::kDown, '9', '8', '7', '6', key::kF10, 'y'});

  naive = &term.naive();
  try {
    ParseCommandLine(d, "");
    DrawTitleScreen(d);
    LoadConfig(d);
    bool autoStart = false;
    MainMenu(d, autoStart);
    throw std::runtime_error("the menu ended before the script did");
  } catch (const fake::ScriptEnded&) {
    // Back at the menu with every key taken: the edit is over.
  }
  naive = nullptr;
  if (d.config.Data != "9876") throw std::runtime_error("the edit was not saved");

  if (term.unseen() > 0) {
    throw std::runtime_error(std::to_string(term.unseen()) +
                             " changed cells were written by a routine the naive writer does not "
                             "see: wrap it as Print is wrapped");
  }
  const Counts menu = *term.firstKeyWait();
  ReportBytes("start-up to the finished main menu", menu);
  ReportBytes("one whole configuration edit", term.Now() - menu);
}

}  // namespace
}  // namespace zintor::bench

int main() {
  try {
    zintor::bench::Run();
  } catch (const std::exception& e) {
    std::cerr << "bench_bytes: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
