"""Stage 2, food to teeth."""

from scene_kit import (INK, WHITE, Scene, animation, button, call, chain, fade, image, label, music, rect, sound,
                       stretch, wait, enable, disable)
from scene_parts import BLACK, CLEAR_BLACK, canvas, dialogue_box, fader, out
from stage_pieces_stages257 import (drag_hint, feedback_templates, instruction, result_chains, result_panel)

GOOD = ["apple", "carrot", "milk", "broccoli", "banana", "fish", "watermelon", "corn", "egg", "orange"]
BAD = ["candy", "lollipop", "soda", "doughnut", "cake", "chocolate", "ice_cream", "cookie", "fries", "custard"]
# Shelf order: good and bad foods mixed, so every choice is a real one.
FOODS = [f for pair in zip(GOOD, BAD[::-1]) for f in pair]
PLATE_SLOTS = 10  # one small picture per food a tooth takes
PLACED_SIZE = 0.34  # a placed food is this much of its picture (128 px: 44 px)
TEETH = [("healthy", "art/tooth_good.png", False, -300, "ฟันแข็งแรง"), ("bad", "art/tooth_bad.png", True, 300, "ฟันผุ")]


def food_slot(i):
    return (-468 + 104 * (i % 10), -196 - 104 * (i // 10))


def write():
    s = Scene("""Stage 2, food to teeth: drag each good food to the healthy tooth and each sweet to the
decayed tooth. A right drop puts a small copy of the food on that tooth's plate; a wrong
one costs 10 of the 200 points and the food springs back. After twenty right drops the
guide speaks, the result panel counts the score, and the child goes back to the map.""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_kitchen.png", crop=True)])

    s.obj("scoreBox", "canvas", [rect((0, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("scoreBox.icon", "scoreBox", [rect((-80, 2), (58, 58)), image("art/emoji_star.png")])
    s.obj("scoreBox.text", "scoreBox", [rect((30, 2), (150, 60)),
                                        label("200", 40, INK, bold=True, wrap=False, id="scoreLabel")])

    # The two teeth, each with a name tag and a plate for the foods it takes.
    s.obj("teeth", "canvas", [stretch()])
    for key, picture, bad, x, name in TEETH:
        tid = "tooth." + key
        pics = ["%s.pic%d" % (tid, n) for n in range(PLATE_SLOTS)]
        s.obj(tid, "teeth", [rect((x, 118), (330, 344)), sound(), {
            "class": "Game2Event", "badTooth": bad, "rightEffect": "Game2Correct", "wrongEffect": "Game2Incorrect",
            "Canvas": "canvas", "scoreText": "scoreLabel", "rightSound": "sounds/right.wav",
            "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav", "childPic": [p + ".image" for p in pics],
            "goodScoreEvent": "goodEnd", "badScoreEvent": "badEnd", "resizeScale": PLACED_SIZE}])
        s.obj(tid + ".picture", tid, [rect((0, 46), (230, 230)), image(picture), animation("anim/breathe.json")])
        s.obj(tid + ".tag", tid, [rect((0, 190), (250, 56)), image("art/panel_name.png")])
        s.obj(tid + ".tag.text", tid + ".tag", [rect((0, 2), (230, 48)), label(name, 32, INK, bold=True, wrap=False)])
        s.obj(tid + ".plate", tid, [rect((0, -116), (310, 118)), image("art/panel_dialogue.png")])
        for n, pid in enumerate(pics):
            s.obj(pid, tid + ".plate", [rect((-112 + 56 * (n % 5), 24 - 50 * (n // 5)), (44, 44)),
                                        image(id=pid + ".image")], active=False)

    # The shelf: twenty foods, each dragged once to the tooth where it belongs.
    s.obj("shelf", "canvas", [rect((0, -248), (1100, 226)), image("art/panel_dialogue.png")])
    s.obj("dragGlow", "canvas", [rect((0, 0), (150, 150)), image("art/sparkle.png", color=[1, 1, 1, 0.7],
                                                                 id="dragGlowImage")], active=False)
    s.obj("dragIcon", "canvas", [{"class": "DragDropTooth", "draggingItemIcon": "dragGlowImage"}])
    s.obj("foods", "canvas", [stretch()])
    for i, food in enumerate(FOODS):
        fid = "food." + food
        value = 10 if food in GOOD else 0
        s.obj(fid, "foods", [rect(food_slot(i), (96, 96)), image("art/food_%s.png" % food, raycast=True),
                             button(press_sound="sounds/pop.wav",
                                    onBeginDrag=[call("hintOff", "ActivateEvent"), call("dragIcon", "PickupItem", 0)],
                                    onDrag=[call(fid, "OnDragging")], onEndDrag=[call(fid, "OnDropping")]),
                             {"class": "DragableButton", "targetToDrop": ["tooth.healthy", "tooth.bad"],
                              "score": value}, animation("anim/pop_in.json")])

    drag_hint(s, "game2_hint", food_slot(0), (-300, 150), ghost="art/food_%s.png" % FOODS[0])
    # The guide speaks of the teeth and of the foods: she stands between the teeth and her
    # box lies over the empty plates, clear of the shelf.
    dialogue_box(s, centre=(0, -48), size=(1000, 168), guide=(0, 140), name_at=(0, 40), hand_at=(555, -34, 90))
    result_panel(s, 200)
    fader(s)

    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(0.4),
                       instruction("อาหารที่มีประโยชน์ ลากไปที่ฟันแข็งแรง ขนมหวานลากไปที่ฟันผุนะ"),
                       enable("game2_hint"), wait(6.6), disable("game2_hint")], start="AutoStart")
    chain(s, "hintOff", [disable("game2_hint")])
    # The shelf goes with the foods, so the panel's buttons stand on plain ground.
    result_chains(s, "Game2", 2, ["foods", "shelf", "game2_hint"], "tooth.healthy",
                  "เก่งมาก! ผัก ผลไม้ นม และปลาดีต่อฟัน ส่วนขนมหวานทำให้ฟันผุ",
                  "ขนมหวานและน้ำอัดลมทำให้ฟันผุนะ ลองดูอีกครั้งว่าอาหารไหนดีต่อฟัน")
    s.write(out("scenes", "Game2.json"))
    feedback_templates("Game2", (0, 150))
