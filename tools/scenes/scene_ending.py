"""The ending: summary, board and the way back to the title."""

import math
import os

from scene_kit import (INK, TITLE_FONT, WHITE, Scene, activator, animation, animator, button, call, chain,
                       change_scene, clip, curve, disable, enable, fade, image, instruction, label, music, one_shot,
                       rect, send, set_variable, sound, speak, step, stretch, voice_clip, wait, write_json)
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, canvas, dialogue_box, fader, hand, out, pill_button, round_button, say


def write():
    s = Scene("""The end of a run: the profile and the total score counting up, the board button that
sends the result to the score service and shows the top ten (the child's row lit), the
error panel when that fails, and the way back to the title for a new run.""")
    s.obj("music", comps=[sound(volume=0.6)], name="Music")
    canvas(s)
    s.obj("background", "canvas", [stretch(), image("art/bg_ending.png", crop=True)])
    s.obj("heading", "canvas", [rect((0, 296), (700, 96)), image("art/btn_wide_orange.png")])
    s.obj("heading.text", "heading", [rect((0, 4), (660, 80)),
                                      label("เก่งมาก! มาดูคะแนนกัน", 44, WHITE, bold=True, font=TITLE_FONT,
                                            wrap=False)], name="Heading")

    s.obj("summaryCard", "canvas", [rect((-205, -40), (690, 546)), image("art/panel_result.png")])
    s.obj("summary.title", "summaryCard", [rect((0, 225), (420, 66)),
                                           label("สรุปผลการเล่น", 38, WHITE, bold=True, wrap=False)])
    # The star inside the total's band, not on its border.
    s.obj("summary.totalCaption", "summaryCard", [rect((-104, 86), (190, 60)),
                                                  label("คะแนนรวม", 34, INK, bold=True, wrap=False)])
    s.obj("summary.totalIcon", "summaryCard", [rect((-222, 86), (56, 56)), image("art/emoji_star.png")])
    s.obj("totalScore", "summaryCard", [rect((130, 84), (300, 130)),
                                        label("0", 80, INK, bold=True, wrap=False, cls="StyledTextLabel")],
          name="TotalScore")
    rows = [("playerName", "ชื่อ", "PlayerName"), ("playerAge", "อายุ", "PlayerAge"),
            ("playerGender", "เพศ", "PlayerGender"), ("partnerName", "เล่นกับ", "PartnerName"),
            ("partnerType", "เป็น", "PartnerType")]
    for i, (rid, caption, name) in enumerate(rows):
        y = -38 - 44 * i
        s.obj(rid + ".caption", "summaryCard", [rect((-185, y), (170, 48)),
                                                label(caption, 30, [0.45, 0.26, 0.15], align="MiddleRight",
                                                      bold=True, wrap=False)])
        s.obj(rid, "summaryCard", [rect((75, y), (330, 48)),
                                   label("", 30, INK, align="MiddleLeft", wrap=False, cls="StyledTextLabel")],
              name=name)
    s.obj("summary", comps=[{"class": "EndingScript", "PlayerName": "playerName", "PlayerAge": "playerAge",
                             "PlayerGender": "playerGender", "PartnerName": "partnerName",
                             "PartnerType": "partnerType", "TotalScore": "totalScore"}], name="Summary")

    # The right side, top to bottom: the guide cheering with the bonus button beside her, then
    # the board button with its tag. Each keeps clear room around it on every screen shape.
    s.obj("cheer", "canvas", [rect((360, 96), (200, 222)), image("art/mascot_cheer.png", aspect=True),
                              animation("anim/breathe.json")])
    s.obj("boardButton", "canvas", [rect((400, -168), (150, 150)), image("art/btn_board.png", raycast=True),
                                    button([call("boardButton", "EnableGameObj")]),
                                    {"class": "ButtonEnableObject", "GameobjTarget": "board", "TableGo": "table",
                                     "PrefabDataScore": "BoardRow", "NetworkError": "networkError",
                                     "workingSign": "working"},
                                    animation("anim/breathe.json")], name="BoardButton")
    say_board = instruction(s, "boardButton.caption", "boardButton", rect((0, -104), (300, 58)), "ดูอันดับคะแนน", 32,
                            INK, extra=[image("art/panel_name.png")], bold=True, wrap=False)
    hand(s, "boardHand", "boardButton", (-128, -6), 100, angle=-90)
    round_button(s, "againButton", "canvas", (-560, 290), 88, "art/btn_home.png", [call("again", "ActivateEvent")])
    # Beside the button on a tag of its own, clear of the bunting.
    s.obj("againButton.caption", "againButton", [rect((118, 0), (130, 54)), image("art/panel_name.png")])
    s.obj("againButton.caption.text", "againButton.caption", [rect((0, 2), (120, 48)),
                                                              label("เล่นใหม่", 28, INK, bold=True, wrap=False)])
    round_button(s, "exitButton", "canvas", (578, 300), 88, "art/btn_exit.png", [call("exitButton", "QuitGame")],
                 extra=[{"class": "exitapp"}, {"class": "CheckisButtonExit"}])

    # Bonus: the adventure inside the mouth, under the board when the board is open.
    round_button(s, "adventureButton", "canvas", (565, 60), 104, "art/btn_play.png",
                 [call("adventureEv", "ActivateEvent")])
    s.obj("adventureButton.caption", "adventureButton", [rect((0, -80), (130, 46)), image("art/panel_name.png")])
    s.obj("adventureButton.caption.text", "adventureButton.caption",
          [rect((0, 2), (120, 42)), label("ผจญภัย", 26, INK, bold=True, wrap=False)])
    chain(s, "adventureEv", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("Adventure")])

    # The board over everything, its table filled by the button.
    s.obj("board", "canvas", [stretch(), image(color=[0.1, 0.06, 0.12, 0.55], raycast=True)], active=False,
          name="Board")
    s.obj("board.panel", "board", [rect((0, -6), (1230, 700)), image("art/panel_board.png", raycast=True)])
    s.obj("board.title", "board.panel", [rect((0, 279), (800, 70)),
                                         label("สิบอันดับคะแนนสูงสุด", 40, WHITE, bold=True, wrap=False)])
    s.obj("table", "board.panel", [rect((0, -38), (1120, 520)), {"class": "VerticalLayoutGroup", "paddingTop": 6, "spacing": 2}],
          name="Table")
    round_button(s, "closeBoard", "board.panel", (566, 300), 88, "art/btn_close.png",
                 [call("closeBoardEv", "ActivateEvent")])

    # While the board waits for the service: a brush scrubbing a tooth, bubbles rising.
    s.obj("working", "board.panel", [rect((0, -30), (320, 260)), animation("anim/board_working.json")],
          active=False, name="Working")
    s.obj("working.tooth", "working", [rect((-20, 10), (170, 170)), image("art/emoji_tooth.png")], name="tooth")
    s.obj("working.brush", "working", [rect((45, 35), (120, 120)), image("art/emoji_toothbrush.png")],
          name="brush")
    for n in range(3):
        s.obj("working.bubble%d" % n, "working", [rect((-90 + 70 * n, -105), (64, 64)),
                                                  image("art/emoji_bubbles.png")], name="bubble%d" % n)
    write_json(out("anim", "board_working.json"), clip(1.2, [
        curve("anchoredPosition", [[0, [40, 30]], [0.3, [62, 58]], [0.6, [40, 30]], [0.9, [62, 58]],
                                   [1.2, [40, 30]]], path="brush"),
        curve("rotation", [[0, [0, 0, -15]], [0.3, [0, 0, 12]], [0.6, [0, 0, -15]], [0.9, [0, 0, 12]],
                           [1.2, [0, 0, -15]]], path="brush")] + [
        curve("scale", ([[0, [0.5, 0.5, 1]]] if n else []) +
              [[0.4 * n, [0.5, 0.5, 1]], [0.4 * n + 0.2, [1.15, 1.15, 1]], [0.4 * n + 0.4, [0.5, 0.5, 1]]] +
              ([[1.2, [0.5, 0.5, 1]]] if n < 2 else []), path="bubble%d" % n)
        for n in range(3)], wrap="Loop"))

    # The error panel, over the board.
    s.obj("networkError", "board", [rect((0, -20), (720, 500)), image("art/panel_result.png", raycast=True)],
          active=False, name="NetworkError")
    s.obj("networkError.title", "networkError", [rect((0, 197), (420, 66)),
                                                 label("อุ๊ย!", 42, WHITE, bold=True, wrap=False)])
    s.obj("networkError.icon", "networkError", [rect((-200, 65), (116, 116)), image("art/emoji_worried.png")])
    error_words = "ส่งคะแนนไม่สำเร็จ ลองแตะใหม่อีกครั้งนะ"
    s.obj("networkError.text", "networkError", [rect((55, 65), (380, 120)),
                                                label(error_words, 32, INK, align="MiddleLeft")])
    # The panel is shown by the board's code, not a chain, so it speaks as it appears.
    s.obj("networkError.voice", "networkError", [dict(sound(voice_clip(error_words)), playOnShow=True)])
    round_button(s, "retryBoard", "networkError", (0, -96), 112, "art/btn_retry.png",
                 [call("retryEv", "ActivateEvent"), call("boardButton", "EnableGameObj")], caption="ลองอีกครั้ง")

    fader(s)
    chain(s, "intro", [one_shot("music", "sounds/fanfare.wav"), fade("fader", BLACK, CLEAR_BLACK, 0.6), wait(1.0),
                       say_board, wait(2.4), music("music", "sounds/music_title.wav")], start="AutoStart")
    chain(s, "closeBoardEv", [disable("networkError"), disable("board")])
    chain(s, "retryEv", [disable("networkError")])
    chain(s, "again", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("Title")])
    s.write(out("scenes", "Ending.json"))

    row = Scene("""One row of the top-ten board: place, name, companion, companion kind and score, with
the highlight behind the child's own row.""")
    row.obj("row", comps=[rect((0, 0), (1080, 44), anchor=((0.5, 1), (0.5, 1)), pivot=(0.5, 1)),
                          image("art/board_row.png"),
                          {"class": "DataScoreShow", "Ranking": "rank", "Name": "name", "BudName": "budName",
                           "BudType": "budType", "Score": "score", "Highlight": "highlight"}], name="BoardRow")
    row.obj("highlight", "row", [stretch(), image("art/board_row_highlight.png")], active=False,
            name="Highlight")
    cells = [("rank", -469, 100, "MiddleCenter", True), ("name", -195, 390, "MiddleLeft", True),
             ("budName", 135, 230, "MiddleLeft", False), ("budType", 330, 140, "MiddleLeft", False),
             ("score", 415, 110, "MiddleRight", True)]
    for cid, x, width, align, bold in cells:
        row.obj(cid, "row", [rect((x, 0), (width, 40)),
                             label("", 28, INK, align=align, bold=bold, wrap=False, cls="StyledTextLabel")],
                name=cid[0].upper() + cid[1:])
    row.write(out("templates", "BoardRow.json"))
