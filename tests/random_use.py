#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
"""Velorand used at random, by hand and by screen reader, with every rule of a run checked.

  random_use.py run VELORAND                 plays random steps for VELORAND_RANDOM_SECONDS
                                             (60 unless set), then stops any run and quits.
  random_use.py replay VELORAND STEPS        plays the first STEPS steps of the seed, whatever
                                             the time they take.

The seed is VELORAND_RANDOM_SEED, or a random one; it is always printed, and the same seed gives
the same steps. Hands go through xdotool (clicks, double clicks, middle clicks, drags, context
menus, the wheel, keys, typed text, each of its characters on a key of its own as a keyboard layout
maps it, all mapped at the start when the X server's map has free keys enough) and xclip (the
clipboard and the primary selection owned by another client with text, with data holding no text,
or owned by nobody); the reader through pyatspi (every text query at any offset and boundary,
extents, attribute runs, selections, the caret, edits, actions, relations, states, values). Steps
are drawn from the seed alone, never from what the program shows, so that a replay plays them
again.

It fails, printing the seed and the numbered steps, when the program dies or quits unasked,
writes a sanitizer report, leaves a reader's call unanswered beyond VELORAND_RANDOM_CALL_BOUND
seconds (5 unless set), or breaks a rule of a run: once it is not running, the 37 counts add to
the total, each outside bet holds its pockets' sum (the dozens and columns hold their values from
before a Reset until the next spin), the run ended only on the total's text equal to the games
box's, the last number is one the board counted, and the report, when the program wrote it
last, is its 51 lines with the dozen and column lines one spin behind. A copy of the whole report
(another X client reads it) is those 51 lines with CR LF between them.

Run inside tests/atspi_session.sh inside tests/x11_session.sh --wm: a private X server, window
manager and accessibility bus, so that nothing of the caller's desktop or clipboard is touched.
"""
import ctypes
import os
import random
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

import pyatspi
from gi.repository import Atspi, GLib

# A push button's role as this libatspi names it: "push button" up to 2.54, "button" from 2.56.
PUSH_BUTTON = Atspi.role_get_name(pyatspi.ROLE_PUSH_BUTTON)

CALL_BOUND = float(os.environ.get("VELORAND_RANDOM_CALL_BOUND", "5"))
# A tool's or the program's start, a run's end, an exit: a guard against a hang only.
PATIENCE = 60
# Keys and clicks reach the program within this long of xdotool's return; an edit by hand is
# known to be overwritten by a tick seen to come later than this.
HAND_SETTLE = 0.5
# A key that presses Quit can reach the program after the reader's calls of the steps that
# follow it, on a loaded machine: an end by Quit within this long of such a step was asked for.
QUIT_SETTLE = 10
# The pause after a hand's step before the program is looked at.
HAND_PACE = 0.03
HAND_STEPS = {"click", "menu", "drag", "wheel", "key", "type", "clipboard", "copy"}
INT_MAX = 2**31 - 1
# The games box can hold numbers of thousands of digits.
sys.set_int_max_str_digits(0)
INT_MIN = -(2**31)

RED = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}
TITLES = ["Red", "Black", "Even", "Odd", "1-18", "19-36", "1st Dozen", "2nd Dozen", "3rd Dozen",
          "1st Column", "2nd Column", "3rd Column"]
SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|"
                       r"SUMMARY: (Address|Undefined|Leak)")
COUNT = re.compile(r"0|[1-9][0-9]*")
# Start, Stop, Reset, Quit and the games box enabled in each state of a run.
STATES = {(False, True, False, False, False): "running", (True, False, True, True, True): "stopped",
          (False, False, True, True, True): "finished", (True, False, False, True, True): "reset"}


def member(k, n):
    """Whether number n belongs to outside bet k (the order of TITLES)."""
    if n == 0:
        return False
    return [n in RED, n not in RED, n % 2 == 0, n % 2 == 1, n <= 18, n >= 19,
            1 <= n <= 12, 13 <= n <= 24, 25 <= n <= 36,
            n % 3 == 1, n % 3 == 2, n % 3 == 0][k]


class Failure(Exception):
    pass


class MovedOn(Failure):
    pass


# What the steps are made of, all drawn from the seed.

ODD_TEXTS = ["", " ", "  ", "1000", "1000 ", " 1000", "01000", "1e3", "1,000", "-1", "0",
             "99999999999999999999999999", "2147483648", "4294967296", "9223372036854775808",
             "100000000", "1.5", "NaN", "inf", "\u0661\u0660\u0660\u0660", "\uff11\uff10\uff10",
             "\u00e9t\u00e9", "\u00fcber", "\u0436\u0438\u0442\u044c", "\u05e9\u05dc\u05d5\u05dd",
             "\u0645\u0631\u062d\u0628\u0627", "\u4e2d\u6587", "\U0001F600", "\U0001F3B2\U0001F3B0",
             "\U0001F468\u200d\U0001F469\u200d\U0001F467", "e\u0301", "\u200b", "\u200e1\u200f",
             "a\nb", "1\n", "\n", "\n\n\n", "x y z", "Total Games: 5"]
# Only a reader or a paste can bring these.
CONTROL_TEXTS = ["\x01", "\x07", "\x08", "\t", "\r", "\r\n", "1\r\n2", "\x1b[0m", "\x7f",
                 "\u2028", "\u2029", "\ufeff", "\ufffd", "\x0c"]
KEYS = ["Tab", "shift+Tab", "space", "Return", "KP_Enter", "Escape", "ctrl+a", "ctrl+c",
        "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+shift+z", "ctrl+y", "shift+Insert", "ctrl+Insert",
        "shift+Delete", "Delete", "BackSpace", "Home", "End", "ctrl+Home", "ctrl+End", "Left",
        "Right", "Up", "Down", "shift+Left", "shift+Right", "shift+Home", "shift+End",
        "ctrl+shift+End", "ctrl+shift+Home", "Page_Up", "Page_Down", "ctrl+Left", "ctrl+Right",
        "ctrl+BackSpace", "ctrl+Delete", "Insert", "Menu", "shift+F10", "ctrl+Return"]
# Keys that change no text, whatever has the focus (a button's Space or Return presses it).
NAVIGATION = {"Tab", "shift+Tab", "Escape", "ctrl+a", "ctrl+c", "Home", "End", "ctrl+Home",
              "ctrl+End", "Left", "Right", "Up", "Down", "shift+Left", "shift+Right",
              "shift+Home", "shift+End", "ctrl+shift+End", "ctrl+shift+Home", "Page_Up",
              "Page_Down", "ctrl+Left", "ctrl+Right", "ctrl+Insert", "Insert", "Menu", "shift+F10"}
PRESS_KEYS = {"space", "Return", "KP_Enter", "ctrl+Return"}
BOUNDARIES = [pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
              pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
              pyatspi.TEXT_BOUNDARY_SENTENCE_END, pyatspi.TEXT_BOUNDARY_LINE_START,
              pyatspi.TEXT_BOUNDARY_LINE_END]
GRANULARITIES = [Atspi.TextGranularity.CHAR, Atspi.TextGranularity.WORD,
                 Atspi.TextGranularity.SENTENCE, Atspi.TextGranularity.LINE,
                 Atspi.TextGranularity.PARAGRAPH]
COORDS = [pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS]
TEXT_BOXES = ["games", "report", "number"]
BUTTONS = ["Start", "Stop", "Reset", "Quit"]
# Where hands go: every control (the labels by kind) and the window's own background.
HAND_TARGETS = (["games"] * 6 + ["report"] * 8 + ["number"] * 2 + ["Start"] * 3 + ["Stop"] * 3 +
                ["Reset"] * 3 + ["Quit"] + ["tile", "count", "title", "counter", "total",
                                            "caption", "window"])


