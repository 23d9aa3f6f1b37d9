#!/usr/bin/env python3
"""Plays the browser build of the game by touch, the way the desktop tour
does, and checks what it draws against the tour's pictures.

    tests/web/play.py http://127.0.0.1:8000/ --reference TOURDIR --out DIR

TOURDIR is what `garage --tour TOURDIR` wrote: the screenshots and
tour_script.txt, the lines it played. Those lines are replayed here as touch
events paced by the game's own clock (seconds of play), from the start
screen through selection, care and the accessories to the race's completed
pop-up; then what the game stored must outlive a reload, the page must start
again offline, and fit the screen it is shown on. One line per check; exit status 0 only when every check holds.
"""

import argparse
import base64
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

DESIGN_W, DESIGN_H = 1024, 768
FRAME = 1 / 60  # the headless driver's frame: each touch line is followed by one

# The screens judged against the tour's picture of the same moment. Moments in
# the middle of a slide, a spray or a drive are played and saved but not
# judged: real-time frames land them elsewhere than the driver's fixed ones.
JUDGED = [
    "start_screen",
    "garage_open",
    "car_select_page_01",
    "car_select_page_10",
    "care_screen",
    "accessories_arrived",
    "tyres_fitted",
    "painted",
    "race_start",
    "race_completed",
]


