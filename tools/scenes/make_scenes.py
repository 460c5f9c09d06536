#!/usr/bin/env python3
"""Writes the scenes of the run from the title to the first stage and the ending, their
templates and their animation clips:

    tools/scenes/make_scenes.py        (from anywhere; writes into content/)

The scene files are plain content afterwards: `toothquest --check` loads them and the
autoplay tests play them. Layout is in reference pixels (1280 x 720) from the centre."""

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


# --- Title ------------------------------------------------------------------------------

def title_scene():
    s = Scene("""The title screen: the title page with its blinking prompt, then the profile page where
the child picks a figure, types an age and names, chooses the companion kind and starts.
The corner buttons are sound on/off and, on touch builds only, quit.""")
    s.obj("music", comps=[sound("sounds/music_title.wav", loop=True, volume=0.5)])
    s.obj("title", comps=[sound(), {
        "class": "TitleEvent", "mobile": False, "titleTxt": "prompt", "pageObj": ["titlePage", "profilePage"],
        "ageText": "ageField", "mobileText": "แตะหน้าจอเพื่อเริ่มเล่น", "touchSound": "sounds/click.wav",
        "selectCharSound": "sounds/select.wav", "startGameSound": "sounds/start.wav",
        "playernameInputf": "nameField", "partnernameInputf": "partnerField", "dropdownselection": "kindList",
        "boyToGirl": "boyToGirl", "girlToBoy": "girlToBoy", "changeSceneEv": "leave",
        "arrangeButton": ["soundButton", "exitButton", "cornerSlot"]}])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/title_bg.png")])

    # Page 0: the emblem, the guide and the prompt.
    s.obj("titlePage", "canvas", [stretch()])
    s.obj("logo", "titlePage", [rect((0, 95), (820, 459)), image("art/title_logo.png"),
                                animation("anim/breathe.json")])
    s.obj("logo.name", "logo", [rect((0, -111), (500, 84)),
                                label("ภารกิจฟันสวย", 56, WHITE, bold=True, font=TITLE_FONT, wrap=False)])
    s.obj("guide", "titlePage", [rect((-455, -185), (230, 256)), animator("anim/mascot_eyes.json"),
                                 animation("anim/mascot_life.json"),
                                 {"class": "EyeRandom", "eyeanimator": "guide", "mouthanimator": "guide.face"}])
    s.obj("guide.face", "guide", [stretch(), image("art/mascot.png", aspect=True),
                                  animator("anim/mascot_mouth.json")])
    s.obj("promptBack", "titlePage", [rect((0, -232), (760, 96)), image("art/btn_wide.png")])
    s.obj("prompt", "titlePage", [rect((0, -228), (700, 80)),
                                  label("คลิกที่ไหนก็ได้เพื่อเริ่มเล่น", 40, WHITE, bold=True, wrap=False)])
    hand(s, "promptHand", "prompt", (330, -70), 120)

    # Page 1: the figure on the left, the profile form on the right, start below.
    s.obj("profilePage", "canvas", [stretch()], active=False)
    s.obj("heading", "profilePage", [rect((0, 312), (620, 84)), image("art/btn_wide_orange.png")])
    s.obj("heading.text", "heading", [rect((0, 4), (580, 70)),
                                      label("มาเล่นกันเถอะ! หนูคือใครนะ", 38, WHITE, bold=True, wrap=False)])

    s.obj("figureCard", "profilePage", [rect((-395, -8), (400, 520)), image("art/card_front.png")])
    s.obj("boyFigure", "figureCard", [rect((0, 62), (230, 345)), image("art/boy.png", aspect=True),
                                      animation("anim/breathe.json", clips=["anim/pop_in.json"])])
    s.obj("girlFigure", "figureCard", [rect((0, 62), (230, 345)), image("art/girl.png", aspect=True),
                                       animation("anim/breathe.json", clips=["anim/pop_in.json"])], active=False)
    pill_button(s, "boyButton", "figureCard", (-90, -178), (170, 84), "art/btn_wide.png", "ชาย",
                [call("title", "SetToBoy")], icon="art/boy_happy.png")
    pill_button(s, "girlButton", "figureCard", (90, -178), (170, 84), "art/btn_wide_orange.png", "หญิง",
                [call("title", "SetToGirl")], icon="art/girl_happy.png")
    s.obj("boyTick", "figureCard", [rect((-90, -116), (56, 56)), image("art/check.png"),
                                    animation("anim/pop_in.json")])
    s.obj("girlTick", "figureCard", [rect((90, -116), (56, 56)), image("art/check.png"),
                                     animation("anim/pop_in.json")], active=False)

    s.obj("form", "profilePage", [rect((218, -8), (760, 520)), image("art/panel_board.png")])
    s.obj("form.title", "form", [rect((0, 212), (520, 60)),
                                 label("บอกเราหน่อยนะ", 36, WHITE, bold=True, wrap=False)])
    rows = [
        ("name", "ชื่อของหนู", "art/emoji_grin.png", 124),
        ("age", "อายุ (ปี)", "art/food_birthday_cake.png", 34),
        ("partner", "ชื่อคนที่เล่นด้วย", "art/companion_parent.png", -56),
        ("kind", "เขาเป็น", "art/companion_teacher.png", -146),
    ]
    for key, caption, icon, y in rows:
        s.obj(key + ".icon", "form", [rect((-318, y), (62, 74)), image(icon, aspect=True)])
        s.obj(key + ".caption", "form", [rect((-178, y), (210, 70)),
                                         label(caption, 29, INK, align="MiddleLeft", bold=True)])
    field_size = (380, 74)
    for key, text, placeholder, limit, kind in [
            ("name", "", "แตะเพื่อพิมพ์ชื่อ", 20, "Standard"),
            ("age", "5", "", 2, "IntegerNumber"),
            ("partner", "", "เช่น แม่ พ่อ คุณครู", 20, "Standard")]:
        y = [r[3] for r in rows if r[0] == key][0]
        fid = key + "Field"
        bindings = {"name": {"onValueChanged": [call("title", "SetName")]},
                    "age": {"onValueChanged": [call("title", "SetPlayerAge")],
                            "onEndEdit": [call("title", "CheckPlayerAge")]},
                    "partner": {"onValueChanged": [call("title", "SetPartnerName")]}}[key]
        field = {"class": "InputField", "text": text, "textComponent": fid + ".text",
                 "placeholder": fid + ".hint", "characterLimit": limit, "contentType": kind}
        field.update(bindings)
        s.obj(fid, "form", [rect((140, y), field_size), image("art/input_field.png", raycast=True), field])
        s.obj(fid + ".text", fid, [rect((0, 0), (-44, -14), anchor=((0, 0), (1, 1))),
                                   label(text, 32, INK, align="MiddleLeft", wrap=False)])
        s.obj(fid + ".hint", fid, [rect((0, 0), (-44, -14), anchor=((0, 0), (1, 1))),
                                   label(placeholder, 28, [0.55, 0.5, 0.5], align="MiddleLeft", wrap=False)])
    s.obj("kindList", "form", [rect((140, -146), field_size), image("art/dropdown.png", raycast=True),
                               {"class": "Dropdown", "options": ["ผู้ปกครอง", "คุณครู", "อื่นๆ"], "value": 0,
                                "captionText": "kindList.caption", "itemHeight": 72, "itemFontSize": 32,
                                "onValueChanged": [call("title", "SetTypePartner")]}])
    s.obj("kindList.caption", "kindList", [rect((-30, 0), (-104, -14), anchor=((0, 0), (1, 1))),
                                           label("ผู้ปกครอง", 32, INK, align="MiddleLeft", wrap=False)])

    pill_button(s, "startButton", "profilePage", (218, -310), (330, 92), "art/btn_wide_green.png", "เริ่มเล่น",
                [call("title", "ChangeScene")], text_size=42, icon="art/btn_play.png")
    hand(s, "startHand", "startButton", (232, 0), 100, angle=90)

    # The corner: sound on/off and quit (touch builds); on keyboard builds quit is hidden
    # and the sound button takes its place.
    s.obj("cornerSlot", "canvas", [rect((578, 300), (88, 88))])
    round_button(s, "exitButton", "canvas", (578, 300), 88, "art/btn_exit.png", [call("title", "QuitGame")],
                 extra=[{"class": "CheckisButtonExit"}])
    s.obj("soundButton", "canvas", [rect((480, 300), (88, 88)), image("art/btn_sound_on.png", raycast=True,
                                                                     id="soundIcon"),
                                    {"class": "SoundOptions", "muteOff": "art/btn_sound_on.png",
                                     "muteOn": "art/btn_sound_off.png", "icon": "soundIcon"},
                                    button([call("soundButton", "ToggleVoice")])])

    fader(s, [1, 1, 1, 1])

    chain(s, "intro", [music("music", "sounds/music_title.wav"), fade("fader", [1, 1, 1, 1], [1, 1, 1, 0], 0.6)],
          start="AutoStart")
    chain(s, "boyToGirl", [disable("boyFigure"), enable("girlFigure"),
                           step("PlayLegacyAnimation", target="girlFigure", animClip="anim/pop_in.json"),
                           disable("boyTick"), enable("girlTick")])
    chain(s, "girlToBoy", [disable("girlFigure"), enable("boyFigure"),
                           step("PlayLegacyAnimation", target="boyFigure", animClip="anim/pop_in.json"),
                           disable("girlTick"), enable("boyTick")])
    chain(s, "leave", [set_variable(PLAYED, 0), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene("WorldMap")])
    s.write(out("scenes", "Title.json"))


