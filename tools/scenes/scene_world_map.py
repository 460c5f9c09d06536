"""The world map and the path between the stages."""

import math
import os

from scene_kit import (INK, TITLE_FONT, WHITE, Scene, activator, animation, animator, button, call, chain,
                       change_scene, clip, curve, disable, enable, fade, image, instruction, label, music, one_shot,
                       rect, send, set_variable, sound, speak, step, stretch, wait, write_json)
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, canvas, dialogue_box, fader, hand, out, pill_button, round_button, say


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


def write():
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
                "missingStageScene": "Ending", "pathEnd": ["point%d" % (k + 1) for k in range(8)],
                "skipSound": "sounds/pop.wav"}
    # Exactly the picture's size: the view is kept inside it, so its frame never shows.
    s.obj("map", "canvas", [rect(tuple(-v for v in map_local(POINTS[0])), (MAP_W, MAP_H)),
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
    say_prompt = instruction(s, "prompt", "canvas", rect((0, -292), (700, 104)), "แตะเพื่อไปเล่นด่านต่อไป", 40,
                             WHITE, extra=[image("art/btn_wide_green.png")], active=False, bold=True, wrap=False)
    hand(s, "promptHand", "prompt", (300, -40), 110, angle=20)
    # Said the first time the prompt shows, when the figure has arrived.
    chain(s, "promptVoice", [say_prompt], start="AutoStart", parent="prompt")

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
