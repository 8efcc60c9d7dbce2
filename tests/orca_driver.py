#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
"""Velorand as an Orca user hears it: keys pressed as a hand presses them, and what Orca says.

  orca_driver.py report-run VELORAND       types 30000 into the games box, presses Start and
                                           moves to the report; counts what Orca says on its
                                           own during the run, and times a Tab out of the
                                           report (and Shift+Tab back) 3, 10 and 20 s into the
                                           run and after its finish.
  orca_driver.py tab-at-3s VELORAND        types 30000 into the games box, presses Start, leaves
                                           the focus on Stop, and 3 s into the run presses Tab
                                           into the report: the report is named within 3 s.
  orca_driver.py word-moves VELORAND       Ctrl+Right at the start of "1000" in the games box,
                                           Ctrl+Left at its end, then both half a second apart:
                                           each is heard as "1000".
  orca_driver.py games-box-focus VELORAND  Tab from the report into the games box: its label,
                                           value and selection are each said once, and its
                                           description is empty or adds to the label.
  orca_driver.py emoji-moves VELORAND      pastes "1🎰2🎰" into the games box, moves over it by
                                           Home, Right and Left: each character is said in
                                           turn, the emoji whole; then Home and Ctrl+Right to
                                           the end: the last emoji is said.

Run inside tests/orca_session.sh (in tests/x11_session.sh --wm): keys go through xdotool to the
focused window, and what Orca says is read from the file ORCA_SESSION_SPEECH with the time each
utterance began. Every utterance is printed with its time after the key it follows. Exits 0
when every check holds, 1 otherwise; a deadline ends a hung scenario.
"""
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

# A push button's role as this libatspi names it: "push button" up to 2.54, "button" from 2.56.
PUSH_BUTTON = Atspi.role_get_name(pyatspi.ROLE_PUSH_BUTTON)

# What a user is promised: a Tab's new focus named within 1 s, a word move heard within 0.3 s.
# Each run prints its latencies beside those promises. The pass bounds are looser, so that a
# loaded machine (2 cores, the sanitizers, the suite beside it: a Shift+Tab named after 1.05 s
# with every session repeated at once) does not fail the test, yet tight enough for the faults
# they guard against: a word move held with the run's changes comes a second late (and is heard
# as a character move), and what Orca says on its own is counted exactly.
FOCUS_PROMISE = 1.0
WORD_PROMISE = 0.3
FOCUS_BOUND = 3.0  # a Tab's new focus named within 3 s
WORD_BOUND = 0.9  # a word move heard within 0.9 s, before a second's hold would let it go
OWN_BOUND = 3  # times Orca speaks without a key, over a whole run
# What Orca says at one time comes in one burst of utterances, each within this long of the
# one before: a report read aloud, or the answer to a key after the utterance that names the
# new focus.
BURST = 0.25
# Nothing more is said about a key once Orca has been silent this long (longer than any delay
# the program puts on what it tells a screen reader).
QUIET = 2.0
# The games box's text for the emoji moves: an emoji is one character and two UTF-16 units.
# Each key there with the caret where it leaves it, in characters, and what Orca says: a
# character as it is (an emoji too: naming it is the speech server's work), "blank" at the end.
# Ctrl+Right to just after an emoji is where Orca counts for itself: it takes the text from
# offset - 1 to the caret and says it alone when it is no letter, digit or space. Counted in
# units, that is half the emoji, which Orca hears as "?" and says "question".
SLOT = "\U0001F3B0"  # slot machine
EMOJI_TEXT = f"1{SLOT}2{SLOT}"
EMOJI_MOVES = [("Home", 0, "1"), ("Right", 1, SLOT), ("Right", 2, "2"), ("Right", 3, SLOT),
               ("Right", 4, "blank"), ("Left", 3, SLOT), ("Left", 2, "2"), ("Home", 0, "1"),
               ("ctrl+Right", 4, SLOT)]
# Ctrl is held this long around the arrow, as a hand holds it.
HOLD = 0.075
# Orca's key echo, by its default settings: the names of the keys the scenarios press.
KEY_ECHOES = {"tab", "left tab", "space", "home", "end", "left", "right", "shift", "left shift",
              "right shift", "control", "left control", "right control"}


def fail(what):
    print(f"orca_driver: {what}", file=sys.stderr)
    sys.exit(1)


def shorten(text, limit=150):
    return text if len(text) <= limit else f"{text[:limit]}... ({len(text)} characters)"


