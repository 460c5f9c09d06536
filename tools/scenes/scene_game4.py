"""Stage 4, counting teeth."""

from scene_kit import (INK, WHITE, Scene, animation, button, call, chain, clip, curve, disable, enable, fade, image,
                       label, music, rect, send, set_variable, sound, step, stretch, wait, write_json)
from scene_parts import BLACK, CLEAR_BLACK, canvas, dialogue_box, fader, hand, out, say
from stage_pieces_stages46 import (ending_steps, info_box, instruction, leave_chains, result_panel)

VERSION_VAR = 46      # global variable: the version the next play uses (0 first, 1 second)
RIGHT_ANSWERS = 8     # maxStage: right answers that end the stage
SECONDS = 100         # the clock
PICTURES = 9          # prepared mouths; entry k shows k + 1 decayed teeth
STAGE = 4             # place in the run's stage sequence
TRAY_L, TRAY_R, TRAY_Y = -330, 190, 60
TMP_POS = (520, 60)


def keys(s, panel):
    """The number buttons 1 to 9 of one version's panel, shown once the guide has spoken."""
    group = s.obj(panel + ".keys", panel, [stretch()], active=False)
    for n in range(1, 10):
        kid = "%s.key%d" % (panel, n)
        s.obj(kid, group, [rect((-480 + 120 * (n - 1), -262), (104, 104)),
                           image("art/btn_blank_green.png", raycast=True),
                           button([call(panel, "SelectChoice", n)])])
        s.obj(kid + ".text", kid, [rect((0, 4), (90, 90)), label(str(n), 60, INK, bold=True, wrap=False)])
    s.obj(panel + ".hint", panel, [stretch()], active=False)
    hand(s, panel + ".hand", panel + ".hint", (0, -170), 100, angle=180)
    return group


def answer_box(s, panel, pos):
    s.obj(panel + ".box", panel, [rect(pos, (150, 180)), image("art/card_front.png")])
    s.obj(panel + ".tapped", panel + ".box", [rect((0, 4), (130, 150)),
                                              label("", 84, INK, bold=True, wrap=False, cls="StyledTextLabel",
                                                    id=panel + ".tmp")])


def game(panel, version, extra):
    g = {"class": "Game4Event", "version": version, "maxStage": RIGHT_ANSWERS, "timer": SECONDS,
         "scoreText": "scoreLabel", "textholder": "clockLabel", "TMP": panel + ".tmp", "endGameEvent": "end",
         "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav",
         "CorrectPrefab": "Game4Correct", "IncorrectPrefab": "Game4Incorrect", "Canvas": "canvas",
         "ansprefab": "Game4Answer", "TargetAns": "answerSpot"}
    g.update(extra)
    return g


