"""Small helpers for writing scene files: objects, layouts, pictures, labels, buttons and
event chains, in the engine's scene-file format (content/README.md). Positions are
reference pixels (1280 x 720) from the parent's centre, y up, unless anchors say else."""

import json
import os

INK = [0.29, 0.17, 0.16]          # the art's outline brown, for text on light ground
WHITE = [1, 1, 1]
FONT = "Loma"
TITLE_FONT = "Noto Looped Thai"


class Scene:
    def __init__(self, comment):
        self.comment = comment
        self.objects = []
        self.ids = set()

    def obj(self, id, parent=None, comps=(), active=True, name=None, tag=None, scale=None):
        assert id not in self.ids, id
        self.ids.add(id)
        o = {"id": id}
        if name:
            o["name"] = name
        if tag:
            o["tag"] = tag
        if not active:
            o["active"] = False
        if parent:
            o["parent"] = parent
        if scale is not None:
            o["scale"] = [scale, scale, 1] if isinstance(scale, (int, float)) else scale
        comps = [c for c in comps if c]
        if comps:
            o["components"] = comps
        self.objects.append(o)
        return id

    def write(self, path):
        lines = ["// " + line if line else "//" for line in self.comment.strip().split("\n")]
        lines.append("// Written by tools/scenes/make_scenes.py; change that and run it again.")
        lines.append('{ "objects": [')
        parts = []
        for o in self.objects:
            comps = o.pop("components", None)
            head = json.dumps(o, ensure_ascii=False)
            if comps:
                inner = ",\n".join("    " + json.dumps(c, ensure_ascii=False) for c in comps)
                head = head[:-1] + ', "components": [\n' + inner + " ] }"
            parts.append("  " + head)
            if comps:
                o["components"] = comps
        lines.append(",\n".join(parts))
        lines.append("] }")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


