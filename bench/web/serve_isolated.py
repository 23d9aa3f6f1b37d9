#!/usr/bin/env python3
"""Serves the page's site as scripts/web-serve.py does, cross-origin isolated
(COOP and COEP headers): an isolated page's performance.now() counts in 5 us
steps instead of 100 us, fine enough for the game's update times, which are
tens of microseconds. Only the frame figures are taken from it; the load
times come from the plain server, as a static host serves the page.

    bench/web/serve_isolated.py --root build/web/site [--port 0]
"""

import argparse
import functools
import http.server
import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("web_serve", os.path.join(here, "..", "..", "scripts", "web-serve.py"))
web_serve = importlib.util.module_from_spec(spec)
spec.loader.exec_module(web_serve)


class Handler(web_serve.Handler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=0)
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
