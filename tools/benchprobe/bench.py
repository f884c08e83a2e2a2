#!/usr/bin/env python3
"""The measuring half of scripts/bench. It runs on the virtual X server (with a window manager)
that scripts/bench starts, and on X servers of its own, runs the clock beside xclock, and prints
one Markdown table.

It knows the clock only from outside: its store (the file Kestrune/0021.conf under
XDG_CONFIG_HOME), its window title, and that a double-click on the face shows the next picture.
Idle cost is read from /proc, for each program and for a virtual X server of the bench's own that
serves that program alone; frames and GUI-thread stalls are seen by benchprobe, an X client of the
project's own.
"""

import argparse
import collections
import datetime
import math
import os
import platform
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path

HAND_COLOUR = "ff0000"  # the store's Color=255: a red that the generated photos never contain
PHOTO_SIZES = {2: (1632, 1224), 24: (6000, 4000), 48: (8000, 6000)}  # megapixels: width, height
# The formats rows: the largest picture shown, as PNG beside JPEG, and changes between two 12 MP
# photos of each of CHANGE_KINDS, the JPEGs last: the peer of the others.
LARGEST_SIDE = 16384
CHANGE_SIZE = (4000, 3000)
CHANGE_KINDS = ("heic", "webp", "jpg")
PICTURE_MODES = {"fit": {"G_Size": 1}, "centre": {"Center": 1}, "top-left": {}}
# The first frame at the size the clock starts at and at Size=300, each beside xclock of that size:
# the store's [Display] values, and xclock's geometry.
FRAME_SIZES = {"128 × 128": ({}, "128x128"), "Size=300, 384 × 384": ({"Size": 300}, "384x384")}
# The first frame with nothing else of a session, and as in a desktop session: a session bus (which
# Qt asks for the accessibility bus as the window shows, and starts one itself where there is none)
# and the runtime folder on tmpfs, as /run/user/UID is.
FRAME_SESSIONS = ("bare", "desktop-like")
PART_NAMES = ("idle", "display", "frames", "changes", "decode", "formats", "exit", "starts")
# xclock draws with Xrender by default, where the hand colours are these resources.
XCLOCK = ["xclock", "-analog", "-xrm", "*hourColor: red", "-xrm", "*minuteColor: red"]
XCLOCK_PEERS = {"xclock-1": "xclock -update 1", "xclock-60": "xclock -update 60",
                "xclock-1-384": "xclock -update 1 -geometry 384x384",
                "xclock-1 composited": "xclock -update 1 under xcompmgr"}
# xdotool waits its delay after every click, the last one too; with none after the second click it
# ends as the double-click happens, which is where the time to a changed picture starts.
DOUBLE_CLICK = ["click", "--delay", "60", "1", "click", "--delay", "0", "1"]
SCREEN = "1024x768x24"
# Idle windows last whole minutes and start this far past a minute, away from the whole seconds
# and the minutes on which the clocks tick: every window holds as many ticks of each clock, the
# once-a-minute ones too.
WINDOW_PHASE = 30.5
# The client's CPU, its X server's, and the two together, as (field, what, scale, digits).
CPU_FIELDS = (("cpu", "client CPU ms/s", 1, 2), ("server", "X server CPU ms/s", 1, 2),
              ("total", "client + X server CPU ms/s", 1, 2))


def log(message):
    print(message, file=sys.stderr, flush=True)


