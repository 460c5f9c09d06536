"""Stage 6, memory cards."""

from scene_kit import (INK, WHITE, Scene, animation, button, call, chain, enable, disable, fade, image, label, music,
                       rect, send, sound, stretch, wait)
from scene_parts import BLACK, CLEAR_BLACK, canvas, dialogue_box, fader, hand, out, say
from stage_pieces_stages46 import (ending_steps, info_box, instruction, leave_chains, result_panel)

STAGE = 6
CARD = (160, 200)
# Entry 0 is never dealt; the rest are the things that keep teeth well.
PICTURES = ["art/card_front.png", "art/emoji_tooth.png", "art/emoji_toothbrush.png", "art/toothpaste.png",
            "art/floss.png", "art/food_apple.png", "art/food_milk.png", "art/food_carrot.png",
            "art/food_broccoli.png"]
BOARDS = [  # id, columns, memorise seconds
    ("board1", 3, 5),
    ("board2", 4, 6)]


def card_slots(columns):
    return [(-(columns - 1) * 95 + 190 * c, 146 - 216 * r) for r in range(2) for c in range(columns)]


def board(s, id, columns, seconds, last, next_board):
    slots = card_slots(columns)
    cards = []
    game = {"class": "Game6Event", "maxTimer": seconds, "timerV": seconds, "pictureSet": PICTURES,
            "scoreText": "scoreLabel", "timerText": "timerLabel", "rightSound": "sounds/right.wav",
            "wrongSound": "sounds/wrong.wav", "autoStart": id != BOARDS[0][0]}
    if last:
        game.update({"goodScoreEvent": "goodEnd", "badScoreEvent": "badEnd"})
    else:
        game["sendToNewEv"] = next_board
    # Each board is a canvas of its own: when it is done it hides itself and shows the next.
    s.obj(id, comps=[{"class": "Canvas"}, sound(), game], active=id == BOARDS[0][0])
    for i, pos in enumerate(slots):
        c = "%s.c%d" % (id, i)
        s.obj(c, id, [rect(pos, CARD), image(color=[1, 1, 1, 0], raycast=True),
                      button([call(c, "Flip", 2)]), sound("sounds/flip.wav"),
                      {"class": "CardFlipper", "mainEv": id, "cardImage": c + ".picture", "front": c + ".front",
                       "back": c + ".back", "axis": c + ".axis"}])
        s.obj(c + ".axis", c, [stretch()])
        s.obj(c + ".back", c + ".axis", [stretch(), image("art/card_back.png")])
        s.obj(c + ".front", c + ".axis", [stretch(), image("art/card_front.png")], active=False)
        s.obj(c + ".face", c + ".front", [rect((0, 0), (118, 118)), image(aspect=True, id=c + ".picture")])
        cards.append(c)
    s.objects[[o["id"] for o in s.objects].index(id)]["components"][2]["allCards"] = cards


def write():
    s = Scene("""Stage 6, memory cards: two boards, 6 and then 8 cards. Each shows its cards for a few
seconds with a countdown, turns them back, and the child turns two at a time; a wrong pair
costs 10 of the 100 points. The first board hands over to the second, whose last pair ends the
stage: pass mark 50; the guide speaks and the result panel counts the score.""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    s.obj("back", comps=[{"class": "Canvas"}])
    s.obj("background", "back", [stretch(), image("art/bg_kitchen.png", crop=True)])
    info_box(s, "scoreBox", "back", (-488, 312), "art/emoji_star.png", "100", "scoreLabel")
    info_box(s, "timerBox", "back", (488, 312), "art/emoji_hourglass.png", "", "timerLabel")
    instruction(s, "say", "back", "จำภาพ แล้วแตะการ์ดที่เหมือนกันทีละคู่", (0, 290), (660, 70), 32)
    for k, (id, columns, seconds) in enumerate(BOARDS):
        last = k == len(BOARDS) - 1
        board(s, id, columns, seconds, last, None if last else BOARDS[k + 1][0])

    canvas(s)
    s.obj("hint", "canvas", [stretch()], active=False)
    hand(s, "hint.hand", "hint", (card_slots(3)[0][0] + 30, card_slots(3)[0][1] - 110), 100)
    # The guide speaks of the cards: a low box under them, her picture and name beside them.
    dialogue_box(s, centre=(115, -270), size=(1010, 172), guide=(-505, -228), name_at=(-505, -328))
    result_panel(s, 100)
    fader(s)

    memorise = 0.5 + 6 * 0.12 + 1 + BOARDS[0][2] + 6 * 0.12 + 0.4
    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(0.4),
                       say("มาเล่นจับคู่การ์ดกัน! จำภาพบนการ์ดให้ดีนะ พอการ์ดคว่ำแล้ว "
                           "แตะการ์ดสองใบที่มีภาพเหมือนกัน", "glad"),
                       send("board1", "StartEvent"), wait(round(memorise, 2)), enable("hint"), wait(3),
                       disable("hint")], start="AutoStart")
    chain(s, "goodEnd", ending_steps(["hint"], STAGE, "ความจำดีมาก! หนูจับคู่ของใช้ดูแลฟันได้ครบเลย", "glad"))
    chain(s, "badEnd", ending_steps(["hint"], STAGE,
                                    "ไม่เป็นไรนะ ลองจำตำแหน่งการ์ดให้ดี ครั้งหน้าต้องทำได้แน่", "sad"))
    leave_chains(s, "Game6", "board2")
    s.write(out("scenes", "Game6.json"))
