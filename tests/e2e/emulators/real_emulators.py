#!/usr/bin/env python3
"""zintor in real terminal emulators on a virtual X display (Xvfb): xterm with its stock
resources, urxvt and st, in turn, each 80x25. Keys are typed with xdotool, as a person types them,
into the focused window; the test checks what they did:

- the configuration editor: Down to Data, Right, Delete, Insert, a 7, Insert, F10 and y: the
  settings file holds the edited Data ("2463" becomes "2763": Delete took the 4, the 7 was
  inserted);
- W starts the ring wait (the modem emulator hears ATZ), Alt+Q leaves it (the port is closed), and
  Q ends zintor with exit status 0;
- the cursor after the end: its style as the emulator reports it (DECRQSS; of the three only xterm
  answers, and there the user's own steady underline must come back) and its shape on the screen
  (a screenshot of the cell it stands on).

Every wait is a condition with a deadline. Run by ctest; needs Xvfb, xdotool, xwd, xterm, urxvt and
st (tools/setup-machine.sh installs them): a missing one is a failure, never a skip.
"""
import argparse
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
IN_EMULATOR = os.path.join(HERE, "in_emulator.sh")
TOOLS = ["Xvfb", "xdotool", "xwd", "xterm", "urxvt", "st"]
SETTINGS = ["{port}", "9600", "555", "2463", "Pager.log", " 0 ", "ATZ"]
EDITED = ["{port}", "9600", "555", "2763", "Pager.log", " 0", "ATZ"]


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=10.0):
    """The condition's first true value, checked every 20 ms until the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(0.02)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class Emulator:
    def __init__(self, name, title, command, preset, style_answer, shape):
        self.name = name
        self.title = title  # the window's, to find it by
        self.command = command  # up to the option before the program to run
        self.preset = preset  # the user's cursor style before zintor starts ("": the emulator's)
        self.style_answer = style_answer  # its DECRQSS answer after the end (None: it has none)
        self.shape = shape  # the cursor's shape on the screen after the end


def emulators(title):
    return [
        # xterm answers DECRQSS: the user's own style (a steady underline) must come back.
        Emulator("xterm", title, ["xterm", "-T", title, "-geometry", "80x25", "-e"], "4",
                 "\x1bP1$r4 q\x1b\\", "underline"),
        # urxvt and st do not answer it: the end gives their default, the steady block. (urxvt
        # without its scroll bar, so that its first cell is at the window's corner.)
        Emulator("urxvt", title, ["urxvt", "+sb", "-title", title, "-geometry", "80x25", "-e"], "", None,
                 "block"),
        Emulator("st", title, ["st", "-t", title, "-g", "80x25", "-e"], "", None, "block"),
    ]


class Display:
    """Xvfb on a free display number."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            self.close()
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Modem:
    """zinmodem on a pseudo-terminal, logging what it hears."""

    def __init__(self, program, folder):
        self.log = os.path.join(folder, "modem.log")
        self.proc = subprocess.Popen([program, "--log", self.log], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE,
                                     stderr=open(os.path.join(folder, "modem.err"), "wb"))
        self.device = self.proc.stdout.readline().decode().strip()
        if not self.device:
            raise Failure("zinmodem printed no device")

    def heard(self, command):
        return command.encode() in (read(self.log) or b"")

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def settings_file(lines, port):
    return "".join(line.format(port=port) + "\r\n" for line in lines).encode()


class Zintor:
    """zintor's process inside the emulator, seen from outside."""

    def __init__(self, folder):
        self.pid = int(wait_for("zintor to start", lambda: read(os.path.join(folder, "zintor.pid"))))
        self.tty = os.readlink(f"/proc/{self.pid}/fd/0")
        self.fd = os.open(self.tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)

    def waiting_for_keys(self):
        """In raw mode, every typed byte read, asleep in poll."""
        if termios.tcgetattr(self.fd)[3] & termios.ICANON:
            return False
        pending = struct.unpack("i", fcntl.ioctl(self.fd, termios.FIONREAD, b"\0\0\0\0"))[0]
        if pending:
            return False
        try:
            with open(f"/proc/{self.pid}/wchan") as f:
                return "poll" in f.read()
        except OSError:
            return False

    def holds(self, path):
        folder = f"/proc/{self.pid}/fd"
        for fd in os.listdir(folder):
            try:
                if os.readlink(os.path.join(folder, fd)) == path:
                    return True
            except OSError:
                pass
        return False

    def close(self):
        os.close(self.fd)


class Screenshot:
    """A window's pixels, as xwd gives them (ZPixmap)."""

    def __init__(self, env, window):
        data = subprocess.run(["xwd", "-silent", "-nobdrs", "-id", window], env=env, check=True,
                              capture_output=True, timeout=10).stdout
        h = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = h[0], h[4], h[5]
        self.bytes_per_pixel, self.bytes_per_line, colours = h[11] // 8, h[12], h[19]
        self.pixels = data[header_size + 12 * colours:]

    def at(self, x, y):
        i = y * self.bytes_per_line + x * self.bytes_per_pixel
        return self.pixels[i:i + self.bytes_per_pixel]

    def cursor_shape(self):
        """The cursor's shape in the top-left cell of a blank screen: the pixels there that differ
        from the blank screen, by their bounding box and how much of it they fill."""
        background = self.at(self.width // 2, self.height // 2)
        w, h = self.width // 80 + 3, self.height // 25 + 3
        lit = [(x, y) for y in range(h) for x in range(w) if self.at(x, y) != background]
        if not lit:
            return "none"
        xs, ys = [x for x, _ in lit], [y for _, y in lit]
        height = max(ys) - min(ys) + 1
        fill = len(lit) / ((max(xs) - min(xs) + 1) * height)
        if height <= 4:
            return "underline"
        return "block" if fill >= 0.8 else "hollow block (no focus)"


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=True, timeout=15,
                   stdout=subprocess.DEVNULL)


