"""Stage 5, pictures matched to their shadows."""

from scene_kit import (INK, WHITE, Scene, animation, button, call, chain, disable, enable, fade, image, label,
                       music, rect, send, sound, stretch, wait)
from scene_parts import BLACK, CLEAR_BLACK, canvas, dialogue_box, fader, out
from stage_pieces_stages257 import (drag_hint, feedback_templates, instruction, result_chains, result_panel)

# Entry 0 is never dealt; each page takes five of the others.
PICTURES = ["art/emoji_star.png", "art/tooth_molar.png", "art/toothbrush.png", "art/toothpaste.png",
            "art/mirror.png", "art/food_apple.png", "art/food_milk.png", "art/food_carrot.png", "art/food_fish.png",
            "art/floss.png", "art/tooth_canine.png", "art/food_banana.png"]
PAGES, PER_PAGE = 3, 5
TIME = 120  # seconds for the three pages
CARD = 150
PICTURE_Y, SHADOW_Y = 160, -55


def column(i):
    return -380 + 190 * i


def write():
    s = Scene("""Stage 5, pictures and shadows: each page shows five pictures above and, shuffled, their
black shadows below; the child drags each picture onto its shadow (4 points a match,
which colours the shadow in). Three pages against a two-minute clock; then the guide
speaks, the result panel counts the score, and the child goes back to the map.""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_kitchen.png", crop=True)])

    s.obj("scoreBox", "canvas", [rect((-488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("scoreBox.icon", "scoreBox", [rect((-80, 2), (58, 58)), image("art/emoji_star.png")])
    s.obj("scoreBox.text", "scoreBox", [rect((30, 2), (150, 60)),
                                        label("0", 40, INK, bold=True, wrap=False, id="scoreLabel")])
    s.obj("clockBox", "canvas", [rect((488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("clockBox.icon", "clockBox", [rect((-80, 2), (58, 58)), image("art/clock.png")])
    s.obj("clockBox.text", "clockBox", [rect((30, 2), (150, 60)),
                                        label("%d:%02d" % (TIME // 60, TIME % 60), 40, INK, bold=True, wrap=False,
                                              id="clockLabel")])
    s.obj("pageBox", "canvas", [rect((0, 312), (250, 72)), image("art/panel_name.png")])
    for p in range(PAGES):
        s.obj("pageBox.dot%d" % p, "pageBox", [rect((-60 + 60 * p, 2), (40, 40)), image("art/star_unlit.png")])

    s.obj("board", "canvas", [rect((0, 40), (1040, 450)), image("art/panel_dialogue.png")])
    s.obj("pages", "canvas", [stretch()])
    pages = []
    for p in range(PAGES):
        root = "page%d" % p
        s.obj(root, "pages", [stretch()], active=(p == 0))
        # While page p shows, the box at the top has p + 1 stars lit.
        for q in range(p + 1):
            s.obj("%s.lit%d" % (root, q), root, [rect((-60 + 60 * q, 314), (40, 40)), image("art/star_lit.png"),
                                                  animation("anim/pop_in.json") if q == p else None])
        items, shadows = [], []
        for i in range(PER_PAGE):
            sid = "%s.shadow%d" % (root, i)
            s.obj(sid + ".card", root, [rect((column(i), SHADOW_Y), (CARD + 24, CARD + 24)),
                                        image(color=[1, 0.98, 0.93, 1])])
            s.obj(sid, root, [rect((column(i), SHADOW_Y), (CARD, CARD)), image(aspect=True), {
                "class": "Game5Linker", "mainEv": "game"}])
            shadows.append(sid)
        for i in range(PER_PAGE):
            did = "%s.picture%d" % (root, i)
            s.obj(did, root, [rect((column(i), PICTURE_Y), (CARD, CARD)), image(raycast=True, aspect=True),
                              button(press_sound="sounds/pop.wav",
                                     onBeginDrag=[call("hintOff", "ActivateEvent")],
                                     onDrag=[call(did, "OnDragging")], onEndDrag=[call(did, "OnDropping")]),
                              {"class": "DragableButton", "targetToDrop": shadows, "score": i},
                              animation("anim/pop_in.json")])
            items.append(did)
        pages.append({"root": root, "dragItem": items, "target": shadows})

    s.obj("game", "canvas", [sound(), {
        "class": "Game5Event", "scoreText": "scoreLabel", "rightEffect": "Game5Correct",
        "wrongEffect": "Game5Incorrect", "Canvas": "canvas", "dragItem": pages[0]["dragItem"],
        "target": pages[0]["target"], "pictureSet": PICTURES, "rightSound": "sounds/right.wav",
        "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav", "goodScoreEvent": "goodEnd",
        "badScoreEvent": "badEnd", "Timer": TIME, "texttimer": "clockLabel", "stagePicSet": pages}])

    drag_hint(s, "game5_hint", (column(0), PICTURE_Y), (column(2), SHADOW_Y))
    # The guide speaks of the pictures and their shadows: a low box under the shadows, and
    # a smaller picture of her at its left, clear of the first shadow.
    dialogue_box(s, centre=(80, -272), size=(1080, 168), guide=(-550, -262), guide_size=(160, 178))
    result_panel(s, PAGES * PER_PAGE * 4)
    fader(s)

    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(0.4),
                       instruction("ลากภาพด้านบนไปวางบนเงาสีดำที่เหมือนกัน ทำให้ครบสามหน้าก่อนหมดเวลานะ"),
                       enable("game5_hint"), send("game", "Start_Timer"), wait(6.6), disable("game5_hint")],
          start="AutoStart")
    chain(s, "hintOff", [disable("game5_hint")])
    result_chains(s, "Game5", 5, ["pages", "board", "game5_hint"], "game",
                  "เก่งมาก! หนูจับคู่ภาพกับเงาได้ครบเลย ตาไวมาก",
                  "เกือบแล้ว! ครั้งหน้าลองจับคู่ให้เร็วขึ้นอีกนิดนะ")
    s.write(out("scenes", "Game5.json"))
    feedback_templates("Game5", (0, 10))
