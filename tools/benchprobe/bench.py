#!/usr/bin/env python3
"""The measuring half of scripts/bench. It runs on the virtual X server (with a window manager)
that scripts/bench starts, starts the clock and xclock side by side, and prints one Markdown table.

It knows the clock only from outside: its store (the file Kestrune/0021.conf under
XDG_CONFIG_HOME), its window title, and that a double-click on the face shows the next picture.
Idle cost is read from /proc; frames and GUI-thread stalls are seen by benchprobe, an X client of
the project's own.
"""

import argparse
import datetime
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HAND_COLOUR = "ff0000"  # the store's Color=255: a red that the generated photos never contain
PHOTO_SIZES = {2: (1632, 1224), 24: (6000, 4000), 48: (8000, 6000)}  # megapixels: width, height
PICTURE_MODES = {"fit": {"G_Size": 1}, "centre": {"Center": 1}, "top-left": {}}
# xclock draws with Xrender by default, where the hand colours are these resources.
XCLOCK = ["xclock", "-analog", "-xrm", "*hourColor: red", "-xrm", "*minuteColor: red"]
# xdotool waits its delay after every click, the last one too; with none after the second click it
# ends as the double-click happens, which is where the time to a changed picture starts.
DOUBLE_CLICK = ["click", "--delay", "60", "1", "click", "--delay", "0", "1"]