class Speech:
    """What Orca has said: (time in s since the epoch, text), read as the log grows."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.pending = ""
        self.heard = []

    def poll(self):
        self.pending += self.file.read()
        *lines, self.pending = self.pending.split("\n")
        for line in lines:
            stamp, _, text = line.partition("\t")
            self.heard.append((int(stamp) / 1000, text.strip()))

    def since(self, start, end=float("inf")):
        self.poll()
        return [(t, text) for t, text in self.heard if start <= t < end]

    def wait_for(self, check, since, seconds):
        """The first utterance from `since` on whose text passes `check`, or None."""
        deadline = time.monotonic() + seconds
        while True:
            for t, text in self.since(since):
                if check(text):
                    return t, text
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)

    def wait_quiet(self, since, seconds=60):
        """Everything said from `since` on, once Orca has said nothing for QUIET seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            heard = self.since(since)
            last = heard[-1][0] if heard else since
            if time.time() - max(last, since) >= QUIET:
                return heard
            time.sleep(0.05)
        fail(f"Orca did not fall silent within {seconds} s")


def key_echo(text):
    return text.lower().strip(" .") in KEY_ECHOES


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


class Velorand:
    """The program, started and found on the accessibility bus."""

    def __init__(self, binary, speech):
        self.speech = speech
        started = time.time()
        self.process = subprocess.Popen([binary])
        self.app = self.find_app()
        nodes = list(descendants(self.app[0]))
        by_name = {(node.getRoleName(), node.name): node for node in nodes}
        self.games = by_name.get(("text", "Number of Games to be played"))
        self.report = by_name.get(("text", "Statistics"))
        self.buttons = {name: by_name.get((PUSH_BUTTON, name))
                        for name in ("Start", "Stop", "Reset", "Quit")}
        if self.games is None or self.report is None or None in self.buttons.values():
            fail("the games box, the report or a button is missing on the accessibility bus")
        self.focusable = [self.games, self.report, *self.buttons.values()]
        # Ready when the window is active with Start focused, and Orca has said so.
        self.wait_focus(self.buttons["Start"])
        if speech.wait_for(lambda text: "Start" in text, started, 60) is None:
            fail("Orca did not announce Start at start-up")
        speech.wait_quiet(started)

    def find_app(self, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                    return app
            if self.process.poll() is not None:
                fail(f"the program ended with status {self.process.returncode}")
            time.sleep(0.1)
        fail("the program did not appear on the accessibility bus")

    def focused(self):
        for node in self.focusable:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        return None

    def wait_focus(self, node, seconds=30):
        deadline = time.monotonic() + seconds
        while self.focused() != node:
            if time.monotonic() > deadline:
                fail(f"{node.name} did not take the focus")
            time.sleep(0.02)

    def enabled(self, node):
        return node.getState().contains(pyatspi.STATE_ENABLED)

    def close(self):
        self.process.terminate()
        self.process.wait()


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def press(*keys):
    """Presses a key (a chord as xdotool names it); returns when it was pressed."""
    pressed = time.time()
    xdotool("key", *keys)
    return pressed


def press_with_ctrl(key):
    """Holds Ctrl around a key as a hand does; returns when the key was pressed."""
    xdotool("keydown", "ctrl")
    time.sleep(HOLD)
    pressed = press(key)
    time.sleep(HOLD)
    xdotool("keyup", "ctrl")
    return pressed


def bursts(heard):
    """The utterances grouped into the times Orca spoke."""
    groups = []
    for t, text in heard:
        if groups and t - groups[-1][-1][0] <= BURST:
            groups[-1].append((t, text))
        else:
            groups.append([(t, text)])
    return groups


def show(title, pressed, heard):
    print(title)
    for t, text in heard:
        print(f"  {t - pressed:+7.3f} s  {shorten(text)}")


def tab_to(velorand, node, key="Tab"):
    """Tabs (or Shift+Tabs) until `node` has the focus; returns when the last key was pressed."""
    for _ in range(10):
        before = velorand.focused()
        pressed = press(key)
        deadline = time.monotonic() + 30
        while velorand.focused() == before and time.monotonic() < deadline:
            time.sleep(0.02)
        if velorand.focused() == node:
            return pressed
    fail(f"{key} did not bring the focus to {node.name}")


def focus_heard(speech, pressed, node, bound):
    """Waits for the utterance that names the new focus; returns its latency (None when unheard)
    and the end of the answer to the key."""
    found = speech.wait_for(lambda text: node.name in text and not key_echo(text), pressed,
                            max(20, 4 * bound))
    if found is None:
        return None, pressed + 20
    return found[0] - pressed, found[0] + BURST


def start_long_run(velorand):
    """Types 30000 into the games box and presses Start by Space; returns when Space went."""
    games = velorand.games
    tab_to(velorand, games, "shift+Tab")
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "60", "30000")
    deadline = time.monotonic() + 30
    while games.queryText().getText(0, -1) != "30000":
        if time.monotonic() > deadline:
            fail(f"the games box reads {games.queryText().getText(0, -1)!r}, not 30000")
        time.sleep(0.05)
    tab_to(velorand, velorand.buttons["Start"])
    return press("space")