def offset_spec(rng):
    """An offset: a number, or one relative to the text's length ("end-1")."""
    kind = rng.random()
    if kind < 0.35:
        return f"end{rng.randint(-3, 3):+d}"
    if kind < 0.45:
        return "mid"
    return rng.choice([INT_MIN, INT_MIN + 1, -2, -1, 0, 1, 2, 3, 4, 5, 36, 400, 405, 406, 407,
                       65535, 65536, 2**30, INT_MAX - 1, INT_MAX])


def odd_text(rng, typed):
    texts = ODD_TEXTS if typed else ODD_TEXTS + CONTROL_TEXTS
    if rng.random() < 0.1:
        return rng.choice(["9" * rng.choice([20, 400, 4000, 8000]), "1" + "0" * 300,
                           "\U0001F600" * 50, " " * 200, "\n".join(map(str, range(60)))])[
            : 40 if typed else None]
    return "".join(rng.choice(texts) for _ in range(rng.randint(1, 3)))


def games_value(rng):
    return rng.choice([50, 100, 137, 200, 250, 500, 777, 1000, 1500, 2000])


def point(rng):
    return round(rng.random(), 3), round(rng.random(), 3)


def draw_step(rng):
    """One step: a tuple, its first item the kind. Drawn from the seed alone."""
    r = rng.random()
    if r < 0.42:  # hands
        h = rng.random()
        target = rng.choice(HAND_TARGETS)
        if h < 0.16:
            return ("click", target, 1, rng.choice([1, 1, 1, 2, 3]), point(rng))
        if h < 0.22:
            return ("click", rng.choice(TEXT_BOXES + ["window"]), 2, 1, point(rng))
        if h < 0.28:
            return ("menu", target, point(rng), rng.randint(0, 6), rng.random() < 0.5)
        if h < 0.34:
            return ("drag", target, point(rng), rng.choice(HAND_TARGETS), point(rng))
        if h < 0.38:
            return ("wheel", target, point(rng), rng.choice([4, 5]), rng.randint(1, 5))
        if h < 0.72:
            return ("key", rng.choice(KEYS), rng.randint(1, 2))
        if h < 0.85:
            return ("type", odd_text(rng, True))
        return ("clipboard", rng.choice(["clipboard", "primary"]),
                rng.choice(["text", "text", "nontext", "nobody", "nobody"]), odd_text(rng, False))
    if r < 0.84:  # readers
        q = rng.random()
        if q < 0.55:
            return ("text", rng.choice(TEXT_BOXES), *text_query(rng))
        if q < 0.68:
            return ("edit", rng.choice(TEXT_BOXES), *edit_query(rng))
        if q < 0.76:
            return ("action", rng.choice(BUTTONS[:3] * 4 + ["Quit"] + TEXT_BOXES + ["node"]),
                    rng.randrange(1000), rng.randint(-1, 2))
        if q < 0.84:
            return ("component", rng.randrange(1000), rng.choice(
                ["extents", "at_point", "contains", "grab_focus", "layer", "alpha", "position",
                 "size"]), point(rng), rng.choice(COORDS))
        if q < 0.96:
            return ("object", rng.randrange(1000), rng.choice(
                ["relations", "states", "attributes", "name", "description", "role", "index",
                 "children", "parent", "interfaces"]))
        return ("value", rng.randrange(2), rng.choice(
            [None, 0.0, -1.0, 1e308, -1e308, 50.0, float("inf"), float("nan"), 2.5]))
    s = rng.random()
    if s < 0.45:
        return ("play", f"+{games_value(rng)}", rng.choice(["reader", "hand"]),
                rng.choice(["action", "click", "key"]), rng.random() < 0.6)
    if s < 0.75:
        return ("press", rng.choice(["Start", "Stop", "Stop", "Reset", "Reset"]),
                rng.choice(["action", "click"]))
    if s < 0.9:
        return ("copy", point(rng))
    return ("wait", rng.choice([1, 3, 10]))


def text_query(rng):
    m = rng.choice(["getText", "getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset",
                    "getStringAtOffset", "getCharacterAtOffset", "getCharacterExtents",
                    "getRangeExtents", "getOffsetAtPoint", "getAttributeRun", "getAttributes",
                    "getAttributeValue", "getDefaultAttributes", "getNSelections", "getSelection",
                    "addSelection", "removeSelection", "setSelection", "caretOffset",
                    "setCaretOffset", "characterCount", "scrollSubstringTo",
                    "getBoundedRanges"])
    a, b = offset_spec(rng), offset_spec(rng)
    extra = {
        "getTextAtOffset": lambda: rng.choice(BOUNDARIES),
        "getTextBeforeOffset": lambda: rng.choice(BOUNDARIES),
        "getTextAfterOffset": lambda: rng.choice(BOUNDARIES),
        "getStringAtOffset": lambda: rng.choice(GRANULARITIES),
        "getCharacterExtents": lambda: rng.choice(COORDS),
        "getRangeExtents": lambda: rng.choice(COORDS),
        "getOffsetAtPoint": lambda: (point(rng), rng.choice(COORDS)),
        "getAttributeRun": lambda: rng.random() < 0.5,
        "getAttributeValue": lambda: rng.choice(["font-family", "size", "weight", "fg-color",
                                                 "", "nonsense"]),
        "getSelection": lambda: rng.randint(-1, 2),
        "removeSelection": lambda: rng.randint(-1, 2),
        "setSelection": lambda: rng.randint(-1, 2),
        "scrollSubstringTo": lambda: rng.randint(0, 6),
        "getBoundedRanges": lambda: (point(rng), point(rng), rng.choice(COORDS),
                                     rng.randint(0, 3), rng.randint(0, 3)),
    }.get(m, lambda: None)()
    return m, a, b, extra


def edit_query(rng):
    m = rng.choice(["setTextContents", "setTextContents", "insertText", "deleteText", "copyText",
                    "cutText", "pasteText"])
    return m, offset_spec(rng), offset_spec(rng), odd_text(rng, False)


def describe(step):
    return " ".join(repr(x) if isinstance(x, str) and (x == "" or not x.isidentifier()) else str(x)
                    for x in step)


def step_may_quit(step):
    """Whether a step can press Quit: a click or an action on it, or a key on a focused button."""
    kind = step[0]
    if kind == "click":
        return step[1] == "Quit" and step[2] == 1
    if kind == "drag":
        return step[1] == "Quit" and step[3] == "Quit"
    if kind == "menu":
        return step[4]
    if kind == "key":
        return step[1] in PRESS_KEYS
    if kind == "type":
        return "\n" in step[1] or " " in step[1]  # Space and Return press a focused button
    if kind == "action":
        return step[1] in ("Quit", "node")
    if kind in ("play", "press"):
        return step[3 if kind == "play" else 2] == "key"
    return False


def keysym_of(character):
    code = ord(character)
    return code if 0x20 <= code < 0x7f or 0xa0 <= code <= 0xff else 0x1000000 + code


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