def log(message):
    print(message, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, options):
        self.options = options
        self.velmora = str(Path(options.velmora).resolve())
        self.probe = str(Path(options.probe).resolve())
        self.qt_floor = str(Path(options.qt_floor).resolve())
        self.photo_dir = Path(options.photos)
        self.scratch = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
        self.stores = 0

    def store(self, values, environment=None):
        """A fresh XDG_CONFIG_HOME holding a store with these values; returns the environment."""
        self.stores += 1
        home = self.scratch / f"config{self.stores}"
        (home / "Kestrune").mkdir(parents=True)
        lines = {"Left": 0, "Top": 0, "Color": 255, **values}
        text = "[Locate]\n" + "".join(f"{name}={value}\n" for name, value in lines.items())
        (home / "Kestrune" / "0021.conf").write_text(text)
        # A runtime folder each: the clock allows one copy per runtime folder, and the bench runs
        # several side by side.
        runtime = home / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update({"XDG_CONFIG_HOME": str(home), "QT_QPA_PLATFORM": "xcb",
                    "XDG_RUNTIME_DIR": str(runtime)})
        env.update(environment or {})
        return env

    def photo(self, megapixels, variant=1):
        """A generated JPEG, made again when the probe that draws it is newer."""
        path = self.photo_dir / f"photo-{megapixels}mp-{variant}.jpg"
        if not path.exists() or path.stat().st_mtime < Path(self.probe).stat().st_mtime:
            log(f"drawing {path.name}")
            self.photo_dir.mkdir(parents=True, exist_ok=True)
            width, height = PHOTO_SIZES[megapixels]
            partial = path.with_suffix(".part")
            with open(partial, "wb") as jpeg:
                draw = subprocess.Popen([self.probe, "photo", str(width), str(height), str(variant)],
                                        stdout=subprocess.PIPE)
                subprocess.run(["cjpeg", "-quality", "90", "-optimize"], stdin=draw.stdout,
                               stdout=jpeg, check=True)
                draw.stdout.close()
                if draw.wait() != 0:
                    raise RuntimeError("benchprobe could not draw a photo")
            partial.rename(path)
        return str(path)

    def pictures(self, paths, mode="fit"):
        values = {"Files": len(paths), **PICTURE_MODES[mode]}
        values.update({f"File{i}": path for i, path in enumerate(paths, start=1)})
        return values

    def launch(self, command, env, title="Velmora", picture=False, timeout_ms=10000):
        """Starts a program under benchprobe and waits until the probe has seen what it looks for.
        Returns the probe's process and its facts: pid, window, and the times in ms."""
        arguments = [self.probe, "launch", "--title", title, "--hands", HAND_COLOUR,
                     "--timeout", str(timeout_ms)]
        if picture:
            arguments.append("--picture")
        probe = subprocess.Popen(arguments + ["--"] + command, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        facts = {}
        for line in probe.stdout:
            words = line.split()
            if words[0] == "pid":
                facts["pid"] = int(words[1])
            elif words[0] == "window":
                facts["window"] = words[1] if words[1] != "never" else None
            elif words[0] in ("hands", "picture"):
                facts[words[0]] = None if words[1] == "never" else float(words[1])
            elif words[0] == "watching":
                break
        if "pid" not in facts:
            raise RuntimeError(f"benchprobe could not start {command[0]}")
        return probe, facts

    @staticmethod
    def stop(pid, *waiters):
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

    def idle(self):
        """Every clock of the comparison runs at once, so that each window of measurement pairs
        the clock with xclock under the same load; the windows follow each other."""
        velmora_rows = {
            "shown": self.store({"Sec_Print": 0}),
            "hidden": self.store({"Sec_Print": 1, "Left": 140}),
            "photo": self.store({"Sec_Print": 0, "Left": 280, **self.pictures([self.photo(24)])}),
            "nomitshm": self.store({"Sec_Print": 0, "Left": 420}, {"QT_XCB_NO_MITSHM": "1"}),
        }
        processes = {name: subprocess.Popen([self.velmora], env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
                     for name, env in velmora_rows.items()}
        processes["xclock-1"] = subprocess.Popen(
            XCLOCK + ["-update", "1", "-geometry", "128x128+0+300"], stderr=subprocess.DEVNULL)
        processes["xclock-60"] = subprocess.Popen(
            XCLOCK + ["-geometry", "128x128+140+300"], stderr=subprocess.DEVNULL)
        # Not a clock: what Qt's own event loop and paint path cost for one small repaint a second.
        processes["qt-floor"] = subprocess.Popen([self.qt_floor], stdout=subprocess.DEVNULL,
                                                 stderr=subprocess.DEVNULL)
        try:
            log(f"idle: settling for {self.options.settle} s")
            time.sleep(self.options.settle)
            results = {name: [] for name in processes}
            for window in range(self.options.runs):
                log(f"idle: window {window + 1} of {self.options.runs}, {self.options.window} s")
                usages = {name: Usage(process.pid) for name, process in processes.items()}
                deadline = time.monotonic() + self.options.window
                while time.monotonic() < deadline:
                    time.sleep(min(1.0, max(0.0, deadline - time.monotonic())))
                    for usage in usages.values():
                        usage.sample()
                for name, usage in usages.items():
                    if processes[name].poll() is not None:
                        raise RuntimeError(f"{name} ended during the idle measurement")
                    results[name].append(usage.result())
            return results
        finally:
            for process in processes.values():
                self.stop(process.pid, process)

    def first_frames(self):
        """The clock with no picture beside xclock; the rows with a photo come from decode()."""
        results = {"velmora": [], "xclock": []}
        for run in range(self.options.runs):
            log(f"first frame: run {run + 1} of {self.options.runs}")
            cases = [("velmora", [self.velmora], self.store({}), "Velmora"),
                     ("xclock", XCLOCK + ["-update", "1", "-geometry", "128x128+0+0"],
                      dict(os.environ), "xclock")]
            for name, command, env, title in cases:
                probe, facts = self.launch(command, env, title)
                results[name].append(facts.get("hands"))
                self.stop(facts["pid"], probe)
                time.sleep(0.3)
        return results

    def picture_changes(self, megapixels):
        """Double-clicks between two big photos, timing each change and the GUI thread's answers."""
        paths = [self.photo(megapixels, 1), self.photo(megapixels, 2)]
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
                log(f"picture change, {megapixels} MP: run {run + 1} of {self.options.runs}")
                seen = self.run_probe(["change", "--window", window, "--timeout", "4000",
                                       "--after", "1000", "--"] + self.double_click(window))
                results["changed"].append(seen.get("changed"))
                results["stall"].append(seen.get("stall"))
                time.sleep(0.5)
        finally:
            self.stop(facts["pid"], probe)
        return results

    def idle_stall_without_picture(self):
        probe, facts = self.launch([self.velmora], self.store({}))
        try:
            time.sleep(1.0)
            return self.run_probe(["ping", "--window", facts["window"],
                                   "--duration", "3000"]).get("stall")
        finally:
            self.stop(facts["pid"], probe)

    def decode(self, megapixels, mode):
        """The same photo listed six times: when the hands and the picture first show, and, after
        double-clicks have moved through every entry once, the peak and steady memory. A picture
        that never showed leaves nothing to move through."""
        results = []
        for run in range(self.options.decode_runs):
            env = self.store(self.pictures([self.photo(megapixels)] * 6, mode))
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
                self.stop(facts["pid"], probe)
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


def cell(values, unit="", digits=0):
    """The median, with how many runs saw nothing, and the spread where there are several runs."""
    present = [value for value in values if value is not None]
    if not present:
        return f"never (in {len(values)} runs)" if len(values) > 1 else "never"
    text = f"{statistics.median(present):.{digits}f}{unit}"
    if len(present) > 1:
        text += f" ({min(present):.{digits}f}–{max(present):.{digits}f})"
    missing = len(values) - len(present)
    if missing:
        text += f", never in {missing} of {len(values)}"
    return text


def ratio(numerators, denominators):
    """The median of the ratios of runs that were measured side by side."""
    pairs = [a / b for a, b in zip(numerators, denominators) if a is not None and b]
    return f"{statistics.median(pairs):.2f}×" if pairs else "—"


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


def table(options, idle, frames, changes, stall_idle, decoding, load_before, load_after):
    rows = []

    def row(label, velmora="—", xclock="—", versus="—"):
        rows.append(f"| {label} | {velmora} | {xclock} | {versus} |")

    if idle:
        peers = {"shown": "xclock-1", "hidden": "xclock-60", "photo": "xclock-1",
                 "nomitshm": "xclock-1"}
        labels = {"shown": "second hand shown (xclock -update 1)",
                  "hidden": "second hand hidden (xclock, update 60)",
                  "photo": "24 MP photo listed, fit, second hand shown (xclock -update 1)",
                  "nomitshm": "QT_XCB_NO_MITSHM=1, second hand shown (xclock -update 1)"}
        for name, label in labels.items():
            mine, theirs = idle[name], idle[peers[name]]
            for field, what, digits in (("cpu", "CPU ms/s", 2), ("wakeups", "wake-ups/s", 2)):
                row(f"Idle, {label}: {what}", cell([r[field] for r in mine], digits=digits),
                    cell([r[field] for r in theirs], digits=digits),
                    ratio([r[field] for r in mine], [r[field] for r in theirs]))
            row(f"Idle, {label}: resident memory", cell([r["rss"] for r in mine], " MB", 1),
                cell([r["rss"] for r in theirs], " MB", 1))
        # In the clock's column, though it is not the clock: the floor under any Qt clock.
        floor, theirs = idle["qt-floor"], idle["xclock-1"]
        row("Idle, a bare Qt widget (not the clock) repainting one moving line a second: CPU ms/s",
            cell([r["cpu"] for r in floor], digits=2), cell([r["cpu"] for r in theirs], digits=2),
            ratio([r["cpu"] for r in floor], [r["cpu"] for r in theirs]))

    if frames:
        row("First frame after exec, no picture (hands shown)", cell(frames["velmora"], " ms"),
            cell(frames["xclock"], " ms"), ratio(frames["velmora"], frames["xclock"]))

    if changes:
        for size, result in changes.items():
            row(f"Changed picture after a double-click, two {size} MP photos (fit)",
                cell(result["changed"], " ms"))
            row(f"Longest GUI-thread stall around that change, {size} MP",
                cell(result["stall"], " ms"))
            row(f"Longest GUI-thread stall in 3 s idle, two {size} MP photos listed",
                cell([result["idle_stall"]], " ms", 1))
    if stall_idle is not None:
        row("Longest GUI-thread stall in 3 s idle, no picture", cell([stall_idle], " ms", 1))

    if decoding:
        for (size, mode), results in decoding.items():
            row(f"{size} MP photo listed ×6, {mode}: hands / picture shown after exec",
                f"{cell([r['hands'] for r in results], ' ms')} / "
                f"{cell([r['picture'] for r in results], ' ms')}")
            row(f"{size} MP photo listed ×6, {mode}: peak / steady resident memory",
                f"{cell([r['peak'] for r in results], ' MB')} / "
                f"{cell([r['steady'] for r in results], ' MB')}")

    notes = []
    if idle:
        split = ", ".join(f"{name} {median([r['wakeups'] - r['involuntary'] for r in results]):.2f}"
                          f" + {median([r['involuntary'] for r in results]):.2f}"
                          for name, results in idle.items())
        notes.append(f"Wake-ups split into voluntary + involuntary context switches per second "
                     f"(medians); the involuntary ones are preemptions by other work on the "
                     f"machine, not wakes of the program's own: {split}.")

    today = datetime.date.today().isoformat()
    head = [
        f"Velmora bench, {today}: {machine_kind()}; Qt {package_version('libqt6core6')}, "
        f"xclock from x11-apps {package_version('x11-apps')}; Xvfb 1024x768x24 with openbox.",
        f"Program: {options.velmora} ({options.describe}). Load average {load_before} before, "
        f"{load_after} after (the machine may be shared with other work).",
        f"Idle: all clocks at once, {options.settle} s to settle, then {options.runs} windows of "
        f"{options.window} s; CPU and wake-ups (voluntary + involuntary context switches) summed "
        f"over all threads. Runs of the other rows: {options.runs} ({options.decode_runs} for "
        f"the photo ×6 rows). Cells: median (lowest–highest); the ratio is the median of the "
        f"ratios of runs made side by side, which holds better than a lone figure on a shared "
        f"machine.",
        "",
        "| | velmora | xclock | velmora ÷ xclock |",
        "|---|---|---|---|",
    ]
    return "\n".join(head + rows + ([""] + notes if notes else []))


def load_average():
    with open("/proc/loadavg") as loadavg:
        return " ".join(loadavg.read().split()[:3])


def wait_for_window_manager():
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               capture_output=True, text=True)
        if "window id" in check.stdout:
            return
        time.sleep(0.1)
    raise RuntimeError("no window manager came up")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--qt-floor", required=True)
    parser.add_argument("--photos", required=True)
    parser.add_argument("--describe", default="")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--decode-runs", type=int)
    parser.add_argument("--window", type=float, default=60)
    parser.add_argument("--settle", type=float, default=35)
    parser.add_argument("--picture-timeout", type=int, default=6000)
    parser.add_argument("--no-cycle", dest="cycle", action="store_false")
    parser.add_argument("--only", default="idle,frames,changes,decode")
    options = parser.parse_args()
    if options.decode_runs is None:
        options.decode_runs = options.runs
    parts = set(options.only.split(","))

    wait_for_window_manager()
    bench = Bench(options)
    for megapixels in PHOTO_SIZES:
        for variant in (1, 2):
            bench.photo(megapixels, variant)
    load_before = load_average()
    idle = bench.idle() if "idle" in parts else None
    frames = bench.first_frames() if "frames" in parts else None
    changes = stall_idle = None
    if "changes" in parts:
        changes = {size: bench.picture_changes(size) for size in (24, 48)}
        stall_idle = bench.idle_stall_without_picture()
    decoding = None
    if "decode" in parts:
        decoding = {}
        for size in PHOTO_SIZES:
            for mode in PICTURE_MODES:
                log(f"decode: {size} MP, {mode}")
                decoding[(size, mode)] = bench.decode(size, mode)
    print(table(options, idle, frames, changes, stall_idle, decoding, load_before, load_average()))
    shutil.rmtree(bench.scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
