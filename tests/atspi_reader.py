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
  atspi_reader.py extremes VELORAND
                                   starts the program and asks both text boxes every text,
                                   extents, selection and edit query with offsets and lengths at
                                   the ends of the integers, the games box holding 8000 digits:
                                   each is answered, within seconds, with a piece of the text or
                                   nothing, the program alive after each. Exits 0 when all hold.
  atspi_reader.py pace VELORAND    starts the program, plays a long run by Start's action and
                                   times what it is told of the report's text and of the total's
                                   name for 6 s: each is told at least 4 times, every gap
                                   printed and none of 1.5 s or more (3 s while the machine is
                                   loaded), in one of up to three windows of 6 s. Under a window
                                   manager the focus is on Stop; without one no window is active
                                   and nothing has the focus. Exits 0 when all hold.
  atspi_reader.py follow NAME      a reader beside the application NAME, which runs it: prints
                                   "listening" once it hears NAME's window, focus and name
                                   events, then a line for each, "event <time> <type>
                                   <role>|<name>" (a name change gives the source's description
                                   for its name); for each line "tree" on standard input, a line
                                   for each of NAME's windows, "frame <role>|<name> path=<path>
                                   children=<n> descendants=<n> controls=<digest>
                                   states=<states>", and
                                   "focused <role>|<name>" for what has the focus, then "end".
                                   The digest covers every control's role, name and states, a
                                   changing count's number aside. Ends with its standard input.
  atspi_reader.py listen           listens to every object, window and focus event, as a screen
                                   reader does; counts them from a line "start" on standard
                                   input to a line "stop", then prints "events=<n> per_s=<r>".

Run inside tests/atspi_session.sh (and an X session). Every query has a deadline: the whole
check ends with a failure after 60 s.
"""
import hashlib
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

# A push button's role as this libatspi names it: "push button" up to 2.54, "button" from 2.56.
PUSH_BUTTON = Atspi.role_get_name(pyatspi.ROLE_PUSH_BUTTON)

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

        by_name.get((PUSH_BUTTON, "Start")).queryAction().doAction(0)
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


INT_MIN, INT_MAX = -2**31, 2**31 - 1


def accessibles(app):
    """The program's accessibles, and the same by role and name."""
    nodes = list(descendants(app[0]))
    return nodes, {(node.getRoleName(), node.name): node for node in nodes}