class TypedKeys:
    """Keys of their own for the characters a hand types, as a keyboard layout gives them: on the
    keys the server's map leaves free, two to a key (the second with Shift). Otherwise xdotool
    maps a key for each such character it types and maps it back, and the window manager grabs
    its keys again on every change: openbox then holds a click for up to a second, and the click
    lands after the steps that follow it. Every typed character that fits is mapped at the start,
    in one change; when the map has fewer free keys than there are such characters, a text that
    needs one not on a key is typed after one more change, which puts its characters on the keys
    used longest ago, and in pieces when it needs more of them than the free keys hold. A client
    reads the key map anew when it hears of a change, and gives a key it has not yet handled the
    character the key holds then: before a key changes, settle() returns once the program has
    handled every key typed so far."""

    def __init__(self, settle):
        self.settle = settle
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.pings = 0
        display = self.open()
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        mapped = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
        self.low, self.per = low.value, per.value
        self.keysyms = [mapped[i] for i in range(count * self.per)]
        x11.XFree(mapped)
        x11.XCloseDisplay(display)
        self.layout = set(self.keysyms)
        free = [k for k in range(count) if not any(self.keysyms[k * self.per:(k + 1) * self.per])]
        # A place is a key and its level; what each holds, and when it was last typed.
        self.places = [(key, level) for key in free for level in range(min(self.per, 2))]
        self.held = [None] * len(self.places)
        self.last_use = [0] * len(self.places)
        self.uses = 0
        self.changes = 0
        print(f"random_use: {len(free)} free keys in the X server's key map, for "
              f"{len(self.wanted(''.join(ODD_TEXTS)))} characters a hand types", flush=True)
        if not self.places:
            raise Failure("no free key in the X server's key map for the typed characters")
        self.put(self.wanted("".join(ODD_TEXTS))[:len(self.places)])

    def open(self):
        display = self.x11.XOpenDisplay(None)
        if not display:
            raise Failure("no X display to map the typed characters on")
        return display

    def wanted(self, text):
        """The keysyms of text's characters that the server's own keys lack, in order."""
        return sorted({keysym_of(c) for c in text if c != "\n"} - self.layout)

    def put(self, keysyms):
        """The keysyms on keys, in one change of the map: each one not on a key yet goes to the
        place used longest ago among those holding none of them."""
        missing = [k for k in keysyms if k not in self.held]
        spare = sorted((i for i, k in enumerate(self.held) if k not in keysyms),
                       key=lambda i: self.last_use[i])
        assert len(missing) <= len(spare)
        for keysym, i in zip(missing, spare):
            self.held[i] = keysym
            key, level = self.places[i]
            self.keysyms[key * self.per + level] = keysym
        self.uses += 1
        for keysym in keysyms:
            self.last_use[self.held.index(keysym)] = self.uses
        if not missing:
            return
        if self.changes:
            self.settle()
        keys = [self.places[self.held.index(k)][0] for k in missing]
        first, last = min(keys), max(keys)
        changed = (ctypes.c_ulong * ((last - first + 1) * self.per))(
            *self.keysyms[first * self.per:(last + 1) * self.per])
        self.changes += 1
        display = self.open()
        self.x11.XChangeKeyboardMapping(display, self.low + first, self.per, changed,
                                        last - first + 1)
        self.x11.XCloseDisplay(display)  # sent, and answered, before anything is typed

    def ping(self, windows):
        """Pings the windows as a window manager does (_NET_WM_PING), and waits for the first
        answer: a client answers once it has handled every event that came before."""
        display = self.open()
        try:
            x11 = self.x11
            root = x11.XDefaultRootWindow(display)
            protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
            ping = x11.XInternAtom(display, b"_NET_WM_PING", False)
            x11.XSelectInput(display, root, STRUCTURE_NOTIFY)  # where Qt sends its answer
            self.pings += 1
            for window in windows:
                event = XEvent()
                event.xclient.type = CLIENT_MESSAGE
                event.xclient.window = window
                event.xclient.message_type = protocols
                event.xclient.format = 32
                event.xclient.data[:3] = [ping, self.pings, window]
                x11.XSendEvent(display, window, False, 0, ctypes.byref(event))
            x11.XSync(display, False)
            deadline = time.monotonic() + PATIENCE
            while True:
                while x11.XPending(display):
                    event = XEvent()
                    x11.XNextEvent(display, ctypes.byref(event))
                    if event.type == CLIENT_MESSAGE and event.xclient.window == root and \
                            event.xclient.data[0] == ping and event.xclient.data[1] == self.pings:
                        return
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"the program did not answer a ping within {PATIENCE} s")
                select.select([x11.XConnectionNumber(display)], [], [], left)
        finally:
            x11.XCloseDisplay(display)

    def pieces(self, text):
        """text in pieces to type one after another, each yielded once its characters are on
        keys."""
        piece, needs = "", []
        for c in text:
            new = [k for k in self.wanted(c) if k not in needs]
            if len(needs) + len(new) > len(self.places):
                self.put(needs)
                yield piece
                piece, needs = "", []
            piece += c
            needs += new
        if piece:
            self.put(needs)
            yield piece


class Watchdog(threading.Thread):
    """Ends the driver when it makes no progress (a call that never returns)."""

    def __init__(self, driver):
        super().__init__(daemon=True)
        self.driver = driver
        self.progress = time.monotonic()

    def run(self):
        while True:
            time.sleep(1)
            if time.monotonic() - self.progress > 2 * PATIENCE:
                self.driver.report_failure(f"no progress for {2 * PATIENCE} s: hung")
                os._exit(1)