def write():
    s = Scene("""Stage 4, counting teeth: the child counts the teeth and taps the number. Plays alternate
between the two versions (global variable %d): first the left and right teeth added up, then
the prepared mouths whose decayed teeth are counted (entry k shows k + 1). %d right answers
or %d seconds end the stage; the guide speaks, the result panel counts the score.""" %
              (VERSION_VAR, RIGHT_ANSWERS, SECONDS))
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_bathroom.png", crop=True)])
    info_box(s, "scoreBox", "canvas", (-488, 312), "art/emoji_star.png", "0", "scoreLabel")
    info_box(s, "clockBox", "canvas", (488, 312), "art/clock.png", "", "clockLabel")

    # Version 1: teeth on the left and on the right, added up.
    s.obj("count1", "canvas", [stretch(), sound(), {"class": "Game4Event"}], active=False)
    instruction(s, "count1.say", "count1", "นับฟันทั้งสองข้าง แล้วแตะตัวเลข", (0, 220), (640, 70))
    left, right = [], []
    for side, x, teeth in (("left", TRAY_L, left), ("right", TRAY_R, right)):
        s.obj("count1." + side, "count1", [rect((x, TRAY_Y), (440, 220)), image("art/panel_dialogue.png")])
        for i in range(5):
            tid = "count1.%s%d" % (side, i)
            s.obj(tid, "count1." + side, [rect((-168 + 84 * i, 0), (82, 120)),
                                          image("art/tooth_good.png", aspect=True), animation("anim/pop_in.json")])
            teeth.append(tid)
    s.obj("count1.plus", "count1", [rect(((TRAY_L + TRAY_R) / 2, TRAY_Y), (80, 100)),
                                    label("+", 96, INK, bold=True, wrap=False)])
    s.obj("count1.equals", "count1", [rect((TMP_POS[0] - 108, TRAY_Y), (60, 100)),
                                      label("=", 96, INK, bold=True, wrap=False)])
    answer_box(s, "count1", TMP_POS)
    keys(s, "count1")
    s.objects[[o["id"] for o in s.objects].index("count1")]["components"][2] = game(
        "count1", "Version1", {"leftTooth": left, "rightTooth": right})

    # Version 2: prepared mouths; count the decayed teeth.
    s.obj("count2", "canvas", [stretch(), sound(), {"class": "Game4Event"}], active=False)
    instruction(s, "count2.say", "count2", "ฟันผุมีกี่ซี่ แตะตัวเลขเลย", (0, 220), (640, 70))
    questions = []
    for k in range(PICTURES):
        qid = "count2.mouth%d" % (k + 1)
        s.obj(qid, "count2", [rect((-110, 30), (560, 385)), image("art/quiz_mouth_%d.png" % (k + 1), aspect=True),
                              animation("anim/pop_in.json")], active=False)
        questions.append({"toothObj": qid, "answer": k + 1})
    answer_box(s, "count2", (TMP_POS[0] - 40, TRAY_Y))
    keys(s, "count2")
    s.objects[[o["id"] for o in s.objects].index("count2")]["components"][2] = game(
        "count2", "Version2", {"questionsV2": questions})

    s.obj("answerSpot", "canvas", [rect((-70, 40), (10, 10))])
    dialogue_box(s)
    result_panel(s, RIGHT_ANSWERS * 10)
    fader(s)

    def opening(panel, text, next_version):
        return [set_variable(VERSION_VAR, next_version), enable(panel), wait(0.6), say(text, "glad"),
                enable(panel + ".keys"), send(panel, "StartTimeCounter"), enable(panel + ".hint"), wait(4),
                disable(panel + ".hint"), step("BreakEvent")]

    first = opening("count1", "มานับฟันกัน! นับฟันข้างซ้ายและข้างขวารวมกัน แล้วแตะตัวเลขที่ถูกต้องนะ", 1)
    second = opening("count2", "มานับฟันผุกัน! ดูฟันที่มีจุดสีน้ำตาล นับว่ามีกี่ซี่ แล้วแตะตัวเลขที่ถูกต้องนะ", 0)
    head = [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6)]
    pick = step("ConditionCheck", intVar=VERSION_VAR, condi="Equal", intVar2=0, intVar3=len(head) + 1,
                intVar4=len(head) + 1 + len(first))
    chain(s, "intro", head + [pick] + first + second, start="AutoStart")

    hide = ["count1.keys", "count2.keys", "count1.hint", "count2.hint"]
    chain(s, "end", ending_steps(hide, STAGE, "นับฟันเสร็จแล้ว! ฟันทุกซี่สำคัญ อย่าลืมแปรงให้สะอาดทุกซี่นะ", "glad"))
    leave_chains(s, "Game4", "count1")
    s.write(out("scenes", "Game4.json"))

    for name, picture in (("Game4Correct", "art/check.png"), ("Game4Incorrect", "art/cross.png")):
        t = Scene("Feedback beside the answer box after a %s number; the game removes it 1.2 s later." %
                  ("right" if name.endswith("Correct") else "wrong"))
        # Between the answer box and the clock, touching neither.
        pos = (TMP_POS[0], TMP_POS[1] + 140)
        t.obj("effect", comps=[rect(pos, (110, 110)), animation("anim/pop_in.json")], name=name)
        t.objects[-1]["position"] = [pos[0], pos[1], 0]
        if name == "Game4Correct":
            t.obj("effect.shine", "effect", [rect((0, 0), (160, 160)), image("art/sparkle.png"),
                                             animation("anim/spin.json")])
        t.obj("effect.mark", "effect", [stretch(), image(picture)])
        t.write(out("templates", name + ".json"))

    t = Scene("The right number, big over the teeth for 3 s after a right answer (the game sets the text).")
    t.obj("answer", comps=[rect((0, 0), (210, 250)), image("art/card_front.png"),
                           label("", 150, INK, bold=True, wrap=False, cls="StyledTextLabel"),
                           animation("anim/pop_in.json")], name="Game4Answer")
    t.write(out("templates", "Game4Answer.json"))
