"""Stage 8 of the run, the last: cleaning tools and fluoride (Game 8)."""

from scene_kit import INK, WHITE, Scene, animation, animator, button, call, chain, change_scene, clip, curve, \
    disable, enable, fade, image, label, music, one_shot, rect, send, set_variable, sound, stretch, wait, write_json
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, canvas, dialogue_box, fader, hand, out, say
from stage_pieces_stages38 import instruction, result_panel, shield, spoken

PLACE = 8
ROW_POS, ROW_W = (92, -10), 1060                  # teeth_row.png, 1620 x 520, shown this wide
ROW_K = ROW_W / 1620.0
# Stains: tooth (0..5) or the gap after it (x.5), tool (1 brush: yellow plaque, 2 floss:
# brown food stain), strokes it takes.
STAINS = [(0.5, 2, 3), (2, 1, 3), (3.5, 2, 3), (5, 1, 3)]
TOOLS = [(1, "toothbrush", "แปรงสีฟัน", "sounds/scrub.wav"), (2, "floss", "ไหมขัดฟัน", "sounds/squeak.wav"),
         (3, "fluoride", "ฟลูออไรด์", None)]
TOOL_X, TOOL_Y = -550, [150, -20, -190]
TASK2 = "แตะฟลูออไรด์ แล้วถูฟันให้ครบทุกซี่"


def crown(k, dy=0):
    """Where tooth k's crown (its centre near (168 + 256k, 166) in the picture) shows."""
    return (ROW_POS[0] + (168 + 256 * k - 810) * ROW_K, ROW_POS[1] + (260 - 166 + dy) * ROW_K)


