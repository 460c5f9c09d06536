#!/usr/bin/env python3
"""Moves the points of a --input event list from the 1280 x 720 layout to a window of
another size, the way the canvas scales the layout (to fit, centred):

    tools/scale_input.py "1 tap 640 500; 2 drag 10 10 300 300 0.4" 800 600"""

import sys


def scale(events, width, height):
    s = min(width / 1280, height / 720)

    def point(x, y):
        return "%d %d" % (round(width / 2 + (float(x) - 640) * s), round(height / 2 + (float(y) - 360) * s))

    out = []
    for event in events.split(";"):
        words = event.split()
        if len(words) >= 4 and words[1] == "tap":
            words[2:4] = [point(words[2], words[3])]
        elif len(words) >= 6 and words[1] == "drag":
            words[2:6] = [point(words[2], words[3]), point(words[4], words[5])]
        out.append(" ".join(words))
    return "; ".join(w for w in out if w)


if __name__ == "__main__":
    print(scale(sys.argv[1], int(sys.argv[2]), int(sys.argv[3])))