def stop(pid, *waiters):
    """SIGTERM, then SIGKILL to what has not ended 5 s later."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    for waiter in waiters:
        try:
            waiter.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.kill(pid, signal.SIGKILL)
            waiter.wait()


def time_to_end(pid, timeout=5.0):
    """Milliseconds from a SIGTERM to the end of the process (not of its parent's reaping), or None
    when it has not ended in `timeout` seconds. A pidfd sees the end of a process of any parent."""
    pidfd = os.pidfd_open(pid)
    try:
        started = time.monotonic()
        os.kill(pid, signal.SIGTERM)
        ended, _, _ = select.select([pidfd], [], [], timeout)
        return (time.monotonic() - started) * 1000 if ended else None
    finally:
        os.close(pidfd)


def read_facts(lines, facts, until=None):
    """benchprobe's facts, one a line, into `facts`; stops after a line that starts with `until`."""
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "pid":
            facts["pid"] = int(words[1])
        elif words[0] == "window":
            facts["window"] = words[1] if words[1] != "never" else None
        elif words[0] in ("hands", "picture"):
            facts[words[0]] = None if words[1] == "never" else float(words[1])
        elif words[0] == "ended":
            facts["ended"] = " ".join(words[1:])
        if words[0] == until:
            break
    return facts


class XServer:
    """A virtual X server of the bench's own, with openbox or with no window manager. In the idle
    windows every program has one, so that the server's CPU is that one client's."""

    # Display numbers are tried from here up, away from the low ones that other programs on a
    # shared machine may take for granted and from xvfb-run's, which start at 99.
    next_display = 400

    def __init__(self, window_manager=True, compositor=False, tries=3):
        # On a shared machine a server or its window manager has been seen to end or hang as it
        # came up: another try then.
        for attempt in range(1, tries + 1):
            try:
                self.open(window_manager, compositor)
                return
            except RuntimeError as error:
                log(f"X server, try {attempt} of {tries}: {error}")
                self.close()
        raise RuntimeError(f"no X server of the bench's own came up in {tries} tries")

    def open(self, window_manager, compositor):
        self.window_manager = self.compositor = self.process = None
        self.errors = tempfile.TemporaryFile(mode="w+")  # what Xvfb says, told if it fails
        self.process, self.display = self.start(self.errors)
        self.wait_until_answering()
        if window_manager:
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.environment(dict(os.environ)),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for_window_manager(self.display)
        if compositor:
            self.compositor = subprocess.Popen(
                ["xcompmgr"], env=self.environment(dict(os.environ)),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for_compositor(self.display)

    @classmethod
    def start(cls, errors):
        """Xvfb on the first free display number, and that display's name."""
        for number in range(cls.next_display, cls.next_display + 100):
            read_end, write_end = os.pipe()
            process = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                 "-nolisten", "tcp"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=errors)
            os.close(write_end)
            with os.fdopen(read_end) as displayfd:
                ready = displayfd.readline().strip()  # empty when Xvfb ended: the number is taken
            if ready:
                cls.next_display = number + 1
                return process, f":{number}"
            process.wait()
        raise RuntimeError("Xvfb did not start")

    def wait_until_answering(self):
        """Waits until a client can connect, up to 10 s."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if subprocess.run(["xprop", "-display", self.display, "-root", "WM_NAME"],
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        self.errors.seek(0)
        raise RuntimeError(f"Xvfb {self.display} does not answer; it said: {self.errors.read()}")

    @property
    def pid(self):
        return self.process.pid

    def environment(self, env):
        return {**env, "DISPLAY": self.display}

    def shows(self, probe, title):
        """Nothing if a window of this title is viewable on this server within 30 s, else what
        the probe said: a window that never maps is never drawn, and costs next to nothing."""
        found = subprocess.run([probe, "find", "--title", title, "--timeout", "30000"],
                               env=self.environment(dict(os.environ)), capture_output=True,
                               text=True)
        if read_facts(found.stdout.splitlines(), {}).get("window") is None:
            return (found.stdout + found.stderr).strip() or f"status {found.returncode}"
        return None

    def close(self):
        for process in (self.compositor, self.window_manager, self.process):
            if process:
                stop(process.pid, process)
        self.errors.close()


# The idle modes that a build given with --also is measured in beside this one: the store's values
# and those of [Display]. One table, so that the two builds always run with the same settings.
PAIRED_MODES = {
    "shown": ({"Sec_Print": 0}, None),
    "hidden": ({"Sec_Print": 1}, None),
    "size 300": ({"Sec_Print": 0}, {"Size": 300}),
}


class Bench:
    def __init__(self, options):
        self.options = options
        self.velmora = str(Path(options.velmora).resolve())
        self.probe = str(Path(options.probe).resolve())
        self.qt_floor = str(Path(options.qt_floor).resolve())
        self.photo_dir = Path(options.photos)
        self.scratch = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
        self.stores = 0

    def store(self, values, environment=None, display=None, runtime_root=None):
        """A fresh XDG_CONFIG_HOME holding a store with these values (and these of [Display]);
        returns the environment. The runtime folder is made in `runtime_root` if given."""
        self.stores += 1
        home = self.scratch / f"config{self.stores}"
        (home / "Kestrune").mkdir(parents=True)
        lines = {"Left": 0, "Top": 0, "Color": 255, **values}
        text = "".join(f"{name}={value}\n" for name, value in (display or {}).items())
        text = ("[Display]\n" + text if text else "") + "[Locate]\n"
        text += "".join(f"{name}={value}\n" for name, value in lines.items())
        (home / "Kestrune" / "0021.conf").write_text(text)
        # A runtime folder each: the clock allows one copy per runtime folder, and the bench runs
        # several side by side.
        runtime = (Path(tempfile.mkdtemp(dir=runtime_root)) if runtime_root
                   else home / "runtime")
        runtime.mkdir(mode=0o700, exist_ok=True)
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update({"XDG_CONFIG_HOME": str(home), "QT_QPA_PLATFORM": "xcb",
                    "XDG_RUNTIME_DIR": str(runtime)})
        env.update(environment or {})
        return env

    def photo(self, megapixels, variant=1):
        """A generated JPEG of one of PHOTO_SIZES."""
        width, height = PHOTO_SIZES[megapixels]
        return self.picture(width, height, variant, "jpg", f"photo-{megapixels}mp-{variant}")

    def picture(self, width, height, variant, kind, name=None):
        """A generated photo in `kind` (jpg, png, webp or heic), made again when the probe that
        draws it is newer."""
        name = name or f"photo-{width}x{height}-{variant}"
        path = self.photo_dir / f"{name}.{kind}"
        if not path.exists() or path.stat().st_mtime < Path(self.probe).stat().st_mtime:
            log(f"drawing {path.name}")
            self.photo_dir.mkdir(parents=True, exist_ok=True)
            partial = path.with_suffix(".part")
            drawn = path.with_suffix(".ppm")
            with open(drawn, "wb") as ppm:
                subprocess.run([self.probe, "photo", str(width), str(height), str(variant)],
                               stdout=ppm, check=True)
            if kind == "jpg":
                with open(drawn, "rb") as ppm, open(partial, "wb") as jpeg:
                    subprocess.run(["cjpeg", "-quality", "90", "-optimize"], stdin=ppm, stdout=jpeg,
                                   check=True)
            elif kind == "webp":
                subprocess.run(["cwebp", "-quiet", "-q", "80", str(drawn), "-o", str(partial)],
                               check=True)
            elif kind == "heic":
                # heif-enc reads PNG, not PPM, and names the format by the output's suffix. x265's
                # fastest preset: its slower ones take many minutes on a busy machine, and the
                # decoder's work is much the same.
                png = path.with_suffix(".source.png")
                write_png(drawn, png)
                heic = path.with_suffix(".part.heic")
                subprocess.run(["heif-enc", "--quality", "80", "-p", "preset=ultrafast", str(png),
                                "-o", str(heic)],
                               stdout=subprocess.DEVNULL, check=True)
                png.unlink()
                heic.rename(partial)
            else:
                write_png(drawn, partial)
            drawn.unlink()
            partial.rename(path)
        return str(path)

    def pictures(self, paths, mode="fit"):
        values = {"Files": len(paths), **PICTURE_MODES[mode]}
        values.update({f"File{i}": path for i, path in enumerate(paths, start=1)})
        return values

    def peers(self, server=None):
        """The clock with no picture and xclock ticking every second, each as name, command,
        environment and window title; on `server` if given, else on the bench's own display."""
        place = server.environment if server else dict
        return [("velmora", [self.velmora], place(self.store({})), "Velmora"),
                ("xclock", XCLOCK + ["-update", "1", "-geometry", "128x128+0+0"],
                 place(dict(os.environ)), "xclock")]

    def launch(self, command, env, title="Velmora", picture=False, timeout_ms=10000,
               errors=subprocess.DEVNULL, hands=HAND_COLOUR):
        """Starts a program under benchprobe and waits until the probe has seen what it looks for.
        Returns the probe's process and its facts: pid, window, the times in ms, and "ended" if
        the program ended meanwhile."""
        arguments = [self.probe, "launch", "--title", title, "--hands", hands,
                     "--timeout", str(timeout_ms)]
        if picture:
            arguments.append("--picture")
        probe = subprocess.Popen(arguments + ["--"] + command, env=env, stdout=subprocess.PIPE,
                                 stderr=errors, text=True)
        facts = read_facts(probe.stdout, {}, until="watching")
        if "pid" not in facts:
            probe.wait()
            said = ""
            if hasattr(errors, "seek"):
                errors.seek(0)
                said = f": {errors.read().strip()}"
            raise RuntimeError(f"benchprobe could not start {command[0]} on "
                               f"{env.get('DISPLAY')}{said}")
        return probe, facts

    def run_probe(self, arguments):
        output = subprocess.run([self.probe] + arguments, capture_output=True, text=True,
                                check=True).stdout
        facts = {}
        for line in output.splitlines():
            words = line.split()
            if words[0] == "changed":
                facts["changed"] = None if words[1] == "never" else float(words[1])
            elif words[0] == "stall" and words[1] != "none":
                facts["stall"] = float(words[2])
        return facts

    def double_click(self, window):
        return ["xdotool", "mousemove", "--window", window, "20", "20"] + DOUBLE_CLICK

    def idle_subjects(self):
        """What runs in the idle windows, each on an X server of its own: name → command,
        environment and window title. With no command, the server alone: the floor under every
        server's figure."""
        subjects = {
            "shown": self.clock(self.velmora, "shown"),
            "hidden": self.clock(self.velmora, "hidden"),
            "photo": ([self.velmora], self.store({"Sec_Print": 0,
                                                  **self.pictures([self.photo(24)])}), "Velmora"),
            # The file looker's once-a-second look is all that wakes it between minutes.
            "photo hidden": ([self.velmora], self.store({"Sec_Print": 1,
                                                         **self.pictures([self.photo(24)])}), "Velmora"),
            "xclock-1": (XCLOCK + ["-update", "1", "-geometry", "128x128+0+0"], dict(os.environ),
                         "xclock"),
            "xclock-60": (XCLOCK + ["-update", "60", "-geometry", "128x128+0+0"],
                          dict(os.environ), "xclock"),
            # How the window sits on the desktop: the largest size beside xclock of that size, and
            # the round shape beside the square xclock.
            "size 300": self.clock(self.velmora, "size 300"),
            "round": ([self.velmora], self.store({"Sec_Print": 0}, display={"Shape": 1}), "Velmora"),
            "xclock-1-384": (XCLOCK + ["-update", "1", "-geometry", "384x384+0+0"], dict(os.environ),
                             "xclock"),
            # Not a clock: what Qt's own event loop and paint path cost for one small repaint a
            # second.
            "qt-floor": ([self.qt_floor], dict(os.environ), "qtfloor"),
            # The same at the largest size, where more rows change each second.
            "qt-floor 384": ([self.qt_floor, "384"], dict(os.environ), "qtfloor"),
            "no client": (None, dict(os.environ), None),
        }
        for program, label in self.options.also:
            for mode in PAIRED_MODES:
                subjects[f"{label} {mode}"] = self.clock(program, mode)
        return subjects

    def display_subjects(self):
        """The idle cost of display settings that draw more than the plain face, each beside the
        xclock of its size, in the form of idle_subjects(). The settings are written to the store
        whether or not this build knows them: a build that does not shows its plain face."""
        return {
            "smooth 100": ([self.velmora], self.store({"Sec_Print": 0},
                                                      display={"Smooth": 1, "Size": 100}), "Velmora"),
            "smooth 300": ([self.velmora], self.store({"Sec_Print": 0},
                                                      display={"Smooth": 1, "Size": 300}), "Velmora"),
            # A face drawn see-through needs a compositor to show it so; xclock runs under one too.
            "face opacity 50": ([self.velmora], self.store({"Sec_Print": 0},
                                                           display={"FaceOpacity": 50}), "Velmora",
                                True),
            "xclock-1": (XCLOCK + ["-update", "1", "-geometry", "128x128+0+0"], dict(os.environ),
                         "xclock"),
            "xclock-1-384": (XCLOCK + ["-update", "1", "-geometry", "384x384+0+0"], dict(os.environ),
                             "xclock"),
            "xclock-1 composited": (XCLOCK + ["-update", "1", "-geometry", "128x128+0+0"],
                                    dict(os.environ), "xclock", True),
        }

    def clock(self, program, mode):
        """A clock in one of the modes that a build given with --also is measured in too."""
        values, display = PAIRED_MODES[mode]
        return [program], self.store(values, display=display), "Velmora"

    def idle(self, subjects=None):
        """Every program of the comparison runs at once, each on an X server of its own, so that
        each window of measurement pairs the clock with xclock under the same load and each
        server's CPU is its one client's; the windows follow each other. `subjects` makes what
        runs, idle_subjects() unless given."""
        servers, processes, titles = {}, {}, {}
        try:
            self.start_idle(subjects or self.idle_subjects, servers, processes, titles)
            return self.measure_idle(servers, processes, titles)
        finally:
            stop_idle(servers, processes)

    def start_idle(self, subjects, servers, processes, titles, tries=3):
        """Starts each idle program on a server of its own, filling in the three by name, and
        waits until every window shows. On a shared machine a window has been seen not to show:
        everything is started again then. A subject may ask for a compositor as its fourth item."""
        for attempt in range(1, tries + 1):
            try:
                for name, (command, env, title, *composited) in subjects().items():
                    servers[name] = XServer(compositor=bool(composited and composited[0]))
                    if command:
                        processes[name] = subprocess.Popen(
                            command, env=servers[name].environment(env),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                        titles[name] = title
                check_windows(self.probe, servers, processes, titles)
                return
            except RuntimeError as error:
                if attempt == tries:
                    raise
                log(f"idle, try {attempt} of {tries}: {error}")
                stop_idle(servers, processes)

    def measure_idle(self, servers, processes, titles):
        log(f"idle: settling for {self.options.settle} s")
        time.sleep(self.options.settle)
        results = {name: [] for name in servers}
        first = next_phase(WINDOW_PHASE)
        for window in range(self.options.windows):
            sleep_until(first + window * self.options.window)
            log(f"idle: window {window + 1} of {self.options.windows}, "
                f"{self.options.window:.0f} s")
            for name, result in measure_window(servers, processes, self.options.window).items():
                results[name].append(result)
        check_windows(self.probe, servers, processes, titles)
        return results

    def first_frames(self):
        """From the exec to the first painted face seen on the X server, the clock with no picture
        and xclock in turn, at each of FRAME_SIZES, on an X server with no window manager: nothing
        then stands between a program's map and its first paint but the program. The rows with a
        photo come from decode()."""
        results = {(session, size): {"velmora": [], "xclock": [], "qt-floor": []}
                   for session in FRAME_SESSIONS for size in FRAME_SIZES}
        server = XServer(window_manager=False)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        runtime_root = tempfile.mkdtemp(prefix="velmora-bench-", dir="/dev/shm")
        try:
            session = {"bare": ({"DBUS_SESSION_BUS_ADDRESS": ""}, None),
                       "desktop-like": ({"DBUS_SESSION_BUS_ADDRESS": bus.stdout.readline().strip()},
                                        runtime_root)}
            for run in range(self.options.frame_runs):
                log(f"first frame: run {run + 1} of {self.options.frame_runs}")
                for (kind, size), result in results.items():
                    environment, runtime = session[kind]
                    display, geometry = FRAME_SIZES[size]
                    # The bare Qt widget of the idle rows: what any Qt program's first frame
                    # costs here. Its face is white; a window not painted yet shows black.
                    side = geometry.split("x")[0]
                    subjects = (("velmora", [self.velmora],
                                 self.store({}, environment, display, runtime), "Velmora",
                                 HAND_COLOUR),
                                ("xclock", XCLOCK + ["-update", "1", "-geometry", f"{geometry}+0+0"],
                                 {**os.environ, **environment}, "xclock", HAND_COLOUR),
                                ("qt-floor", [self.qt_floor, side], {**os.environ, **environment},
                                 "qtfloor", "ffffff"))
                    for name, command, env, title, hands in subjects:
                        if not env["DBUS_SESSION_BUS_ADDRESS"]:
                            env.pop("DBUS_SESSION_BUS_ADDRESS")
                        probe, facts = self.launch(command, server.environment(env), title,
                                                   hands=hands)
                        result[name].append(facts.get("hands"))
                        stop(facts["pid"], probe)
                        time.sleep(0.3)
        finally:
            stop(bus.pid, bus)
            shutil.rmtree(runtime_root, ignore_errors=True)
            server.close()
        return results

    def exit_times(self):
        """From SIGTERM to the end of the process, a second after the first frame; the clock and
        xclock in turn."""
        results = {"velmora": [], "xclock": []}
        for run in range(self.options.runs):
            log(f"exit: run {run + 1} of {self.options.runs}")
            for name, command, env, title in self.peers():
                probe, facts = self.launch(command, env, title)
                time.sleep(1.0)
                results[name].append(time_to_end(facts["pid"]))
                stop(facts["pid"], probe)
                time.sleep(0.3)
        return results

    def start_failures(self):
        """Starts with no window manager on a fresh X server, the clock and xclock in turn: each is
        started, left until its window shows or it ends, then sent SIGTERM."""
        results = {"velmora": [], "xclock": []}
        server = XServer(window_manager=False)
        try:
            for run in range(self.options.starts):
                if run % 20 == 0:
                    log(f"starts: {run} of {self.options.starts}")
                for name, command, env, title in self.peers(server):
                    try:
                        results[name].append(self.start_once(command, env, title))
                    except RuntimeError as error:  # the bench's failure, not the program's
                        log(f"starts: not watched: {error}")
                        results[name].append({"window": None, "ended": "not watched",
                                              "complaint": ""})
        finally:
            server.close()
        return results

    def start_once(self, command, env, title):
        """Whether the window showed, how the program ended, and the first line it complained."""
        with tempfile.TemporaryFile(mode="w+") as errors:
            probe, facts = self.launch(command, env, title, timeout_ms=10000, errors=errors)
            if "ended" in facts:
                probe.wait()
            else:
                stop(facts["pid"], probe)
            read_facts(probe.stdout, facts)
            errors.seek(0)
            complaint = next((line.strip() for line in errors if line.strip()), "")
        return {"window": bool(facts.get("window")), "ended": facts.get("ended", "unknown"),
                "complaint": complaint}

    def picture_changes(self, paths):
        """Double-clicks between two big photos, timing each change and the GUI thread's answers."""
        probe, facts = self.launch([self.velmora], self.store(self.pictures(paths)), picture=True,
                                   timeout_ms=self.options.picture_timeout)
        results = {"changed": [], "stall": [], "idle_stall": None}
        try:
            if not facts.get("window"):
                return results
            window = facts["window"]
            time.sleep(1.0)
            results["idle_stall"] = self.run_probe(["ping", "--window", window,
                                                    "--duration", "3000"]).get("stall")
            for run in range(self.options.runs):
                log(f"picture change, {Path(paths[0]).name}: run {run + 1} of {self.options.runs}")
                seen = self.run_probe(["change", "--window", window, "--timeout", "4000",
                                       "--after", "1000", "--"] + self.double_click(window))
                results["changed"].append(seen.get("changed"))
                results["stall"].append(seen.get("stall"))
                time.sleep(0.5)
        finally:
            stop(facts["pid"], probe)
        return results

    def idle_stall_without_picture(self):
        probe, facts = self.launch([self.velmora], self.store({}))
        try:
            time.sleep(1.0)
            return self.run_probe(["ping", "--window", facts["window"],
                                   "--duration", "3000"]).get("stall")
        finally:
            stop(facts["pid"], probe)

    def decode(self, megapixels, mode):
        """Six different photos of one size listed: when the hands and the picture first show,
        and, after double-clicks have moved through every entry once, the peak and steady memory.
        A picture that never showed leaves nothing to move through."""
        paths = [self.photo(megapixels, variant) for variant in range(1, 7)]
        results = []
        for run in range(self.options.decode_runs):
            env = self.store(self.pictures(paths, mode))
            probe, facts = self.launch([self.velmora], env, picture=True,
                                       timeout_ms=self.options.picture_timeout)
            try:
                if facts.get("picture") is not None:
                    for _ in range(5 if self.options.cycle else 0):
                        subprocess.run(self.double_click(facts["window"]), check=True)
                        time.sleep(1.0)  # the clock may show a change at its next second
                time.sleep(1.0)
                status = read_status(facts["pid"])
                results.append({"hands": facts.get("hands"), "picture": facts.get("picture"),
                                "peak": status.get("VmHWM", 0) / 1024,
                                "steady": status.get("VmRSS", 0) / 1024})
            finally:
                stop(facts["pid"], probe)
        return results


    def formats(self):
        """The largest picture shown, as PNG and as JPEG in turn, each run beside the clock with no
        picture: when it shows and the peak memory; then, in turn in every run, a change between
        two 12 MP photos of each of CHANGE_KINDS."""
        largest = {kind: self.picture(LARGEST_SIDE, LARGEST_SIDE, 1, kind) for kind in ("png", "jpg")}
        pairs = {kind: [self.picture(*CHANGE_SIZE, variant, kind) for variant in (1, 2)]
                 for kind in CHANGE_KINDS}
        results = {"largest": {kind: [] for kind in largest}, "idle": [],
                   "changes": {kind: [] for kind in CHANGE_KINDS}}
        for run in range(self.options.runs):
            log(f"formats, {LARGEST_SIDE} px: run {run + 1} of {self.options.runs}")
            results["idle"].append(self.one_picture(None))
            for kind, path in largest.items():
                results["largest"][kind].append(self.one_picture(path))
        for run in range(self.options.runs):
            log(f"formats, changes: run {run + 1} of {self.options.runs}")
            for kind, paths in pairs.items():
                results["changes"][kind].append(self.one_change(paths))
        return results

    def one_picture(self, path):
        """One picture listed, fit (or none): when the hands and the picture show, and the peak
        and steady memory a second after."""
        values = self.pictures([path]) if path else {}
        probe, facts = self.launch([self.velmora], self.store(values), picture=bool(path),
                                   timeout_ms=max(self.options.picture_timeout, 60000))
        try:
            time.sleep(1.0)
            status = read_status(facts["pid"])
            return {"hands": facts.get("hands"), "picture": facts.get("picture"),
                    "peak": status.get("VmHWM", 0) / 1024, "steady": status.get("VmRSS", 0) / 1024}
        finally:
            stop(facts["pid"], probe)

    def one_change(self, paths):
        """A clock that shows the first of two pictures is double-clicked once: the time to the
        new face, the longest GUI-thread stall around it, and the process's peak memory a second
        after."""
        probe, facts = self.launch([self.velmora], self.store(self.pictures(paths)), picture=True,
                                   timeout_ms=max(self.options.picture_timeout, 20000))
        try:
            if facts.get("picture") is None:
                return {"changed": None, "stall": None, "peak": None}
            window = facts["window"]
            time.sleep(1.0)
            seen = self.run_probe(["change", "--window", window, "--timeout", "20000",
                                   "--after", "1000", "--"] + self.double_click(window))
            status = read_status(facts["pid"])
            return {**seen, "peak": status.get("VmHWM", 0) / 1024}
        finally:
            stop(facts["pid"], probe)


def write_png(ppm_path, png_path):
    """A binary PPM as an 8-bit RGB PNG, a row at a time, as a camera-sized PNG is written."""
    with open(ppm_path, "rb") as ppm, open(png_path, "wb") as png:
        header = []
        while len(header) < 4:
            header += ppm.readline().split()
        width, height = int(header[1]), int(header[2])

        def chunk(kind, data):
            png.write(struct.pack(">I", len(data)) + kind + data
                      + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

        png.write(b"\x89PNG\r\n\x1a\n")
        chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        compressor = zlib.compressobj(6)
        pending = b""
        for _ in range(height):
            pending += compressor.compress(b"\0" + ppm.read(width * 3))
            if len(pending) >= 1 << 20:
                chunk(b"IDAT", pending)
                pending = b""
        chunk(b"IDAT", pending + compressor.flush())
        chunk(b"IEND", b"")


def next_phase(phase):
    """The next wall-clock time that is `phase` seconds past a minute."""
    now = time.time()
    start = math.floor(now / 60) * 60 + phase
    return start if start > now + 1 else start + 60


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.time()))


def stop_idle(servers, processes):
    """Ends the idle programs and their servers, and forgets them."""
    for process in processes.values():
        stop(process.pid, process)
    for server in servers.values():
        server.close()
    servers.clear()
    processes.clear()


def check_windows(probe, servers, processes, titles):
    """Stops the bench if a program's window is not showing on its own server."""
    missing = []
    for name, title in titles.items():
        problem = servers[name].shows(probe, title)
        if problem:
            ended = processes[name].poll()
            missing.append(f"{name} on {servers[name].display} ({problem}; "
                           + ("running)" if ended is None else f"ended with {ended})"))
    if missing:
        raise RuntimeError(f"no window showing for {', '.join(missing)} in the idle measurement")


def measure_window(servers, processes, seconds):
    """One window of measurement: each program's CPU, wake-ups and memory, its X server's CPU,
    and the two CPUs together. A name with no process is a server alone."""
    clients = {name: Usage(process.pid) for name, process in processes.items()}
    hosts = {name: Usage(server.pid) for name, server in servers.items()}
    compositors = {name: Usage(server.compositor.pid) for name, server in servers.items()
                   if server.compositor}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(min(1.0, max(0.0, deadline - time.monotonic())))
        for usage in [*clients.values(), *hosts.values(), *compositors.values()]:
            usage.sample()
    results = {}
    for name, host in hosts.items():
        results[name] = {"server": host.result()["cpu"]}
        if name in clients:
            if processes[name].poll() is not None:
                raise RuntimeError(f"{name} ended during the idle measurement")
            results[name].update(clients[name].result())
            results[name]["total"] = results[name]["cpu"] + results[name]["server"]
            if name in compositors:
                results[name]["compositor"] = compositors[name].result()["cpu"]
                results[name]["total"] += results[name]["compositor"]
    return results


class Usage:
    """CPU time and context switches of every thread of a process, from the start of a window of
    measurement. Threads are looked at every second, so that one that ends in the window still
    counts up to its last look."""

    def __init__(self, pid):
        self.pid = pid
        self.started = time.monotonic()
        self.first = task_counters(pid)
        self.last = dict(self.first)

    def sample(self):
        self.last.update(task_counters(self.pid))

    def result(self):
        self.sample()
        seconds = time.monotonic() - self.started
        delta = {field: sum(counters[field] - self.first.get(tid, {}).get(field, 0)
                            for tid, counters in self.last.items())
                 for field in ("cpu_ns", "voluntary", "involuntary")}
        return {"cpu": delta["cpu_ns"] / 1e6 / seconds,
                "wakeups": (delta["voluntary"] + delta["involuntary"]) / seconds,
                "involuntary": delta["involuntary"] / seconds,
                "rss": read_status(self.pid).get("VmRSS", 0) / 1024}


def task_counters(pid):
    counters = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return counters
    for tid in tids:
        try:
            status = read_status(f"{pid}/task/{tid}")
            # schedstat's first field is the thread's time on a CPU in nanoseconds; utime and stime
            # in stat count whole 10 ms ticks, too coarse for a clock that works a millisecond a
            # second.
            with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat:
                cpu_ns = int(schedstat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue
        counters[tid] = {"cpu_ns": cpu_ns, "voluntary": status["voluntary_ctxt_switches"],
                         "involuntary": status["nonvoluntary_ctxt_switches"]}
    return counters


def read_status(path):
    """The numeric fields of /proc/PATH/status (memory in kB)."""
    fields = {}
    try:
        with open(f"/proc/{path}/status") as status:
            for line in status:
                name, _, value = line.partition(":")
                words = value.split()
                if words and words[0].isdigit():
                    fields[name] = int(words[0])
    except FileNotFoundError:
        pass
    return fields


def median(values):
    present = [value for value in values if value is not None]
    return statistics.median(present) if present else None


def spread(values, digits, unit=""):
    """The median, and where there are several values the lowest and the highest."""
    text = f"{statistics.median(values):.{digits}f}{unit}"
    if len(values) > 1:
        text += f" ({min(values):.{digits}f}–{max(values):.{digits}f})"
    return text


def cell(values, unit="", digits=0):
    """The median and spread of the runs that saw something, with how many saw nothing."""
    present = [value for value in values if value is not None]
    if not present:
        return f"never (in {len(values)} runs)" if len(values) > 1 else "never"
    text = spread(present, digits, unit)
    missing = len(values) - len(present)
    if missing:
        text += f", never in {missing} of {len(values)}"
    return text


def ratio(numerators, denominators):
    """The ratios of runs made side by side, pair by pair: median (lowest–highest)."""
    pairs = [a / b for a, b in zip(numerators, denominators) if a is not None and b]
    return spread(pairs, 2, "×") if pairs else "—"


def starts_cell(outcomes, failed):
    """How many of the starts `failed` says failed, and how they ended, the commonest first; the
    starts that the bench could not watch are left out and counted apart."""
    watched = [outcome for outcome in outcomes if outcome["window"] is not None]
    failures = [outcome for outcome in watched if failed(outcome)]
    text = f"{len(failures)} of {len(watched)}"
    if len(watched) < len(outcomes):
        text += f" ({len(outcomes) - len(watched)} more not watched: the bench's probe failed)"
    kinds = collections.Counter(
        outcome["ended"] + (f": “{outcome['complaint'][:70]}”" if outcome["complaint"] else "")
        for outcome in failures)
    if kinds:
        text += " (" + "; ".join(f"{count} × {kind}" for count, kind in
                                 sorted(((n, k) for k, n in kinds.items()), reverse=True)) + ")"
    return text.replace("|", "\\|")


def machine_kind():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.partition(":")[2].strip()
                break
    with open("/proc/meminfo") as meminfo:
        total_kb = int(meminfo.readline().split()[1])  # MemTotal
    return (f"{model}, {os.cpu_count()} cores, {total_kb / 1024 / 1024:.0f} GiB, "
            f"Linux {platform.release()}")


def package_version(name):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True,
                            text=True)
    return result.stdout.strip() or "?"


class Table:
    """The Markdown table: a row is a label, the program's cell, its peer's, and their ratio."""

    def __init__(self):
        self.rows = []

    def row(self, label, mine="—", theirs="—", versus="—"):
        self.rows.append(f"| {label} | {mine} | {theirs} | {versus} |")

    def paired(self, label, mine, theirs, fields):
        """A row for each field of windows or runs made side by side."""
        for field, what, scale, digits in fields:
            a = [run[field] * scale for run in mine]
            b = [run[field] * scale for run in theirs]
            self.row(f"{label}: {what}", cell(a, digits=digits), cell(b, digits=digits),
                     ratio(a, b))


def idle_rows(out, idle, also):
    """Each clock beside the xclock that ticks as often, then each extra build beside the clock."""
    compared = [("shown", "xclock-1", "second hand shown"),
                ("hidden", "xclock-60", "second hand hidden"),
                ("photo", "xclock-1", "24 MP photo listed, fit, second hand shown"),
                ("photo hidden", "xclock-60", "24 MP photo listed, fit, second hand hidden"),
                ("size 300", "xclock-1-384", "Size=300 (384 × 384), second hand shown"),
                ("round", "xclock-1", "round (Shape=1), second hand shown")]
    for label in also:
        compared += [(f"{label} shown", "xclock-1", f"{label}, second hand shown"),
                     (f"{label} hidden", "xclock-60", f"{label}, second hand hidden"),
                     (f"{label} size 300", "xclock-1-384", f"{label}, Size=300 (384 × 384)")]
    # In the clock's column, though it is not the clock: the floor under any Qt clock.
    compared.append(("qt-floor", "xclock-1",
                     "a bare Qt widget (not the clock) repainting one moving line a second"))
    compared.append(("qt-floor 384", "xclock-1-384",
                     "the same bare Qt widget at 384 × 384, its line as long and wide as the "
                     "clock's hand there"))
    for name, peer, label in compared:
        # A clock that ticks once a minute is counted in wake-ups a minute.
        wakeups = (("wakeups", "wake-ups a minute", 60, 1) if peer == "xclock-60" else
                   ("wakeups", "wake-ups/s", 1, 2))
        title = f"Idle, {label} (vs {XCLOCK_PEERS[peer]})"
        out.paired(title, idle[name], idle[peer], CPU_FIELDS + (wakeups,))
        out.row(f"{title}: resident memory", cell([r["rss"] for r in idle[name]], " MB", 1),
                cell([r["rss"] for r in idle[peer]], " MB", 1))
    out.row("Idle, an X server with openbox and no client: X server CPU ms/s",
            cell([r["server"] for r in idle["no client"]], digits=2))
    for label in also:
        for mode, what in (("shown", "second hand shown"), ("hidden", "second hand hidden"),
                           ("size 300", "Size=300")):
            out.paired(f"Idle, {what}, velmora (vs {label})", idle[mode], idle[f"{label} {mode}"],
                       CPU_FIELDS)


def display_rows(out, display):
    """The display settings that draw more, each beside xclock of its size, in wake-ups a minute."""
    compared = [("smooth 100", "xclock-1", "[Display] Smooth=1, Size=100 (128 × 128)"),
                ("smooth 300", "xclock-1-384", "[Display] Smooth=1, Size=300 (384 × 384)"),
                ("face opacity 50", "xclock-1 composited",
                 "[Display] FaceOpacity=50, under xcompmgr")]
    wakeups = ("wakeups", "wake-ups a minute", 60, 1)
    for name, peer, label in compared:
        title = f"Idle, {label} (vs {XCLOCK_PEERS[peer]})"
        fields = CPU_FIELDS + (wakeups,)
        if "compositor" in display[name][0]:
            fields = (("compositor", "compositor CPU ms/s", 1, 2),
                      ("total", "client + X server + compositor CPU ms/s", 1, 2), wakeups)
            out.paired(title, display[name], display[peer], CPU_FIELDS[:2])
        out.paired(title, display[name], display[peer], fields)


def table(options, results, load_before, load_after):
    out = Table()
    row = out.row
    idle = results.get("idle")
    if idle:
        idle_rows(out, idle, [label for _, label in options.also])
    display = results.get("display")

    if display:
        display_rows(out, display)

    frames = results.get("frames")
    if frames:
        for (session, size), runs in frames.items():
            where = ("no session bus, runtime folder on disk" if session == "bare" else
                     "a session bus, runtime folder on tmpfs")
            row(f"First frame: exec to a painted face seen on the X server, no window manager, "
                f"{where}, no picture, {size} (vs xclock of that size)",
                cell(runs["velmora"], " ms"), cell(runs["xclock"], " ms"),
                ratio(runs["velmora"], runs["xclock"]))
            row(f"First frame, a bare Qt widget (tools/qtfloor): the same, {where}, {size} "
                f"(vs xclock of that size)",
                cell(runs["qt-floor"], " ms"), cell(runs["xclock"], " ms"),
                ratio(runs["qt-floor"], runs["xclock"]))

    exits = results.get("exit")
    if exits:
        row("Exit: SIGTERM to the end of the process, a second after the first frame",
            cell(exits["velmora"], " ms", 1), cell(exits["xclock"], " ms", 1),
            ratio(exits["velmora"], exits["xclock"]))

    starts = results.get("starts")
    if starts:
        row("Starts on a fresh Xvfb with no window manager: ended or showed no window before "
            "SIGTERM", starts_cell(starts["velmora"], lambda o: not o["window"]),
            starts_cell(starts["xclock"], lambda o: not o["window"]))
        # The clock ends with status 0 on SIGTERM, xclock by the signal: either is a clean end.
        unclean = lambda o: o["window"] and o["ended"] not in ("exit 0", "signal 15")
        row("Starts, as above: window shown, then an unclean end after SIGTERM",
            starts_cell(starts["velmora"], unclean), starts_cell(starts["xclock"], unclean))

    changes = results.get("changes")
    if changes:
        for size, result in changes["photos"].items():
            row(f"Changed picture after a double-click, two {size} MP photos (fit)",
                cell(result["changed"], " ms"))
            row(f"Longest GUI-thread stall around that change, {size} MP",
                cell(result["stall"], " ms"))
            row(f"Longest GUI-thread stall in 3 s idle, two {size} MP photos listed",
                cell([result["idle_stall"]], " ms", 1))
        row("Longest GUI-thread stall in 3 s idle, no picture",
            cell([changes["no picture"]], " ms", 1))

    decoding = results.get("decode")
    if decoding:
        for (size, mode), runs in decoding.items():
            row(f"Six different {size} MP photos listed, {mode}: hands / picture shown after exec",
                f"{cell([r['hands'] for r in runs], ' ms')} / "
                f"{cell([r['picture'] for r in runs], ' ms')}")
            row(f"Six different {size} MP photos listed, {mode}: peak / steady resident memory",
                f"{cell([r['peak'] for r in runs], ' MB')} / "
                f"{cell([r['steady'] for r in runs], ' MB')}")

    formats = results.get("formats")
    if formats:
        png, jpeg = formats["largest"]["png"], formats["largest"]["jpg"]
        label = f"One {LARGEST_SIDE} × {LARGEST_SIDE} photo listed, fit, PNG (vs the same as JPEG)"
        for field, what, unit in (("picture", "picture shown after exec", " ms"),
                                  ("peak", "peak resident memory", " MB"),
                                  ("steady", "steady resident memory", " MB")):
            mine = [r[field] for r in png]
            theirs = [r[field] for r in jpeg]
            row(f"{label}: {what}", cell(mine, unit), cell(theirs, unit), ratio(mine, theirs))
        # Above the clock with no picture, started in the same run.
        idle_rss = [r["steady"] for r in formats["idle"]]
        mine = [r["peak"] - base for r, base in zip(png, idle_rss)]
        theirs = [r["peak"] - base for r, base in zip(jpeg, idle_rss)]
        row(f"{label}: peak resident memory above the clock with no picture "
            f"({cell(idle_rss, ' MB', 1)})", cell(mine, " MB"), cell(theirs, " MB"),
            ratio(mine, theirs))
        megapixels = CHANGE_SIZE[0] * CHANGE_SIZE[1] // 1000000
        jpeg = formats["changes"]["jpg"]
        for kind in CHANGE_KINDS[:-1]:
            other = formats["changes"][kind]
            label = (f"One change after a double-click between two {megapixels} MP photos (fit), "
                     f"{kind.upper()} (vs JPEG, in turn)")
            for field, what, unit in (("changed", "time to the new face", " ms"),
                                      ("stall", "longest GUI-thread stall around it", " ms"),
                                      ("peak", "peak resident memory", " MB")):
                mine = [r.get(field) for r in other]
                theirs = [r.get(field) for r in jpeg]
                row(f"{label}: {what}", cell(mine, unit), cell(theirs, unit), ratio(mine, theirs))

    notes = []
    if idle:
        split = ", ".join(f"{name} {median([r['wakeups'] - r['involuntary'] for r in runs]):.2f}"
                          f" + {median([r['involuntary'] for r in runs]):.2f}"
                          for name, runs in idle.items() if "wakeups" in runs[0])
        notes.append(f"Wake-ups split into voluntary + involuntary context switches per second "
                     f"(medians); the involuntary ones are preemptions by other work on the "
                     f"machine, not wakes of the program's own: {split}.")
    also = "".join(f"; {label}: {path} (idle rows only)" for path, label in options.also)

    today = datetime.date.today().isoformat()
    head = [
        f"Velmora bench, {today}: {machine_kind()}; Qt {package_version('libqt6core6')}, "
        f"xclock from x11-apps {package_version('x11-apps')}, Xvfb {SCREEN}.",
        f"Program: {options.velmora} ({options.describe}){also}. Load average {load_before} "
        f"before, {load_after} after (the machine may be shared with other work).",
    ]
    if idle or display:
        head.append(
            f"Idle: every program at once, each on an Xvfb of its own with openbox (so that the X "
            f"server's CPU is that one client's), {options.settle:.0f} s to settle, then "
            f"{options.windows} windows of {options.window:.0f} s, each starting {WINDOW_PHASE} s "
            f"past a minute; CPU and wake-ups (voluntary + involuntary context switches) summed "
            f"over all threads.")
    if display:
        head.append(
            "The display settings' rows write their [Display] keys to the store; a build that "
            "does not know a key shows its plain face and so measures what that costs.")
    if set(results) - {"idle", "display"}:
        head.append(
            f"Other rows: on one Xvfb with openbox, {options.runs} runs ({options.decode_runs} "
            f"for the six-photo rows); the first frames: {options.frame_runs} pairs at each size "
            f"and in each session, in turn, on an Xvfb of their own with no window manager; the starts: {options.starts} of "
            f"each program, in turn, on a fresh Xvfb of their own with no window manager.")
    head += [
        "Cells: median (lowest–highest); the ratio is that of windows or runs made side by side, "
        "pair by pair: median (lowest–highest), which holds better than a lone figure on a "
        "shared machine.",
        "",
        "| | velmora, or the program named | xclock, or the peer named | ratio to the peer |",
        "|---|---|---|---|",
    ]
    return "\n".join(head + out.rows + ([""] + notes if notes else []))


def load_average():
    with open("/proc/loadavg") as loadavg:
        return " ".join(loadavg.read().split()[:3])


def wait_for_compositor(display):
    """Waits until xcompmgr has taken the screen's compositing selection, up to 15 s."""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-display", display, "-root", "-children"],
                              capture_output=True, text=True)
        if '"xcompmgr"' in tree.stdout:
            return
        time.sleep(0.1)
    raise RuntimeError("no compositor came up")