def extremes(binary):
    # A call that takes longer than this has hung: the bridge answers on the program's thread.
    answered_within = 10
    pyatspi.setTimeout(answered_within * 1000, PATIENCE * 1000)
    program = subprocess.Popen([binary])
    try:
        _, by_name = accessibles(find_app("velorand"))
        games = by_name[("text", "Number of Games to be played")]
        report = by_name[("text", "Statistics")]

        def ask(what, call):
            started = time.monotonic()
            try:
                answer = call()
            except GLib.Error as error:
                fail(f"{what}: no answer ({error.message}) after {time.monotonic() - started:.1f} s")
            if program.poll() is not None:
                fail(f"{what}: the program ended with status {program.returncode}")
            return answer

        digits = "9" * 8000
        ask("setTextContents", lambda: games.queryEditableText().setTextContents(digits))
        for label, box in (("games box", games), ("report", report)):
            text = box.queryText()
            whole = ask("getText", lambda: text.getText(0, -1))
            length = len(whole)
            ends = (INT_MIN, INT_MIN + 1, -2, -1, 0, length, length + 1, INT_MAX - 1, INT_MAX)
            for start in ends:
                for end in ends:
                    piece = ask(f"{label} getText({start}, {end})",
                                lambda: text.getText(start, end))
                    if piece not in whole:
                        fail(f"{label} getText({start}, {end}) gave {piece[:20]!r}")
                    ask(f"{label} getRangeExtents({start}, {end})",
                        lambda: text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS))
            # An end past the text reads as the end just past it: each offset beyond the text
            # is where the text ends.
            whole_extents = text.getRangeExtents(0, length + 1, pyatspi.DESKTOP_COORDS)
            for end in (length + 2, INT_MAX):
                extents = text.getRangeExtents(0, end, pyatspi.DESKTOP_COORDS)
                if extents != whole_extents:
                    fail(f"{label} getRangeExtents(0, {end}) is {extents}, not {whole_extents}")
            for offset in ends:
                ask(f"{label} getCharacterExtents({offset})",
                    lambda: text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))
                ask(f"{label} getAttributeRun({offset})", lambda: text.getAttributeRun(offset, False))
                for boundary in (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                                 pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                                 pyatspi.TEXT_BOUNDARY_LINE_START):
                    for query in (text.getTextAtOffset, text.getTextBeforeOffset,
                                  text.getTextAfterOffset):
                        piece, start, end = ask(f"{label} {query.__name__}({offset}, {boundary})",
                                                lambda: query(offset, boundary))
                        if not (0 <= start <= end <= length) or piece != whole[start:end]:
                            fail(f"{label} {query.__name__}({offset}, {boundary}) gave "
                                 f"{piece[:20]!r} {start}-{end}")
                ask(f"{label} setCaretOffset({offset})", lambda: text.setCaretOffset(offset))
                ask(f"{label} setSelection(0, {offset}, {-offset - 1})",
                    lambda: text.setSelection(0, offset, -offset - 1))
                ask(f"{label} addSelection({offset}, {INT_MAX})",
                    lambda: text.addSelection(offset, INT_MAX))
            ranges = ask(f"{label} getBoundedRanges",
                         lambda: text.getBoundedRanges(0, 0, 4000, 4000, pyatspi.DESKTOP_COORDS,
                                                       pyatspi.TEXT_CLIP_NONE,
                                                       pyatspi.TEXT_CLIP_NONE))
            if ranges:
                fail(f"{label} getBoundedRanges gave {ranges}")

        # Edits with lengths and offsets beyond the text: the text given, whole, where it fits.
        edit = games.queryEditableText()
        for length in (INT_MAX, 5, -1, INT_MIN):
            ask("setTextContents", lambda: edit.setTextContents("12"))
            ask(f"insertText(1, 'ab', {length})", lambda: edit.insertText(1, "ab", length))
            inserted = games.queryText().getText(0, -1)
            expected = "1" + "ab"[:max(0, min(length, 2))] + "2"
            if inserted != expected:
                fail(f"insertText(1, 'ab', {length}) made {inserted[:20]!r}, not {expected!r}")
        # A length that ends inside a character, by the bridge's count in UTF-16 units, takes
        # the whole character: never half an emoji.
        for typed, length, expected in (("\U0001F600", 1, "\U0001F600"),
                                        ("\u00e9\U0001F600", 2, "\u00e9\U0001F600"),
                                        ("\U0001F600x", 2, "\U0001F600"),
                                        ("\U0001F600x", 4, "\U0001F600x")):
            ask("setTextContents", lambda: edit.setTextContents(""))
            ask(f"insertText(0, {typed!r}, {length})", lambda: edit.insertText(0, typed, length))
            inserted = games.queryText().getText(0, -1)
            if inserted != expected:
                fail(f"insertText(0, {typed!r}, {length}) made {inserted!r}, not {expected!r}")
        for start, end in ((INT_MIN, INT_MAX), (INT_MAX, INT_MIN), (1, INT_MAX)):
            ask("setTextContents", lambda: edit.setTextContents("123"))
            ask(f"deleteText({start}, {end})", lambda: edit.deleteText(start, end))
            ask(f"insertText({end}, 'x', 1)", lambda: edit.insertText(end, "x", 1))
        print("every query answered")
    finally:
        program.terminate()
        program.wait()