def write_json(path, value, comment=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if comment:
            f.write("// " + comment + "\n")
        f.write(json.dumps(value, ensure_ascii=False, indent=1) + "\n")


# --- components -----------------------------------------------------------------------

def _whole(values):
    """Whole numbers written as such, however they were worked out."""
    return [int(v) if isinstance(v, float) and v.is_integer() else v for v in values]


def rect(pos=(0, 0), size=(100, 100), anchor=None, pivot=None):
    r = {"class": "RectLayout", "anchoredPosition": _whole(pos), "sizeDelta": _whole(size)}
    if anchor:
        r["anchorMin"], r["anchorMax"] = list(anchor[0]), list(anchor[1])
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(margin=0):
    return rect((0, 0), (-2 * margin, -2 * margin), anchor=((0, 0), (1, 1)))


def image(sprite=None, color=None, raycast=False, aspect=False, cls="UiImage", id=None, material=None, crop=False):
    """aspect: fit inside the rectangle; crop: cover it (a full-screen background)."""
    c = {"class": cls}
    if id:
        c["id"] = id
    if sprite:
        c["sprite"] = sprite
    if color is not None:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    if crop:
        c["fillAndCrop"] = True
    if material:
        c["material"] = material
    return c


def label(text, size=32, color=INK, align="MiddleCenter", bold=False, font=FONT, wrap=True, cls="TextLabel",
          id=None, outline=None):
    """Light text gets the art's brown outline unless outline=False, so it reads on any fill."""
    c = {"class": cls}
    if id:
        c["id"] = id
    c.update({"text": text, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False})
    if bold:
        c["bold"] = True
    if font != "Loma":
        c["font"] = font
    if not wrap:
        c["wrap"] = False
    if outline is None:
        outline = sum(color[:3]) / 3 > 0.8
    if outline:
        c["outlineColor"] = INK + [1]
        c["outlineWidth"] = max(2, round(size * 0.08))
    return c


def call(target, operation, argument=None):
    b = {"target": target, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


PRESS_SOUND = "sounds/click.wav"


def button(on_click=(), press_sound=PRESS_SOUND, **events):
    """A control that shrinks and clicks under the finger on the press itself; pass
    press_sound=None where the game plays its own sound for the press."""
    b = {"class": "Button", "pressedScale": 0.92}
    if press_sound:
        b["pressSound"] = press_sound
    if on_click:
        b["onClick"] = list(on_click)
    for key, value in events.items():
        b[key] = list(value)
    return b


def sound(clip=None, loop=False, volume=None, id=None):
    c = {"class": "SoundPlayer"}
    if id:
        c["id"] = id
    if clip:
        c["clip"] = clip
    if loop:
        c["loop"] = True
    if volume is not None:
        c["volume"] = volume
    return c


def animation(clip=None, clips=None, auto=True):
    c = {"class": "Animation"}
    if clip:
        c["clip"] = clip
    if clips:
        c["clips"] = clips
    if not auto:
        c["playAutomatically"] = False
    return c


def animator(controller):
    return {"class": "Animator", "controller": controller}


# --- event chains ----------------------------------------------------------------------

def activator(start="None"):
    return {"class": "EventActivator", "startCondition": start}


def step(kind, note=None, **slots):
    s = {"class": "EventSetting", "type": kind}
    s.update(slots)
    if note:
        s["note"] = note
    return s


# --- the guide's voice ------------------------------------------------------------------
# Every text a child should hear is spoken by a clip made at build time from the text
# itself (content/voice/NAME.txt -> voice/NAME.wav, NAME a hash of the text), so a text and
# its clip never drift apart and an unchanged text is never made again.
VOICE_OBJECT = "voice"
SPOKEN = {}  # clip name -> text, for every text spoken in the scenes written in this run


def voice_name(text):
    h = 0xcbf29ce484222325  # FNV-1a, 64 bits, over the UTF-8 bytes; the game's test computes the same
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def voice_clip(text):
    name = voice_name(text)
    SPOKEN[name] = text
    return "voice/%s.wav" % name


def speak(text):
    """A step that speaks `text` on the scene's voice player, cutting off what it was saying."""
    return step("PlayBGM", target=VOICE_OBJECT, audiClip=voice_clip(text))


INSTRUCTION = "Instruction"  # the tag of every label that tells the child what to do


def instruction(scene, id, parent, layout, text, size=40, color=WHITE, extra=(), active=True, **label_args):
    """A label that tells the child what to do, and the step that says it aloud (put that in
    the chain that shows the label): a child who cannot read yet hears every instruction.
    The object is tagged so the tests can check each one is spoken."""
    scene.obj(id, parent, [layout] + list(extra) + [label(text, size, color, **label_args)], tag=INSTRUCTION,
              active=active)
    return speak(text)


def hush():
    return step("PlayBGM", target=VOICE_OBJECT, boolVar=True)


def with_voice(steps):
    """Each dialogue step gets its spoken clip just before it and a hush after it (so a
    child who taps on does not hear the old words under the new ones). Jumps are
    renumbered: a jump to a dialogue lands on its voice."""
    steps = list(steps)
    if not any(st.get("type") == "Dialogue" and st.get("message") for st in steps):
        return steps, False
    spoken, new_index = [], []
    for st in steps:
        new_index.append(len(spoken))
        if st.get("type") == "Dialogue" and st.get("message"):
            spoken += [speak(st["message"]), st, hush()]
        else:
            spoken.append(st)

    def renumber(i):
        return new_index[i] if isinstance(i, int) and 0 <= i < len(new_index) else i

    for st in spoken:
        if st.get("type") == "GoToEvent" and "intVar" in st:
            st["intVar"] = renumber(st["intVar"])
        if st.get("type") == "ConditionCheck":
            for slot in ("intVar3", "intVar4"):
                if slot in st:
                    st[slot] = renumber(st[slot])
    return spoken, True


def chain(scene, id, steps, start="None", parent=None):
    steps, voiced = with_voice(steps)
    if (voiced or any(st.get("target") == VOICE_OBJECT for st in steps)) and VOICE_OBJECT not in scene.ids:
        scene.obj(VOICE_OBJECT, comps=[sound()])
    return scene.obj(id, parent, [activator(start)] + steps)


def write_voice_lines(folder):
    """Writes one text file per spoken text and removes those no scene speaks any more."""
    os.makedirs(folder, exist_ok=True)
    for name, text in SPOKEN.items():
        path = os.path.join(folder, name + ".txt")
        if not os.path.exists(path) or open(path, encoding="utf-8").read() != text + "\n":
            with open(path, "w", encoding="utf-8") as f:
                f.write(text + "\n")
    for file in os.listdir(folder):
        if file.endswith(".txt") and file[:-4] not in SPOKEN:
            os.remove(os.path.join(folder, file))


def fade(image_id, frm, to, seconds):
    return step("FadeImage", imageVar=image_id, colorVar=frm, colorVar2=to, floatVar3=seconds)


def wait(seconds):
    return step("Wait", floatVar=seconds)


def enable(target):
    return step("EnableObject", target=target)


def disable(target):
    return step("DisableObject", target=target)


def one_shot(target, clip):
    return step("PlayOneShotAudio", target=target, audiClip=clip)


def music(target, clip):
    return step("PlayBGM", target=target, audiClip=clip, boolVar2=True)


def change_scene(name):
    return step("ChangeScene", stringVar=name)


def send(target, operation):
    return step("SendMessage", target=target, msgString=operation)


def set_variable(var, value):
    return step("ControlVariable", intVar=var, math="Equal", intVar2=value)


# --- clips -----------------------------------------------------------------------------

def clip(length, curves, wrap="Once", events=None):
    c = {"wrapMode": wrap, "length": length, "curves": curves}
    if events:
        c["events"] = events
    return c


def curve(prop, keys, path=None, step=False):
    c = {"property": prop, "keys": keys}
    if path:
        c["path"] = path
    if step:
        c["interpolation"] = "Step"
    return c
