"""Pieces the quiz (Game 3) and the cleaning game (Game 8) share: the on-screen instruction
label, a shield that keeps taps off the game while the guide speaks, the feedback
templates, and the result panel with its two buttons."""

from scene_kit import INK, WHITE, Scene, animation, call, image, label, rect, speak, stretch
from scene_parts import result_panel as shared_result_panel
from scene_parts import hand, out, round_button


def instruction(s, id, parent, pos, size, text, text_size=32, active=True):
    """Every instruction shown on screen goes through here; `spoken` gives the step that
    says it aloud where a chain shows it."""
    s.obj(id, parent, [rect(pos, size), image("art/panel_name.png")], active=active)
    s.obj(id + ".text", id, [rect((0, 2), (size[0] - 40, size[1] - 16)),
                             label(text, text_size, INK, bold=True, id=id + ".label")])
    return id


def spoken(text):
    return speak(text)


def shield(s, id="shield", active=True):
    """An invisible sheet over the play area: a tap that closes the guide's words must not
    also answer or pick a tool."""
    return s.obj(id, "canvas", [stretch(), image(color=[0, 0, 0, 0], raycast=True)], active=active)


def feedback_templates(prefix, pos, size=150):
    """Right and wrong marks under the canvas at `pos`; the game removes them 1.2 s later."""
    for name, picture in ((prefix + "Correct", "art/check.png"), (prefix + "Incorrect", "art/cross.png")):
        t = Scene("Feedback after a %s answer; the game removes it 1.2 s later." %
                  ("right" if name.endswith("Correct") else "wrong"))
        t.obj("effect", comps=[rect(pos, (size, size)), animation("anim/pop_in.json")], name=name)
        t.objects[-1]["position"] = [pos[0], pos[1], 0]
        if name.endswith("Correct"):
            t.obj("effect.shine", "effect", [rect((0, 0), (size * 1.5, size * 1.5)), image("art/sparkle.png"),
                                             animation("anim/spin.json")])
        t.obj("effect.mark", "effect", [stretch(), image(picture)])
        t.write(out("templates", name + ".json"))


def result_panel(s, max_score, next_caption):
    """The stage result (hidden until a result chain shows it): stars and score counted up
    from the game found in the scene, then the retry and next buttons, which run the
    chains `again` and `next`."""
    return shared_result_panel(s, max_score, next_chain="next", next_caption=next_caption)