def wait_for_window_manager(display=None):
    deadline = time.monotonic() + 15
    command = ["xprop"] + (["-display", display] if display else []) + [
        "-root", "_NET_SUPPORTING_WM_CHECK"]
    while time.monotonic() < deadline:
        check = subprocess.run(command, capture_output=True, text=True)
        if "window id" in check.stdout:
            return
        time.sleep(0.1)
    raise RuntimeError("no window manager came up")


def extra_program(text):
    """--also PATH:LABEL"""
    path, colon, label = text.rpartition(":")
    if not colon or not path or not label:
        raise argparse.ArgumentTypeError("--also takes PATH:LABEL")
    return str(Path(path).resolve()), label


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--qt-floor", required=True)
    parser.add_argument("--photos", required=True)
    parser.add_argument("--describe", default="")
    parser.add_argument("--also", type=extra_program, action="append", default=[],
                        metavar="PATH:LABEL", help="another clock binary, in the idle rows")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frame-runs", type=int, default=20,
                        help="pairs of starts in the first-frame rows")
    parser.add_argument("--decode-runs", type=int, default=3)
    parser.add_argument("--windows", type=int, default=5, help="idle windows")
    parser.add_argument("--window", type=float, default=60,
                        help="seconds an idle window lasts, made up to whole minutes")
    parser.add_argument("--settle", type=float, default=35)
    parser.add_argument("--starts", type=int, default=100)
    parser.add_argument("--picture-timeout", type=int, default=6000)
    parser.add_argument("--no-cycle", dest="cycle", action="store_false")
    parser.add_argument("--only", default=",".join(PART_NAMES))
    options = parser.parse_args()
    options.window = max(1, math.ceil(options.window / 60)) * 60
    options.parts = options.only.split(",")
    unknown = set(options.parts) - set(PART_NAMES)
    if unknown:
        parser.error(f"--only knows {', '.join(PART_NAMES)}, not {', '.join(sorted(unknown))}")
    return options


def main():
    options = parse_options()
    wait_for_window_manager()
    bench = Bench(options)
    parts = {
        "idle": bench.idle,
        "display": lambda: bench.idle(bench.display_subjects),
        "frames": bench.first_frames,
        "changes": lambda: {"photos": {size: bench.picture_changes([bench.photo(size, 1), bench.photo(size, 2)])
                                       for size in (24, 48)},
                            "no picture": bench.idle_stall_without_picture()},
        "decode": lambda: {(size, mode): bench.decode(size, mode)
                           for size in PHOTO_SIZES for mode in PICTURE_MODES},
        "formats": bench.formats,
        "exit": bench.exit_times,
        "starts": bench.start_failures,
    }
    load_before = load_average()
    results, failures = {}, []
    for name in PART_NAMES:
        if name in options.parts:
            log(f"{name}: starting")
            try:
                results[name] = parts[name]()
            except Exception as error:  # the other parts still measure; the table says so
                traceback.print_exc()
                failures.append(f"{name}: {error}")
    print(table(options, results, load_before, load_average()))
    if failures:
        print("\nNot measured, the bench failed: " + "; ".join(failures))
    shutil.rmtree(bench.scratch, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
