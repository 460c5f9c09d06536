"""The adventure: a small 3D world inside a giant mouth, played with the action kit."""

from scene_kit import (INK, TITLE_FONT, VOICE_OBJECT, WHITE, Scene, with_voice, activator, animation, button, call, chain, change_scene,
                       clip, curve, disable, enable, fade, image, label, music, one_shot, rect, send, set_variable,
                       sound, step, stretch, wait, write_json)
from scene_parts import BLACK, CLEAR_BLACK, canvas, dialogue_box, fader, out, round_button, say

GERMS_LEFT = 2  # global variable: germs brushed away in this visit
GERMS = [(-6, 2), (6, 3), (-3, 9), (5, 10)]
PLAYER_START = (0, 0, -12)
MATERIALS = {
    "adv_tongue": [0.9, 0.42, 0.48], "adv_palate": [0.55, 0.16, 0.24], "adv_gum": [0.96, 0.55, 0.66],
    "adv_tooth": [0.98, 0.97, 0.92], "adv_germ": [0.42, 0.82, 0.3], "adv_germ_dark": [0.2, 0.5, 0.18],
    "adv_shirt_boy": [0.25, 0.55, 0.95], "adv_dress_girl": [0.98, 0.45, 0.7], "adv_skin": [0.98, 0.8, 0.65],
    "adv_hair": [0.25, 0.15, 0.1], "adv_eye": [0.08, 0.08, 0.1], "adv_brush": [0.2, 0.75, 0.95],
    "adv_bristle": [1, 1, 1], "adv_guide": [1, 1, 1], "adv_sky": [0.42, 0.12, 0.2], "adv_down": [0.6, 0.6, 0.65],
}


def mat(name):
    return "materials/%s.json" % name


def mesh(kind, material):
    return {"class": "MeshRenderer", "mesh": kind, "material": mat(material)}


