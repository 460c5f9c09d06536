"""Pieces the counting (Game 4) and memory card (Game 6) scenes share: the on-screen
instruction, the score and clock boxes, the result panel with its buttons and
the chains that end a stage."""

from scene_kit import (INK, WHITE, Scene, animation, button, call, chain, change_scene, disable, enable, fade,
                       image, label, one_shot, rect, send, set_variable, sound, stretch, wait)
from scene_parts import result_panel as shared_result_panel
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, hand, round_button, say

def instruction(s, id, parent, text, pos=(0, 246), size=(760, 70), text_size=34):
    """An on-screen instruction: every such text passes here, so a spoken clip can join it."""
    s.obj(id, parent, [rect(pos, size), image("art/panel_name.png")])
    s.obj(id + ".text", id, [rect((0, 3), (size[0] - 50, size[1] - 14)),
                             label(text, text_size, INK, bold=True, wrap=False)])
    return id


def info_box(s, id, parent, pos, icon, text, label_id):
    s.obj(id, parent, [rect(pos, (250, 72)), image("art/panel_name.png")])
    s.obj(id + ".icon", id, [rect((-80, 2), (58, 58)), image(icon, aspect=True)])
    s.obj(id + ".text", id, [rect((30, 2), (150, 60)), label(text, 40, INK, bold=True, wrap=False, id=label_id)])


def result_panel(s, max_score, parent="canvas"):
    """The stage result: stars and the counted score (from when it is shown), then the
    buttons to play again or go on to the map."""
    return shared_result_panel(s, max_score, parent=parent)


def ending_steps(hide, played, text, mood):
    """Controls away, the stage counted as finished, the guide's words, then the panel."""
    return ([disable(h) for h in hide] +
            [set_variable(PLAYED, played), wait(1.2), say(text, mood), enable("result"),
             one_shot("music", "sounds/fanfare.wav"), wait(1.6), enable("resultButtons")])


def leave_chains(s, scene_name, reset_target):
    chain(s, "toMap", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("WorldMap")])
    chain(s, "again", [send(reset_target, "ResetScore"), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene(scene_name)])
