#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
"""A screen reader's side of the accessibility bus, for the tests and the bench.

  atspi_reader.py check VELORAND   starts the program and checks, over AT-SPI, that its window
                                   is a frame named by its title, that both text boxes answer
                                   every word, line and character query at every offset at once,
                                   with one attribute run over their text, and that every count
                                   and counter is labelled by what it counts; then plays a short
                                   run, reads the report's last word, and keeps the report's
                                   text from the changes it is told, which must end as the
                                   report's own. Exits 0 when all hold.
  atspi_reader.py listen           listens to every object, window and focus event, as a screen
                                   reader does; counts them from a line "start" on standard
                                   input to a line "stop", then prints "events=<n> per_s=<r>".

Run inside tests/atspi_session.sh (and an X session). Every query has a deadline: the whole
check ends with a failure after 60 s.
"""
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# How long a wait lasts before it fails: a guard against a hang, far beyond what a loaded
# 2-core machine needs.
PATIENCE = 60


def fail(what):
    print(f"atspi_reader: {what}", file=sys.stderr)
    sys.exit(1)


def find_app(name, seconds=PATIENCE):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.1)
    fail(f"no application {name} on the accessibility bus")


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def check_pieces(box, label):
    text = box.queryText()
    length = text.characterCount
    whole = text.getText(0, length)
    boundaries = [pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                  pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                  pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END]
    for boundary in boundaries:
        for offset in range(length + 1):
            for ask in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset):
                piece, start, end = ask(offset, boundary)
                if not (0 <= start <= end <= length) or piece != whole[start:end]:
                    fail(f"{label}: {ask.__name__}({offset}, {boundary}) gave {piece!r} {start}-{end}")
    for offset in range(length + 1):
        _, start, end = text.getAttributeRun(offset, False)
        if (start, end) != (0, length):
            fail(f"{label}: attribute run at {offset} is {start}-{end}, not 0-{length}")
    return whole


def check(binary):
    signal.alarm(60)
    program = subprocess.Popen([binary])
    try:
        app = find_app("velorand")
        window = app[0]
        if window.getRoleName() != "frame" or window.name != "Velorand":
            fail(f"the window reads as a {window.getRoleName()} named {window.name!r}")
        nodes = list(descendants(window))
        by_name = {}
        for node in nodes:
            by_name.setdefault((node.getRoleName(), node.name), node)

        games = by_name.get(("text", "Number of Games to be played"))
        if games is None:
            fail("no games box")
        if check_pieces(games, "games box") != "1000":
            fail("the games box does not read 1000")
        # The word before the end, as Ctrl+Left at the end asks.
        word, start, end = games.queryText().getTextBeforeOffset(4, pyatspi.TEXT_BOUNDARY_WORD_START)
        if word != "1000":
            fail(f"the games box's word before its end is {word!r}")

        labelled = {}
        for node in nodes:
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    labelled.setdefault(relation.getTarget(0).name, []).append(node.name)
        for n in range(37):
            if str(n) not in labelled:
                fail(f"no count is labelled by tile {n}")
        for title in ["Red", "Black", "Even", "Odd", "1-18", "19-36", "1st Dozen", "2nd Dozen",
                      "3rd Dozen", "1st Column", "2nd Column", "3rd Column", "Total Games"]:
            if title not in labelled:
                fail(f"no counter is labelled by {title}")

        games.queryEditableText().setTextContents("3000")
        report = by_name.get(("text", "Statistics"))
        # A reader that keeps the report's text from the changes it is told holds the report's
        # text once the run is over.
        kept = report.queryText().getText(0, -1)

        def changed(event):
            nonlocal kept
            if (event.source.getRoleName(), event.source.name) != ("text", "Statistics"):
                return
            at = event.detail1
            if event.type.startswith("object:text-changed:insert"):
                kept = kept[:at] + event.any_data + kept[at:]
            else:
                kept = kept[:at] + kept[at + event.detail2:]

        pyatspi.Registry.registerEventListener(changed, "object:text-changed")
        context = GLib.MainContext.default()

        def wait_for(check, what):
            deadline = time.monotonic() + PATIENCE
            while not check():
                if time.monotonic() > deadline:
                    fail(what() if callable(what) else what)
                while context.pending():
                    context.iteration(False)
                time.sleep(0.05)

        by_name.get(("push button", "Start")).queryAction().doAction(0)
        wait_for(lambda: report.queryText().getText(0, -1).endswith("Total Games: 3000"),
                 "the run did not reach 3000 games")
        whole = check_pieces(report, "report")
        word, start, end = report.queryText().getTextBeforeOffset(len(whole),
                                                                  pyatspi.TEXT_BOUNDARY_WORD_START)
        if word != "3000":
            fail(f"the report's word before its end is {word!r}")
        def first_difference():
            at = next((i for i, (a, b) in enumerate(zip(kept, whole)) if a != b),
                      min(len(kept), len(whole)))
            return f"{kept[at:at + 30]!r}, not {whole[at:at + 30]!r}, at {at}"

        wait_for(lambda: kept == whole,
                 lambda: f"the report's changes told make its text {first_difference()}")
        print("every check holds")
    finally:
        program.terminate()
        program.wait()


def listen():
    count = 0
    counting = False
    started = 0.0

    def heard(event):
        nonlocal count
        if counting:
            count += 1

    def command(channel, condition):
        nonlocal counting, started
        line = sys.stdin.readline().strip()
        if line == "start":
            counting, started = True, time.monotonic()
        elif line in ("stop", ""):
            elapsed = time.monotonic() - started
            print(f"events={count} per_s={count / elapsed if elapsed else 0:.1f}", flush=True)
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(heard, "object", "window", "focus")
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] == "listen":
        listen()
    else:
        fail("usage: atspi_reader.py check VELORAND | listen")
