#!/usr/bin/env python3
"""The browser build's figures against its goals (bench/web/run builds and
calls this):

  transfer  what a first visit costs, as a compressing server sends the site
  load      navigation to the first drawn frame in headless chromium, over
            fresh profiles; and whether the start screen's pictures come
            before the race's
  frames    the desktop tour's lines replayed natively (garage --headless
            --script) and in the page by touch: per screen, the game's median
            update time in WebAssembly against native, and the page's longest
            frame

    bench/web/web_bench.py --site build/web/site --native build/benchweb/game/garage
        --assets build/dev/assets --script TOUR/tour_script.txt [--visits 5] [--out DIR]
"""

import argparse
import gzip
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
sys.path.insert(0, os.path.join(root, "tests", "web"))
import cdp  # noqa: E402
import play  # noqa: E402

TRANSFER_GOAL_MB = 12.0
FIRST_FRAME_GOAL_S = 1.5
UPDATE_RATIO_GOAL = 1.5

# What a static host compresses (by type): the page, the program and the
# text documents. PNG and JPEG are compressed already. WAV is counted as sent
# raw: the usual servers' gzip type lists (nginx, Apache, the static hosts)
# leave audio out; what gzip would make of it is shown beside.
COMPRESSED = {"html", "js", "wasm", "json", "webmanifest", "txt", "plist", "plhs"}
GZIP_LEVEL = 6  # zlib's default and Apache's; what most hosts use

# Screen_Name's order (game/app/Screen_Flow.hpp): the page's
# garage_screen_pictures takes its number.
MAIN, SELECTION, CARE, ACCESSORIES, RACE = range(5)


def mb(n):
    return n / 1e6


def median(values):
    # As engine::FrameStats takes it (the upper middle), so both sides agree.
    values = sorted(values)
    return values[len(values) // 2] if values else 0.0


def kind(name):
    ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
    if ext == "wasm":
        return "wasm"
    if ext == "js":
        return "js"
    if ext in ("png", "jpg", "jpeg"):
        return "pictures"
    if ext == "wav":
        return "sounds"
    return "other"


def transfer(site):
    """Every file of the site: (rows by kind, total sent, gzip saving left on
    the sounds, file names)."""
    sent = {k: 0 for k in ("wasm", "js", "pictures", "sounds", "other")}
    raw = dict(sent)
    sounds_gzip = 0
    names = []
    for dirpath, dirnames, filenames in os.walk(site):
        dirnames.sort()
        for f in sorted(filenames):
            path = os.path.join(dirpath, f)
            name = os.path.relpath(path, site).replace(os.sep, "/")
            names.append(name)
            with open(path, "rb") as fh:
                data = fh.read()
            ext = f.rsplit(".", 1)[-1].lower()
            size = len(gzip.compress(data, GZIP_LEVEL)) if ext in COMPRESSED else len(data)
            if ext == "wav":
                sounds_gzip += len(gzip.compress(data, GZIP_LEVEL))
            sent[kind(f)] += size
            raw[kind(f)] += len(data)
    return sent, raw, sounds_gzip, names


def contact_sheets(site):
    """The bytes of the studio's review pictures (assets/contact/), which the
    game never reads."""
    folder = os.path.join(site, "assets", "contact")
    if not os.path.isdir(folder):
        return 0, 0
    files = [os.path.join(folder, f) for f in os.listdir(folder)]
    return len(files), sum(os.path.getsize(f) for f in files)


class Server:
    """A server script of the site on a free port, ended on close."""

    def __init__(self, script, site, log, extra=()):
        self.log = open(log, "w")
        self.process = subprocess.Popen(
            [sys.executable, script, "--root", site, "--port", "0", *extra], stdout=self.log, stderr=subprocess.STDOUT
        )
        deadline = time.monotonic() + 15
        self.url = None
        while time.monotonic() < deadline and self.url is None:
            with open(log) as f:
                found = re.search(r"http://\S+", f.read())
            if found:
                self.url = found.group(0)
            elif self.process.poll() is not None:
                break
            else:
                time.sleep(0.05)
        if self.url is None:
            self.close()
            raise RuntimeError(f"{script} did not start (see {log})")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def open_page(browser):
    page = browser.new_page()
    for domain in ("Page", "Runtime", "Log"):
        page.call(domain + ".enable")
    page.call(
        "Emulation.setDeviceMetricsOverride",
        width=play.DESIGN_W,
        height=play.DESIGN_H,
        deviceScaleFactor=1,
        mobile=False,
    )
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=10)
    return page


