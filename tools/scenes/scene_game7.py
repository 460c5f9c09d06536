"""Stage 7 of the run (its third stage), brushing worms off the teeth."""

from scene_kit import (INK, WHITE, Scene, activator, animation, animator, chain, clip, curve, disable, enable, fade,
                       image, label, music, rect, send, sound, step, stretch, wait, write_json)
from scene_parts import BLACK, CLEAR_BLACK, canvas, dialogue_box, fader, out
from stage_pieces_stages257 import instruction, result_chains, result_panel

TIME = 60        # seconds: a good brusher clears about 45 worms, 90 points, above the pass mark of 80
BEST = 100       # the panel's full marks: about one worm every 1.25 s for a minute, 2 points each
ROW_POS, ROW_W = (0, 10), 1180
ROW_SCALE = ROW_W / 1620.0


def slot(k):
    """Crown centre of tooth k of the teeth row, on screen."""
    x = ROW_POS[0] - ROW_W / 2 + (168 + 256 * k) * ROW_SCALE
    y = ROW_POS[1] + 520 * ROW_SCALE / 2 - 166 * ROW_SCALE
    return (round(x), round(y))


def write():
    s = Scene("""Stage 7, brushing worms away: worms pop up on six teeth at random moments; while the
child holds the button (or a finger) the toothbrush follows, and every stroke across a
worm hurts it; after three or four strokes it dies (2 points). After a minute the guide
speaks, the result panel counts the score, and the child goes back to the map.""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_bathroom.png", crop=True)])

    s.obj("scoreBox", "canvas", [rect((-488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("scoreBox.icon", "scoreBox", [rect((-80, 2), (58, 58)), image("art/emoji_star.png")])
    s.obj("scoreBox.text", "scoreBox", [rect((30, 2), (150, 60)),
                                        label("0", 40, INK, bold=True, wrap=False, id="scoreLabel")])
    s.obj("clockBox", "canvas", [rect((488, 312), (250, 72)), image("art/panel_name.png")])
    s.obj("clockBox.icon", "clockBox", [rect((-80, 2), (58, 58)), image("art/clock.png")])
    s.obj("clockBox.text", "clockBox", [rect((30, 2), (150, 60)),
                                        label("", 40, INK, bold=True, wrap=False, id="clockLabel")])

    s.obj("teeth", "canvas", [rect(ROW_POS, (ROW_W, round(520 * ROW_SCALE))), image("art/teeth_row.png")])
    s.obj("worms", "canvas", [stretch()])
    spawns, areas = [], []
    for k in range(6):
        s.obj("spawn%d" % k, "worms", [rect(slot(k), (150, 150))])
        spawns.append("spawn%d" % k)
    for k in range(6):
        # The hit area is a little larger than the worm, so a stroke across it is easy.
        s.obj("area%d" % k, "canvas", [rect(slot(k), (176, 230)), {"class": "Toothbrush", "id": k, "mainEv": "game"}])
        areas.append("area%d" % k)
    s.obj("foam", "canvas", [stretch()])
    s.obj("brush", "canvas", [rect((0, 0), (170, 170), pivot=(0.72, 0.78)),
                              image("art/toothbrush.png", aspect=True)], active=False)

    s.obj("game", "canvas", [sound(), {
        "class": "Game7Event", "toothbrush": "brush", "wormSpawnPoint": spawns, "brushSound": "sounds/scrub.wav",
        "scoreText": "scoreLabel", "maxTime": TIME, "TimeScaleCounter": 1, "timerText": "clockLabel",
        "winSound": "sounds/win.wav", "goodScoreEvent": "goodEnd", "badScoreEvent": "badEnd",
        "EnemyObjectsPrefab": ["Game7Worm", "Game7WormBig"], "gameObjWorm": [None] * 6, "WormHP": [0] * 6,
        "FoamEffect": "Game7Foam", "CanvasMain": "foam"}])

    # The hint: a hand scrubs back and forth over a tooth.
    a, b = slot(2), slot(3)
    s.obj("game7_hint", "canvas", [stretch(), animation("anim/game7_hint.json")], active=False)
    s.obj("game7_hint.hand", "game7_hint", [rect(a, (120, 120)), image("art/hand_pointer.png")], name="hand")
    write_json(out("anim", "game7_hint.json"), clip(1.6, [
        curve("anchoredPosition", [[0, [a[0] - 110, a[1] - 70]], [0.4, [a[0] + 110, a[1] - 70]],
                                   [0.8, [a[0] - 110, a[1] - 70]], [1.2, [a[0] + 110, a[1] - 70]],
                                   [1.6, [a[0] - 110, a[1] - 70]]], path="hand")], wrap="Loop"))

    dialogue_box(s)
    result_panel(s, BEST)
    fader(s)

    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(0.4),
                       instruction("เชื้อโรคมาเกาะฟันแล้ว! แตะค้างไว้ แล้วถูแปรงไปมาบนเชื้อโรคให้หายไปนะ"),
                       enable("game7_hint"), send("game", "BeginGame"), wait(5), disable("game7_hint")],
          start="AutoStart")
    # The teeth go too, so the panel's buttons stand on plain ground.
    result_chains(s, "Game7", 3, ["game7_hint", "teeth", "worms"], "game",
                  "เยี่ยมมาก! หนูแปรงไล่เชื้อโรคออกไปได้เยอะเลย อย่าลืมแปรงฟันทุกวันนะ",
                  "เชื้อโรคยังเหลืออยู่เลย ครั้งหน้าลองถูแปรงไปมาให้เร็วขึ้นนะ")
    s.write(out("scenes", "Game7.json"))

    # The worm: wiggles, winces at each stroke, shrinks away when it dies.
    write_json(out("anim", "worm_idle.json"), clip(1.2, [
        curve("sprite", [[0, "art/worm.png"]]),
        curve("rotation", [[0, [0, 0, -6]], [0.6, [0, 0, 6]], [1.2, [0, 0, -6]]])], wrap="Loop"))
    write_json(out("anim", "worm_hurt.json"), clip(0.4, [
        curve("sprite", [[0, "art/worm_hurt.png"]]),
        curve("scale", [[0, [1, 1, 1]], [0.1, [0.85, 1.1, 1]], [0.4, [1, 1, 1]]])]))
    write_json(out("anim", "worm_death.json"), clip(0.7, [
        curve("sprite", [[0, "art/worm_hurt.png"]]),
        curve("scale", [[0, [1, 1, 1]], [0.2, [1.2, 1.2, 1]], [0.7, [0.1, 0.1, 1]]]),
        curve("rotation", [[0, [0, 0, 0]], [0.7, [0, 0, 270]]]),
        curve("color", [[0, [1, 1, 1, 1]], [0.7, [1, 1, 1, 0]]])]))
    write_json(out("anim", "game7_worm.json"), {
        "parameters": [{"name": "hurt", "type": "Trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "anim/worm_idle.json"}, {"name": "Hurt", "clip": "anim/worm_hurt.json"},
                   {"name": "WormDeath", "clip": "anim/worm_death.json"}],
        "transitions": [{"from": "Idle", "to": "Hurt", "conditions": [{"parameter": "hurt", "mode": "If"}]},
                        {"from": "Hurt", "to": "Hurt", "conditions": [{"parameter": "hurt", "mode": "If"}]},
                        {"from": "Hurt", "to": "Idle", "exitTime": 1}]})
    for name, size in (("Game7Worm", 140), ("Game7WormBig", 160)):
        t = Scene("A worm on a tooth; the game sets its strokes and removes it when it dies.")
        t.obj("worm", comps=[rect((0, 0), (size, size)), image("art/worm.png", aspect=True),
                             animator("anim/game7_worm.json")], name=name)
        t.write(out("templates", name + ".json"))

    t = Scene("Foam left by a stroke: it puffs up, fades and removes itself.")
    t.obj("foam", comps=[rect((0, 0), (130, 130)), image("art/foam.png"), animation("anim/foam_puff.json"),
                         activator("AutoStart"), wait(0.8), step("DeleteObject", target="foam")], name="Game7Foam")
    t.write(out("templates", "Game7Foam.json"))
    write_json(out("anim", "foam_puff.json"), clip(0.8, [
        curve("scale", [[0, [0.4, 0.4, 1]], [0.2, [1.1, 1.1, 1]], [0.8, [1.3, 1.3, 1]]]),
        curve("color", [[0, [1, 1, 1, 0.95]], [0.4, [1, 1, 1, 0.8]], [0.8, [1, 1, 1, 0]]])]))
