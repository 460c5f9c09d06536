"""Pieces the counting (Game 4) and memory card (Game 6) scenes share: the on-screen
instruction, the score and clock boxes, the result panel with its buttons and
the chains that end a stage."""

from scene_kit import (INK, WHITE, Scene, animation, button, call, chain, change_scene, disable, enable, fade,
                       image, label, one_shot, rect, send, set_variable, sound, stretch, wait)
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
    s.obj("result", parent, [stretch(), image(color=[0.1, 0.06, 0.12, 0.55], raycast=True)], active=False)
    s.obj("panel", "result", [rect((0, 18), (720, 570)), image("art/panel_result.png"), {
        "class": "Show_ScoreEnding", "Max_Score": max_score, "Star_1": "star1", "Star_2": "star2",
        "Star_3": "star3", "Star_4": "star4", "Star_5": "star5", "textshowscore": "panelScore",
        "textreport": ["art/report_%d.png" % n for n in range(1, 6)], "textshowreport": "reportImage"}])
    s.obj("panel.title", "panel", [rect((0, 234), (420, 70)), label("คะแนนของหนู", 40, WHITE, bold=True, wrap=False)])
    for n in range(1, 6):
        x = -216 + 108 * (n - 1)
        s.obj("star%d.empty" % n, "panel", [rect((x, 72), (94, 94)), image("art/star_unlit.png")])
        s.obj("star%d" % n, "panel", [rect((x, 72), (94, 94)), image("art/star_lit.png"),
                                      animation("anim/pop_in.json")], active=False)
    s.obj("panel.score", "panel", [rect((0, -28), (300, 84)),
                                   label("0", 66, INK, bold=True, wrap=False, cls="StyledTextLabel", id="panelScore")])
    s.obj("report", "panel", [rect((0, -168), (600, 400))], scale=0.42)
    s.obj("reportPicture", "report", [rect((0, 0), (600, 400)), image(id="reportImage"),
                                      animation("anim/pop_in.json")], active=False)
    s.obj("resultButtons", "result", [stretch()], active=False)
    round_button(s, "againButton", "resultButtons", (-478, -190), 136, "art/btn_retry.png",
                 [call("again", "ActivateEvent")], caption="เล่นอีกครั้ง", caption_color=WHITE)
    round_button(s, "mapButton", "resultButtons", (478, -190), 150, "art/btn_next.png",
                 [call("toMap", "ActivateEvent")], caption="ไปด่านต่อไป", caption_color=WHITE,
                 extra=[animation("anim/breathe.json")])
    hand(s, "mapHand", "mapButton", (0, 128), 100, angle=180)


def ending_steps(hide, played, text, mood):
    """Controls away, the stage counted as finished, the guide's words, then the panel."""
    return ([disable(h) for h in hide] +
            [set_variable(PLAYED, played), wait(1.2), say(text, mood), enable("result"),
             one_shot("music", "sounds/fanfare.wav"), wait(1.6), enable("resultButtons")])


def leave_chains(s, scene_name, reset_target):
    chain(s, "toMap", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("WorldMap")])
    chain(s, "again", [send(reset_target, "ResetScore"), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene(scene_name)])
