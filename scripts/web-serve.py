#!/usr/bin/env python3
"""Serves the browser page's site on 127.0.0.1, as a plain static host does
(no special headers: the page needs none), and prints its address.

    scripts/web-serve.py --root build/web/site [--port 8000]   (0 picks a free port)
    scripts/web-serve.py --root ... --isolated   cross-origin isolated (bench/web)

Isolated (COOP and COEP headers), the page's performance.now() counts in 5 us
steps instead of 100 us, fine enough for the game's update times; the page
needs no such headers to work.
"""

import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open between requests, as any real host does: the
    # page fetches hundreds of small files.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".plist": "application/xml",
        ".plhs": "application/json",
    }

    isolated = False

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # Revalidated each time (an unchanged file costs a 304): a new build's
        # files are never taken for an old one's. Offline play is the service
        # worker's job.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--isolated", action="store_true")
    a = ap.parse_args()
    Handler.isolated = a.isolated
    handler = functools.partial(Handler, directory=a.root)
    with http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler) as server:
        print(f"serving {a.root} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == "__main__":
    main()
