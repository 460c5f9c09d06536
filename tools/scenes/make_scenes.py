#!/usr/bin/env python3
"""Writes every scene of the game, its templates and its animation clips:

    tools/scenes/make_scenes.py        (from anywhere; writes into content/)

Each scene lives in its own module beside this file, scene_NAME.py, with a write()
function; the pieces they share are in scene_parts.py. The scene files are plain content
afterwards: `toothquest --check` loads them and the autoplay tests play them. Layout is in
reference pixels (1280 x 720) from the centre."""

import glob
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scene_kit  # noqa: E402
import scene_parts  # noqa: E402


if __name__ == "__main__":
    scene_parts.write_clips()
    for path in sorted(glob.glob(os.path.join(HERE, "scene_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        if name in ("scene_parts", "scene_kit"):
            continue
        importlib.import_module(name).write()
    scene_kit.write_voice_lines(scene_parts.out("voice"))