def pace(binary):
    # What a user is promised: each control told once a second, so at least 4 times in 6 s of a
    # run with no gap of 1.5 s or more. On a loaded machine the program, its bus and this
    # reader may each wait for a core: a window of 6 s in which this reader's own 10 ms sleeps
    # came back more than 0.1 s late holds gaps only to 3 s, and the run is watched for up to
    # three windows, the first that holds the promise passing. A pace of one tell in 2 s fails
    # every window, whatever the load: it cannot tell 4 times in 6 s.
    watched, tells_promised, gap_promised, gap_loaded, windows = 6.0, 4, 1.5, 3.0, 3
    program = subprocess.Popen([binary])
    try:
        nodes, by_name = accessibles(find_app("velorand"))
        games = by_name[("text", "Number of Games to be played")]
        total = next(node for node in nodes if node.description == "Total Games")
        total_path = total.path
        told = {"report": [], "total": []}

        def heard(event):
            now = time.monotonic()
            if event.type.startswith("object:text-changed"):
                if (event.source.getRoleName(), event.source.name) == ("text", "Statistics"):
                    told["report"].append(now)
            elif event.source.path == total_path:
                told["total"].append(now)

        pyatspi.Registry.registerEventListener(heard, "object:text-changed",
                                               "object:property-change:accessible-name")
        context = GLib.MainContext.default()
        games.queryEditableText().setTextContents("100000000")
        by_name[(PUSH_BUTTON, "Start")].queryAction().doAction(0)
        stop = by_name[(PUSH_BUTTON, "Stop")]
        expected = ["Stop"] if os.environ.get("X11_SESSION_WM") else []
        held = None
        for window in range(1, windows + 1):
            started = time.monotonic()
            for times in told.values():
                times[:] = [t for t in times if t >= started]
            late = 0.0
            while time.monotonic() < started + watched:
                while context.pending():
                    context.iteration(False)
                asleep = time.monotonic()
                time.sleep(0.01)
                late = max(late, time.monotonic() - asleep - 0.01)
            ended = time.monotonic()
            focused = [node.name for node in nodes
                       if node.getState().contains(pyatspi.STATE_FOCUSED)]
            if focused != expected:
                fail(f"the focus is on {focused}, not {expected}")
            if not stop.getState().contains(pyatspi.STATE_ENABLED):
                fail("the run finished early")
            quiet = late <= 0.1
            bound = gap_promised if quiet else gap_loaded
            held = True
            for what, times in told.items():
                times = [t for t in times if t < ended]
                # The events of one tell come together: a change as a deletion and an insertion.
                tells = [t for n, t in enumerate(times) if n == 0 or t - times[n - 1] > 0.2]
                gaps = [b - a for a, b in zip([started] + tells, tells + [ended])]
                print(f"window {window}, {'quiet' if quiet else 'loaded'} (the reader's sleeps "
                      f"up to {late:.2f} s late): {what} told {len(tells)} times in "
                      f"{watched:.0f} s, gaps " + " ".join(f"{gap:.2f}" for gap in gaps) + " s")
                if len(tells) < tells_promised or any(gap >= bound for gap in gaps):
                    held = False
            if held:
                break
        if not held:
            fail(f"a control was told fewer than {tells_promised} times in {watched:.0f} s, or "
                 f"after a gap of {gap_promised} s ({gap_loaded} s on a loaded machine), in "
                 f"each of {windows} windows")
        print("every control told at its pace")
    finally:
        program.terminate()
        program.wait()


def follow(name):
    app = find_app(name)

    def say(line):
        print(line, flush=True)

    # A name change's source by its path, read once: a run changes names many times a second,
    # and a reader that asked for each would fall behind what it is told.
    described = {}

    def heard(event):
        try:
            source = event.source
            if event.type.startswith("object:property-change"):
                if source.path not in described:
                    described[source.path] = f"{source.getRoleName()}|{source.description}"
                told = described[source.path]
            else:
                told = f"{source.getRoleName()}|{source.name}"
            say(f"event {time.monotonic():.3f} {event.type} {told}")
        except GLib.Error:
            pass  # gone before it was read

    def tree():
        for frame in app:
            if frame is None:
                continue
            nodes = list(descendants(frame))
            controls = hashlib.sha1()
            for node in nodes:
                # A count's number changes through a run; its place in the tree does not.
                shown = "#" if node.getRoleName() == "label" and node.name.isdigit() else node.name
                controls.update(f"{node.getRoleName()}|{shown}|{states(node)}\n".encode())
            say(f"frame {frame.getRoleName()}|{frame.name} path={frame.path} "
                f"children={frame.childCount} descendants={len(nodes)} "
                f"controls={controls.hexdigest()[:12]} states={states(frame)}")
            for node in nodes:
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    say(f"focused {node.getRoleName()}|{node.name}")
        say("end")

    def command(channel, condition):
        line = sys.stdin.readline()
        if not line:
            pyatspi.Registry.stop()
            return False
        if line.strip() == "tree":
            tree()
        return True

    pyatspi.Registry.registerEventListener(heard, "window", "focus",
                                           "object:state-changed:focused",
                                           "object:property-change:accessible-name")
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
    say("listening")
    pyatspi.Registry.start()


def states(node):
    return ",".join(sorted(pyatspi.stateToString(state) for state in node.getState().getStates()))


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
    elif len(sys.argv) == 3 and sys.argv[1] == "extremes":
        extremes(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "pace":
        pace(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "follow":
        follow(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] == "listen":
        listen()
    else:
        fail("usage: atspi_reader.py check VELORAND | extremes VELORAND | pace VELORAND | "
             "follow NAME | listen")
