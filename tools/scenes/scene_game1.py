"""Stage 1, feeding."""

import math
import os

from scene_kit import (INK, TITLE_FONT, WHITE, Scene, activator, animation, animator, button, call, chain,
                       change_scene, clip, curve, disable, enable, fade, image, instruction, label, music, one_shot,
                       rect, send, set_variable, sound, speak, step, stretch, wait, write_json)
from scene_parts import result_panel
from scene_parts import (BLACK, CLEAR_BLACK, PLAYED, canvas, dialogue_box, fader, hand, out, pill_button, result_stars,
                         round_button, say)


FOODS = [  # picture, value: good food 10, sweets 0
    ("apple", 10), ("candy", 0), ("carrot", 10), ("milk", 10), ("soda", 0), ("broccoli", 10),
    ("banana", 10), ("doughnut", 0), ("fish", 10), ("lollipop", 0), ("watermelon", 10), ("corn", 10)]
FEEDS = 8  # foods the child feeds; the shelf holds more, so choosing matters
MOUTH_POS, MOUTH_SIZE = (80, 132), (520, 358)


def food_slot(i):
    return (-228 + 146 * (i % 6), -172 - 112 * (i // 6))



def write():
    s = Scene("""Stage 1, feeding: drag good food to the mouth. Eight of the twelve foods are fed; each
healthy one is worth 10, sweets 0. The figure cheers or frowns, and after the last food
the guide speaks, the result panel counts the score and lights the stars, and the child
goes back to the map (or plays again).""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_kitchen.png", crop=True)])

    # Score and foods left.
    s.obj("scoreBox", "canvas", [rect((-488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("scoreBox.icon", "scoreBox", [rect((-80, 2), (58, 58)), image("art/emoji_star.png")])
    s.obj("scoreBox.text", "scoreBox", [rect((30, 2), (150, 66)),
                                        label("0", 40, INK, bold=True, wrap=False, id="scoreLabel")])
    s.obj("foodBox", "canvas", [rect((488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("foodBox.icon", "foodBox", [rect((-80, 2), (58, 58)), image("art/food_apple.png")])
    s.obj("foodBox.text", "foodBox", [rect((30, 2), (150, 66)),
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
                             {"class": "DragableButton", "targetToDrop": ["mouth"], "score": value,
                              "returnSound": "sounds/slide_back.wav"}, sound(),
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
    say_hint = instruction(s, "hint.text", "hint", rect((0, 312), (700, 72)), "ลากอาหารดีๆ ไปให้ปากกินนะ", 36,
                           WHITE, bold=True, wrap=False)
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
    result_panel(s, FEEDS * 10)

    fader(s)
    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(1.6),
                       enable("hint"), say_hint, wait(6.6), disable("hint")], start="AutoStart")
    chain(s, "hintOff", [disable("hint")])

    def ending_steps(text, mood):
        # The shelf goes with the foods, and the figure once the guide has spoken, so the
        # panel's buttons stand on plain ground.
        return [disable("foods"), disable("shelf"), set_variable(PLAYED, 1), wait(1.2), say(text, mood),
                disable("figure.boy"), disable("figure.girl"), enable("result"),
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