def wait_for(page, expression, timeout, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = page.evaluate(expression)
        if value is not None and value is not False:
            return value
        page.pump(step)
    raise TimeoutError(f"{expression!r} not true within {timeout} s")


def one_visit(url, timeout):
    """A first visit in a fresh profile: the first frame (ms after navigation
    started), when the start screen's last picture and the race's first came
    (ms), and the bytes and files the page fetched."""
    with cdp.Browser(play.DESIGN_W, play.DESIGN_H) as browser:
        page = open_page(browser)
        page.call("Network.enable")
        page.call("Page.navigate", url=url)
        # performance.now() counts from this navigation's start.
        first = wait_for(page, "window.garageFirstFrame === undefined ? null : window.garageFirstFrame", timeout)
        pictures = page.evaluate(
            "[0, 1, 2, 3, 4].map(s => Module.UTF8ToString(Module._garage_screen_pictures(s)).split('\\n')"
            ".filter(n => n.length > 0))"
        )
        # The start screen's pictures have all come (or failed), and one of
        # the race's own: those yet to come come later than it.
        start = sorted(set(pictures[MAIN]))
        elsewhere = set().union(*map(set, pictures[:RACE]))
        race_only = [n for n in pictures[RACE] if n not in elsewhere]
        wait_for(
            page,
            f"{json.dumps(start)}.every(n => Module.garageAssets.settled(n))"
            f" && {json.dumps(race_only)}.some(n => Module.garageAssets.arrived[n] !== undefined)",
            timeout,
            step=0.05,
        )
        arrived = page.evaluate("Module.garageAssets.arrived")
        queued = page.evaluate("Object.keys(Module.garageAssets.state)")
        failed = page.evaluate(
            "Object.keys(Module.garageAssets.state).filter(n => Module.garageAssets.state[n] === 'failed')"
        )
        urls = {}
        for event in page.events:
            params = event.get("params", {})
            if event["method"] == "Network.responseReceived":
                urls[params["requestId"]] = params["response"]["url"]
        problems = play.problems(page)
    missing = [n for n in start if n not in arrived]
    if missing:
        raise RuntimeError(f"the start screen's {', '.join(missing[:5])} never came")
    last_start = max(start, key=lambda n: arrived[n])
    first_race = min((n for n in race_only if n in arrived), key=lambda n: arrived[n])
    return {
        "first_frame": first,
        "last_start": (arrived[last_start], last_start, len(start)),
        "first_race": (arrived[first_race], first_race, len(race_only)),
        # What the page asked for: its own requests, and the assets it queued.
        "urls": {u.split("?", 1)[0] for u in urls.values()} | {"/assets/" + n for n in queued},
        "failed": failed,
        "problems": problems,
    }


def play_tour(url, script, timeout, time_scale):
    """The tour's lines by touch in a page that keeps its frame figures: per
    screen, a list of [update ms, draw ms, draw calls]."""
    with cdp.Browser(play.DESIGN_W, play.DESIGN_H) as browser:
        page = open_page(browser)
        game = play.Game(page, time_scale)
        if not play.load(game, url + "?frame-stats", timeout):
            raise RuntimeError("the page drew nothing")
        isolated = page.evaluate("self.crossOriginIsolated === true")
        for command, args, number in script:
            if command == "shot":
                continue  # the pictures are the test's business (tests/web)
            try:
                game.play(command, args)
            except (ValueError, cdp.ProtocolError) as e:
                raise RuntimeError(f"tour_script.txt line {number}: {e}") from e
        game.advance(0.1)
        frames = json.loads(page.evaluate("Module.UTF8ToString(Module._garage_frame_stats())"))
        problems = play.problems(page)
    return frames, isolated, problems


def native_frames(program, assets, script_path, out):
    """garage --headless --script --frame-stats with the page's assets and a
    writable folder as empty as a fresh profile: per screen, (frames, median
    update ms)."""
    writable = os.path.join(out, "writable")
    os.makedirs(writable, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", GARAGE_WRITABLE_DIR=writable)
    result = subprocess.run(
        [program, "--headless", "--assets", assets, "--script", script_path, "--frame-stats", "--out", out],
        env=env,
        capture_output=True,
        text=True,
    )
    if result.returncode != 0:
        raise RuntimeError(f"{program} --headless failed: {result.stderr[-2000:]}")
    rows = {}
    header = None
    for line in result.stdout.splitlines():
        cells = line.split()
        if cells[:2] == ["screen", "frames"]:
            header = cells
        elif header and len(cells) == len(header):
            rows[cells[0]] = (int(cells[1]), float(cells[header.index("update_med")]))
    if not rows:
        raise RuntimeError(f"no frame figures in {program}'s output:\n{result.stdout[-2000:]}")
    return rows


def verdict(ours, goal, unit):
    if ours <= goal:
        return "met"
    return f"off by {ours - goal:.2f} {unit} ({ours / goal:.2f}x)"


def table(rows):
    widths = [max(len(str(r[i])) for r in rows) for i in range(len(rows[0]))]
    for r in rows:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--site", required=True)
    ap.add_argument("--native", required=True, help="the release build's garage")
    ap.add_argument("--assets", required=True, help="the page's assets, for the native run")
    ap.add_argument("--script", required=True, help="tour_script.txt, written by garage --tour")
    ap.add_argument("--visits", type=int, default=5)
    # The page's frames come slower than 60 a second under SwiftShader (a
    # loaded machine: 15-20): waits three times as long let the page play as
    # many frames as the native run, so both reach the same moments (the race
    # finished, its replay's page turn).
    ap.add_argument(
        "--time-scale", type=float, default=3.0, help="every wait of the page's tour lasts this many times longer"
    )
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--out", default=None, help="where the logs go (a temporary folder otherwise)")
    ap.add_argument("--skip-frames", action="store_true", help="only the transfer and the load")
    a = ap.parse_args()
    if a.visits < 1:
        ap.error("--visits must be 1 or more")
    out = a.out or tempfile.mkdtemp(prefix="garage-bench-web-")
    os.makedirs(out, exist_ok=True)
    serve = os.path.join(root, "scripts", "web-serve.py")
    version = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"cores: {os.cpu_count()}  {version or 'chromium'}  visits: {a.visits}  site: {a.site}", flush=True)
    goals = {"met": 0, "off": 0}

    def judged(text):
        goals["met" if text == "met" else "off"] += 1
        return text

    # 1. Transfer.
    sent, raw, sounds_gzip, names = transfer(a.site)
    total = sum(sent.values())
    sheets, sheet_bytes = contact_sheets(a.site)

    # 2. Loads, each in a fresh profile (no service worker, no cache).
    visits = []
    with Server(serve, a.site, os.path.join(out, "serve.log")) as server:
        for i in range(a.visits):
            print(f"first visit {i + 1} of {a.visits} ...", file=sys.stderr, flush=True)
            visits.append(one_visit(server.url, a.timeout))
    first_frames = [v["first_frame"] / 1000 for v in visits]
    last_start = [v["last_start"][0] for v in visits]
    first_race = [v["first_race"][0] for v in visits]
    in_order = sum(1 for v in visits if v["last_start"][0] < v["first_race"][0])
    asked = set()
    for v in visits:
        asked |= {urllib.parse.unquote(u.split("/", 3)[3] if u.startswith("http") else u[1:]) for u in v["urls"]}
    asked = {n if n else "index.html" for n in asked}
    unasked = [n for n in names if n not in asked]

    # 3. Frames, natively and in the page, the same lines.
    frames = {}
    if not a.skip_frames:
        script = play.read_script(a.script)
        print("the tour natively ...", file=sys.stderr, flush=True)
        native = native_frames(a.native, a.assets, a.script, os.path.join(out, "native"))
        print("the tour in the page ...", file=sys.stderr, flush=True)
        with Server(serve, a.site, os.path.join(out, "serve_isolated.log"), ["--isolated"]) as server:
            frames, isolated, tour_problems = play_tour(server.url, script, a.timeout, a.time_scale)
        with open(os.path.join(out, "page_frames.json"), "w") as f:
            json.dump(frames, f)

    # The table.
    print()
    rows = [("figure", "ours", "goal", "met")]
    rows.append(
        (
            "first visit transfer (gzip -6 where a server compresses)",
            f"{mb(total):.2f} MB",
            f"{TRANSFER_GOAL_MB:g} MB",
            judged(verdict(mb(total), TRANSFER_GOAL_MB, "MB")),
        )
    )
    for k in ("wasm", "js", "pictures", "sounds", "other"):
        note = {
            "wasm": f"gzip of {mb(raw[k]):.2f} MB",
            "js": f"gzip of {mb(raw[k]):.2f} MB",
            "pictures": "png/jpg as they are",
            "sounds": f"wav raw; gzip would make {mb(sounds_gzip):.2f} MB",
            "other": f"gzip of {mb(raw[k]):.2f} MB (html, txt, manifest, plist, plhs)",
        }[k]
        rows.append((f"  {k}", f"{mb(sent[k]):.2f} MB", "", note))
    if sheets:
        rows.append(
            (
                "  of the pictures: assets/contact/",
                f"{mb(sheet_bytes):.2f} MB",
                "",
                f"{sheets} studio review sheets, in assets.txt, never read by the game",
            )
        )
    rows.append(
        (
            "page load to first frame (median)",
            f"{statistics.median(first_frames):.3f} s",
            f"{FIRST_FRAME_GOAL_S:g} s",
            judged(verdict(statistics.median(first_frames), FIRST_FRAME_GOAL_S, "s")),
        )
    )
    rows.append(("  each visit", " ".join(f"{s:.3f}" for s in first_frames), "", "s, fresh profile each"))
    v0 = visits[0]
    rows.append(
        (
            f"start screen's last picture came (median; {v0['last_start'][2]} pictures)",
            f"{median(last_start):.0f} ms",
            "",
            f"e.g. {v0['last_start'][1]}",
        )
    )
    rows.append(
        (
            f"race's first picture came (median; {v0['first_race'][2]} race-only pictures)",
            f"{median(first_race):.0f} ms",
            "",
            f"e.g. {v0['first_race'][1]}",
        )
    )
    rows.append(
        (
            "  start screen's pictures all before the race's",
            f"{in_order} of {len(visits)} visits",
            f"{len(visits)} of {len(visits)}",
            judged("met" if in_order == len(visits) else "not met"),
        )
    )
    rows.append(
        (
            "  the page of a first visit asks for",
            f"{len(names) - len(unasked)} of {len(names)} site files",
            "",
            (
                ("not: " + ", ".join(unasked[:4]) + (" ..." if len(unasked) > 4 else ""))
                + " (the service worker's own fetches are not seen)"
            )
            if unasked
            else "all",
        )
    )
    table(rows)
    for v in visits:
        if v["failed"]:
            print(f"warning: a visit failed to fetch {', '.join(v['failed'][:5])}")
        for p in v["problems"][:5]:
            print(f"warning: page console: {p}")

    if frames:
        print()
        if not isolated:
            print("warning: the page was not cross-origin isolated: its times are in 0.1 ms steps")
        rows = [
            (
                "screen",
                "frames native/page",
                "update med native",
                "update med wasm",
                "ratio",
                "goal",
                "met",
                "busiest page frame (update+draw)",
            )
        ]
        for screen in sorted(set(native) | set(frames)):
            n_frames, n_update = native.get(screen, (0, None))
            page_frames = frames.get(screen, [])
            w_update = median([f[0] for f in page_frames]) if page_frames else None
            busiest = max(page_frames, key=lambda f: f[0] + f[1]) if page_frames else None
            if n_update and w_update is not None:
                ratio = w_update / n_update
                ratio_text, met = f"{ratio:.2f}x", judged(verdict(ratio, UPDATE_RATIO_GOAL, "x"))
            else:
                ratio_text, met = "-", "(no figure)"
            rows.append(
                (
                    screen,
                    f"{n_frames}/{len(page_frames)}",
                    f"{n_update:.3f} ms" if n_update is not None else "-",
                    f"{w_update:.3f} ms" if w_update is not None else "-",
                    ratio_text,
                    f"{UPDATE_RATIO_GOAL:g}x",
                    met,
                    f"{busiest[0] + busiest[1]:.1f} ms ({busiest[0]:.1f} + {busiest[1]:.1f})" if busiest else "-",
                )
            )
        table(rows)
        print("(the page's frames come at requestAnimationFrame and SwiftShader draws them: only the update compares;")
        print(" the page's clock counts in 5 us steps, so medians of a few steps are coarse)")
        short = [s for s in native if native[s][0] > 0 and len(frames.get(s, [])) < native[s][0] / 2]
        if short:
            print(
                f"warning: the page drew fewer than half the native frames on {', '.join(short)}: its frames"
                " come slower than 60 a second there, so the tour's waits end at earlier moments of those"
                " screens (a race not yet finished, say); --time-scale stretches the waits"
            )
        for p in tour_problems[:5]:
            print(f"warning: page console during the tour: {p}")
    print(f"goals met: {goals['met']}, not met: {goals['off']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