def report_run(velorand, speech):
    failures = []
    report, stop = velorand.report, velorand.buttons["Stop"]
    run_started = start_long_run(velorand)
    # Start disables itself and hands the focus on to Stop before the next key.
    velorand.wait_focus(stop)
    print("Start pressed")
    pressed = tab_to(velorand, report)
    latency, settled = focus_heard(speech, pressed, report, FOCUS_BOUND)
    answers = [(run_started, settled)]
    counted_from = settled
    show("Start, then Tab into the report:", run_started, speech.since(run_started, settled))

    latencies = []

    def tab_out_and_back(label):
        pressed = press("Tab")
        deadline = time.monotonic() + 30
        while velorand.focused() in (report, None) and time.monotonic() < deadline:
            time.sleep(0.02)
        target = velorand.focused()
        latency, settled = focus_heard(speech, pressed, target, FOCUS_BOUND)
        answers.append((pressed, settled))
        show(f"Tab {label}: to {target.name}, named after "
             f"{'never' if latency is None else f'{latency:.3f} s'}", pressed,
             speech.since(pressed, settled))
        latencies.append((f"Tab {label}", latency))
        if label == "after the run":
            return
        back = tab_to(velorand, report, "shift+Tab")
        latency, settled = focus_heard(speech, back, report, FOCUS_BOUND)
        answers.append((back, settled))
        show(f"Shift+Tab back into the report: named after "
             f"{'never' if latency is None else f'{latency:.3f} s'}", back,
             speech.since(back, settled))
        latencies.append((f"Shift+Tab back {label}", latency))

    for at in (3, 10, 20):
        while time.time() < run_started + at and velorand.enabled(stop):
            time.sleep(0.05)
        if not velorand.enabled(stop):
            failures.append(f"the run finished before {at} s")
            break
        tab_out_and_back(f"at {at} s")
    deadline = time.monotonic() + 600
    while velorand.enabled(stop):
        if time.monotonic() > deadline:
            fail("the run did not finish within 600 s")
        time.sleep(0.05)
    finished = time.time()
    if not report.queryText().getText(0, -1).rstrip().endswith("Total Games: 30000"):
        failures.append("the report does not end with Total Games: 30000")
    print(f"the run finished {finished - run_started:.1f} s after Start")
    tab_out_and_back("after the run")
    # The finish is told at once: a second of grace for what Orca says about it.
    while time.time() < finished + 1.0:
        time.sleep(0.05)
    own = [(t, text) for t, text in speech.since(counted_from, finished + 1.0)
           if not any(start <= t < end for start, end in answers)]

    times = len(bursts(own))
    show(f"Said on its own during the run (from the focus in the report to a second after the "
         f"finish, {finished + 1.0 - counted_from:.1f} s; times after Start): {times} times, "
         f"{len(own)} utterances", run_started, own)
    if times > OWN_BOUND:
        failures.append(f"Orca spoke on its own {times} times during the run, more than "
                        f"{OWN_BOUND}")
    for what, latency in latencies:
        if latency is None:
            failures.append(f"{what}: the new focus was not named within 20 s")
        elif latency > FOCUS_BOUND:
            failures.append(f"{what}: the new focus was named after {latency:.3f} s, "
                            f"later than {FOCUS_BOUND} s")
    slow = [what for what, l in latencies if l is not None and l > FOCUS_PROMISE]
    print(f"focus named within {FOCUS_PROMISE} s: "
          f"{'every time' if not slow else 'not for ' + ', '.join(slow)}")
    print("report-run: " + ", ".join(
        [f"own_times={times}", f"own_utterances={len(own)}", f"run={finished - run_started:.1f}s"] +
        [f"{what.replace(' ', '_')}={'never' if l is None else f'{l:.3f}s'}"
         for what, l in latencies]))
    return failures


