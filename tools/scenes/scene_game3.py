"""Stage 7 of the run, the tooth quiz (Game 3)."""

from scene_kit import INK, WHITE, Scene, animation, button, call, chain, change_scene, clip, curve, disable, enable, \
    fade, image, label, music, one_shot, rect, send, set_variable, sound, stretch, wait, write_json
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, canvas, dialogue_box, fader, hand, out, say
from stage_pieces_stages38 import feedback_templates, instruction, result_panel, shield

QUESTIONS = 9      # mouths with 1 to 9 decayed teeth; entry k is answered by k + 1
MAX_STAGE = 5      # right answers that end the quiz; fewer than the questions, so none repeats
TIMER = 90         # seconds on the clock
PLACE = 7          # the quiz's place in the run
# The guide speaks from the top, over the question and the clock, so the mouth's teeth, the
# hourglass and the numbers she talks of stay in sight below her box.
MOUTH_POS, MOUTH_SIZE = (-110, -8), (540, 371)
GLASS_POS, GLASS_SIZE = (410, 0), (170, 255)
DIALOGUE_CENTRE, DIALOGUE_SIZE = (115, 254), (1010, 200)
BUTTON_Y, BUTTON_SIZE = -258, 150
BUTTON_X = [-390, -130, 130, 390]


def sand_part(s, id, picture, centre_y, size):
    """A sand picture laid where it lies in the 200 x 300 hourglass, filled from its bottom."""
    k = GLASS_SIZE[0] / 200.0
    s.obj(id, "glass", [rect((0, (150 - centre_y) * k), (size[0] * k, size[1] * k)),
                        image(picture, id=id + ".image"),
                        ])
    s.objects[-1]["components"][-1].update({"fillMethod": "Vertical", "fillOrigin": 0})