# --- World map --------------------------------------------------------------------------

MAP_W, MAP_H = 2560, 1440
# Stone circles in map_bg.png pixels; 0 is the house.
POINTS = [(230, 1190), (560, 1060), (900, 1190), (1240, 1040), (1060, 760), (1380, 560), (1790, 690),
          (2110, 930), (2350, 640)]
# The drawn path: one cubic curve from each point to the next (the map's own SVG path).
CURVES = [((285, 1168), (448, 1060)), ((672, 1060), (787, 1193)), ((1013, 1187), (1213, 1112)),
          ((1267, 968), (1037, 840)), ((1083, 680), (1258, 572)), ((1502, 548), (1668, 628)),
          ((1912, 752), (2017, 938)), ((2203, 922), (2313, 720))]
STAGE_NAMES = ["", "ป้อนอาหาร", "อาหารกับฟัน", "แปรงไล่เชื้อโรค", "นับฟัน", "จับคู่เงา", "จับคู่การ์ด",
               "ตอบคำถาม", "ฟันสะอาดวิ้ง"]
STAGE_SCENES = ["", "Game1", "Game2", "Game7", "Game4", "Game5", "Game6", "Game3", "Game8"]
WALK_SPEED = 170


def map_local(p):
    return (p[0] - MAP_W / 2, MAP_H / 2 - p[1])