class Checks:
    def __init__(self):
        self.failed = 0

    def report(self, ok, name, detail=""):
        print(f"{'PASS' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)
        if not ok:
            self.failed += 1
        return ok


def read_script(path):
    """The tour's lines as (command, arguments) pairs, comments dropped."""
    steps = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if line:
                steps.append((line[0], line[1:], number))
    return steps


class Game:
    """The page in chromium, touched in design points."""

    def __init__(self, page, time_scale):
        self.page = page
        self.time_scale = time_scale
        self.fingers = {}  # finger -> (x, y) in CSS pixels
        self.rect = None
        self.clock = 0.0

    # --- time: the game's own clock (seconds of play), so the moments the
    # tour shot come at the same game time however slowly the page draws
    # (a screenshot in software WebGL stalls its frames)
    def game_time(self):
        return float(self.page.evaluate("Module._garage_game_time()"))

    def restart_clock(self):
        self.clock = self.game_time()

    def advance(self, seconds):
        self.clock += seconds
        deadline = time.monotonic() + (30 + seconds * 10) * self.time_scale
        while self.game_time() < self.clock - 1e-6:
            if time.monotonic() > deadline:
                raise TimeoutError(f"the game's clock stood still at {self.game_time():.2f} s")
            self.page.pump(0.004)

    # --- where a design point lies on the page
    def measure(self):
        self.rect = self.page.evaluate(
            "(() => { const c = document.querySelector('canvas');"
            " if (!c) return null; const r = c.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()"
        )
        return self.rect

    def to_page(self, x, y):
        # The game stretches its design window over the whole canvas
        # (ResolutionPolicy::ExactFit); design y grows upwards.
        left, top, width, height = self.rect
        return left + x * width / DESIGN_W, top + (DESIGN_H - y) * height / DESIGN_H

    def _touch(self, kind):
        points = [{"x": x, "y": y, "id": f} for f, (x, y) in sorted(self.fingers.items())]
        self.page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def down(self, finger, x, y):
        self.fingers[finger] = self.to_page(x, y)
        self._touch("touchStart")

    def move(self, finger, x, y):
        if finger not in self.fingers:
            raise ValueError(f"finger {finger} moves without being down")
        self.fingers[finger] = self.to_page(x, y)
        self._touch("touchMove")

    def up(self, finger, x, y, cancel=False):
        if finger not in self.fingers:
            raise ValueError(f"finger {finger} lifted without being down")
        self.fingers[finger] = self.to_page(x, y)
        self._touch("touchMove")
        del self.fingers[finger]
        if self.fingers:  # chromium lifts a finger that a touchMove no longer lists
            self._touch("touchMove")
        else:
            self.page.call("Input.dispatchTouchEvent", type="touchCancel" if cancel else "touchEnd", touchPoints=[])

    # --- one tour line, played as the headless driver plays it
    def play(self, command, args):
        numbers = [float(a) for a in args] if command not in ("shot", "dump") else []
        if command == "wait":
            self.advance(numbers[0])
        elif command == "tap":
            self.down(0, *numbers)
            self.advance(FRAME)
            self.up(0, *numbers)
            self.advance(FRAME)
        elif command in ("down", "move", "up", "cancel"):
            finger, (x, y) = (int(numbers[0]), numbers[1:]) if len(numbers) == 3 else (0, numbers)
            if command == "down":
                self.down(finger, x, y)
            elif command == "move":
                self.move(finger, x, y)
            else:
                self.up(finger, x, y, cancel=command == "cancel")
            self.advance(FRAME)
        elif command == "drag":
            x1, y1, x2, y2, seconds = numbers
            frames = max(1, round(seconds / FRAME))
            self.down(0, x1, y1)
            self.advance(FRAME)
            for i in range(1, frames + 1):
                self.move(0, x1 + (x2 - x1) * i / frames, y1 + (y2 - y1) * i / frames)
                self.advance(FRAME)
            self.up(0, x2, y2)
            self.advance(FRAME)
        elif command in ("dump", "seed"):
            pass  # the scene dump and the random seed are the driver's own
        else:
            raise ValueError(f"the line '{command}' has no touch equivalent")

    # --- what the page shows, as a 1024 x 768 picture of the canvas
    def screenshot(self):
        left, top, width, height = self.measure()
        reply = self.page.call(
            "Page.captureScreenshot",
            format="png",
            clip={"x": left, "y": top, "width": width, "height": height, "scale": DESIGN_W / width},
        )
        return base64.b64decode(reply["data"])

    def wait_first_frame(self, timeout):
        """Waits until the game has drawn: window.garageFirstFrame when the
        page sets it, else a canvas that is no longer black."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            flag = self.page.evaluate("window.garageFirstFrame === undefined ? null : window.garageFirstFrame")
            if flag is not None:
                return True
            if self.measure() and png.mean_level(png.decode(self.screenshot())) > 8:
                return True
            self.page.pump(0.25)
        return False


def compare(name, shot, reference_dir, out_dir, limit, checks, judged=True):
    path = os.path.join(reference_dir, name + ".png")
    if not os.path.exists(path):
        return checks.report(False, f"screen {name}", f"the reference has no {name}.png")
    ours, theirs = png.decode(shot), png.read(path)
    difference = png.mean_difference(ours, theirs)
    ok = difference <= limit
    if not ok:
        with open(os.path.join(out_dir, name + ".diff.png"), "wb") as f:
            f.write(png.encode(png.difference_image(ours, theirs)))
    if judged:
        return checks.report(ok, f"screen {name}", f"mean difference {difference:.2f} (limit {limit})")
    print(f"info screen {name}: mean difference {difference:.2f} (not judged: a moment in motion)", flush=True)
    return True


def region_difference(a, b, centre, half=60):
    """Mean difference of two pictures around a design point."""
    x, y = int(centre[0]), DESIGN_H - int(centre[1])
    box = (max(0, x - half), max(0, y - half))
    w, h = min(DESIGN_W, x + half) - box[0], min(DESIGN_H, y + half) - box[1]
    return png.mean_difference(a.crop(*box, w, h), b.crop(*box, w, h))


def load(game, url, timeout, reload=False):
    since = len(game.page.events)
    if reload:
        game.page.call("Page.reload", ignoreCache=False)
    else:
        game.page.call("Page.navigate", url=url)
    game.page.wait_event("Page.loadEventFired", timeout=timeout, since=since)
    drawn = game.wait_first_frame(timeout)
    game.measure()
    game.restart_clock()
    return drawn


def problems(page, since=0):
    # A page without an icon makes chromium ask for /favicon.ico: its 404 is
    # the browser's guess, not the page's fault.
    found = [p for p in cdp.console_problems(page.events[since:]) if "favicon.ico" not in p]
    # A picture the game looked for before it came over the network shows
    # as a placeholder: a hole in the screen, though only a warning.
    for event in page.events[since:]:
        if event["method"] == "Runtime.consoleAPICalled" and event["params"].get("type") == "warning":
            text = " ".join(str(a.get("value", "")) for a in event["params"].get("args", []))
            if "missing picture" in text:
                found.append("console.warning: " + text)
    return found


def steps_between(script, first_shot, last_shot):
    """The lines after the shot first_shot (None: from the start) up to and
    including the shot last_shot (a name without its number)."""
    start = 0
    if first_shot:
        start = next(i for i, (c, a, _) in enumerate(script) if c == "shot" and a[0].endswith("_" + first_shot)) + 1
    for i in range(start, len(script)):
        command, args, _ = script[i]
        if command == "shot" and args[0].endswith("_" + last_shot):
            return script[start : i + 1]
    raise ValueError(f"the tour script has no shot of {last_shot}")


def tap_point(script, before_shot):
    """The point of the last tap before a shot: where that step touched."""
    point = None
    for command, args, _ in script:
        if command == "tap":
            point = (float(args[0]), float(args[1]))
        if command == "shot" and args[0].endswith("_" + before_shot):
            return point
    raise ValueError(f"the tour script has no shot of {before_shot}")


def play_tour(game, script, args, checks):
    """The tour's lines up to the race's completed pop-up, a picture per shot."""
    for command, line_args, number in steps_between(script, None, args.until):
        if command == "shot":
            name = line_args[0]
            shot = game.screenshot()
            with open(os.path.join(args.out, name + ".png"), "wb") as f:
                f.write(shot)
            screen = name.split("_", 1)[1]
            compare(name, shot, args.reference, args.out, args.limit, checks, judged=screen in JUDGED)
            # The game played on while the picture was taken (the driver's
            # shots take no time): what follows keeps its spacing from here.
            game.clock = max(game.clock, game.game_time())
            continue
        try:
            game.play(command, line_args)
        except (ValueError, cdp.ProtocolError) as e:
            return checks.report(False, "tour", f"tour_script.txt line {number}: {e}")
    return checks.report(True, "tour", f"played up to {args.until} by touch alone")


def stored_files(game):
    """The writable folder's files and sizes, as the page sees them."""
    return game.page.evaluate(
        "JSON.stringify(FS.readdir('/data').filter(n => n !== '.' && n !== '..')"
        ".map(n => [n, FS.stat('/data/' + n).size]).sort())"
    )


def check_storage_survives_reload(game, script, args, checks):
    """What the game wrote (the decorated car of the race, the key-value store
    written by a host callback) is there again after a reload. The sound
    switch, like the desktop program's, starts on at every start: switched
    off before the reload, it shows on after it."""
    game.page.evaluate("Module._garage_ad_available()")
    game.advance(1.0)  # the folder is written back to IndexedDB asynchronously
    before = stored_files(game)
    sound = tap_point(script, "sound_off")
    off = png.read(os.path.join(args.reference, find_shot(args.reference, "sound_off")))
    on = png.read(os.path.join(args.reference, find_shot(args.reference, "sound_on")))
    opening = [s for s in steps_between(script, "start_screen", "garage_open") if s[0] != "shot"]

    def open_garage():
        for command, line_args, _ in opening:
            game.play(command, line_args)
        return png.decode(game.screenshot())

    if not load(game, args.url, args.load_timeout * args.time_scale, reload=True):
        return checks.report(False, "storage survives a reload", "the reloaded page drew nothing")
    open_garage()
    game.play("tap", sound)
    game.advance(0.3)
    switched = png.decode(game.screenshot())
    load(game, args.url, args.load_timeout * args.time_scale, reload=True)
    after_files = stored_files(game)
    settings = game.page.evaluate(
        "FS.analyzePath('/data/settings.json').exists ? FS.readFile('/data/settings.json', {encoding: 'utf8'}) : ''"
    )
    after = open_garage()
    with open(os.path.join(args.out, "reloaded_sound.png"), "wb") as f:
        f.write(png.encode(after))
    kept = before == after_files and "My_Car.png" in before and "isAdColonyAdAvailable" in settings
    checks.report(kept, "storage survives a reload", f"before {before}, after {after_files}; settings {settings!r}")
    was_off = region_difference(switched, off, sound) <= args.limit
    starts_on = region_difference(after, on, sound) < region_difference(after, off, sound)
    return checks.report(
        was_off and starts_on,
        "sound starts on after a reload",
        f"switched off before it ({region_difference(switched, off, sound):.2f} from off), "
        f"{region_difference(after, on, sound):.2f} from on after it",
    )


def find_shot(reference, screen):
    for name in sorted(os.listdir(reference)):
        if name.endswith("_" + screen + ".png"):
            return name
    raise ValueError(f"the reference has no picture of {screen}")


def check_offline(browser, game, args, checks):
    """Offline after a first visit: the service worker alone starts the game."""
    ready = game.page.evaluate(
        "'serviceWorker' in navigator ? Promise.race([navigator.serviceWorker.ready.then(() => true),"
        " new Promise(r => setTimeout(() => r(false), 10000))]) : false",
        await_promise=True,
    )
    if not ready:
        return checks.report(False, "offline start", "no service worker became ready")
    offline = dict(offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    sessions = [game.page]
    for target in browser.call("Target.getTargets")["targetInfos"]:
        if target["type"] == "service_worker":
            sessions.append(browser.attach(target["targetId"]))
    for session in sessions:
        session.call("Network.enable")
        session.call("Network.emulateNetworkConditions", **offline)
    since = len(game.page.events)
    drawn = load(game, args.url, args.load_timeout * args.time_scale, reload=True)
    responses = [e["params"]["response"] for e in game.page.events[since:] if e["method"] == "Network.responseReceived"]
    from_worker = sum(1 for r in responses if r.get("fromServiceWorker"))
    failed = [
        e["params"].get("errorText")
        for e in game.page.events[since:]
        if e["method"] == "Network.loadingFailed" and not e["params"].get("canceled")
    ]
    game.advance(1.2)
    shot = game.screenshot()
    with open(os.path.join(args.out, "offline_start_screen.png"), "wb") as f:
        f.write(shot)
    start = png.read(os.path.join(args.reference, find_shot(args.reference, "start_screen")))
    difference = png.mean_difference(png.decode(shot), start)
    for session in sessions:
        session.call("Network.emulateNetworkConditions", **dict(offline, offline=False))
    ok = drawn and difference <= args.limit and from_worker > 0
    return checks.report(
        ok,
        "offline start",
        f"start screen {difference:.2f} from the tour's; {from_worker} of {len(responses)} responses "
        f"from the service worker, {len(failed)} failed loads",
    )


def check_hidden_page(browser, game, checks):
    """Another tab in front hides the page: the game's clock stands (its
    frames, sounds and effects are paused with it) and goes on from where it
    stood once the page shows again, with no jump."""
    page = game.page
    other = browser.call("Target.createTarget", url="about:blank")["targetId"]
    browser.call("Target.activateTarget", targetId=other)
    page.pump(0.5)
    hidden = page.evaluate("document.visibilityState")
    stood = game.game_time()
    page.pump(1.0)
    still = game.game_time()
    browser.call("Target.activateTarget", targetId=page.target_id)
    browser.call("Target.closeTarget", targetId=other)
    page.pump(0.5)
    shown = page.evaluate("document.visibilityState")
    game.restart_clock()
    game.advance(0.5)
    after = game.game_time()
    ok = hidden == "hidden" and still == stood and shown == "visible" and after - still < 2.0
    return checks.report(
        ok,
        "page hidden and shown",
        f"{hidden}: the clock stood at {stood:.2f} s ({still:.2f} s a second later); {shown}: {after:.2f} s",
    )


def check_page_fit(game, args, checks):
    """A dense screen gets a sharp canvas, the page itself never scrolls or
    zooms, and a phone held upright sees the turn picture."""
    page = game.page
    game.restart_clock()
    page.call("Emulation.setDeviceMetricsOverride", width=800, height=600, deviceScaleFactor=2, mobile=False)
    query = (
        "(() => { const c = document.querySelector('canvas'); const r = c.getBoundingClientRect();"
        " return [c.width, c.height, r.width, r.height, getComputedStyle(c).touchAction,"
        " getComputedStyle(document.body).touchAction, getComputedStyle(document.body).userSelect]; })()"
    )
    # The page's resize reaches the game between frames: a few of them.
    deadline = time.monotonic() + 5 * game.time_scale
    while True:
        game.advance(0.1)
        width, height, css_w, css_h, canvas_touch, body_touch, select = page.evaluate(query)
        sharp = width == round(css_w * 2) and height == round(css_h * 2) and css_w == 800 and css_h == 600
        if sharp or time.monotonic() > deadline:
            break
    still = canvas_touch == "none" and body_touch == "none" and select == "none"
    checks.report(
        sharp and still,
        "page fit",
        f"canvas {width}x{height} for {css_w}x{css_h} CSS pixels at ratio 2; touch-action {body_touch}/{canvas_touch},"
        f" user-select {select}",
    )
    page.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
    game.advance(0.5)
    turn = page.evaluate("getComputedStyle(document.getElementById('turn')).display")
    shot = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
    with open(os.path.join(args.out, "phone_upright.png"), "wb") as f:
        f.write(shot)
    page.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True)
    game.advance(0.5)
    lying = page.evaluate("getComputedStyle(document.getElementById('turn')).display")
    page.call(
        "Emulation.setDeviceMetricsOverride", width=DESIGN_W, height=DESIGN_H, deviceScaleFactor=1, mobile=False
    )
    game.advance(0.3)
    game.measure()
    return checks.report(
        turn != "none" and lying == "none", "phone upright", f"turn picture {turn} upright, {lying} lying down"
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("url")
    parser.add_argument("--reference", required=True, help="a folder written by garage --tour")
    parser.add_argument("--out", required=True, help="where the page's screenshots go")
    parser.add_argument("--time-scale", type=float, default=1.0, help="every timeout lasts this many times longer")
    parser.add_argument("--limit", type=float, default=10.0, help="largest mean difference per channel (0-255)")
    parser.add_argument("--until", default="race_completed", help="the last screen of the tour played")
    parser.add_argument("--load-timeout", type=float, default=60.0, help="seconds for the page to draw")
    args = parser.parse_args()
    # A stopped test (a CI timeout, ^C) still closes its browser on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    script_path = os.path.join(args.reference, "tour_script.txt")
    if not os.path.exists(script_path):
        print(f"FAIL reference: {script_path} is missing (write it with garage --tour {args.reference})")
        return 1
    script = read_script(script_path)
    os.makedirs(args.out, exist_ok=True)
    checks = Checks()
    with cdp.Browser(DESIGN_W, DESIGN_H) as browser:
        page = browser.new_page()
        for domain in ("Page", "Runtime", "Log", "Network"):
            page.call(domain + ".enable")
        page.call(
            "Emulation.setDeviceMetricsOverride", width=DESIGN_W, height=DESIGN_H, deviceScaleFactor=1, mobile=False
        )
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=10)
        game = Game(page, args.time_scale)
        drawn = load(game, args.url, args.load_timeout * args.time_scale)
        checks.report(drawn, "page draws", f"canvas at {game.rect}")
        if drawn:
            play_tour(game, script, args, checks)
            try:
                check_storage_survives_reload(game, script, args, checks)
            except (ValueError, cdp.ProtocolError, TimeoutError) as e:
                checks.report(False, "storage survives a reload", str(e))
            try:
                check_offline(browser, game, args, checks)
            except (ValueError, cdp.ProtocolError, TimeoutError) as e:
                checks.report(False, "offline start", str(e))
            try:
                check_hidden_page(browser, game, checks)
            except (ValueError, cdp.ProtocolError, TimeoutError) as e:
                checks.report(False, "page hidden and shown", str(e))
            try:
                check_page_fit(game, args, checks)
            except (ValueError, cdp.ProtocolError, TimeoutError) as e:
                checks.report(False, "page fit", str(e))
        found = problems(page)
        for line in found[:20]:
            print("  " + line)
        checks.report(not found, "console", f"{len(found)} errors or exceptions" if found else "no errors or exceptions")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