def write():
    s = Scene("""Stage 7, the tooth quiz: a mouth with decayed teeth shows, and the child taps the
number of decayed teeth among four. %d right answers of 10 points end it, or the %d-second
clock and its hourglass; 30 points pass. Then the guide speaks, the result panel counts the
score and lights the stars, and the child goes back to the map (or plays again).""" % (MAX_STAGE, TIMER))
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_kitchen.png", crop=True)])

    # Score, and the clock beside the hourglass.
    s.obj("scoreBox", "canvas", [rect((-522, 312), (230, 72)), image("art/panel_name.png")])
    s.obj("scoreBox.icon", "scoreBox", [rect((-80, 2), (58, 58)), image("art/emoji_star.png")])
    s.obj("scoreBox.text", "scoreBox", [rect((30, 2), (150, 60)),
                                        label("0", 40, INK, bold=True, wrap=False, id="scoreLabel")])

    # The quiz: its behaviour stays on while the result shows, so the panel finds its score.
    s.obj("quiz", "canvas", [stretch(), sound(), {
        "class": "Game3Event", "choice": ["choice%d" % b for b in range(4)], "maxStage": MAX_STAGE,
        "scoreText": "scoreLabel", "rightEffect": "Game3Correct", "wrongEffect": "Game3Incorrect",
        "Canvas": "canvas", "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav",
        "winSound": "sounds/win.wav", "timer": TIMER, "texthold": "clockLabel",
        "questions": [{"mouthObj": "mouth%d" % (k + 1)} for k in range(QUESTIONS)],
        "goodScoreEvent": "goodEnd", "badScoreEvent": "badEnd", "hourglassobj": "glass"}])
    s.obj("play", "quiz", [stretch()])
    instruction(s, "question", "play", (-40, 300), (480, 84), "ฟันผุสีน้ำตาลมีกี่ซี่", text_size=38)
    for k in range(QUESTIONS):
        s.obj("mouth%d" % (k + 1), "play", [rect(MOUTH_POS, MOUTH_SIZE), image("art/quiz_mouth_%d.png" % (k + 1)),
                                            animation("anim/pop_in.json")], active=False)

    s.obj("clockBox", "play", [rect((GLASS_POS[0], 232), (210, 72)), image("art/panel_name.png")])
    s.obj("clockBox.icon", "clockBox", [rect((-64, 2), (54, 54)), image("art/clock.png")])
    s.obj("clockBox.text", "clockBox", [rect((24, 2), (130, 60)),
                                        label("", 38, INK, bold=True, wrap=False, id="clockLabel")])
    s.obj("glass", "play", [rect(GLASS_POS, GLASS_SIZE), {
        "class": "HourGlassTimer", "HourGlass_Top": "sandTop.image", "HourGlass_Bottom": "sandBottom.image"}])
    s.obj("glass.back", "glass", [stretch(), image("art/hourglass_back.png")])
    sand_part(s, "sandTop", "art/hourglass_sand_top_part.png", 102, (88, 92))
    sand_part(s, "sandBottom", "art/hourglass_sand_bottom_part.png", 225, (84, 62))
    s.objects[-1]["components"][-1]["fillAmount"] = 0
    s.obj("glass.front", "glass", [stretch(), image("art/hourglass_glass.png")])

    for b, x in enumerate(BUTTON_X):
        bid = "choice%d" % b
        s.obj(bid, "play", [rect((x, BUTTON_Y), (BUTTON_SIZE, BUTTON_SIZE)),
                            image("art/btn_blank_orange.png", raycast=True),
                            button([call("quiz", "SelectChoice", b), call("hintOff", "ActivateEvent")],
                                   press_sound=None)])
        s.obj(bid + ".text", bid, [rect((0, 6), (BUTTON_SIZE - 30, BUTTON_SIZE - 30)),
                                   label("", 76, INK, bold=True, wrap=False)])

    # At first a hand taps along the numbers: the answer is one of them.
    s.obj("hint", "play", [stretch()], active=False)
    hand(s, "hintHand", "hint", (BUTTON_X[0], BUTTON_Y - 96), 110)
    s.objects[-2]["components"].append(animation("anim/game3_hint.json"))
    hops = [[1.0 * i, [x, BUTTON_Y - 96]] for i, x in enumerate(BUTTON_X)]
    write_json(out("anim", "game3_hint.json"), clip(4.0, [
        curve("anchoredPosition", hops + [[4.0, hops[0][1]]], step=True)], wrap="Loop"))

    shield(s)
    dialogue_box(s, centre=DIALOGUE_CENTRE, size=DIALOGUE_SIZE, guide=(-518, 145), guide_size=(210, 234),
                 name_below=True, hand_at=(DIALOGUE_SIZE[0] / 2 - 75, -DIALOGUE_SIZE[1] / 2 - 34, 0))
    result_panel(s, MAX_STAGE * 10, "ไปด่านต่อไป")
    fader(s)

    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(0.6),
                       say("มาตอบคำถามกัน! ดูฟันในปาก แล้วนับฟันผุสีน้ำตาล แตะตัวเลขให้ถูก ตอบให้ทันก่อนทรายหมดนะ",
                           "glad"),
                       disable("shield"), send("quiz", "StartTimeCounter"), enable("hint"), wait(6), disable("hint")],
          start="AutoStart")
    chain(s, "hintOff", [disable("hint")])

    def ending_steps(text, mood):
        return [enable("shield"), disable("play"), set_variable(PLAYED, PLACE), wait(1.2), say(text, mood),
                enable("result"), one_shot("music", "sounds/fanfare.wav"), wait(1.6), enable("resultButtons")]

    chain(s, "goodEnd", ending_steps("เก่งมาก! หนูนับฟันผุได้ถูกต้อง ฟันผุเกิดจากการไม่แปรงฟัน "
                                     "อย่าลืมแปรงฟันทุกเช้าและก่อนนอนนะ", "glad"))
    chain(s, "badEnd", ending_steps("ไม่เป็นไรนะ ลองนับฟันผุสีน้ำตาลทีละซี่ช้าๆ "
                                    "แล้วมาเล่นใหม่อีกครั้งได้", "sad"))
    chain(s, "next", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("WorldMap")])
    chain(s, "again", [send("quiz", "ResetScore"), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene("Game3")])
    s.write(out("scenes", "Game3.json"))
    feedback_templates("Game3", (MOUTH_POS[0] + 250, MOUTH_POS[1] + 130))