def bezier(p0, c1, c2, p1, t):
    u = 1 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, c1, c2, p1))


def world_map_scene():
    s = Scene("""The world map: the child's figure stands at the stone reached so far, walks the drawn
path to the next stage (one chain per stage, each ending with EndPath), a prompt blinks, and
a press fades out and loads the stage. Stages that have no scene yet lead to the ending.
Pins show played, next and locked stages from global variable 1 (stages finished).""")
    s.obj("music", comps=[sound("sounds/music_title.wav", loop=True, volume=0.5)])
    canvas(s)
    # Where the scrolled map leaves the screen uncovered: a darker meadow, the map's edge
    # outlined like the art, so the map reads as a board laid on the grass.
    s.obj("backdrop", "canvas", [stretch(), image(color=[0.4, 0.66, 0.33])])
    map_comp = {"class": "WorldMap", "pathEvent": ["path%d" % k for k in range(8)], "fadeScreenEvent": "leave",
                "stageName": STAGE_SCENES, "walker": "walker", "character": ["walker.boy", "walker.girl"],
                "starterPoint": ["point%d" % k for k in range(8)], "goPlayTxt": "prompt",
                "mobileText": "แตะเพื่อไปเล่นด่านต่อไป", "startGameSound": "sounds/start.wav",
                "missingStageScene": "Ending"}
    s.obj("map", "canvas", [rect(tuple(-v for v in map_local(POINTS[0])), (MAP_W + 20, MAP_H + 20)),
                            image(color=INK), sound(), map_comp,
                            {"class": "MoveBackgroundbyPlayer", "character": "walker", "background": "map",
                             "movespeed": 140}])
    s.obj("map.picture", "map", [rect((0, 0), (MAP_W, MAP_H)), image("art/map_bg.png")])

    for k, p in enumerate(POINTS):
        s.obj("point%d" % k, "map", [rect(map_local(p), (40, 40))])
    # Waypoints along each stretch of path.
    for k in range(8):
        for i in range(1, 7):
            q = bezier(POINTS[k], CURVES[k][0], CURVES[k][1], POINTS[k + 1], i / 6)
            s.obj("way%d_%d" % (k, i), "map", [rect(map_local(q), (10, 10))])

    # Pins beside the stones: played (green tick), next (orange star, bobbing, with its
    # name), locked (grey). The one that fits shows from the start.
    for k in range(1, 9):
        x, y = map_local(POINTS[k])
        pin = "pin%d" % k
        s.obj(pin, "map", [rect((x + 92, y - 6), (104, 130), pivot=(0.5, 0.08)),
                           {"class": "SpawnCondition", "varId": PLAYED, "conditionValue": k, "condition": "GreaterOrEqual",
                            "targetObject": pin + ".done", "eventAction": "Enable"},
                           {"class": "SpawnCondition", "varId": PLAYED, "conditionValue": k - 1, "condition": "Equal",
                            "targetObject": pin + ".open", "eventAction": "Enable"},
                           {"class": "SpawnCondition", "varId": PLAYED, "conditionValue": k - 1, "condition": "Less",
                            "targetObject": pin + ".locked", "eventAction": "Enable"}])
        s.obj(pin + ".done", pin, [stretch(), image("art/marker_done.png")], active=False)
        s.obj(pin + ".locked", pin, [stretch(), image("art/marker_locked.png")], active=False)
        s.obj(pin + ".open", pin, [stretch(), animation("anim/bob.json")], active=False)
        s.obj(pin + ".open.art", pin + ".open", [stretch(), image("art/marker_open.png")], name="art")
        s.obj(pin + ".tag", pin + ".open", [rect((64, 124), (250, 58)), image("art/panel_name.png")])
        s.obj(pin + ".tag.text", pin + ".tag", [rect((0, 2), (230, 50)),
                                                 label(STAGE_NAMES[k], 28, INK, bold=True, wrap=False)])

    # The marker that walks, carrying the boy or the girl (feet at its pivot).
    s.obj("walker", "map", [rect(map_local(POINTS[0]), (120, 180), pivot=(0.5, 0.1))])
    for kid in ("boy", "girl"):
        fid = "walker." + kid
        s.obj(fid, "walker", [stretch(), animator("anim/map_figure.json")])
        s.obj(fid + ".shadow", fid, [rect((0, -66), (100, 28)), image("art/btn_blank.png", color=[0, 0, 0, 0.2])])
        s.obj(fid + ".art", fid, [stretch(), image("art/%s.png" % kid, aspect=True)], name="art")

    # Opening view: centred on the stone reached (the house on the first visit).
    for k in range(8):
        x, y = map_local(POINTS[k])
        view = "view%d" % k
        s.obj(view + ".check", comps=[{"class": "SpawnCondition", "varId": PLAYED, "conditionValue": k,
                                       "condition": "Equal", "targetObject": view, "eventAction": "Enable"}])
        chain(s, view, [step("SetObjectLocation", target="map", vector3Var=[-x, -y, 0])], start="AutoStart")
        s.objects[-1]["active"] = False

    # The prompt after the walk, at the bottom of the screen.
    s.obj("prompt", "canvas", [rect((0, -292), (700, 104)), image("art/btn_wide_green.png"),
                               label("คลิกเพื่อไปเล่นด่านต่อไป", 40, WHITE, bold=True, wrap=False)],
          active=False)
    hand(s, "promptHand", "prompt", (300, -40), 110, angle=20)

    fader(s)
    chain(s, "intro", [music("music", "sounds/music_title.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6)],
          start="AutoStart")
    for k in range(8):
        walk = [one_shot("map", "sounds/whoosh.wav")]
        for i in range(1, 7):
            walk.append(step("MoveObjectTowards", target="walker", target2="way%d_%d" % (k, i),
                             floatVar=WALK_SPEED, floatVar2=3, sendBack=True, stopMoving=True))
        walk += [one_shot("map", "sounds/pop.wav"), send("map", "EndPath")]
        chain(s, "path%d" % k, walk)
    chain(s, "leave", [fade("fader", CLEAR_BLACK, BLACK, 1.0)])
    s.write(out("scenes", "WorldMap.json"))


# --- Game 1 -----------------------------------------------------------------------------

FOODS = [  # picture, value: good food 10, sweets 0
    ("apple", 10), ("candy", 0), ("carrot", 10), ("milk", 10), ("soda", 0), ("broccoli", 10),
    ("banana", 10), ("doughnut", 0), ("fish", 10), ("lollipop", 0), ("watermelon", 10), ("corn", 10)]
FEEDS = 8  # foods the child feeds; the shelf holds more, so choosing matters
MOUTH_POS, MOUTH_SIZE = (80, 132), (520, 358)


def food_slot(i):
    return (-228 + 146 * (i % 6), -172 - 112 * (i // 6))


def dialogue_box(s):
    """The guide's dialogue box: picture, name tag, text and a blinking 'tap to go on'."""
    for key, picture in (("glad", "art/mascot_cheer.png"), ("sad", "art/mascot_worried.png")):
        s.obj("dlg.guide." + key, "canvas", [rect((-505, -200), (230, 256)),
                                             image(picture, aspect=True, id="dlg.guideImage." + key)], active=False)
    s.obj("dlg.box", "canvas", [rect((115, -238), (1010, 232)), image("art/panel_dialogue.png", raycast=True,
                                                                      id="dlg.boxImage")], active=False)
    s.obj("dlg.next", "dlg.box", [rect((455, -78), (70, 70)), image("art/btn_next.png"),
                                  animation("anim/pulse.json")])
    s.obj("dlg.name", "canvas", [rect((-290, -112), (230, 56)), image("art/panel_name.png"),
                                 label("ฟันดี", 30, INK, bold=True, wrap=False, id="dlg.nameLabel")],
          active=False)
    s.obj("dlg.text", "canvas", [rect((105, -246), (900, 170)),
                                 label("", 34, INK, align="UpperLeft", id="dlg.textLabel")], active=False)


def say(text, mood):
    return step("Dialogue", message=text, showText="dlg.textLabel", nameText="dlg.nameLabel",
                stringVar="ฟันดี", imageVar="dlg.guideImage." + mood, textBoxVar="dlg.boxImage")


def game1_scene():
    s = Scene("""Stage 1, feeding: drag good food to the mouth. Eight of the twelve foods are fed; each
healthy one is worth 10, sweets 0. The figure cheers or frowns, and after the last food
the guide speaks, the result panel counts the score and lights the stars, and the child
goes back to the map (or plays again).""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_kitchen.png")])

    # Score and foods left.
    s.obj("scoreBox", "canvas", [rect((-488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("scoreBox.icon", "scoreBox", [rect((-80, 2), (58, 58)), image("art/emoji_star.png")])
    s.obj("scoreBox.text", "scoreBox", [rect((30, 2), (150, 60)),
                                        label("0", 40, INK, bold=True, wrap=False, id="scoreLabel")])
    s.obj("foodBox", "canvas", [rect((488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("foodBox.icon", "foodBox", [rect((-80, 2), (58, 58)), image("art/food_apple.png")])
    s.obj("foodBox.text", "foodBox", [rect((30, 2), (150, 60)),
                                      label(str(FEEDS), 40, INK, bold=True, wrap=False, id="foodLabel")])

    # The child's figure, reacting to every food.
    for kid in ("boy", "girl"):
        s.obj("figure." + kid, "canvas", [rect((-470, -8), (290, 435)), image("art/%s.png" % kid, aspect=True),
                                          animator("anim/%s_feeding.json" % kid)])
    s.obj("mouth", "canvas", [rect(MOUTH_POS, MOUTH_SIZE), image("art/mouth.png", raycast=False), sound(), {
        "class": "Game1Event", "food": FEEDS, "scoreText": "scoreLabel", "foodText": "foodLabel",
        "goodScoreEvent": "goodEnd", "badScoreEvent": "badEnd", "Canvas": "canvas",
        "PrefabCorrect": "Game1Correct", "PrefabIncorrect": "Game1Incorrect", "rightSound": "sounds/right.wav",
        "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav",
        "character": ["figure.boy", "figure.girl"]}])

    # The shelf of foods; each appears in turn.
    s.obj("shelf", "canvas", [rect((137, -229), (930, 244)), image("art/panel_dialogue.png")])
    s.obj("foods", "canvas", [stretch()])
    for i, (food, value) in enumerate(FOODS):
        fid = "food." + food
        s.obj(fid, "foods", [rect(food_slot(i), (104, 104)), image("art/food_%s.png" % food, raycast=True),
                             button(onBeginDrag=[call("hintOff", "ActivateEvent")], onDrag=[call(fid, "OnDragging")],
                                    onEndDrag=[call(fid, "OnDropping")]),
                             {"class": "DragableButton", "targetToDrop": ["mouth"], "score": value},
                             animation("anim/pop_in.json")], active=False)

    # The start: foods pop up one by one; the helper goes as soon as they are all out, since
    # while it lives it would show a fed food again. Then a hand shows the drag while a
    # spotlight marks the mouth, until the child starts dragging or a few seconds pass.
    delays = [round(0.3 + 0.08 * i, 2) for i in range(len(FOODS))]
    s.obj("starter", "canvas", [{"class": "GameEvent1Start", "gameobj": ["food." + f for f, _ in FOODS],
                                 "timerDelay": delays, "destoryWhen": delays[-1] + 0.1}])
    s.obj("hint", "canvas", [stretch(), animation("anim/game1_hint.json")], active=False)
    s.obj("spot", "hint", [rect(MOUTH_POS, (460, 330)), image("art/btn_blank.png"),
                           {"class": "Mask", "showMaskGraphic": False}])
    s.obj("spot.shade", "spot", [rect((0, 0), (3200, 2000)), image(color=[0.08, 0.05, 0.12, 0.5],
                                                                  cls="CutOutUIMask")])
    s.obj("ghost", "hint", [rect(food_slot(0), (104, 104)), image("art/food_apple.png", color=[1, 1, 1, 0.8])])
    s.obj("ghostHand", "hint", [rect(food_slot(0), (110, 110)), image("art/hand_pointer.png")], name="hand")
    write_json(out("anim", "game1_hint.json"), clip(2.2, [
        curve("anchoredPosition", [[0, list(food_slot(0))], [0.35, list(food_slot(0))],
                                   [1.35, [MOUTH_POS[0], MOUTH_POS[1] - 20]],
                                   [2.2, [MOUTH_POS[0], MOUTH_POS[1] - 20]]], path="ghost"),
        curve("anchoredPosition", [[0, [food_slot(0)[0] + 10, food_slot(0)[1] - 60]],
                                   [0.35, [food_slot(0)[0] + 10, food_slot(0)[1] - 60]],
                                   [1.35, [MOUTH_POS[0] + 10, MOUTH_POS[1] - 80]],
                                   [2.2, [MOUTH_POS[0] + 10, MOUTH_POS[1] - 80]]], path="hand"),
        curve("scale", [[0, [1, 1, 1]], [0.2, [0.85, 0.85, 1]], [1.35, [0.85, 0.85, 1]], [1.55, [1, 1, 1]]],
              path="hand"),
        curve("color", [[0, [1, 1, 1, 0.85]], [1.35, [1, 1, 1, 0.85]], [1.7, [1, 1, 1, 0]], [2.2, [1, 1, 1, 0]]],
              path="ghost")], wrap="Loop"))

    dialogue_box(s)

    # The result panel (its stars and score start when it is shown) and the way on.
    s.obj("result", "canvas", [stretch(), image(color=[0.1, 0.06, 0.12, 0.55], raycast=True)], active=False)
    s.obj("panel", "result", [rect((0, 18), (720, 570)), image("art/panel_result.png"), {
        "class": "Show_ScoreEnding", "Max_Score": FEEDS * 10, "Star_1": "star1", "Star_2": "star2",
        "Star_3": "star3", "Star_4": "star4", "Star_5": "star5", "textshowscore": "panelScore",
        "textreport": ["art/report_%d.png" % n for n in range(1, 6)], "textshowreport": "reportImage"}])
    s.obj("panel.title", "panel", [rect((0, 234), (420, 70)),
                                   label("คะแนนของหนู", 40, WHITE, bold=True, wrap=False)])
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

    fader(s)
    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(1.6),
                       enable("hint"), wait(6.6), disable("hint")], start="AutoStart")
    chain(s, "hintOff", [disable("hint")])

    def ending_steps(text, mood):
        return [disable("foods"), set_variable(PLAYED, 1), wait(1.2), say(text, mood), enable("result"),
                one_shot("music", "sounds/fanfare.wav"), wait(1.6), enable("resultButtons")]

    good = ending_steps("เก่งมาก! หนูเลือกอาหารที่มีประโยชน์ ผัก ผลไม้ นม และปลา ช่วยให้ฟันแข็งแรง", "glad")
    bad = ending_steps("ขนมหวานและน้ำอัดลมทำให้ฟันผุนะ ครั้งหน้าลองเลือกผักและผลไม้ให้มากขึ้น", "sad")
    chain(s, "goodEnd", good)
    chain(s, "badEnd", bad)
    chain(s, "toMap", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("WorldMap")])
    chain(s, "again", [send("mouth", "ResetScore"), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene("Game1")])
    s.write(out("scenes", "Game1.json"))

    for name, picture, sound_clip in (("Game1Correct", "art/check.png", None),
                                      ("Game1Incorrect", "art/cross.png", None)):
        t = Scene("Feedback over the mouth after a %s food; the game removes it 1.2 s later." %
                  ("right" if name.endswith("Correct") else "wrong"))
        pos = (MOUTH_POS[0] + 310, MOUTH_POS[1] + 40)
        t.obj("effect", comps=[rect(pos, (150, 150)), animation("anim/pop_in.json")], name=name)
        t.objects[-1]["position"] = [pos[0], pos[1], 0]
        if name == "Game1Correct":
            t.obj("effect.shine", "effect", [rect((0, 0), (230, 230)), image("art/sparkle.png"),
                                             animation("anim/spin.json")])
        t.obj("effect.mark", "effect", [stretch(), image(picture)])
        t.write(out("templates", name + ".json"))


# --- Ending -----------------------------------------------------------------------------

def ending_scene():
    s = Scene("""The end of a run: the profile and the total score counting up, the board button that
sends the result to the score service and shows the top ten (the child's row lit), the
error panel when that fails, and the way back to the title for a new run.""")
    s.obj("music", comps=[sound(volume=0.6)], name="Music")
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_ending.png")])
    s.obj("heading", "canvas", [rect((0, 296), (700, 96)), image("art/btn_wide_orange.png")])
    s.obj("heading.text", "heading", [rect((0, 4), (660, 80)),
                                      label("เก่งมาก! มาดูคะแนนกัน", 44, WHITE, bold=True, font=TITLE_FONT,
                                            wrap=False)], name="Heading")

    s.obj("summaryCard", "canvas", [rect((-205, -40), (690, 546)), image("art/panel_result.png")])
    s.obj("summary.title", "summaryCard", [rect((0, 225), (420, 66)),
                                           label("สรุปผลการเล่น", 38, WHITE, bold=True, wrap=False)])
    s.obj("summary.totalCaption", "summaryCard", [rect((-150, 86), (240, 60)),
                                                  label("คะแนนรวม", 34, INK, bold=True, wrap=False)])
    s.obj("summary.totalIcon", "summaryCard", [rect((-270, 86), (62, 62)), image("art/emoji_star.png")])
    s.obj("totalScore", "summaryCard", [rect((130, 84), (300, 110)),
                                        label("0", 80, INK, bold=True, wrap=False, cls="StyledTextLabel")],
          name="TotalScore")
    rows = [("playerName", "ชื่อ", "PlayerName"), ("playerAge", "อายุ", "PlayerAge"),
            ("playerGender", "เพศ", "PlayerGender"), ("partnerName", "เล่นกับ", "PartnerName"),
            ("partnerType", "เป็น", "PartnerType")]
    for i, (rid, caption, name) in enumerate(rows):
        y = -38 - 44 * i
        s.obj(rid + ".caption", "summaryCard", [rect((-185, y), (170, 48)),
                                                label(caption, 30, [0.55, 0.33, 0.2], align="MiddleRight",
                                                      bold=True, wrap=False)])
        s.obj(rid, "summaryCard", [rect((75, y), (330, 48)),
                                   label("", 32, INK, align="MiddleLeft", wrap=False, cls="StyledTextLabel")],
              name=name)
    s.obj("summary", comps=[{"class": "EndingScript", "PlayerName": "playerName", "PlayerAge": "playerAge",
                             "PlayerGender": "playerGender", "PartnerName": "partnerName",
                             "PartnerType": "partnerType", "TotalScore": "totalScore"}], name="Summary")

    s.obj("cheer", "canvas", [rect((400, 70), (230, 256)), image("art/mascot_cheer.png", aspect=True),
                              animation("anim/breathe.json")])
    s.obj("boardButton", "canvas", [rect((400, -168), (150, 150)), image("art/btn_board.png", raycast=True),
                                    button([call("boardButton", "EnableGameObj")]),
                                    {"class": "ButtonEnableObject", "GameobjTarget": "board", "TableGo": "table",
                                     "PrefabDataScore": "BoardRow", "NetworkError": "networkError"},
                                    animation("anim/breathe.json")], name="BoardButton")
    s.obj("boardButton.caption", "boardButton", [rect((0, -102), (300, 48)),
                                                 label("ดูอันดับคะแนน", 32, INK, bold=True, wrap=False)])
    hand(s, "boardHand", "boardButton", (-128, -6), 100, angle=-90)
    round_button(s, "againButton", "canvas", (-560, 290), 88, "art/btn_home.png", [call("again", "ActivateEvent")],
                 caption="เล่นใหม่")
    round_button(s, "exitButton", "canvas", (578, 300), 88, "art/btn_exit.png", [call("exitButton", "QuitGame")],
                 extra=[{"class": "exitapp"}, {"class": "CheckisButtonExit"}])

    # The board over everything, its table filled by the button.
    s.obj("board", "canvas", [stretch(), image(color=[0.1, 0.06, 0.12, 0.55], raycast=True)], active=False,
          name="Board")
    s.obj("board.panel", "board", [rect((0, -6), (1230, 700)), image("art/panel_board.png", raycast=True)])
    s.obj("board.title", "board.panel", [rect((0, 279), (800, 70)),
                                         label("สิบอันดับคะแนนสูงสุด", 40, WHITE, bold=True, wrap=False)])
    s.obj("table", "board.panel", [rect((0, -38), (1120, 520)), {"class": "VerticalLayoutGroup", "paddingTop": 6, "spacing": 2}],
          name="Table")
    round_button(s, "closeBoard", "board.panel", (566, 300), 88, "art/btn_close.png",
                 [call("closeBoardEv", "ActivateEvent")])

    # The error panel, over the board.
    s.obj("networkError", "board", [rect((0, -20), (720, 500)), image("art/panel_result.png", raycast=True)],
          active=False, name="NetworkError")
    s.obj("networkError.title", "networkError", [rect((0, 197), (420, 66)),
                                                 label("อุ๊ย!", 42, WHITE, bold=True, wrap=False)])
    s.obj("networkError.icon", "networkError", [rect((-200, 65), (116, 116)), image("art/emoji_worried.png")])
    s.obj("networkError.text", "networkError", [rect((55, 65), (380, 120)),
                                                label("ส่งคะแนนไม่สำเร็จ ลองกดใหม่อีกครั้งนะ", 32, INK,
                                                      align="MiddleLeft")])
    round_button(s, "retryBoard", "networkError", (0, -112), 112, "art/btn_retry.png",
                 [call("retryEv", "ActivateEvent"), call("boardButton", "EnableGameObj")], caption="ลองอีกครั้ง")

    fader(s)
    chain(s, "intro", [one_shot("music", "sounds/fanfare.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(3.4),
                       music("music", "sounds/music_title.wav")], start="AutoStart")
    chain(s, "closeBoardEv", [disable("networkError"), disable("board")])
    chain(s, "retryEv", [disable("networkError")])
    chain(s, "again", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("Title")])
    s.write(out("scenes", "Ending.json"))

    row = Scene("""One row of the top-ten board: place, name, companion, companion kind and score, with
the highlight behind the child's own row.""")
    row.obj("row", comps=[rect((0, 0), (1080, 44), anchor=((0.5, 1), (0.5, 1)), pivot=(0.5, 1)),
                          image("art/board_row.png"),
                          {"class": "DataScoreShow", "Ranking": "rank", "Name": "name", "BudName": "budName",
                           "BudType": "budType", "Score": "score", "Highlight": "highlight"}], name="BoardRow")
    row.obj("highlight", "row", [stretch(), image("art/board_row_highlight.png")], active=False,
            name="Highlight")
    cells = [("rank", -469, 100, "MiddleCenter", True), ("name", -195, 390, "MiddleLeft", True),
             ("budName", 135, 230, "MiddleLeft", False), ("budType", 330, 140, "MiddleLeft", False),
             ("score", 415, 110, "MiddleRight", True)]
    for cid, x, width, align, bold in cells:
        row.obj(cid, "row", [rect((x, 0), (width, 40)),
                             label("", 28, INK, align=align, bold=bold, wrap=False, cls="StyledTextLabel")],
                name=cid[0].upper() + cid[1:])
    row.write(out("templates", "BoardRow.json"))


if __name__ == "__main__":
    write_clips()
    title_scene()
    world_map_scene()
    game1_scene()
    ending_scene()