def run_in(emulator, programs, display, workdir):
    folder = os.path.join(workdir, emulator.name)
    os.mkdir(folder)
    env = dict(os.environ, DISPLAY=display, HOME=folder, LANG="C.UTF-8")
    for name in ("LC_ALL", "XENVIRONMENT", "XAPPLRESDIR", "XUSERFILESEARCHPATH"):
        env.pop(name, None)  # the emulators' stock resources, a UTF-8 locale
    modem = Modem(os.path.join(programs, "zinmodem"), folder)
    settings = os.path.join(folder, "pager.dat")
    with open(settings, "wb") as f:
        f.write(settings_file(SETTINGS, modem.device))
    term = subprocess.Popen(
        emulator.command + [IN_EMULATOR, folder, os.path.join(programs, "zintor"), emulator.preset],
        env=env, stdin=subprocess.DEVNULL, stdout=open(os.path.join(folder, "emulator.log"), "wb"),
        stderr=subprocess.STDOUT)
    zintor = None
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{emulator.title}$"], env=env,
                                check=True, capture_output=True, text=True,
                                timeout=15).stdout.split()[0]
        xdotool(env, "windowfocus", "--sync", window)
        zintor = Zintor(folder)
        ready = lambda: zintor.waiting_for_keys()
        wait_for("the main menu waiting for keys", ready)

        # The editor on Data ("2463"): Right, Delete, Insert, 7 give "2763"; Insert again leaves
        # the editor's last cursor shape an underline; F10 and y save it.
        xdotool(env, "key", "c", "Down", "Down", "Down", "Right", "Delete", "Insert", "7", "Insert",
                "F10")
        wait_for("the question to save", ready)
        xdotool(env, "key", "y")
        expected = settings_file(EDITED, modem.device)
        try:
            wait_for("the edited settings saved", lambda: read(settings) == expected)
        except Failure as e:
            raise Failure(f"{e}: the file holds {read(settings)!r}, not {expected!r}")

        # W: the ring wait opens the port and sets the modem up; Alt+Q leaves it; Q ends zintor.
        wait_for("the menu again", ready)
        xdotool(env, "key", "w")
        wait_for("the modem set up by the ring wait", lambda: modem.heard("ATZ"))
        wait_for("the ring wait waiting for keys", ready)
        xdotool(env, "key", "alt+q")
        wait_for("Alt+Q to leave the ring wait (the port closed)",
                 lambda: not zintor.holds(modem.device))
        wait_for("the menu after the ring wait", ready)
        xdotool(env, "key", "q")
        status = wait_for("zintor to end", lambda: read(os.path.join(folder, "status")))
        if status.strip() != b"0":
            raise Failure(f"zintor ended with status {status.strip().decode()}, not 0")

        # The cursor after the end, as the emulator reports it and as it shows it.
        answer = wait_for("the cursor style's answer",
                          lambda: read(os.path.join(folder, "cursor"))).decode("latin-1")
        if emulator.style_answer is not None and not answer.startswith(emulator.style_answer):
            raise Failure(f"the cursor style after the end is {answer!r}, not "
                          f"{emulator.style_answer!r}")
        shapes = []
        try:
            wait_for(f"the cursor drawn at the top left as {emulator.shape}",
                     lambda: shapes.append(Screenshot(env, window).cursor_shape()) or
                     shapes[-1] == emulator.shape)
        except Failure as e:
            raise Failure(f"{e}: it is {shapes[-1]}")
        xdotool(env, "key", "Return")
        term.wait(timeout=10)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        for name in ("emulator.log", "modem.err"):
            text = read(os.path.join(folder, name))
            if text:
                print(f"--- {emulator.name}'s {name}:\n{text.decode(errors='replace')}")
        raise Failure(f"{emulator.name}: {e}") from e
    finally:
        if zintor:
            zintor.close()
        if term.poll() is None:
            term.kill()
            term.wait()
        modem.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--programs", required=True,
                        help="the folder of zintor and zinmodem (ZINTOR_PROGRAMS overrides it)")
    args = parser.parse_args()
    programs = os.path.abspath(os.environ.get("ZINTOR_PROGRAMS") or args.programs)
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f"FAILED: missing {' '.join(missing)} (tools/setup-machine.sh installs them)")
        return 1
    failures = 0
    display = Display()
    try:
        with tempfile.TemporaryDirectory(prefix="zintor-emulators-") as workdir:
            for emulator in emulators(f"zintor-test-{os.getpid()}"):
                start = time.monotonic()
                try:
                    run_in(emulator, programs, display.name, workdir)
                    print(f"{emulator.name}: passed in {time.monotonic() - start:.1f} s")
                except Failure as e:
                    print(f"FAILED {e}")
                    failures += 1
    finally:
        display.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
