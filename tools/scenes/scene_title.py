"""The title screen and the profile page."""

import math
import os

from scene_kit import (INK, TITLE_FONT, WHITE, Scene, activator, animation, animator, button, call, chain,
                       change_scene, clip, curve, disable, enable, fade, image, instruction, label, music, one_shot,
                       rect, send, set_variable, sound, speak, step, stretch, wait, write_json, PRESS_SOUND)
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, canvas, dialogue_box, fader, hand, out, pill_button, round_button, say


def write():
    s = Scene("""The title screen: the title page with its blinking prompt, then the profile page where
the child picks a figure, types an age and names, chooses the companion kind and starts.
The corner buttons are sound on/off and, on touch builds only, quit.""")
    s.obj("music", comps=[sound("sounds/music_title.wav", loop=True, volume=0.5)])
    s.obj("title", comps=[sound(), {
        "class": "TitleEvent", "mobile": False, "titleTxt": "prompt", "pageObj": ["titlePage", "profilePage"],
        "ageText": "ageField", "mobileText": "แตะหน้าจอเพื่อเริ่มเล่น", "touchSound": "sounds/click.wav",
        "selectCharSound": "sounds/select.wav", "startGameSound": "sounds/start.wav",
        "playernameInputf": "nameField", "partnernameInputf": "partnerField", "dropdownselection": "kindList",
        "boyToGirl": "boyToGirl", "girlToBoy": "girlToBoy", "changeSceneEv": "leave",
        "arrangeButton": ["soundButton", "exitButton", "cornerSlot"]}])
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/title_bg.png", crop=True)])

    # Page 0: the emblem, the guide and the prompt.
    s.obj("titlePage", "canvas", [stretch()])
    s.obj("logo", "titlePage", [rect((0, 95), (820, 459)), image("art/title_logo.png"),
                                animation("anim/breathe.json")])
    s.obj("logo.name", "logo", [rect((0, -111), (500, 92)),
                                label("ภารกิจฟันสวย", 56, WHITE, bold=True, font=TITLE_FONT, wrap=False)])
    s.obj("guide", "titlePage", [rect((-455, -185), (230, 256)), animator("anim/mascot_eyes.json"),
                                 animation("anim/mascot_life.json"),
                                 {"class": "EyeRandom", "eyeanimator": "guide", "mouthanimator": "guide.face"}])
    s.obj("guide.face", "guide", [stretch(), image("art/mascot.png", aspect=True),
                                  animator("anim/mascot_mouth.json")])
    s.obj("promptBack", "titlePage", [rect((0, -232), (760, 96)), image("art/btn_wide.png")])
    # Only the words blink (the title event turns "prompt" on and off); the pill and the
    # hand stay.
    say_prompt = instruction(s, "prompt", "titlePage", rect((0, -228), (700, 80)), "แตะหน้าจอเพื่อเริ่มเล่น", 40,
                             WHITE, bold=True, wrap=False)
    hand(s, "promptHand", "titlePage", (330, -298), 120)

    # Page 1: the figure on the left, the profile form on the right, start below.
    s.obj("profilePage", "canvas", [stretch()], active=False)
    s.obj("heading", "profilePage", [rect((0, 312), (620, 84)), image("art/btn_wide_orange.png")])
    say_heading = instruction(s, "heading.text", "heading", rect((0, 4), (580, 70)), "มาเล่นกันเถอะ! หนูคือใครนะ",
                              38, WHITE, bold=True, wrap=False)

    s.obj("figureCard", "profilePage", [rect((-395, -8), (400, 520)), image("art/card_front.png")])
    s.obj("boyFigure", "figureCard", [rect((0, 62), (230, 345)), image("art/boy.png", aspect=True),
                                      animation("anim/breathe.json", clips=["anim/pop_in.json"])])
    s.obj("girlFigure", "figureCard", [rect((0, 62), (230, 345)), image("art/girl.png", aspect=True),
                                       animation("anim/breathe.json", clips=["anim/pop_in.json"])], active=False)
    pill_button(s, "boyButton", "figureCard", (-90, -178), (170, 84), "art/btn_wide.png", "ชาย",
                [call("title", "SetToBoy")], icon="art/boy_happy.png")
    pill_button(s, "girlButton", "figureCard", (90, -178), (170, 84), "art/btn_wide_orange.png", "หญิง",
                [call("title", "SetToGirl")], icon="art/girl_happy.png")
    s.obj("boyTick", "figureCard", [rect((-90, -116), (56, 56)), image("art/check.png"),
                                    animation("anim/pop_in.json")])
    s.obj("girlTick", "figureCard", [rect((90, -116), (56, 56)), image("art/check.png"),
                                     animation("anim/pop_in.json")], active=False)

    s.obj("form", "profilePage", [rect((218, -8), (760, 520)), image("art/panel_board.png")])
    say_form = instruction(s, "form.title", "form", rect((0, 212), (520, 60)), "บอกเราหน่อยนะ", 36, WHITE,
                           bold=True, wrap=False)
    rows = [
        ("name", "ชื่อของหนู", "art/emoji_grin.png", 124),
        ("age", "อายุ (ปี)", "art/food_birthday_cake.png", 34),
        ("partner", "ชื่อคนที่เล่นด้วย", "art/companion_parent.png", -56),
        ("kind", "เขาเป็น", "art/companion_teacher.png", -146),
    ]
    for key, caption, icon, y in rows:
        s.obj(key + ".icon", "form", [rect((-318, y), (62, 74)), image(icon, aspect=True)])
        s.obj(key + ".caption", "form", [rect((-178, y), (210, 70)),
                                         label(caption, 29, INK, align="MiddleLeft", bold=True)])
    field_size = (380, 74)
    for key, text, placeholder, limit, kind in [
            ("name", "", "แตะเพื่อพิมพ์ชื่อ", 20, "Standard"),
            ("age", "5", "", 2, "IntegerNumber"),
            ("partner", "", "เช่น แม่ พ่อ คุณครู", 20, "Standard")]:
        y = [r[3] for r in rows if r[0] == key][0]
        fid = key + "Field"
        bindings = {"name": {"onValueChanged": [call("title", "SetName")]},
                    "age": {"onValueChanged": [call("title", "SetPlayerAge")],
                            "onEndEdit": [call("title", "CheckPlayerAge")]},
                    "partner": {"onValueChanged": [call("title", "SetPartnerName")]}}[key]
        field = {"class": "InputField", "text": text, "textComponent": fid + ".text", "pressSound": PRESS_SOUND,
                 "placeholder": fid + ".hint", "characterLimit": limit, "contentType": kind}
        field.update(bindings)
        s.obj(fid, "form", [rect((140, y), field_size), image("art/input_field.png", raycast=True), field])
        s.obj(fid + ".text", fid, [rect((0, 0), (-44, -14), anchor=((0, 0), (1, 1))),
                                   label(text, 32, INK, align="MiddleLeft", wrap=False)])
        s.obj(fid + ".hint", fid, [rect((0, 0), (-44, -14), anchor=((0, 0), (1, 1))),
                                   label(placeholder, 28, [0.42, 0.37, 0.37], align="MiddleLeft", wrap=False)])
    s.obj("kindList", "form", [rect((140, -146), field_size), image("art/dropdown.png", raycast=True),
                               {"class": "Dropdown", "options": ["ผู้ปกครอง", "คุณครู", "อื่นๆ"], "value": 0,
                                "pressSound": PRESS_SOUND,
                                "captionText": "kindList.caption", "itemHeight": 56, "itemFontSize": 30,
                                "onValueChanged": [call("title", "SetTypePartner")]}])
    s.obj("kindList.caption", "kindList", [rect((-30, 0), (-104, -14), anchor=((0, 0), (1, 1))),
                                           label("ผู้ปกครอง", 32, INK, align="MiddleLeft", wrap=False)])

    pill_button(s, "startButton", "profilePage", (218, -310), (330, 92), "art/btn_wide_green.png", "เริ่มเล่น",
                [call("title", "ChangeScene")], text_size=42, icon="art/btn_play.png")
    hand(s, "startHand", "startButton", (232, 0), 100, angle=90)

    # The corner: sound on/off and quit (touch builds); on keyboard builds quit is hidden
    # and the sound button takes its place.
    s.obj("cornerSlot", "canvas", [rect((578, 300), (88, 88))])
    round_button(s, "exitButton", "canvas", (578, 300), 88, "art/btn_exit.png", [call("title", "QuitGame")],
                 extra=[{"class": "CheckisButtonExit"}])
    s.obj("soundButton", "canvas", [rect((480, 300), (88, 88)), image("art/btn_sound_on.png", raycast=True,
                                                                     id="soundIcon"),
                                    {"class": "SoundOptions", "muteOff": "art/btn_sound_on.png",
                                     "muteOn": "art/btn_sound_off.png", "icon": "soundIcon"},
                                    button([call("soundButton", "ToggleVoice")])])

    fader(s, [1, 1, 1, 1])

    chain(s, "intro", [music("music", "sounds/music_title.wav"), fade("fader", [1, 1, 1, 1], [1, 1, 1, 0], 0.6),
                       say_prompt], start="AutoStart")
    # Starts the first time the profile page shows.
    chain(s, "profileVoice", [say_heading, wait(2.8), say_form], start="AutoStart", parent="profilePage")
    chain(s, "boyToGirl", [disable("boyFigure"), enable("girlFigure"),
                           step("PlayLegacyAnimation", target="girlFigure", animClip="anim/pop_in.json"),
                           disable("boyTick"), enable("girlTick")])
    chain(s, "girlToBoy", [disable("girlFigure"), enable("boyFigure"),
                           step("PlayLegacyAnimation", target="boyFigure", animClip="anim/pop_in.json"),
                           disable("girlTick"), enable("boyTick")])
    chain(s, "leave", [set_variable(PLAYED, 0), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene("WorldMap")])
    s.write(out("scenes", "Title.json"))
