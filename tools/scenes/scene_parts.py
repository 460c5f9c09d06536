"""Pieces every scene of the game shares: folders, colours, the clips used everywhere, the
canvas and fader, the pointing hand, buttons, the guide's dialogue box and its lines.
Scene modules (scene_*.py beside this file) import what they need from here."""

import math
import os

from scene_kit import (INK, TITLE_FONT, WHITE, Scene, activator, animation, animator, button, call, chain,
                       change_scene, clip, curve, disable, enable, fade, image, label, music, one_shot, rect,
                       send, set_variable, sound, step, stretch, wait, write_json)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

BLACK = [0, 0, 0, 1]
CLEAR_BLACK = [0, 0, 0, 0]
PLAYED = 1  # global variable: how many stages of the run are finished (written by each stage's result chain)


def out(*parts):
    return os.path.join(CONTENT, *parts)


# --- clips shared by the scenes ---------------------------------------------------------

def write_clips():
    write_json(out("anim", "pop_in.json"), clip(0.3, [curve("scale", [[0, [0.2, 0.2, 1]], [0.18, [1.12, 1.12, 1]],
                                                                      [0.3, [1, 1, 1]]])]))
    write_json(out("anim", "hand_tap.json"), clip(1.0, [
        curve("scale", [[0, [1, 1, 1]], [0.25, [0.82, 0.82, 1]], [0.5, [1, 1, 1]], [1.0, [1, 1, 1]]]),
        curve("rotation", [[0, [0, 0, 0]], [0.25, [0, 0, 8]], [0.5, [0, 0, 0]]])], wrap="Loop"))
    write_json(out("anim", "breathe.json"), clip(2.4, [
        curve("scale", [[0, [1, 1, 1]], [1.2, [1.03, 1.03, 1]], [2.4, [1, 1, 1]]])], wrap="Loop"))
    write_json(out("anim", "bob.json"), clip(1.2, [
        curve("anchoredPosition", [[0, [0, 0]], [0.6, [0, 12]], [1.2, [0, 0]]], path="art")],
        wrap="Loop"))
    write_json(out("anim", "pulse.json"), clip(1.0, [
        curve("color", [[0, [1, 1, 1, 1]], [0.5, [1, 1, 1, 0.35]], [1.0, [1, 1, 1, 1]]])], wrap="Loop"))
    write_json(out("anim", "spin.json"), clip(6.0, [
        curve("rotation", [[0, [0, 0, 0]], [3, [0, 0, -180]], [6, [0, 0, -360]]])], wrap="Loop"))

    # The figure on the map: stands, or walks with a bounce.
    write_json(out("anim", "map_stand.json"), clip(0.2, [
        curve("anchoredPosition", [[0, [0, 0]]], path="art"), curve("rotation", [[0, [0, 0, 0]]], path="art")]))
    write_json(out("anim", "map_walk.json"), clip(0.5, [
        curve("anchoredPosition", [[0, [0, 0]], [0.125, [0, 12]], [0.25, [0, 0]], [0.375, [0, 12]],
                                   [0.5, [0, 0]]], path="art"),
        curve("rotation", [[0, [0, 0, -5]], [0.25, [0, 0, 5]], [0.5, [0, 0, -5]]], path="art")], wrap="Loop"))
    write_json(out("anim", "map_figure.json"), {
        "parameters": [{"name": "walk", "type": "Trigger"}, {"name": "idle", "type": "Trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "anim/map_stand.json"}, {"name": "Walk", "clip": "anim/map_walk.json"}],
        "transitions": [
            {"from": "Any", "to": "Walk", "canTransitionToSelf": False,
             "conditions": [{"parameter": "walk", "mode": "If"}]},
            {"from": "Any", "to": "Idle", "canTransitionToSelf": False,
             "conditions": [{"parameter": "idle", "mode": "If"}]}]})

    # The child's figure in the feeding game: calm, a happy hop, a sad shake.
    for kid in ("boy", "girl"):
        write_json(out("anim", kid + "_calm.json"), clip(2.4, [
            curve("sprite", [[0, "art/%s.png" % kid]]),
            curve("scale", [[0, [1, 1, 1]], [1.2, [1.02, 1.02, 1]], [2.4, [1, 1, 1]]])], wrap="Loop"))
        write_json(out("anim", kid + "_good.json"), clip(1.0, [
            curve("sprite", [[0, "art/%s_happy.png" % kid]]),
            curve("scale", [[0, [1, 1, 1]], [0.15, [1.08, 1.08, 1]], [0.3, [1, 1, 1]], [0.45, [1.05, 1.05, 1]],
                            [0.6, [1, 1, 1]]])]))
        write_json(out("anim", kid + "_bad.json"), clip(1.0, [
            curve("sprite", [[0, "art/%s_sad.png" % kid]]),
            curve("rotation", [[0, [0, 0, 0]], [0.1, [0, 0, -6]], [0.3, [0, 0, 6]], [0.5, [0, 0, -4]],
                               [0.7, [0, 0, 0]]])]))
        write_json(out("anim", kid + "_feeding.json"), {
            "parameters": [{"name": "good", "type": "Trigger"}, {"name": "bad", "type": "Trigger"}],
            "defaultState": "Calm",
            "states": [{"name": "Calm", "clip": "anim/%s_calm.json" % kid},
                       {"name": "Good", "clip": "anim/%s_good.json" % kid},
                       {"name": "Bad", "clip": "anim/%s_bad.json" % kid}],
            "transitions": [
                {"from": "Any", "to": "Good", "conditions": [{"parameter": "good", "mode": "If"}]},
                {"from": "Any", "to": "Bad", "conditions": [{"parameter": "bad", "mode": "If"}]},
                {"from": "Good", "to": "Calm", "exitTime": 1},
                {"from": "Bad", "to": "Calm", "exitTime": 1}]})

    # The guide on the title: now and then a little hop (the blink) or a cheer (the talk).
    write_json(out("anim", "mascot_life.json"), clip(1.4, [], wrap="Loop", events=[
        {"time": 0.7, "function": "EyeRandomTrigger"}, {"time": 1.4, "function": "MouthRandomTrigger"}]))
    write_json(out("anim", "mascot_still.json"), clip(0.2, [curve("scale", [[0, [1, 1, 1]]])]))
    write_json(out("anim", "mascot_hop.json"), clip(0.36, [
        curve("scale", [[0, [1, 1, 1]], [0.09, [1.05, 0.93, 1]], [0.2, [0.97, 1.05, 1]], [0.36, [1, 1, 1]]])]))
    write_json(out("anim", "mascot_eyes.json"), {
        "defaultState": "Still",
        "states": [{"name": "Still", "clip": "anim/mascot_still.json"},
                   {"name": "EyeBlink", "clip": "anim/mascot_hop.json"}],
        "transitions": [{"from": "EyeBlink", "to": "Still", "exitTime": 1}]})
    write_json(out("anim", "mascot_smile.json"), clip(0.2, [curve("sprite", [[0, "art/mascot.png"]])]))
    write_json(out("anim", "mascot_talk.json"), clip(0.9, [curve("sprite", [
        [0, "art/mascot_cheer.png"], [0.3, "art/mascot.png"], [0.45, "art/mascot_cheer.png"],
        [0.75, "art/mascot.png"]])]))
    write_json(out("anim", "mascot_mouth.json"), {
        "defaultState": "Mouth_Stop",
        "states": [{"name": "Mouth_Stop", "clip": "anim/mascot_smile.json"},
                   {"name": "Mouth_Talk", "clip": "anim/mascot_talk.json"}],
        "transitions": [{"from": "Mouth_Talk", "to": "Mouth_Stop", "exitTime": 1}]})


# --- pieces shared by the scenes --------------------------------------------------------

def canvas(s):
    return s.obj("canvas", comps=[{"class": "Canvas"}])


def background(s, picture, parent="canvas"):
    """A full-screen picture that keeps its shape on any screen: it covers and is cropped."""
    return s.obj("background", parent, [stretch(), image(picture, crop=True)])


def fader(s, color=BLACK):
    """A sheet over everything for fading in and out; it never takes the pointer."""
    return s.obj("fader", "canvas", [stretch(), image(color=color)])


def hand(s, id, parent, pos, size=110, angle=0, active=True):
    """The pointing hand that shows where to press: its fingertip is at the top middle."""
    s.obj(id, parent, [rect(pos, (size, size))], active=active)
    if angle:
        s.objects[-1]["rotation"] = [0, 0, angle]
    # The tap is animated on the picture, so the holder's turn stays.
    s.obj(id + ".art", id, [stretch(), image("art/hand_pointer.png"), animation("anim/hand_tap.json")])
    return id


def pill_button(s, id, parent, pos, size, sprite, text, on_click, text_size=36, icon=None):
    """A wide button with a Thai word on it (and a picture in front of the word)."""
    s.obj(id, parent, [rect(pos, size), image(sprite, raycast=True), button(on_click)])
    if icon:
        isz = size[1] * 0.62
        s.obj(id + ".icon", id, [rect((-size[0] / 2 + isz * 0.75, 4), (isz, isz)), image(icon, aspect=True)])
        s.obj(id + ".text", id, [rect((isz * 0.45, 4), (size[0] - isz * 1.6, size[1] - 20)),
                                 label(text, text_size, WHITE, bold=True, wrap=False)])
    else:
        s.obj(id + ".text", id, [rect((0, 4), (size[0] - 40, size[1] - 20)),
                                 label(text, text_size, WHITE, bold=True, wrap=False)])
    return id


def round_button(s, id, parent, pos, size, sprite, on_click, caption=None, caption_color=INK, extra=()):
    s.obj(id, parent, [rect(pos, (size, size)), image(sprite, raycast=True), button(on_click)] + list(extra))
    if caption:
        s.obj(id + ".caption", id, [rect((0, -size / 2 - 24), (size + 120, 44)),
                                    label(caption, 28, caption_color, bold=True, wrap=False)])
    return id


def dialogue_box(s, centre=(115, -238), size=(1010, 232), guide=None, name_below=False, name_at=None,
                 hand_at=None, guide_size=(230, 256)):
    """The guide's dialogue box: picture, name tag, text and a blinking 'tap to go on'.
    A scene whose play area lies under the usual place moves the box (`centre`, `size`)
    and the guide's picture (`guide`, `guide_size`; by default at the box's left) so the
    child still sees what the guide speaks of. A box at the top carries its name tag on
    its lower edge (`name_below`); `name_at` puts the tag anywhere, and `hand_at` (x, y and
    angle from the box's centre) moves the hand that points at the arrow."""
    (cx, cy), (w, h) = centre, size
    left = cx - w / 2
    gx, gy = guide if guide else (left - 115, cy + 38)
    for key, picture in (("glad", "art/mascot_cheer.png"), ("sad", "art/mascot_worried.png")):
        s.obj("dlg.guide." + key, "canvas", [rect((gx, gy), guide_size),
                                             image(picture, aspect=True, id="dlg.guideImage." + key)], active=False)
    s.obj("dlg.box", "canvas", [rect((cx, cy), (w, h)), image("art/panel_dialogue.png", raycast=True,
                                                              id="dlg.boxImage")], active=False)
    s.obj("dlg.next", "dlg.box", [rect((w / 2 - 50, -h / 2 + 38), (70, 70)), image("art/btn_next.png"),
                                  animation("anim/pulse.json")])
    name_y = cy - h / 2 - 10 if name_below else cy + h / 2 + 10
    s.obj("dlg.name", "canvas", [rect(name_at or (left + 100, name_y), (230, 56)), image("art/panel_name.png"),
                                 label("ฟันดี", 30, INK, bold=True, wrap=False, id="dlg.nameLabel")],
          active=False)
    # Once the words are all out, the hand points at the arrow: a tap goes on. It points down
    # from over the box's top edge, since under a box at the bottom it would leave the screen.
    hx, hy, angle = hand_at or (w / 2 - 50, h / 2 + 40, 180)
    hand(s, "dlg.hand", "dlg.box", (hx, hy), 100, angle=angle, active=False)
    s.obj("dlg.text", "canvas", [rect((cx - 10, cy - 8 + (8 if name_below else 0)), (w - 110, h - 62)),
                                 label("", 34, INK, align="UpperLeft", id="dlg.textLabel"),
                                 {"class": "AnimateText", "doneHint": "dlg.hand"}], active=False)


def result_stars(s, parent, centre):
    """The result panel's five stars. The panel lights the earned ones all at once; each
    lit star waits its turn in its own clip, then pops with a chime a step higher than
    the one before. Star n is out at n seconds, when the panel shows its report picture
    for n stars, so the picture comes with the last star."""
    for n in range(1, 6):
        x = centre[0] - 216 + 108 * (n - 1)
        s.obj("star%d.empty" % n, parent, [rect((x, centre[1]), (94, 94)), image("art/star_unlit.png")])
        s.obj("star%d" % n, parent, [rect((x, centre[1]), (94, 94)), image("art/star_lit.png"),
                                     animation("anim/star_pop_%d.json" % n), sound("sounds/star%d.wav" % n)],
              active=False)
        start = n - 0.3
        hidden = [0.001, 0.001, 1]
        write_json(out("anim", "star_pop_%d.json" % n), clip(n, [
            curve("scale", [[0, hidden], [start - 0.01, hidden], [start, [0.2, 0.2, 1]],
                            [start + 0.18, [1.25, 1.25, 1]], [n, [1, 1, 1]]])],
            events=[{"time": start, "function": "Play"}]))


def result_panel(s, max_score, next_chain="toMap", next_caption="ไปด่านต่อไป", parent="canvas"):
    """A stage's result panel, hidden until a result chain shows it: the stars popping in
    turn and the score counting up from the stage's game, then the buttons to play again
    (chain `again`) and to go on (chain `next_chain`)."""
    s.obj("result", parent, [stretch(), image(color=[0.1, 0.06, 0.12, 0.55], raycast=True)], active=False)
    s.obj("panel", "result", [rect((0, 18), (720, 570)), image("art/panel_result.png"), {
        "class": "Show_ScoreEnding", "Max_Score": max_score, "Star_1": "star1", "Star_2": "star2",
        "Star_3": "star3", "Star_4": "star4", "Star_5": "star5", "textshowscore": "panelScore",
        "textreport": ["art/report_%d.png" % n for n in range(1, 6)], "textshowreport": "reportImage"}])
    s.obj("panel.title", "panel", [rect((0, 234), (420, 70)),
                                   label("คะแนนของหนู", 40, WHITE, bold=True, wrap=False)])
    result_stars(s, "panel", (0, 72))
    s.obj("panel.score", "panel", [rect((0, -40), (300, 84)),
                                   label("0", 66, INK, bold=True, wrap=False, cls="StyledTextLabel", id="panelScore")])
    s.obj("report", "panel", [rect((0, -168), (600, 400))], scale=0.42)
    s.obj("reportPicture", "report", [rect((0, 0), (600, 400)), image(id="reportImage"),
                                      animation("anim/pop_in.json")], active=False)

    s.obj("resultButtons", "result", [stretch()], active=False)
    round_button(s, "againButton", "resultButtons", (-478, -190), 136, "art/btn_retry.png",
                 [call("again", "ActivateEvent")], caption="เล่นอีกครั้ง", caption_color=WHITE)
    round_button(s, "mapButton", "resultButtons", (478, -190), 150, "art/btn_next.png",
                 [call(next_chain, "ActivateEvent")], caption=next_caption, caption_color=WHITE,
                 extra=[animation("anim/breathe.json")])
    hand(s, "mapHand", "mapButton", (0, 128), 100, angle=180)


def say(text, mood):
    return step("Dialogue", message=text, showText="dlg.textLabel", nameText="dlg.nameLabel",
                stringVar="ฟันดี", imageVar="dlg.guideImage." + mood, textBoxVar="dlg.boxImage")
