#!/usr/bin/env python3
"""Measures the contrast of every label on rendered screenshots:

    tools/check_contrast.py SHOT.png [SHOT.png ...]

Beside each SHOT.png the game writes SHOT.labels.json: the labels shown in that frame,
with their rectangles in window pixels, text colour and pixel size. Inside each
rectangle the letters are the pixels of the text colour; what a reader sees them
against is the ring of pixels just around them (an outline where there is one). The
contrast of the text colour to that ring must reach 4.5:1, or 3:1 for large headings.
Prints one line per label that fails and exits 1 if any does. Standard library only."""

import json
import os
import struct
import sys
import zlib

LARGE_PX = 36  # at the 1280 x 720 reference; larger text counts as a heading


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ": only 8-bit RGB or RGBA")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        filt, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def luminance(rgb):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def measure(shot, label):
    """The contrast of a label's letters to what is just around them, or None if no
    letters could be found (text hidden behind something)."""
    width, height, ch, rows = shot
    x0, y0, w, h = (int(round(v)) for v in label["rect"])
    x0, y0 = max(0, x0), max(0, y0)
    x1, y1 = min(width, x0 + w), min(height, y0 + h)
    text = [int(round(v * 255)) for v in label["color"][:3]]

    def px(x, y):
        row = rows[y]
        return row[x * ch], row[x * ch + 1], row[x * ch + 2]

    def near(p, q, tolerance):
        return sum((a - b) ** 2 for a, b in zip(p, q)) <= tolerance * tolerance

    letters = set()
    for y in range(y0, y1):
        for x in range(x0, x1):
            if near(px(x, y), text, 40):
                letters.add((x, y))
    if len(letters) < 12:
        return None
    ring = []
    reach = 3 if label["size"] >= 24 else 2
    for (x, y) in letters:
        for dx, dy in ((reach, 0), (-reach, 0), (0, reach), (0, -reach)):
            q = (x + dx, y + dy)
            if q in letters or not (0 <= q[0] < width and 0 <= q[1] < height):
                continue
            p = px(*q)
            # Edge pixels blend letter and ground; keep only the clear ground.
            if not near(p, text, 110):
                ring.append(p)
    if not ring:
        return None
    ring.sort(key=luminance)
    ground = ring[len(ring) // 2]
    return contrast(text, ground), ground


def main(paths):
    failed = 0
    checked = 0
    for path in paths:
        report = os.path.splitext(path)[0] + ".labels.json"
        if not os.path.exists(report):
            print("%s: no label report beside it" % path)
            failed += 1
            continue
        with open(report, encoding="utf-8") as f:
            info = json.load(f)
        shot = read_png(path)
        for label in info["labels"]:
            got = measure(shot, label)
            if got is None:
                continue
            checked += 1
            ratio, ground = got
            need = 3.0 if label["referenceSize"] >= LARGE_PX else 4.5
            if ratio < need:
                failed += 1
                print("%s: %s \"%s\" has contrast %.2f:1 (needs %.1f:1) on #%02x%02x%02x" %
                      (os.path.basename(path), label["name"], label["text"], ratio, need, *ground))
    print("contrast: %d labels measured, %d too faint" % (checked, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