def tab_at_3s(velorand, speech):
    failures = []
    report, stop = velorand.report, velorand.buttons["Stop"]
    run_started = start_long_run(velorand)
    velorand.wait_focus(stop)
    while time.time() < run_started + 3:
        time.sleep(0.02)
    pressed = press("Tab")
    velorand.wait_focus(report)
    latency, settled = focus_heard(speech, pressed, report, FOCUS_BOUND)
    show(f"Tab from Stop into the report 3 s into the run: named after "
         f"{'never' if latency is None else f'{latency:.3f} s'}", run_started,
         speech.since(run_started, settled))
    if not velorand.enabled(stop):
        failures.append("the run finished before the Tab")
    if latency is None:
        failures.append("the report was not named within 20 s")
    elif latency > FOCUS_BOUND:
        failures.append(f"the report was named after {latency:.3f} s, later than {FOCUS_BOUND} s")
    elif latency > FOCUS_PROMISE:
        print(f"the report was named after {latency:.3f} s, past the {FOCUS_PROMISE} s promised")
    print(f"tab-at-3s: tab={'never' if latency is None else f'{latency:.3f}s'}, "
          f"pressed={pressed:.3f}")
    return failures


def into_games_box(velorand, speech):
    """Shift+Tab from Start into the games box, with what Orca says; the box's text."""
    pressed = tab_to(velorand, velorand.games, "shift+Tab")
    show("Shift+Tab into the games box:", pressed, speech.wait_quiet(pressed))
    return velorand.games.queryText()


def word_moves(velorand, speech):
    failures = []
    text = into_games_box(velorand, speech)

    def move(title, key, caret_after):
        pressed = press_with_ctrl(key)
        heard = speech.wait_quiet(pressed)
        said = [(t, s) for t, s in heard if not key_echo(s)]
        show(f"{title}:", pressed, heard)
        if text.caretOffset != caret_after:
            failures.append(f"{title}: the caret is at {text.caretOffset}, not {caret_after}")
        if not said:
            failures.append(f"{title}: nothing said")
            return None
        latency = said[0][0] - pressed
        if said[0][1] != "1000":
            failures.append(f"{title}: Orca said {said[0][1]!r}, not '1000'")
        elif latency > WORD_PROMISE:
            print(f"{title}: '1000' said after {latency:.3f} s, past the {WORD_PROMISE} s "
                  "promised")
        if said[0][1] == "1000" and latency > WORD_BOUND:
            failures.append(f"{title}: '1000' said after {latency:.3f} s, "
                            f"later than {WORD_BOUND} s")
        return latency

    pressed = press("Home")
    show("Home:", pressed, speech.wait_quiet(pressed))
    if text.caretOffset != 0:
        fail(f"Home left the caret at {text.caretOffset}")
    right = move("Ctrl+Right at the start", "Right", 4)
    if text.caretOffset != 4:
        pressed = press("End")
        show("End:", pressed, speech.wait_quiet(pressed))
    left = move("Ctrl+Left at the end", "Left", 0)
    # Two moves half a second apart: each is said.
    first = press_with_ctrl("Right")
    time.sleep(0.5 - 2 * HOLD)
    second = press_with_ctrl("Left")
    heard = speech.wait_quiet(first)
    show("Ctrl+Right, and Ctrl+Left half a second later:", first, heard)
    said = [(t, s) for t, s in heard if not key_echo(s)]
    if [s for _, s in said] != ["1000", "1000"]:
        failures.append(f"two moves half a second apart: Orca said {[s for _, s in said]}, "
                        f"not '1000' twice")
    pair = [t - p for (t, _), p in zip(said, (first, second))] if len(said) == 2 else []
    print("word-moves: " + ", ".join(
        [f"ctrl_right={'none' if right is None else f'{right:.3f}s'}",
         f"ctrl_left={'none' if left is None else f'{left:.3f}s'}"] +
        [f"pair_{n}={l:.3f}s" for n, l in enumerate(pair, 1)]))
    return failures


def words(text):
    return [w for w in "".join(c.lower() if c.isalnum() else " " for c in text).split()]