def write():
    s = Scene("""Stage 8, the last: the child picks a tool and wipes it across the stains on the teeth;
yellow plaque yields to the brush, brown food stains to the floss, three strokes each. The
bar fills as stains go. Then the child holds the fluoride over each dull tooth until it
shines. After the last tooth the guide speaks, the result panel shows the stage's fixed
100 points, and the run goes on to the ending (or the child plays again).""")
    s.obj("music", comps=[sound("sounds/music_stage.wav", loop=True, volume=0.45)])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_bathroom.png", crop=True)])

    # The game first, so each frame the tool is taken up before stains and teeth look at it.
    s.obj("game", "canvas", [stretch(), sound(), {
        "class": "Game8Event", "tool": 1,
        "toolIcon": ["icon.none"] + ["icon.%s" % name for _, name, _, _ in TOOLS],
        "toolSelectionButton": [None] + ["tool.%s.icon" % name for _, name, _, _ in TOOLS],
        "hpBar": "bar.fill", "winSound": "sounds/win.wav", "endGameEvent": "goodEnd",
        "toothObject": ["film%d" % k for k in range(6)], "effectHolder": "effects",
        "EffectWhenDone": "Game8Shine", "PlaySoundWink": "sounds/sparkle.wav"},
        {"class": "FluoridePhaseCue", "mainEv": "game", "phaseEvent": "phase2"}])
    s.obj("play", "game", [stretch()])

    # The progress bar, with a sparkle at its goal.
    s.obj("bar", "play", [rect((90, 304), (640, 64)), image("art/bar_frame.png")])
    s.obj("bar.fill", "bar", [stretch(), image("art/bar_fill.png")])
    s.objects[-1]["components"][-1].update({"fillMethod": "Horizontal", "fillAmount": 0})
    s.obj("bar.goal", "bar", [rect((346, 4), (84, 84)), image("art/emoji_sparkles.png"),
                              animation("anim/breathe.json")])

    # The teeth, each under a dull coat that the fluoride takes away.
    s.obj("teeth", "play", [rect(ROW_POS, (ROW_W, 520 * ROW_K)), image("art/teeth_row.png")])
    for k in range(6):
        s.obj("film%d" % k, "play", [rect(crown(k, 6), (240 * ROW_K, 200 * ROW_K)), image("art/tooth_film.png"),
                                     {"class": "Fluoride", "mainEv": "game"}])

    # Stains, each with a small picture of the tool it yields to.
    for i, (at, tool, hp) in enumerate(STAINS):
        name = TOOLS[tool - 1][1]
        x, y = crown(at, 20)
        sid = "stain%d" % i
        s.obj(sid, "play", [rect((x, y), (128, 128)), image("art/stain.png" if tool == 1 else "art/stain_brown.png"),
                            sound(TOOLS[tool - 1][3]), animator("anim/stain.json"),
                            {"class": "ToothbrushGame8", "mainEv": "game", "hp": hp, "useTool": tool,
                             "ParticalHolder": "effects", "FoamEffect": "Game8Foam", "LimeEffect": "Game8Lime"}])
        s.obj(sid + ".badge", sid, [rect((50, 50), (56, 56)), image("art/btn_blank.png", color=[1, 1, 1, 0.9])])
        s.obj(sid + ".badge.icon", sid + ".badge", [stretch(6), image("art/%s.png" % name)], name=sid + "." + name)
    s.obj("effects", "play", [stretch()])

    # The tools: the chosen one in colour, the others black.
    s.obj("tools", "play", [rect((TOOL_X, -20), (172, 560)), image(color=[1, 0.98, 0.92, 0.95])])
    for (tool, name, caption, _), y in zip(TOOLS, TOOL_Y):
        tid = "tool.%s" % name
        s.obj(tid, "play", [rect((TOOL_X, y + 16), (124, 124)), image("art/btn_blank.png", raycast=True),
                            button([call("game", "SetTool", tool), call("toolHintOff", "ActivateEvent")])])
        s.obj(tid + ".icon", tid, [stretch(14), image("art/%s.png" % name)])
        s.obj(tid + ".caption", "play", [rect((TOOL_X, y - 62), (190, 36)),
                                         label(caption, 24, INK, bold=True, wrap=False)])

    instruction(s, "task1", "play", (90, -270), (820, 84), "แตะเครื่องมือให้ตรงกับคราบ แล้วถูที่คราบ")
    instruction(s, "task2", "play", (90, -270), (820, 84), TASK2, active=False)

    # A hand shows the first wipe, and later where the fluoride is.
    s.obj("hint", "play", [stretch(), animation("anim/game8_hint.json")], active=False)
    x0, y0 = crown(1, 20)
    s.obj("hint.ghost", "hint", [rect((x0 - 90, y0), (120, 120)), image("art/toothbrush.png")], name="ghost")
    s.obj("hint.hand", "hint", [rect((x0 - 80, y0 - 70), (110, 110)), image("art/hand_pointer.png")], name="hand")
    write_json(out("anim", "game8_hint.json"), clip(2.0, [
        curve("anchoredPosition", [[0, [x0 - 90, y0]], [0.5, [x0 + 90, y0]], [1.0, [x0 - 90, y0]],
                                   [1.5, [x0 + 90, y0]], [2.0, [x0 - 90, y0]]], path="ghost"),
        curve("anchoredPosition", [[0, [x0 - 80, y0 - 70]], [0.5, [x0 + 100, y0 - 70]], [1.0, [x0 - 80, y0 - 70]],
                                   [1.5, [x0 + 100, y0 - 70]], [2.0, [x0 - 80, y0 - 70]]], path="hand")],
        wrap="Loop"))
    hand(s, "fluorideHand", "play", (TOOL_X + 110, TOOL_Y[2] + 10), 110, angle=90, active=False)

    # The icons that follow the pointer, over everything of the game.
    s.obj("icon.none", "play", [rect((0, 0), (10, 10))], active=False)
    for _, name, _, _ in TOOLS:
        s.obj("icon.%s" % name, "play", [rect((0, 0), (150, 150), pivot=(0.5, 0.5)), image("art/%s.png" % name)],
              active=False)

    shield(s)
    # The guide speaks of the tools: her box and picture stand right of their column.
    dialogue_box(s, centre=(210, -238), size=(840, 232))
    result_panel(s, 100, "ไปดูคะแนนรวม")
    fader(s)

    chain(s, "intro", [music("music", "sounds/music_stage.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(0.6),
                       say("ฟันมีคราบสกปรก! แตะเลือกเครื่องมือทางซ้าย แล้วถูที่คราบ คราบสีเหลืองใช้แปรงสีฟัน "
                           "คราบสีน้ำตาลใช้ไหมขัดฟัน ดูรูปเล็กๆ ที่คราบนะ", "glad"),
                       disable("shield"), send("game", "BeginGame"), enable("hint"), wait(6), disable("hint")],
          start="AutoStart")
    chain(s, "toolHintOff", [disable("hint")])
    chain(s, "phase2", [one_shot("music", "sounds/sparkle.wav"), disable("hint"), disable("task1"), enable("task2"),
                        enable("fluorideHand"), wait(0.8), spoken(TASK2)])
    chain(s, "goodEnd", [enable("shield"), disable("fluorideHand"), set_variable(PLAYED, PLACE), wait(1.6),
                         disable("play"),
                         say("ฟันสะอาดวิ้งเลย! แปรงฟัน ใช้ไหมขัดฟัน และฟลูออไรด์ช่วยให้ฟันแข็งแรงไม่ผุ", "glad"),
                         enable("result"), one_shot("music", "sounds/fanfare.wav"), wait(1.6),
                         enable("resultButtons")])
    # After the last stage the run goes on to the ending, not back to the map.
    chain(s, "next", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("Ending")])
    chain(s, "again", [send("game", "ResetScore"), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene("Game8")])
    s.write(out("scenes", "Game8.json"))

    # The stain's moods: still, hurt by a stroke, falling off.
    write_json(out("anim", "stain_idle.json"), clip(2.0, [
        curve("scale", [[0, [1, 1, 1]], [1.0, [1.04, 0.97, 1]], [2.0, [1, 1, 1]]])], wrap="Loop"))
    write_json(out("anim", "stain_hurt.json"), clip(0.35, [
        curve("scale", [[0, [1, 1, 1]], [0.08, [1.18, 0.82, 1]], [0.2, [0.9, 1.08, 1]], [0.35, [1, 1, 1]]]),
        curve("rotation", [[0, [0, 0, 0]], [0.08, [0, 0, -10]], [0.2, [0, 0, 8]], [0.35, [0, 0, 0]]])]))
    write_json(out("anim", "stain_fall.json"), clip(0.7, [
        curve("scale", [[0, [1.1, 1.1, 1]], [0.7, [0.2, 0.2, 1]]]),
        curve("rotation", [[0, [0, 0, 0]], [0.7, [0, 0, 200]]]),
        curve("color", [[0, [1, 1, 1, 1]], [0.7, [1, 1, 1, 0]]])], wrap="ClampForever"))
    write_json(out("anim", "stain.json"), {
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "anim/stain_idle.json"}, {"name": "StainHurt", "clip": "anim/stain_hurt.json"},
                   {"name": "StainFall", "clip": "anim/stain_fall.json"}],
        "transitions": [{"from": "StainHurt", "to": "Idle", "exitTime": 1}]})

    # Stroke effects, which fade by themselves, and the shine of a finished tooth.
    write_json(out("anim", "foam_fade.json"), clip(1.4, [
        curve("scale", [[0, [0.4, 0.4, 1]], [0.25, [1.1, 1.1, 1]], [1.4, [1.3, 1.3, 1]]]),
        curve("color", [[0, [1, 1, 1, 1]], [0.8, [1, 1, 1, 0.9]], [1.4, [1, 1, 1, 0]]])], wrap="ClampForever"))
    write_json(out("anim", "chips_fly.json"), clip(0.9, [
        curve("scale", [[0, [0.5, 0.5, 1]], [0.9, [1.4, 1.4, 1]]]),
        curve("rotation", [[0, [0, 0, 0]], [0.9, [0, 0, 40]]]),
        curve("color", [[0, [1, 1, 1, 1]], [0.9, [1, 1, 1, 0]]])], wrap="ClampForever"))
    for name, picture, size, anim in (("Game8Foam", "art/foam.png", 130, "anim/foam_fade.json"),
                                      ("Game8Lime", "art/lime_chips.png", 120, "anim/chips_fly.json")):
        t = Scene("A stroke's effect on a stain; it fades by itself.")
        t.obj("effect", comps=[rect((0, 0), (size, size)), image(picture), animation(anim)], name=name)
        t.write(out("templates", name + ".json"))
    t = Scene("The shine on a tooth the fluoride has finished.")
    t.obj("effect", comps=[rect((0, 0), (190, 190)), image("art/sparkle.png"), animation("anim/pop_in.json")],
          name="Game8Shine")
    t.obj("effect.twinkle", "effect", [rect((40, 40), (70, 70)), image("art/emoji_sparkles.png"),
                                       animation("anim/breathe.json")])
    t.write(out("templates", "Game8Shine.json"))
