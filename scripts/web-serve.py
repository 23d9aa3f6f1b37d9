#!/usr/bin/env python3
"""Serves the browser page's site on 127.0.0.1, as a plain static host does
(no special headers: the page needs none), and prints its address.

    scripts/web-serve.py --root build/web/site [--port 8000]   (0 picks a free port)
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

    def end_headers(self):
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
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.root)
    with http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler) as server:
        print(f"serving {a.root} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == "__main__":
    main()
