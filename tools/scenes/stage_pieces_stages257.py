"""Pieces stages 2, 5 and 7 share: the feedback templates, the result panel with its
buttons, the instruction hint, and the result chains that lead back to the map."""

from scene_kit import (INK, WHITE, Scene, animation, call, chain, change_scene, clip, curve, disable, enable,
                       fade, image, label, one_shot, rect, send, set_variable, stretch, wait, write_json)
from scene_parts import result_panel as shared_result_panel
from scene_parts import BLACK, CLEAR_BLACK, PLAYED, hand, out, round_button, say


def feedback_templates(prefix, pos):
    """<prefix>Correct and <prefix>Incorrect: a tick or a cross popping up at `pos`."""
    for name, picture in ((prefix + "Correct", "art/check.png"), (prefix + "Incorrect", "art/cross.png")):
        t = Scene("Feedback after a %s move; the game removes it 1.2 s later." %
                  ("right" if name.endswith("Correct") else "wrong"))
        t.obj("effect", comps=[rect(pos, (150, 150)), animation("anim/pop_in.json")], name=name)
        t.objects[-1]["position"] = [pos[0], pos[1], 0]
        if name.endswith("Correct"):
            t.obj("effect.shine", "effect", [rect((0, 0), (230, 230)), image("art/sparkle.png"),
                                             animation("anim/spin.json")])
        t.obj("effect.mark", "effect", [stretch(), image(picture)])
        t.write(out("templates", name + ".json"))


def result_panel(s, max_score):
    """The result panel (its stars and score start when it is shown), retry and next."""
    return shared_result_panel(s, max_score)


def result_chains(s, scene, played, put_away, reset_target, good_text, bad_text):
    """goodEnd and badEnd put the play area away, let the guide speak and show the panel;
    toMap goes back to the map, again resets the score and plays the stage anew."""
    def ending_steps(text, mood):
        return ([disable(o) for o in put_away] +
                [set_variable(PLAYED, played), wait(1.2), say(text, mood), enable("result"),
                 one_shot("music", "sounds/fanfare.wav"), wait(1.6), enable("resultButtons")])

    chain(s, "goodEnd", ending_steps(good_text, "glad"))
    chain(s, "badEnd", ending_steps(bad_text, "sad"))
    chain(s, "toMap", [fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7), change_scene("WorldMap")])
    chain(s, "again", [send(reset_target, "ResetScore"), fade("fader", CLEAR_BLACK, BLACK, 0.6), wait(0.7),
                       change_scene(scene)])


def drag_hint(s, name, start, end, ghost=None, length=2.2):
    """A hand (and a faint copy of a piece, if given) that shows a drag from start to end,
    over and over, while `name` is shown."""
    s.obj(name, "canvas", [stretch(), animation("anim/%s.json" % name)], active=False)
    if ghost:
        s.obj(name + ".ghost", name, [rect(start, (110, 110)), image(ghost, color=[1, 1, 1, 0.8])], name="ghost")
    s.obj(name + ".hand", name, [rect(start, (110, 110)), image("art/hand_pointer.png")], name="hand")
    curves = [
        curve("anchoredPosition", [[0, [start[0] + 10, start[1] - 60]], [0.35, [start[0] + 10, start[1] - 60]],
                                   [1.35, [end[0] + 10, end[1] - 60]], [length, [end[0] + 10, end[1] - 60]]],
              path="hand"),
        curve("scale", [[0, [1, 1, 1]], [0.2, [0.85, 0.85, 1]], [1.35, [0.85, 0.85, 1]], [1.55, [1, 1, 1]]],
              path="hand")]
    if ghost:
        curves += [
            curve("anchoredPosition", [[0, list(start)], [0.35, list(start)], [1.35, list(end)], [length, list(end)]],
                  path="ghost"),
            curve("color", [[0, [1, 1, 1, 0.85]], [1.35, [1, 1, 1, 0.85]], [1.7, [1, 1, 1, 0]],
                            [length, [1, 1, 1, 0]]], path="ghost")]
    write_json(out("anim", name + ".json"), clip(length, curves, wrap="Loop"))


def instruction(text, mood="glad"):
    """Every instruction of these stages is one line of the guide."""
    return say(text, mood)

