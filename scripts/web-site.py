#!/usr/bin/env python3
"""Writes the browser page's site: the page, the program, the app's icons and
the assets the game reads, with assets.txt (what the page fetches) and the
service worker's version, a hash of every file of the site.

    scripts/web-site.py --web web --program build/web/cmake/game --assets DIR --out build/web/site
"""

import argparse
import hashlib
import json
import os
import shutil
import sys

# What the game reads from its asset folder; the studio's other output
# (generated sources, its contact sheets for review, its index, the desktop
# icons) stays on the host.
GAME_FILES = (".png", ".jpg", ".wav", ".plist", ".plhs")
HOST_ONLY_PREFIXES = ("garage_icon", "web_icon", "turn_device")
HOST_ONLY_FOLDERS = ("generated", "contact")
# Beside the page rather than in assets/: the manifest and the page name them.
PAGE_PICTURES = ("web_icon_192.png", "web_icon_512.png", "turn_device.png")


def game_assets(folder):
    names = []
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = sorted(d for d in dirnames if d not in HOST_ONLY_FOLDERS and not d.startswith("."))
        for f in sorted(filenames):
            rel = os.path.relpath(os.path.join(dirpath, f), folder).replace(os.sep, "/")
            if f.lower().endswith(GAME_FILES) and not f.startswith(HOST_ONLY_PREFIXES):
                names.append(rel)
    return names


def copy(src, dst):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True, help="the page's sources (web/)")
    ap.add_argument("--program", required=True, help="the folder holding garage.js and garage.wasm")
    ap.add_argument("--assets", required=True, help="the studio's asset folder")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    for f in ("garage.js", "garage.wasm"):
        if not os.path.isfile(os.path.join(a.program, f)):
            sys.exit(f"web-site: no {f} in {a.program}")
    names = game_assets(a.assets)
    if not names:
        sys.exit(f"web-site: no assets in {a.assets}")

    staging = a.out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    for f in ("index.html", "manifest.webmanifest"):
        copy(os.path.join(a.web, f), os.path.join(staging, f))
    for f in ("garage.js", "garage.wasm"):
        copy(os.path.join(a.program, f), os.path.join(staging, f))
    for f in PAGE_PICTURES:
        copy(os.path.join(a.assets, f), os.path.join(staging, f))
    for n in names:
        copy(os.path.join(a.assets, n), os.path.join(staging, "assets", n))
    with open(os.path.join(staging, "assets.txt"), "w") as f:
        f.write("".join(n + "\n" for n in names))

    # The version: every file's bytes, so any change makes a new cache.
    digest = hashlib.sha256()
    for dirpath, dirnames, filenames in os.walk(staging):
        dirnames.sort()
        for fn in sorted(filenames):
            path = os.path.join(dirpath, fn)
            digest.update(os.path.relpath(path, staging).encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
    version = digest.hexdigest()[:16]
    shell = ["./", "index.html", "manifest.webmanifest", "garage.js", "garage.wasm", "assets.txt"]
    shell += list(PAGE_PICTURES)
    with open(os.path.join(a.web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@SHELL@", json.dumps(shell))
    with open(os.path.join(staging, "sw.js"), "w") as f:
        f.write(worker)
    with open(os.path.join(staging, "version.txt"), "w") as f:
        f.write(version + "\n")

    shutil.rmtree(a.out, ignore_errors=True)
    os.replace(staging, a.out)


if __name__ == "__main__":
    main()