def place(s, id, parent, pos, comps=(), scale=None, rotation=None, tag=None, active=True, name=None):
    s.obj(id, parent, comps, tag=tag, active=active, name=name)
    o = s.objects[-1]
    o["position"] = list(pos)
    if scale is not None:
        o["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale, scale, scale]
    if rotation is not None:
        o["rotation"] = list(rotation)
    return id


def box(s, id, pos, size, material, tag=None, parent=None, extra=()):
    """A solid block: its collider and its look are the same unit cube, scaled."""
    return place(s, id, parent, pos, [{"class": "BoxCollider"}, mesh("Cube", material)] + list(extra), scale=size,
                 tag=tag)


def toothbrush(s, id, parent, pos, scale=1.0, rotation=(0, 0, 0)):
    place(s, id, parent, pos, scale=scale, rotation=rotation)
    place(s, id + ".handle", id, (0, 0, 0), [mesh("Cylinder", "adv_brush")], scale=(0.12, 0.45, 0.12))
    place(s, id + ".head", id, (0, 0.95, 0.06), [mesh("Cube", "adv_bristle")], scale=(0.16, 0.32, 0.16))
    return id


def figure(s, id, parent, kind):
    """The child: a body, a head with eyes and hair, arms; the girl wears a dress and bunches."""
    place(s, id, parent, (0, 0, 0), active=True, name="Figure " + kind)
    body = "adv_shirt_boy" if kind == "boy" else "adv_dress_girl"
    if kind == "girl":
        place(s, id + ".dress", id, (0, 0.55, 0), [mesh("Cylinder", body)], scale=(0.8, 0.3, 0.8))
    place(s, id + ".body", id, (0, 0.85, 0), [mesh("Capsule", body)], scale=(0.62, 0.42, 0.52))
    place(s, id + ".head", id, (0, 1.5, 0), [mesh("Sphere", "adv_skin")], scale=0.62)
    place(s, id + ".hair", id, (0, 1.68, -0.05), [mesh("Sphere", "adv_hair")], scale=(0.64, 0.36, 0.62))
    for side in (-1, 1):
        place(s, "%s.eye%d" % (id, side), id, (0.12 * side, 1.55, 0.27), [mesh("Sphere", "adv_eye")], scale=0.09)
        place(s, "%s.arm%d" % (id, side), id, (0.36 * side, 0.9, 0), [mesh("Capsule", "adv_skin")],
              scale=(0.15, 0.24, 0.15), rotation=(0, 0, 20 * side))
        if kind == "girl":
            place(s, "%s.bunch%d" % (id, side), id, (0.33 * side, 1.6, -0.05), [mesh("Sphere", "adv_hair")],
                  scale=0.24)
        else:
            place(s, "%s.leg%d" % (id, side), id, (0.14 * side, 0.3, 0), [mesh("Capsule", "adv_hair")],
                  scale=(0.18, 0.2, 0.18))
    return id


def write_templates():
    # The brush swing: a short hit volume in front of the child.
    t = Scene("The child's brush swing: a short hit volume that brushes germs and stuns them.")
    t.obj("swing", comps=[{"class": "SphereCollider", "radius": 1.1, "isTrigger": True},
                          {"class": "BulletStatus", "damage": 5, "duration": 0.2, "flinchTarget": True,
                           "hitEffect": "AdvSparkle"},
                          sound(id="swing.sound"), activator("AutoStart"),
                          one_shot("swing", "sounds/whoosh.wav")], name="AdvBrushSwing")
    t.write(out("templates", "AdvBrushSwing.json"))

    t = Scene("A germ's bite: a short hit volume in front of it.")
    t.obj("bite", comps=[{"class": "SphereCollider", "radius": 0.7, "isTrigger": True},
                         {"class": "BulletStatus", "damage": 2, "duration": 0.2}], name="AdvGermBite")
    t.write(out("templates", "AdvGermBite.json"))

    t = Scene("Where a brush met a germ: a little flash that goes away.")
    t.obj("spark", comps=[mesh("Sphere", "adv_bristle"), {"class": "DestroyObject", "duration": 0.25},
                          {"class": "Autorotate", "rotationSpeed": [0, 360, 0]}], name="AdvSparkle", scale=0.35)
    t.objects[-1]["scale"] = [0.35, 0.35, 0.35]
    t.write(out("templates", "AdvSparkle.json"))

    # A germ brushed away: sparkles, a sound, and one more on the count.
    t = Scene("What a germ leaves when it is brushed away: sparkles, a sound and one more on the count.")
    t.obj("pop", comps=[sound(), activator("AutoStart"),
                        step("ControlVariable", intVar=GERMS_LEFT, math="Plus", intVar2=1),
                        one_shot("pop", "sounds/sparkle.wav"), wait(0.8), step("DeleteObject", target="pop")],
          name="AdvGermPop")
    for i, (x, z) in enumerate([(0.5, 0), (-0.5, 0.2), (0, -0.5)]):
        t.obj("pop.s%d" % i, "pop", [mesh("Sphere", "adv_bristle"), {"class": "MoveObject", "speed": 1.5,
                                                                      "relativeDirection": [x, 1, z]}])
        t.objects[-1]["position"] = [x * 0.6, 0.8, z * 0.6]
        t.objects[-1]["scale"] = [0.3, 0.3, 0.3]
    t.write(out("templates", "AdvGermPop.json"))

    # The child worn out: a soft word on screen and the scene starts again.
    t = Scene("The child worn out: a soft word on screen, then the adventure starts again.")
    t.obj("down", comps=[{"class": "ReloadScene", "delay": 3}, {"class": "Canvas", "sortingOrder": 5},
                         sound(), activator("AutoStart"), one_shot("down", "sounds/wrong.wav")], name="AdvPlayerDown")
    t.obj("down.panel", "down", [rect((0, 40), (640, 260)), image("art/panel_result.png")])
    t.obj("down.icon", "down.panel", [rect((-200, 0), (120, 120)), image("art/emoji_worried.png")])
    t.obj("down.text", "down.panel", [rect((60, 0), (380, 160)),
                                      label("เหนื่อยแล้ว พักแป๊บนึงแล้วลองใหม่นะ", 36, INK, bold=True)],
          name="DownText")
    t.write(out("templates", "AdvPlayerDown.json"))


def write():
    for name, color in MATERIALS.items():
        write_json(out("materials", name + ".json"), {"color": color})
    write_templates()
    write_json(out("anim", "adv_gum_lift.json"), clip(4.0, [
        curve("position", [[0, [0, 0, 0]], [1.6, [0, 2.2, 0]], [2.0, [0, 2.2, 0]], [3.6, [0, 0, 0]], [4.0, [0, 0, 0]]],
              path="top")], wrap="Loop"))
    write_json(out("anim", "adv_germ_wobble.json"), clip(1.0, [
        curve("scale", [[0, [1, 1, 1]], [0.5, [1.1, 0.9, 1.1]], [1.0, [1, 1, 1]]], path="look")], wrap="Loop"))

    s = Scene("""The adventure inside a giant mouth: the child's figure walks the tongue, jumps onto a
moving gum, brushes the germs away with combos and picks up toothbrushes to heal; the
guide explains on the way. Every germ gone wins; worn out, the adventure starts again.
Keys, a game pad or the on-screen stick and buttons.""")
    s.obj("settings", comps=[{"class": "RenderSettings", "fog": True, "fogColor": [0.5, 0.2, 0.28],
                              "fogDensity": 0.03, "ambientLight": [0.45, 0.35, 0.38], "skybox": mat("adv_sky")}],
          name="Settings")
    s.obj("music", comps=[sound(volume=0.5)], name="Music")
    s.obj("sfx", comps=[sound()], name="Sounds")
    place(s, "sun", None, (0, 10, 0), [{"class": "Light", "color": [1, 0.95, 0.9], "intensity": 1.0}],
          rotation=(55, -20, 0))
    place(s, "lamp", None, (0, 6, 0), [{"class": "Light", "type": "Point", "color": [1, 0.75, 0.7],
                                        "intensity": 1.2, "range": 22}])

    # The mouth: the tongue to walk on, the palate above, a ring of teeth and gums around.
    box(s, "tongue", (0, -0.5, 0), (34, 1, 34), "adv_tongue")
    place(s, "palate", None, (0, 16, 0), [mesh("Cube", "adv_palate")], scale=(60, 1, 60))
    for i in range(20):
        import math
        a = i / 20 * 2 * math.pi
        x, z = 16.5 * math.sin(a), 16.5 * math.cos(a)
        deg = math.degrees(a)
        place(s, "gum%d" % i, None, (x, 0.6, z), [{"class": "BoxCollider"}, mesh("Cube", "adv_gum")],
              scale=(5.6, 1.4, 2.4), rotation=(0, deg, 0), tag="Wall")
        place(s, "tooth%d" % i, None, (x * 0.99, 2.8, z * 0.99), [{"class": "BoxCollider"}, mesh("Cube", "adv_tooth")],
              scale=(4.4, 3.4, 1.8), rotation=(0, deg, 0), tag="Wall")

    # A big molar with a toothbrush on top, reached from a gum that rises and sinks.
    box(s, "molar", (11, 1.4, -6), (4, 2.8, 4), "adv_tooth")
    place(s, "lift", None, (7.5, 0, -6), [animation("anim/adv_gum_lift.json")], name="GumLift")
    place(s, "top", "lift", (0, 0, 0), name="GumLiftTop")
    box(s, "lift.block", (0, 0.25, 0), (2.4, 0.5, 2.4), "adv_gum", parent="top")

    # The child.
    place(s, "player", None, PLAYER_START, [
        {"class": "CharacterController", "center": [0, 1, 0], "radius": 0.45, "height": 1.9, "stepOffset": 0.4},
        {"class": "CharMotor", "movement": {"maxForwardSpeed": 5.5, "maxSidewaysSpeed": 5.5,
                                            "maxBackwardsSpeed": 5.5},
         "jumping": {"baseHeight": 1.0, "extraHeight": 1.6},
         "movingPlatform": {"movementTransfer": "PermaTransfer"}},
        {"class": "Status", "attack": 5, "maxHealth": 100, "health": 100, "deadPrefab": "AdvPlayerDown"},
        {"class": "PlayerController", "attack": {"attackPrefab": "AdvBrushSwing", "attackPoint": "player.hand",
                                                 "preAttackDelay": 0.15, "attackDelay": 0.3, "lastComboDelay": 0.3,
                                                 "maxCombo": 4},
         "whileAttack": "MeleeFwd"},
        {"class": "ProfileFigure", "boy": "figure.boy", "girl": "figure.girl"}], name="Player")
    place(s, "player.hand", "player", (0, 1.0, 1.1), name="PlayerHand")
    place(s, "player.eyes", "player", (0, 1.3, 0), name="PlayerEyes")  # what the camera looks at
    figure(s, "figure.boy", "player", "boy")
    figure(s, "figure.girl", "player", "girl")
    toothbrush(s, "player.brush", "player", (0.45, 0.8, 0.35), 0.9, rotation=(50, 0, 0))
    s.objects[-1]["components"] = [{"class": "TrailRenderer", "time": 0.25, "width": 0.35,
                                    "color": [0.7, 0.95, 1, 0.9]}, {"class": "WeaponTrail"}]

    # The guide, a friendly tooth, with its talk when the child comes near.
    place(s, "guide", None, (2.5, 0, -6.5), [{"class": "Autorotate", "rotationSpeed": [0, 0, 0]}], name="Guide",
          rotation=(0, 200, 0))
    place(s, "guide.body", "guide", (0, 1.0, 0), [mesh("Capsule", "adv_guide")], scale=(1.0, 0.6, 0.9))
    for side in (-1, 1):
        place(s, "guide.eye%d" % side, "guide", (0.18 * side, 1.35, 0.42), [mesh("Sphere", "adv_eye")], scale=0.14)
        place(s, "guide.root%d" % side, "guide", (0.25 * side, 0.25, 0), [mesh("Capsule", "adv_guide")],
              scale=(0.3, 0.25, 0.3))
    s.obj(VOICE_OBJECT, comps=[sound()])
    talk, _ = with_voice([disable("hud.hint"),
                          say("ช่วยด้วย! เชื้อโรคบุกเข้ามาในปากเรา", "sad"),
                          say("เอาแปรงสีฟันปัดเชื้อโรคออกไปให้หมดนะ กดปุ่มแปรงรัว ๆ ได้เลย", "glad"),
                          say("ถ้าเหนื่อย เก็บแปรงสีฟันที่ลอยอยู่ เพื่อเพิ่มพลังนะ", "glad"),
                          disable("talk")])
    place(s, "talk", None, (0, 1, -8), [{"class": "BoxCollider", "isTrigger": True},
                                        {"class": "EventActivator", "startCondition": "TriggerEnter",
                                         "freezePlayerDuringEvent": True, "lookAtPlayer": True}] + talk,
          scale=(10, 3, 2), name="GuideTalk")

    # The germs.
    for i, (x, z) in enumerate(GERMS):
        gid = "germ%d" % i
        place(s, gid, None, (x, 0, z), [
            {"class": "CharacterController", "center": [0, 0.8, 0], "radius": 0.6, "height": 1.6},
            {"class": "Status", "attack": 1, "maxHealth": 20, "health": 20, "deadPrefab": "AdvGermPop"},
            {"class": "AiEnemy", "attack": {"attackPrefab": "AdvGermBite", "attackPoint": gid + ".mouth",
                                            "preAttackDelay": 0.6, "attackDelay": 1.0},
             "approachDistance": 1.8, "detectRange": 8, "lostSight": 20, "speed": 2.0, "followState": "Idle"},
            animation("anim/adv_germ_wobble.json")], name="Germ")
        place(s, gid + ".mouth", gid, (0, 0.8, 1.0))
        place(s, gid + ".look", gid, (0, 0, 0))
        place(s, gid + ".body", gid + ".look", (0, 0.8, 0), [mesh("Sphere", "adv_germ")], scale=1.4)
        for j, (sx, sy, sz) in enumerate([(0.6, 1.3, 0.2), (-0.6, 1.3, 0.2), (0, 1.55, -0.3), (0.75, 0.6, -0.3),
                                          (-0.75, 0.6, -0.3)]):
            place(s, "%s.spike%d" % (gid, j), gid + ".look", (sx, sy, sz), [mesh("Sphere", "adv_germ_dark")],
                  scale=0.35)
        for side in (-1, 1):
            place(s, "%s.eye%d" % (gid, side), gid + ".look", (0.25 * side, 1.05, 0.6), [mesh("Sphere", "adv_bristle")],
                  scale=0.3)
            place(s, "%s.pupil%d" % (gid, side), gid + ".look", (0.25 * side, 1.05, 0.74),
                  [mesh("Sphere", "adv_eye")], scale=0.14)

    # Toothbrushes that heal.
    for i, pos in enumerate([(-8, 1.0, -5), (11, 3.8, -6), (0, 1.0, 6)]):
        hid = "heal%d" % i
        place(s, hid, None, pos, [{"class": "SphereCollider", "radius": 0.8, "isTrigger": True},
                                  {"class": "HealingItem", "amount": 30},
                                  {"class": "Autorotate", "rotationSpeed": [0, 120, 0]}], name="HealingBrush")
        toothbrush(s, hid + ".art", hid, (0, -0.5, 0), 1.0, rotation=(0, 0, 25))

    # The camera orbits the child.
    place(s, "camera", None, (0, 4, -18), [{"class": "Camera", "fieldOfView": 55, "farClipPlane": 200},
                                           {"class": "OrbitCamera", "target": "player.eyes", "distance": 7,
                                            "distanceMin": 3, "distanceMax": 12, "yMinLimit": 5, "yMaxLimit": 70}],
          tag="MainCamera", name="Main Camera")

    # On screen: health, the way back, the on-screen stick and buttons, the guide's box.
    canvas(s)
    s.obj("hud.health", "canvas", [rect((-300, 300), (420, 64))], name="HealthBar")
    s.obj("hud.heart", "hud.health", [rect((-180, 0), (64, 64)), image("art/emoji_heart.png")])
    s.obj("hud.frame", "hud.health", [rect((40, 0), (340, 44)), image("art/bar_frame.png")])
    s.obj("hud.fill", "hud.frame", [stretch(6), image("art/bar_fill.png", id="hud.fillImage")])
    s.objects[-1]["components"][1]["fillMethod"] = "Horizontal"
    s.obj("hud.bar", "hud.health", [{"class": "HealthBar", "hpBar": "hud.fillImage", "player": "player"}])
    round_button(s, "homeButton", "canvas", (-570, 290), 88, "art/btn_home.png", [call("backEv", "ActivateEvent")])
    s.obj("hud.hint", "canvas", [rect((0, -300), (760, 64)), image("art/panel_name.png"),
                                 label("เดินไปหาฟันซี่ใหญ่ข้างหน้าเลย", 30, INK, bold=True, wrap=False)],
          name="Hint")
    s.obj("touch.stick", "canvas", [rect((-470, -200), (240, 240)), image("art/btn_blank.png", color=[1, 1, 1, 0.6]),
                                    {"class": "TouchStick", "knob": "touch.knob"}], name="TouchStick")
    s.obj("touch.knob", "touch.stick", [rect((0, 0), (110, 110)), image("art/btn_blank_green.png")], name="TouchKnob")
    s.obj("touch.brush", "canvas", [rect((500, -220), (150, 150)), image("art/btn_blank_orange.png"), sound("sounds/click.wav"),
                                    {"class": "TouchButton", "button": "Fire1"}], name="TouchBrush")
    s.obj("touch.brush.icon", "touch.brush", [rect((0, 4), (96, 96)), image("art/emoji_toothbrush.png")])
    s.obj("touch.jump", "canvas", [rect((330, -275), (120, 120)), image("art/btn_blank_green.png"), sound("sounds/blip.wav"),
                                   {"class": "TouchButton", "button": "Jump"}], name="TouchJump")
    s.obj("touch.jump.icon", "touch.jump", [rect((0, 4), (70, 70)), image("art/arrow.png")])
    s.objects[-1]["rotation"] = [0, 0, 90]
    s.obj("winPanel", "canvas", [stretch(), image(color=[0.1, 0.05, 0.1, 0.45])], active=False, name="WinPanel")
    s.obj("win.card", "winPanel", [rect((0, 20), (700, 440)), image("art/panel_result.png")])
    s.obj("win.title", "win.card", [rect((0, 181), (420, 60)),
                                    label("ปากสะอาดแล้ว!", 36, WHITE, bold=True, wrap=False)])
    # Inside the card's band, not over its border.
    s.obj("win.icon", "win.card", [rect((0, 56), (96, 96)), image("art/emoji_trophy.png")])
    round_button(s, "win.back", "win.card", (0, -80), 110, "art/btn_home.png", [call("backEv", "ActivateEvent")],
                 caption="กลับ")
    dialogue_box(s)
    fader(s)

    chain(s, "intro", [set_variable(GERMS_LEFT, 0), fade("fader", BLACK, CLEAR_BLACK, 0.6),
                       music("music", "sounds/music_stage.wav")], start="AutoStart")
    # Watches the count; the last germ gone starts the win.
    chain(s, "watch", [wait(0.3),
                       step("ConditionCheck", intVar=GERMS_LEFT, intVar2=len(GERMS), condi="GreaterOrEqual",
                            intVar3=2, intVar4=0),
                       send("winEv", "ActivateEvent")], start="AutoStart")
    praise, _ = with_voice([one_shot("sfx", "sounds/win.wav"),
                            say("เก่งมาก! ปัดเชื้อโรคออกไปหมดแล้ว ฟันของเราสะอาดสดใส", "glad"), enable("winPanel")])
    s.obj("winEv", comps=[{"class": "EventActivator", "startCondition": "None", "freezePlayerDuringEvent": True}]
          + praise)
    chain(s, "backEv", [one_shot("sfx", "sounds/click.wav"), fade("fader", CLEAR_BLACK, BLACK, 0.5), wait(0.6),
                        change_scene("Ending")])
    s.write(out("scenes", "Adventure.json"))