def games_box_focus(velorand, speech):
    failures = []
    games, report = velorand.games, velorand.report
    pressed = tab_to(velorand, report)
    speech.wait_quiet(pressed)
    pressed = tab_to(velorand, games)
    heard = speech.wait_quiet(pressed)
    show("Tab from the report into the games box:", pressed, heard)
    said = [s for _, s in heard if not key_echo(s)]
    spoken = " ".join(said)
    label = games.name
    counts = {"the label": spoken.count(label), "the value": words(spoken).count("1000"),
              "the selection": words(spoken).count("selected")}
    for what, count in counts.items():
        if count != 1:
            failures.append(f"{what} is said {count} times, not once")
    description = games.description
    label_words = words(label)
    new = [w for w in words(description)
           if not any(l.startswith(w) or w.startswith(l) for l in label_words)]
    if description and not new:
        failures.append(f"the description {description!r} repeats the label {label!r}")
    first = next((f"{t - pressed:.3f}s" for t, s in heard if not key_echo(s)), "none")
    print(f"games-box-focus: utterances={len(said)}, label={counts['the label']}, "
          f"value={counts['the value']}, selection={counts['the selection']}, "
          f"description={description!r}, first={first}")
    return failures


def paste(text):
    """Puts `text` on the clipboard, owned by an xclip that serves it, and presses Ctrl+V;
    returns the owner, to be ended once the text is in, and when V was pressed."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode())
    owner.stdin.close()
    deadline = time.monotonic() + 30
    while b"UTF8_STRING" not in subprocess.run(
            ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"],
            capture_output=True, timeout=10).stdout:
        if owner.poll() is not None or time.monotonic() > deadline:
            owner.kill()
            fail("xclip did not take the clipboard")
        time.sleep(0.02)
    return owner, press_with_ctrl("v")


def emoji_moves(velorand, speech):
    failures = []
    text = into_games_box(velorand, speech)
    xdotool("key", "ctrl+a")
    before = text.getText(0, -1)
    owner, pressed = paste(EMOJI_TEXT)
    # The clipboard's owner serves it until the moves are done: Orca reads the clipboard when
    # its owner changes, and Orca 48 takes contents it still finds then, a second after the
    # paste, for another paste, and says so.
    try:
        deadline = time.monotonic() + 30
        while text.getText(0, -1) == before:
            if time.monotonic() > deadline:
                fail(f"the paste left the games box as it was, {before!r}")
            time.sleep(0.02)
        show(f"Ctrl+A, Ctrl+V of {EMOJI_TEXT!r}:", pressed, speech.wait_quiet(pressed))
        # Read as a reader reads it, which a miscount cuts short or runs past.
        if text.getText(0, -1) != EMOJI_TEXT:
            failures.append(f"the games box reads {text.getText(0, -1)!r}, not {EMOJI_TEXT!r}")
        if text.characterCount != 4:
            failures.append(f"the games box is {text.characterCount} characters long, not 4")
        heard_as = []
        for key, caret_after, expected in EMOJI_MOVES:
            pressed = press_with_ctrl(key[5:]) if key.startswith("ctrl+") else press(key)
            heard = speech.wait_quiet(pressed)
            said = [s for _, s in heard if not key_echo(s)]
            show(f"{key}:", pressed, heard)
            heard_as.append("|".join(said) or "nothing")
            if text.caretOffset != caret_after:
                failures.append(f"{key}: the caret is at {text.caretOffset}, not {caret_after}")
            if said != [expected]:
                failures.append(f"{key}: Orca said {said}, not {expected!r}")
    finally:
        owner.kill()
        owner.wait()
    print("emoji-moves: " + ", ".join(f"{key}={heard!r}" for (key, _, _), heard
                                      in zip(EMOJI_MOVES, heard_as)))
    return failures


# Each scenario with its deadline in seconds, short of the test's own timeout.
SCENARIOS = {"report-run": (report_run, 800), "tab-at-3s": (tab_at_3s, 240), "word-moves": (word_moves, 240),
             "games-box-focus": (games_box_focus, 240), "emoji-moves": (emoji_moves, 240)}


def deadline_passed(signum, frame):
    fail("the scenario did not end by its deadline")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        fail(f"usage: orca_driver.py {'|'.join(SCENARIOS)} VELORAND")
    scenario, deadline = SCENARIOS[sys.argv[1]]
    signal.signal(signal.SIGALRM, deadline_passed)
    signal.alarm(deadline)
    speech = Speech(os.environ["ORCA_SESSION_SPEECH"])
    velorand = Velorand(sys.argv[2], speech)
    try:
        failures = scenario(velorand, speech)
    finally:
        velorand.close()
    for failure in failures:
        print(f"FAILED: {failure}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
