"""A small Chrome DevTools protocol client: headless chromium, a WebSocket
connection to its browser endpoint, and one session per page.

    with Browser() as browser:
        page = browser.new_page()
        page.call("Page.navigate", url="http://127.0.0.1:8000/")
        page.wait_event("Page.loadEventFired")
        print(page.evaluate("document.title"))

Python 3 standard library only. Commands carry ids and wait for their reply;
every event that arrives meanwhile is kept on its session (`events`), so the
console lines and exceptions of a whole run can be read afterwards.
"""

import base64
import json
import os
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse

CHROMIUM_FLAGS = [
    "--headless=new",
    # Software WebGL: the machines that run this have no GPU.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--mute-audio",
    # Audio starts without a user gesture, as it would after the first touch.
    "--autoplay-policy=no-user-gesture-required",
    # A hidden headless window must keep drawing frames at full rate.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]


class ProtocolError(Exception):
    pass


class WebSocket:
    """A client WebSocket (RFC 6455) for text messages: masked frames out,
    fragmented and large frames in, pings answered."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlsplit(url)
        self.sock = socket.create_connection((parts.hostname, parts.port or 80), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        path = parts.path + ("?" + parts.query if parts.query else "")
        request = (
            f"GET {path} HTTP/1.1\r\nHost: {parts.netloc}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n"
        )
        self.sock.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        status = head.split(b"\r\n", 1)[0]
        if b" 101 " not in status + b" ":
            raise ProtocolError(f"WebSocket handshake refused: {status.decode(errors='replace')}")

    def _fill(self):
        chunk = self.sock.recv(1 << 20)
        if not chunk:
            raise ProtocolError("the DevTools connection closed")
        self.buffer += chunk

    def _take(self, n):
        while len(self.buffer) < n:
            self._fill()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _send_frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i & 3] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def send(self, text):
        self._send_frame(0x1, text.encode())

    def pending(self):
        """True when a frame (or part of one) can be read without waiting."""
        return bool(self.buffer) or bool(select.select([self.sock], [], [], 0)[0])

    def recv(self, timeout=None):
        """The next whole text message; None when nothing came within timeout."""
        if not self.buffer:
            ready = select.select([self.sock], [], [], timeout)[0]
            if not ready:
                return None
        message = b""
        while True:
            b0, b1 = self._take(2)
            fin, opcode, n = b0 & 0x80, b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._take(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._take(8))[0]
            mask = self._take(4) if b1 & 0x80 else None
            payload = self._take(n)
            if mask:
                payload = bytes(b ^ mask[i & 3] for i, b in enumerate(payload))
            if opcode == 0x9:  # ping
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:  # pong
                continue
            if opcode == 0x8:
                raise ProtocolError("the DevTools connection closed")
            message += payload  # text (0x1), binary (0x2) or continuation (0x0)
            if fin:
                return message.decode()

    def close(self):
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class Session:
    """One attached target (a page): its commands and the events it sent."""

    def __init__(self, connection, session_id, target_id):
        self.connection = connection
        self.session_id = session_id
        self.target_id = target_id
        self.events = []

    def call(self, method, timeout=60, **params):
        return self.connection.call(method, params, self.session_id, timeout)

    def evaluate(self, expression, await_promise=False, timeout=60):
        reply = self.call(
            "Runtime.evaluate",
            timeout=timeout,
            expression=expression,
            returnByValue=True,
            awaitPromise=await_promise,
        )
        if "exceptionDetails" in reply:
            raise ProtocolError(f"{expression!r} threw: {exception_text(reply['exceptionDetails'])}")
        return reply["result"].get("value")

    def wait_event(self, method, timeout=30, since=0):
        """The first event named method at or after index since of events."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events[since:]:
                if event["method"] == method:
                    return event
            since = len(self.events)
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {method} within {timeout} s")
            self.connection.pump(left)

    def pump(self, seconds=0):
        """Reads whatever arrives for seconds (events pile up meanwhile)."""
        deadline = time.monotonic() + seconds
        while True:
            self.connection.pump(max(0, deadline - time.monotonic()))
            if time.monotonic() >= deadline:
                return


class Connection:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.replies = {}
        self.sessions = {}
        self.events = []  # the browser's own events (no session)

    def call(self, method, params, session_id=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session_id:
            message["sessionId"] = session_id
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while self.next_id not in self.replies:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{method}: no reply within {timeout} s")
            self.pump(left)
        reply = self.replies.pop(self.next_id)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def pump(self, timeout):
        """Reads one message (waiting up to timeout), then every one ready."""
        text = self.ws.recv(timeout)
        while text is not None:
            message = json.loads(text)
            if "id" in message:
                self.replies[message["id"]] = message
            else:
                session = self.sessions.get(message.get("sessionId"))
                (session.events if session else self.events).append(message)
            text = self.ws.recv(0) if self.ws.pending() else None


class Browser:
    """Headless chromium with its own profile, ended (and the profile removed)
    on close."""

    def __init__(self, width=1024, height=768, extra_flags=(), binary=None):
        self.profile = tempfile.mkdtemp(prefix="garage-cdp-")
        binary = binary or shutil.which("chromium") or shutil.which("chromium-browser")
        if not binary:
            raise ProtocolError("no chromium on PATH (apt-get install -y chromium)")
        args = [
            binary,
            *CHROMIUM_FLAGS,
            "--remote-debugging-port=0",
            f"--user-data-dir={self.profile}",
            f"--window-size={width},{height}",
            *extra_flags,
            "about:blank",
        ]
        if os.geteuid() == 0:  # chromium refuses its sandbox to root (containers, CI)
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=self.log, start_new_session=True)
        self.connection = Connection(self._endpoint())

    def _endpoint(self):
        # Chromium writes the port it chose and the browser path here once it listens.
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise ProtocolError(f"chromium exited with {self.process.returncode}: {self.stderr()}")
            try:
                with open(port_file) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    return f"ws://127.0.0.1:{lines[0]}{lines[1]}"
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise ProtocolError(f"chromium did not open its DevTools port: {self.stderr()}")

    def stderr(self):
        self.log.flush()
        with open(os.path.join(self.profile, "chromium.log"), "rb") as f:
            return f.read().decode(errors="replace")[-2000:]

    def call(self, method, **params):
        return self.connection.call(method, params)

    def new_page(self, url="about:blank"):
        target = self.call("Target.createTarget", url=url)["targetId"]
        return self.attach(target)

    def attach(self, target_id):
        session_id = self.call("Target.attachToTarget", targetId=target_id, flatten=True)["sessionId"]
        session = Session(self.connection, session_id, target_id)
        self.connection.sessions[session_id] = session
        return session

    def close(self):
        try:
            self.call("Browser.close")
        except (ProtocolError, OSError, TimeoutError):
            pass
        self.connection.ws.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def exception_text(details):
    exception = details.get("exception", {})
    return exception.get("description") or details.get("text", "an exception")


def console_problems(events):
    """The console errors, uncaught exceptions and error log entries among
    a session's events, as lines of text."""
    problems = []
    for event in events:
        method, params = event["method"], event.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            args = params.get("args", [])
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            problems.append(f"console.{params['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            problems.append("exception: " + exception_text(params.get("exceptionDetails", {})))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            entry = params["entry"]
            problems.append(f"log ({entry.get('source')}): {entry.get('text')} {entry.get('url', '')}".strip())
    return problems