class Driver:
    def __init__(self, binary, seed, seconds=None, steps=None):
        self.binary = binary
        self.seed = seed
        self.rng = random.Random(seed)
        self.seconds = seconds
        self.max_steps = steps
        self.steps = []
        self.scratch = tempfile.mkdtemp(prefix="velorand-random-")
        self.stderr_path = os.path.join(self.scratch, "stderr")
        self.stderr_file = open(self.stderr_path, "wb")
        self.stderr_seen = 0
        self.process = None
        self.owners = {}
        self.figures = dict(hand=0, reader_actions=0, queries=0, oracle_calls=0, finishes=0,
                            stops=0, resets=0, checks=0, report_checks=0, copies=0, restarts=0,
                            events=0, slowest=0.0)
        self.slowest_call = ""
        self.watchdog = Watchdog(self)
        self.last_may_quit = -QUIT_SETTLE
        self.last_hand_press = -QUIT_SETTLE
        self.timings = {}
        self.context = GLib.MainContext.default()
        # A call unanswered for twice the bound fails, from the program's start on.
        Atspi.set_timeout(int(CALL_BOUND * 2000), int(CALL_BOUND * 2000))

    # The program.

    def env(self):
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        return env

    def settle_keys(self):
        """Returns once the program has handled every key typed so far."""
        if self.process is None or self.process.poll() is not None:
            return
        found = self.run_tool(["xdotool", "search", "--pid", str(self.process.pid)])
        windows = [int(w) for w in found.stdout.split()]
        if windows:
            self.keys.ping(windows)

    def start_program(self):
        self.process = subprocess.Popen([self.binary], stdout=self.stderr_file,
                                        stderr=self.stderr_file, env=self.env())
        deadline = time.monotonic() + PATIENCE
        self.app = None
        while self.app is None:
            if time.monotonic() > deadline:
                raise Failure("the program did not appear on the accessibility bus")
            if self.process.poll() is not None:
                raise Failure(f"the program ended at start-up with status "
                              f"{self.process.returncode}")
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                    self.app = app
            time.sleep(0.05)
        # Every answer fresh from the program, none from the library's cache.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        window = self.app[0]
        self.nodes = [window]
        stack = [window]
        while stack:
            node = stack.pop()
            for child in node:
                if child is not None:
                    self.nodes.append(child)
                    stack.append(child)
        by = {}
        for node in self.nodes:
            by.setdefault((node.getRoleName(), node.name), node)
        self.obj = {"games": by[("text", "Number of Games to be played")],
                    "report": by[("text", "Statistics")], "number": by[("text", "Number")],
                    "window": window}
        for name in BUTTONS:
            self.obj[name] = by[(PUSH_BUTTON, name)]
        self.counts, self.counters, self.total = [None] * 37, [None] * 12, None
        kinds = {}
        for node in self.nodes:
            for relation in node.getRelationSet():
                if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                    continue
                title = relation.getTarget(0).name
                if title.isdigit() and int(title) < 37:
                    self.counts[int(title)] = node
                    kinds.setdefault("tile", []).append(relation.getTarget(0))
                    kinds.setdefault("count", []).append(node)
                elif title in TITLES:
                    self.counters[TITLES.index(title)] = node
                    kinds.setdefault("title", []).append(relation.getTarget(0))
                    kinds.setdefault("counter", []).append(node)
                elif title == "Total Games":
                    self.total = node
                    kinds.setdefault("total", []).append(node)
                    kinds.setdefault("caption", []).append(relation.getTarget(0))
                elif title in ("Number", "Number of Games to be played"):
                    kinds.setdefault("caption", []).append(relation.getTarget(0))
        if None in self.counts or None in self.counters or self.total is None:
            raise Failure("a count or counter is not labelled by what it counts")
        self.scrollbars = [n for n in self.nodes if n.getRoleName() == "scroll bar"]
        self.extents = {}
        for name, node in self.obj.items():
            self.extents[name] = [node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)]
        for kind, nodes in kinds.items():
            self.extents[kind] = [n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                                  for n in nodes]
        # Ready when the window has the focus on Start, as it opens.
        deadline = time.monotonic() + PATIENCE
        while not self.obj["Start"].getState().contains(pyatspi.STATE_FOCUSED):
            if time.monotonic() > deadline:
                raise Failure("Start did not take the focus at start-up")
            time.sleep(0.05)
        self.model = dict(state="stopped", known_dozens=[0] * 6, first_spin_dozens=[0] * 6,
                          report_clean=True, last_edit=0.0, last_games_edit=0.0, run=None,
                          state_heard=False, games_heard=0.0,
                          poll_time=0.0, poll_total=0)
        self.expected = None

    def scan_stderr(self):
        self.stderr_file.flush()
        with open(self.stderr_path, "rb") as log:
            log.seek(max(0, self.stderr_seen - 200))
            tail = log.read().decode("utf-8", "replace")
        if SANITIZER.search(tail):
            raise Failure("a sanitizer report:\n" + self.stderr_text()[-6000:])
        self.stderr_seen = os.path.getsize(self.stderr_path)

    def stderr_text(self):
        self.stderr_file.flush()
        with open(self.stderr_path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def may_have_quit(self):
        """Whether a step that can press Quit came recently enough to have pressed it."""
        return time.monotonic() - self.last_may_quit < QUIT_SETTLE

    def alive(self, may_quit):
        """Raises unless the program runs, or quit when asked to (then it starts again)."""
        status = self.process.poll()
        if status is None:
            return True
        self.scan_stderr()
        if status == 0 and may_quit:
            self.figures["restarts"] += 1
            self.start_program()
            return False
        raise Failure(f"the program ended with status {status}"
                      f"{' (killed by signal %d)' % -status if status < 0 else ''}")

    # Calls with a bound.

    def call(self, what, fn, *args, oracle=False):
        self.watchdog.progress = time.monotonic()
        started = time.monotonic()
        try:
            result = fn(*args)
            error = None
        except (GLib.Error, NotImplementedError, RuntimeError, LookupError, TypeError,
                AttributeError, OverflowError, ValueError) as e:
            result, error = None, e
        elapsed = time.monotonic() - started
        self.figures["oracle_calls" if oracle else "queries"] += 1
        if elapsed > self.figures["slowest"]:
            self.figures["slowest"], self.slowest_call = elapsed, what
        if elapsed > CALL_BOUND:
            raise Failure(f"{what} took {elapsed:.1f} s, over the bound of {CALL_BOUND} s "
                          f"({error or 'answered'})")
        if error is not None:
            message = str(error)
            if "Timeout" in message or "NoReply" in message or "timed out" in message:
                raise Failure(f"{what} was never answered: {message}")
            if "ServiceUnknown" in message or "Disconnected" in message or \
                    "does not exist" in message:
                raise Failure(f"{what}: the program left the bus: {message}")
        return result, error

    def read(self, what, fn, *args):
        result, error = self.call(what, fn, *args, oracle=True)
        if error is not None:
            raise Failure(f"{what} failed: {error}")
        return result

    def run_tool(self, args, input=None, timeout=None):
        self.watchdog.progress = time.monotonic()
        try:
            return subprocess.run(args, input=input, capture_output=True,
                                  timeout=timeout or PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(args[:3])} did not return within {timeout or PATIENCE} s")

    def xdotool(self, *args):
        self.run_tool(["xdotool", *map(str, args)])

    # Hands.

    def place(self, target, at, index=0):
        rects = self.extents[target]
        x, y, w, h = rects[index % len(rects)]
        return x + int(at[0] * max(w - 1, 1)), y + int(at[1] * max(h - 1, 1))

    def own(self, selection, kind, text):
        """Another client owns the selection with `text` (or data holding none), or nobody."""
        old = self.owners.pop(selection, None)
        if old is not None:
            old.kill()
            old.wait()
        args = ["xclip", "-quiet", "-selection", selection, "-i"]
        if kind == "nontext":
            args[1:1] = ["-t", "image/png"]
        owner = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        data = b"\x89PNG\r\n\x1a\n" + os.urandom(16) if kind == "nontext" else text.encode()
        owner.stdin.write(data)
        owner.stdin.close()
        target = "image/png" if kind == "nontext" else "UTF8_STRING"
        deadline = time.monotonic() + PATIENCE
        while target.encode() not in self.run_tool(
                ["xclip", "-o", "-selection", selection, "-t", "TARGETS"], timeout=10).stdout:
            if owner.poll() is not None or time.monotonic() > deadline:
                raise Failure(f"xclip did not take the {selection} selection")
            time.sleep(0.01)
        if kind == "nobody":
            owner.kill()
            owner.wait()
        else:
            self.owners[selection] = owner

    # One step.

    def resolve(self, offset, length):
        """An offset as a step names it: a number, "mid", or "end+N" / "end-N" from the end."""
        if offset == "mid":
            return length // 2
        if isinstance(offset, str):
            return max(INT_MIN, min(INT_MAX, length + int(offset[3:])))
        return offset

    def node(self, index):
        return self.nodes[index % len(self.nodes)]

    def execute(self, step):
        """Plays a step; returns whether it may edit the report and the games box."""
        kind = step[0]
        edits_report = edits_games = False
        if kind == "click":
            _, target, button, times, at = step
            x, y = self.place(target, at, self.rng_index(at))
            self.xdotool("mousemove", x, y, "click", "--repeat", times, "--delay", 30, button)
            self.figures["hand"] += 1
            if button == 2:
                # A point of the window may fall in either box.
                edits_report = target in ("report", "window")
                edits_games = target in ("games", "window")
        elif kind == "menu":
            _, target, at, downs, choose = step
            x, y = self.place(target, at, self.rng_index(at))
            self.xdotool("mousemove", x, y, "click", 3)
            keys = ["Down"] * downs + ["Return" if choose else "Escape"]
            self.xdotool("key", "--delay", 20, *keys)
            self.figures["hand"] += 1
            edits_report = edits_games = choose
        elif kind == "drag":
            _, source, at, target, to = step
            x0, y0 = self.place(source, at, self.rng_index(at))
            x1, y1 = self.place(target, to, self.rng_index(to))
            self.xdotool("mousemove", x0, y0, "mousedown", 1, "sleep", 0.05, "mousemove",
                         (x0 + x1) // 2, (y0 + y1) // 2, "sleep", 0.05, "mousemove", x1, y1,
                         "sleep", 0.05, "mouseup", 1)
            self.figures["hand"] += 1
            touched = {source, target}
            edits_report = bool(touched & {"report", "window"})
            edits_games = bool(touched & {"games", "window"})
        elif kind == "wheel":
            _, target, at, button, times = step
            x, y = self.place(target, at, self.rng_index(at))
            self.xdotool("mousemove", x, y, "click", "--repeat", times, "--delay", 10, button)
            self.figures["hand"] += 1
        elif kind == "key":
            _, key, times = step
            self.xdotool("key", "--delay", 15, *[key] * times)
            self.figures["hand"] += 1
            edits_report = key not in NAVIGATION
        elif kind == "type":
            # A line break as the Return key: xdotool types it as Linefeed, which Qt ignores.
            for n, line in enumerate(step[1].split("\n")):
                if n:
                    self.xdotool("key", "Return")
                for piece in self.keys.pieces(line):
                    self.xdotool("type", "--delay", 4, "--", piece)
            self.figures["hand"] += 1
            # A line break is Return, which presses a focused button.
            edits_report = True
        elif kind == "clipboard":
            _, selection, owner, text = step
            self.own(selection, owner, text)
            self.figures["hand"] += 1
        elif kind == "text":
            self.text_step(*step[1:])
        elif kind == "edit":
            _, box, method, a, b, text = step
            self.edit_step(box, method, a, b, text)
            edits_report, edits_games = box == "report", box == "games"
        elif kind == "action":
            _, name, index, which = step
            node = self.node(index) if name == "node" else self.obj[name]
            pressable = name in BUTTONS and which == 0 and self.read(
                f"{name}.states", node.getState).contains(pyatspi.STATE_ENABLED)
            before = self.read_state()[0] if pressable else None
            action, error = self.call(f"{name}.queryAction", node.queryAction)
            if action is not None:
                n, _ = self.call(f"{name}.nActions", lambda: action.nActions)
                for i in (which, 0):
                    self.call(f"{name}.getName({i})", action.getName, i)
                    self.call(f"{name}.getDescription({i})", action.getDescription, i)
                    self.call(f"{name}.getKeyBinding({i})", action.getKeyBinding, i)
                self.call(f"{name}.doAction({which})", action.doAction, which)
                self.figures["reader_actions"] += 1
                if pressable:
                    self.settle(name, before)
            edits_report = edits_games = name == "node"
        elif kind == "component":
            self.component_step(*step[1:])
            # Focusing a node by the reader can land on Quit; a later key presses it.
        elif kind == "object":
            self.object_step(*step[1:])
        elif kind == "value":
            _, index, value = step
            if self.scrollbars:
                bar = self.scrollbars[index % len(self.scrollbars)]
                v, _ = self.call("scroll bar.queryValue", bar.queryValue)
                if v is not None:
                    for prop in ("currentValue", "minimumValue", "maximumValue",
                                 "minimumIncrement"):
                        self.call(f"scroll bar.{prop}", getattr, v, prop)
                    if value is not None:
                        self.call(f"scroll bar.currentValue = {value}", setattr, v,
                                  "currentValue", value)
                        self.figures["reader_actions"] += 1
        elif kind == "play":
            # Its own edit of the games box comes before its Start; typed, it goes to whatever
            # has the focus when the games box is disabled.
            # Start pressed by Space goes to the report if the reader's focus did not reach it.
            edits_report = not self.play(*step[1:]) or step[3] == "key"
        elif kind == "press":
            _, name, way = step
            self.press(name, way, (0.5, 0.5))
            edits_report = way == "key"
        elif kind == "copy":
            self.copy_report(step[1])
        elif kind == "wait":
            self.wait_end(step[1])
        return edits_report, edits_games

    def rng_index(self, at):
        # Which of several controls of a kind: from the point, so that a replay picks the same.
        return int(at[0] * 1000 + at[1] * 997)

    def text_step(self, box, method, a, b, extra):
        node = self.obj[box]
        text, _ = self.call(f"{box}.queryText", node.queryText)
        if text is None:
            raise Failure(f"the {box} box has no text interface")
        length, _ = self.call(f"{box}.characterCount", lambda: text.characterCount)
        length = length or 0
        o, p = self.resolve(a, length), self.resolve(b, length)
        what = f"{box}.{method}({o}, {p}, {extra})"
        if method == "getText":
            self.call(what, text.getText, o, p)
        elif method in ("getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"):
            self.call(what, getattr(text, method), o, extra)
        elif method == "getStringAtOffset":
            self.call(what, text.getStringAtOffset, o, extra)
        elif method == "getCharacterAtOffset":
            self.call(what, text.getCharacterAtOffset, o)
        elif method == "getCharacterExtents":
            self.call(what, text.getCharacterExtents, o, extra)
        elif method == "getRangeExtents":
            self.call(what, text.getRangeExtents, o, p, extra)
        elif method == "getOffsetAtPoint":
            (fx, fy), coords = extra
            x, y = self.place(box, (fx * 1.4 - 0.2, fy * 1.4 - 0.2))
            if coords == pyatspi.WINDOW_COORDS:
                wx, wy, _, _ = self.extents["window"][0]
                x, y = x - wx, y - wy
            self.call(what, text.getOffsetAtPoint, x, y, coords)
        elif method == "getAttributeRun":
            self.call(what, text.getAttributeRun, o, extra)
        elif method == "getAttributes":
            self.call(what, text.getAttributes, o)
        elif method == "getAttributeValue":
            self.call(what, text.getAttributeValue, o, extra)
        elif method == "getDefaultAttributes":
            self.call(what, text.getDefaultAttributes)
        elif method == "getNSelections":
            self.call(what, text.getNSelections)
        elif method == "getSelection":
            self.call(what, text.getSelection, extra)
        elif method == "addSelection":
            self.call(what, text.addSelection, o, p)
            self.figures["reader_actions"] += 1
        elif method == "removeSelection":
            self.call(what, text.removeSelection, extra)
            self.figures["reader_actions"] += 1
        elif method == "setSelection":
            self.call(what, text.setSelection, extra, o, p)
            self.figures["reader_actions"] += 1
        elif method == "caretOffset":
            self.call(what, lambda: text.caretOffset)
        elif method == "setCaretOffset":
            self.call(what, text.setCaretOffset, o)
            self.figures["reader_actions"] += 1
        elif method == "characterCount":
            self.call(what, lambda: text.characterCount)
        elif method == "getBoundedRanges":
            (fx, fy), (fw, fh), coords, clip_x, clip_y = extra
            x, y = self.place(box, (fx * 1.4 - 0.2, fy * 1.4 - 0.2))
            _, _, w, h = self.extents[box][0]
            if coords == pyatspi.WINDOW_COORDS:
                wx, wy, _, _ = self.extents["window"][0]
                x, y = x - wx, y - wy
            self.call(what, text.getBoundedRanges, x, y, int(fw * 2 * w), int(fh * 2 * h),
                      coords, clip_x, clip_y)
        elif method == "scrollSubstringTo":
            self.call(what, text.scrollSubstringTo, o, p, extra)
            self.figures["reader_actions"] += 1

    def edit_step(self, box, method, a, b, contents):
        node = self.obj[box]
        editable, _ = self.call(f"{box}.queryEditableText", node.queryEditableText)
        if editable is None:
            return
        length, _ = self.call(f"{box}.characterCount", lambda: editable.characterCount)
        length = length or 0
        o, p = self.resolve(a, length), self.resolve(b, length)
        what = f"{box}.{method}({o}, {p}, {contents[:40]!r})"
        if method == "setTextContents":
            self.call(what, editable.setTextContents, contents)
        elif method == "insertText":
            self.call(what, editable.insertText, o, contents, len(contents))
        elif method in ("deleteText", "copyText", "cutText"):
            self.call(what, getattr(editable, method), o, p)
        elif method == "pasteText":
            self.call(what, editable.pasteText, o)
        self.figures["reader_actions"] += 1

    def component_step(self, index, method, at, coords):
        node = self.node(index)
        component, _ = self.call("queryComponent", node.queryComponent)
        if component is None:
            return
        x, y = self.place("window", (at[0] * 1.2 - 0.1, at[1] * 1.2 - 0.1))
        if coords == pyatspi.WINDOW_COORDS:
            wx, wy, _, _ = self.extents["window"][0]
            x, y = x - wx, y - wy
        calls = {"extents": (component.getExtents, coords),
                 "at_point": (component.getAccessibleAtPoint, x, y, coords),
                 "contains": (component.contains, x, y, coords),
                 "grab_focus": (component.grabFocus,), "layer": (component.getLayer,),
                 "alpha": (component.getAlpha,), "position": (component.getPosition, coords),
                 "size": (component.getSize,)}
        fn, *args = calls[method]
        self.call(f"node {index % len(self.nodes)}.{method}", fn, *args)
        if method == "grab_focus":
            self.figures["reader_actions"] += 1

    def object_step(self, index, method):
        node = self.node(index)
        what = f"node {index % len(self.nodes)}.{method}"
        if method == "relations":
            relations, _ = self.call(what, node.getRelationSet)
            for relation in relations or []:
                self.call(f"{what}.type", relation.getRelationType)
                n, _ = self.call(f"{what}.nTargets", relation.getNTargets)
                for i in range(n or 0):
                    self.call(f"{what}.target({i})", relation.getTarget, i)
        elif method == "states":
            self.call(what, lambda: node.getState().getStates())
        elif method == "attributes":
            self.call(what, node.getAttributes)
        elif method == "name":
            self.call(what, lambda: node.name)
        elif method == "description":
            self.call(what, lambda: node.description)
        elif method == "role":
            self.call(what, node.getRoleName)
        elif method == "index":
            self.call(what, node.getIndexInParent)
        elif method == "children":
            count, _ = self.call(what, lambda: node.childCount)
            for i in (-1, 0, (count or 0), INT_MAX):
                self.call(f"{what}[{i}]", node.getChildAtIndex, i)
        elif method == "parent":
            self.call(what, lambda: node.parent)
        elif method == "interfaces":
            self.call(what, node.get_interfaces)

    def press(self, name, way, at):
        """Presses a button; when it was enabled, waits for the press to take effect (a reader's
        press comes a tenth of a second later, as the button shows itself pressed)."""
        before = self.read_state()[0]
        # Whether the button is enabled in that state: a run can end just after it is read.
        enabled = before in {"Start": ("stopped", "reset"), "Stop": ("running",),
                             "Reset": ("stopped", "finished"),
                             "Quit": ("stopped", "finished", "reset")}[name]
        if way == "action":
            action, _ = self.call(f"{name}.queryAction", self.obj[name].queryAction)
            if action is not None:
                self.call(f"{name}.doAction(0)", action.doAction, 0)
            self.figures["reader_actions"] += 1
        elif way == "click":
            # Escape first: a click that closes a context menu presses nothing.
            x, y = self.place(name, at)
            self.xdotool("key", "Escape", "mousemove", x, y, "click", 1)
            self.figures["hand"] += 1
        else:  # the focus put on it by the reader, then Space
            component, _ = self.call(f"{name}.queryComponent", self.obj[name].queryComponent)
            if component is not None:
                self.call(f"{name}.grabFocus", component.grabFocus)
            self.xdotool("key", "space")
            self.figures["hand"] += 1
        if enabled and way != "key":
            self.settle(name, before)

    def settle(self, name, before):
        """Waits for a press of an enabled button to take effect, or for the program to end."""
        deadline = time.monotonic() + PATIENCE
        while True:
            if self.process.poll() is not None:
                return
            if name == "Quit":
                time.sleep(0.02)
            elif self.read_state()[0] != before:
                return
            if time.monotonic() > deadline:
                raise Failure(f"pressing {name} in the {before} state did nothing")

    def play(self, games, setting, way, wait):
        """Any run stopped, the games box set to `games` more than the total, Start pressed, the
        end waited for if asked. Whether the number went into the games box."""
        self.press("Stop", "action", (0.5, 0.5))
        self.observe(self.run_begin, False, False)
        games = int(self.read("total.name", lambda: self.total.name) or 0) + int(games)
        typed = True
        if setting == "reader":
            editable, _ = self.call("games.queryEditableText",
                                    self.obj["games"].queryEditableText)
            if editable is not None:
                self.call(f"games.setTextContents({games})", editable.setTextContents,
                          str(games))
            self.figures["reader_actions"] += 1
        else:
            x, y = self.place("games", (0.5, 0.5))
            self.xdotool("key", "Escape", "mousemove", x, y, "click", 1, "key", "ctrl+a", "type",
                         "--delay", 4, str(games))
            self.figures["hand"] += 1
            # The typed number in before Start (unless the box is disabled by a run).
            deadline = time.monotonic() + 5
            while self.read("games.text", lambda: self.obj["games"].queryText().getText(0, -1)) \
                    != str(games):
                if time.monotonic() > deadline:
                    typed = False
                    break
                time.sleep(0.02)
        self.model["last_games_edit"] = time.monotonic()
        self.run_begin = self.model["last_games_edit"] + 1e-6
        self.press("Start", way, (0.5, 0.5))
        if wait:
            self.wait_end(30)
        return typed

    def wait_end(self, seconds):
        deadline = time.monotonic() + seconds
        if self.seconds is not None:
            deadline = min(deadline, self.began + self.seconds)
        while time.monotonic() < deadline:
            if self.read_state()[0] != "running":
                return
            self.pump()
            time.sleep(0.05)

    def copy_report(self, at):
        """The whole report copied by hand and read by another client: the text as it stands."""
        length, _ = self.call("report.characterCount",
                              lambda: self.obj["report"].queryText().characterCount)
        marker = f"marker-{time.monotonic()}"
        self.own("clipboard", "text", marker)
        x, y = self.place("report", at)
        self.xdotool("key", "Escape", "mousemove", x, y, "click", 1)
        deadline = time.monotonic() + 5
        while not self.obj["report"].getState().contains(pyatspi.STATE_FOCUSED):
            if time.monotonic() > deadline:
                return
            time.sleep(0.02)
        self.xdotool("key", "ctrl+a", "ctrl+c")
        self.figures["hand"] += 1
        copied = marker.encode()
        deadline = time.monotonic() + 5
        while copied == marker.encode():
            if not length or time.monotonic() > deadline:
                return  # an empty report copies nothing
            copied = self.run_tool(["xclip", "-o", "-selection", "clipboard"], timeout=10).stdout
            time.sleep(0.02)
        self.owners.pop("clipboard", None)
        self.figures["copies"] += 1
        self.last_copy = (copied.decode("utf-8", "replace"), time.monotonic())

    def pump(self):
        for _ in range(2000):
            if not self.context.pending():
                break
            self.context.iteration(False)

    # Oracles.

    def read_state(self):
        # Read one at a time, so a run that ends meanwhile can give a mix of two states: read
        # again. No mix of running and finished reads as a third state.
        names = ["Start", "Stop", "Reset", "Quit", "games"]
        for _ in range(100):
            flags = tuple(self.read(f"{n}.states", self.obj[n].getState)
                          .contains(pyatspi.STATE_ENABLED) for n in names)
            total = self.read("total.name", lambda: self.total.name)
            if flags in STATES:
                break
        else:
            raise Failure(f"Start, Stop, Reset, Quit and the games box enabled as {flags}, no "
                          "state of a run")
        state = STATES[flags]
        if not COUNT.fullmatch(total):
            raise Failure(f"the total reads {total!r}")
        return state, int(total)

    def observe(self, run_begin, edits_report, edits_games):
        """After each step: the state of the run, and the rules once it is not running."""
        m = self.model
        poll_start = time.monotonic()
        self.pump()
        # A button's state changed since the last look: a Reset and a run may have come and
        # gone, back to the state and total seen before, with other counts.
        changed = m["state_heard"]
        m["state_heard"] = False
        # After a hand's press, whose button the driver does not know, a Reset and a run may
        # have come and gone unseen: what the dozens held before the Reset is not known.
        if changed and time.monotonic() - self.last_hand_press < QUIT_SETTLE:
            m["known_dozens"] = None
        state, total = self.read_state()
        was = m["state"]
        if state in ("running", "finished") and was != "running":
            # A run began in this step: the games text it plays to and the total it began from,
            # unless the games box was edited since it began.
            m["run"] = None
            if m["last_games_edit"] < run_begin:
                games = self.read("games.text",
                                  lambda: self.obj["games"].queryText().getText(0, -1))
                m["run"] = dict(games=games, start_total=m["poll_total"], begin=run_begin)
        run = m["run"]
        target = int(run["games"]) if run and COUNT.fullmatch(run["games"]) and \
            run["start_total"] < int(run["games"]) else None
        # A tick seen after a hand's edit settled rewrote the report.
        if total > m["poll_total"] and m["poll_time"] >= m["last_edit"] + HAND_SETTLE and \
                not edits_report:
            m["report_clean"] = True
        if state == "running":
            if target is not None and total > target:
                raise Failure(f"the run goes on at {total} games past the games box's {target}")
            m["known_dozens"] = None
            if total > 0:
                m["first_spin_dozens"] = None
            self.expected = None
        else:
            if state == "reset" and was != "reset" and not edits_report and \
                    m["poll_time"] >= m["last_edit"] + HAND_SETTLE:
                m["report_clean"] = True  # the Reset's empty report
            if state != was or total != m["poll_total"] or m["known_dozens"] is None or changed:
                self.check(state, total, was, edits_games, target)
        m["state"], m["poll_time"], m["poll_total"] = state, poll_start, total
        return state

    def check(self, state, total, was, edits_games, target):
        m = self.model
        self.figures["checks"] += 1
        if state == "finished" and was != "finished":
            self.figures["finishes"] += 1
        if state == "stopped" and was == "running":
            self.figures["stops"] += 1
        if state == "reset" and was != "reset":
            self.figures["resets"] += 1
        counts = [self.read(f"count {n}", lambda n=n: self.counts[n].name) for n in range(37)]
        counters = [self.read(f"counter {k}", lambda k=k: self.counters[k].name)
                    for k in range(12)]
        number = self.read("number.text", lambda: self.obj["number"].queryText().getText(0, -1))
        games = self.read("games.text", lambda: self.obj["games"].queryText().getText(0, -1))
        again = self.read_state()
        if again != (state, total):
            raise MovedOn(f"the run moved on by itself from {state} at {total} to {again}")
        for label, value in [(f"count {n}", c) for n, c in enumerate(counts)] + \
                [(TITLES[k], c) for k, c in enumerate(counters)]:
            if not COUNT.fullmatch(value):
                raise Failure(f"{label} reads {value!r}")
        counts, counters = list(map(int, counts)), list(map(int, counters))
        where = f"{state} at {total}"
        if sum(counts) != total:
            raise Failure(f"{where}: the 37 counts add to {sum(counts)}")
        sums = [sum(c for n, c in enumerate(counts) if member(k, n)) for k in range(12)]
        for k in range(6):
            if counters[k] != sums[k]:
                raise Failure(f"{where}: {TITLES[k]} reads {counters[k]}, its pockets {sums[k]}")
        if total > 0:
            for k in range(6, 12):
                if counters[k] != sums[k]:
                    raise Failure(f"{where}: {TITLES[k]} reads {counters[k]}, its pockets "
                                  f"{sums[k]}")
            if not COUNT.fullmatch(number) or int(number) > 36 or counts[int(number)] == 0:
                raise Failure(f"{where}: the last number reads {number!r}")
        else:
            if number != "":
                raise Failure(f"{where}: no spin since the Reset, but the last number reads "
                              f"{number!r}")
            # Until the first spin after a Reset the dozens and columns keep what they held.
            if m["known_dozens"] is not None and counters[6:] != m["known_dozens"]:
                raise Failure(f"{where}: the dozens and columns read {counters[6:]}, not "
                              f"{m['known_dozens']} as before the Reset")
        run = m["run"]
        self.pump()
        if state == "finished" and was != "finished" and run is not None and \
                not edits_games and m["last_games_edit"] < run["begin"] and \
                m["games_heard"] < run["begin"]:
            if str(total) != games or games != run["games"]:
                raise Failure(f"the run ended at {total} games with {games!r} in the games box")
        if state == "stopped" and was == "running" and target is not None and total >= target:
            raise Failure(f"stopped at {total} games, though the run should have ended at "
                          f"{target}")
        # The dozens before the next spin, for the report's lines one spin behind.
        m["known_dozens"] = counters[6:]
        self.expected = None
        if m["report_clean"]:
            expected = self.expected_report(
                counts, counters, total, number,
                m["first_spin_dozens"] if m["poll_total"] == 0 else None)
            if expected is not None:
                self.figures["report_checks"] += 1
                report = self.read("report.text",
                                   lambda: self.obj["report"].queryText().getText(0, -1))
                if report != expected.replace("\r\n", "\n"):
                    raise Failure(f"{where}: the report, as the program wrote it last, reads\n"
                                  f"{report!r}\nnot\n{expected.replace(chr(13), '')!r}")
                self.expected = expected
        m["first_spin_dozens"] = counters[6:] if total == 0 else None

    def expected_report(self, counts, counters, total, number, first_spin_dozens):
        """The report the last spin wrote, or None when its dozen lines cannot be known."""
        if total == 0:
            return ""
        last = int(number)
        if total == 1:
            # One spin since a Reset: its report shows the dozens from before the Reset.
            before = first_spin_dozens
            if before is None:
                return None
        else:
            before = [counters[k] - member(k, last) for k in range(6, 12)]
        lines = [f"{n}: {c}" for n, c in enumerate(counts)]
        lines += [f"{TITLES[k]}: {counters[k]}" for k in range(6)]
        lines += [f"{TITLES[k]}: {before[k - 6]}" for k in range(6, 12)]
        lines += ["", f"Total Games: {total}"]
        return "\r\n".join(lines)

    def check_copy(self, state):
        """A copy of the whole report, when the program wrote it last: the report as it stood."""
        copied, _ = self.last_copy
        if not self.model["report_clean"]:
            return
        if state != "running" and self.state_before == state:
            if self.expected is not None and copied != self.expected:
                raise Failure(f"a copy of the whole report reads {copied!r}, not "
                              f"{self.expected!r}")
            return
        if state != "running" and self.state_before != "running":
            return  # a Reset or a Start in the step itself
        # During a run: one spin's report, its counts adding up.
        lines = copied.split("\r\n")
        heads = [f"{n}: " for n in range(37)] + [f"{t}: " for t in TITLES] + ["", "Total Games: "]
        values = []
        for line, head in zip(lines, heads):
            value = line[len(head):]
            if not line.startswith(head) or (head and not COUNT.fullmatch(value)) or \
                    (not head and line):
                values = None
                break
            values.append(int(value) if head else 0)
        if len(lines) != 51 or values is None:
            raise Failure(f"a copy of the report during a run is not the 51 CR LF lines of a "
                          f"report: {copied!r}")
        counts, counters, total = values[:37], values[37:49], values[50]
        sums = [sum(c for n, c in enumerate(counts) if member(k, n)) for k in range(12)]
        if sum(counts) != total or counters[:6] != sums[:6]:
            raise Failure(f"a copy of the report during a run does not add up: {copied!r}")
        if total > 1 and not any(counts[n] and all(counters[k] == sums[k] - member(k, n)
                                                   for k in range(6, 12)) for n in range(37)):
            raise Failure(f"a copy of the report during a run has dozen and column lines that "
                          f"are not one spin behind: {copied!r}")

    # The whole run.

    def play_step(self, step):
        """Plays one step and rules on what follows it."""
        m = self.model
        quits = step_may_quit(step)
        if quits:
            self.last_may_quit = time.monotonic()
        if quits or (step[0] == "click" and step[1] in BUTTONS and step[2] == 1):
            self.last_hand_press = time.monotonic()
        self.run_begin = time.monotonic()
        self.last_copy = None
        self.state_before = m["state"]
        try:
            edits_report, edits_games = self.execute(step)
            if edits_report:
                m["last_edit"] = time.monotonic()
                m["report_clean"] = False
            if edits_games:
                m["last_games_edit"] = time.monotonic()
            if step[0] in HAND_STEPS:
                time.sleep(HAND_PACE)
            self.pump()
            self.scan_stderr()
            if not self.alive(self.may_have_quit()):
                return
            acted = time.monotonic()
            for attempt in range(3):
                try:
                    state = self.observe(self.run_begin, edits_report, edits_games)
                    break
                except MovedOn:
                    # A hand's key or click that came late: look again. A window manager can
                    # hold a click for a second (openbox re-grabbing its keys after xdotool
                    # typed a character the key map lacks), so a button clicked some steps
                    # before may be pressed only now.
                    late = time.monotonic() - self.last_hand_press < QUIT_SETTLE
                    if (step[0] not in HAND_STEPS | {"action", "press", "play"} and not late) \
                            or attempt == 2:
                        raise
                    time.sleep(HAND_PACE)
            if self.last_copy is not None:
                self.check_copy(state)
            timing = self.timings.setdefault(step[0], [0, 0.0, 0.0])
            timing[0] += 1
            timing[1] += acted - self.run_begin
            timing[2] += time.monotonic() - acted
        except Failure:
            if self.may_have_quit() and self.process.poll() is None:
                try:
                    self.process.wait(10)
                except subprocess.TimeoutExpired:
                    pass
            if not self.alive(self.may_have_quit()):
                return
            raise

    # The whole run.

    def report_failure(self, what):
        print(f"random_use: FAILED: {what}", file=sys.stderr)
        print(f"random_use: seed {self.seed}, after {len(self.steps)} steps; replay with\n"
              f"  VELORAND_RANDOM_SEED={self.seed} tests/random_use.py replay VELORAND "
              f"{len(self.steps)}", file=sys.stderr)
        for i, step in enumerate(self.steps, 1):
            print(f"  {i}. {describe(step)}", file=sys.stderr)
        if self.process and self.process.poll() is None and shutil.which("gdb"):
            # Where the program is, when it is hung or slow.
            stack = subprocess.run(["gdb", "-batch", "-p", str(self.process.pid), "-ex", "bt 40"],
                                   capture_output=True, text=True, timeout=PATIENCE).stdout
            print("random_use: the program's stack now:", file=sys.stderr)
            print("\n".join(line for line in stack.splitlines() if line.startswith("#")),
                  file=sys.stderr)
        log = self.stderr_text()
        if log.strip():
            print("random_use: the program's output, last lines:", file=sys.stderr)
            print(log[-4000:], file=sys.stderr)
        sys.stderr.flush()

    def main(self):
        print(f"random_use: seed {self.seed}", flush=True)
        self.watchdog.start()
        pyatspi.Registry.registerEventListener(self.heard, "object", "focus", "window")
        began = self.began = time.monotonic()
        try:
            self.keys = TypedKeys(self.settle_keys)
            self.start_program()
            while True:
                if self.max_steps is not None and len(self.steps) >= self.max_steps:
                    break
                if self.max_steps is None and time.monotonic() - began >= self.seconds:
                    break
                step = draw_step(self.rng)
                self.steps.append(step)
                self.play_step(step)
            elapsed = time.monotonic() - began
            self.finish()
        except Failure as failure:
            self.report_failure(str(failure))
            return 1
        except Exception:
            self.report_failure("the driver itself broke:\n" + traceback.format_exc())
            return 1
        finally:
            for owner in self.owners.values():
                owner.kill()
            if self.process and self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.stderr_file.close()
            shutil.rmtree(self.scratch, ignore_errors=True)
        minutes = elapsed / 60
        f = self.figures
        print(f"random_use: seed {self.seed}: {len(self.steps)} steps in {elapsed:.0f} s; per "
              f"minute: {f['hand'] / minutes:.0f} hand actions, {f['reader_actions'] / minutes:.0f}"
              f" reader actions, {f['queries'] / minutes:.0f} reader queries, "
              f"{f['oracle_calls'] / minutes:.0f} oracle reads, {f['finishes'] / minutes:.1f} "
              f"finishes, {f['stops'] / minutes:.1f} stops, {f['resets'] / minutes:.1f} resets; "
              f"{f['checks']} checks of the counts, {f['report_checks']} of the report, "
              f"{f['copies']} copies read, {f['restarts']} restarts after Quit, {f['events']} "
              f"events heard, {self.keys.changes} changes of the key map; slowest call "
              f"{f['slowest']:.2f} s ({self.slowest_call})",
              flush=True)
        print("random_use: time per step (count, acting, looking): " + ", ".join(
            f"{k} {n} {a / n:.3f} {b / n:.3f}" for k, (n, a, b) in sorted(self.timings.items())),
            flush=True)
        return 0

    def heard(self, event):
        """Every event a reader hears; a button's state and a hand's edit of the games box are
        also noted: a key can press a button, or edit the box, unseen between two looks."""
        self.figures["events"] += 1
        if not hasattr(self, "model"):
            return
        if event.type.startswith("object:state-changed"):
            self.model["state_heard"] = True
        elif event.type.startswith("object:text-changed"):
            try:
                if event.source.name == "Number of Games to be played":
                    self.model["games_heard"] = time.monotonic()
            except GLib.Error:
                pass

    def finish(self):
        """Any run stopped and checked, then Quit: the program ends at once with status 0."""
        if self.read_state()[0] == "running":
            self.steps.append(("press", "Stop", "action"))
            self.press("Stop", "action", (0.5, 0.5))
            self.observe(time.monotonic(), False, False)
        self.steps.append(("press", "Quit", "action"))
        self.press("Quit", "action", (0.5, 0.5))
        try:
            self.process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end on Quit")
        self.scan_stderr()
        if self.process.returncode != 0:
            raise Failure(f"the program ended with status {self.process.returncode} on Quit")


def main():
    usage = "usage: random_use.py run VELORAND | replay VELORAND STEPS"
    if len(sys.argv) < 3:
        sys.exit(usage)
    seed = os.environ.get("VELORAND_RANDOM_SEED") or str(random.SystemRandom().randrange(10**9))
    if sys.argv[1] == "run" and len(sys.argv) == 3:
        driver = Driver(sys.argv[2], int(seed),
                        seconds=float(os.environ.get("VELORAND_RANDOM_SECONDS", "60")))
    elif sys.argv[1] == "replay" and len(sys.argv) == 4:
        driver = Driver(sys.argv[2], int(seed), steps=int(sys.argv[3]))
    else:
        sys.exit(usage)
    sys.exit(driver.main())


if __name__ == "__main__":
    main()
