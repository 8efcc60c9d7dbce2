#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
"""Starts the system's Orca (/usr/bin/orca, with the arguments given) as one test's own.

Orca names its process "orca" (prctl PR_SET_NAME or setproctitle, in setProcessName of
/usr/bin/orca, which Orca 51 spells set_process_name) and refuses to start while
`pgrep -u UID -x orca` finds another process of the user (otherOrcas, in Orca 51 other_orcas);
`orca --replace` kills every process that pgrep finds. That is all it shares between sessions: its
D-Bus service and settings live on the session's own bus and in its own home. A test's Orca run as
it is would refuse to start beside the desktop's Orca or another test's, and would be killed by
theirs. Here Orca runs unchanged except for those two: its process is named orca-session, and its
guard finds only the Orcas of the same session, the processes named so whose environment holds the
same ORCA_SESSION_ID. On the accessibility bus it still reads as "orca".
"""
import ctypes
import importlib.machinery
import importlib.util
import os
import sys

PROCESS_NAME = b"orca-session"
PR_SET_NAME = 15


def set_process_name(_name):
    sys.argv[0] = "orca"
    ctypes.CDLL("libc.so.6").prctl(PR_SET_NAME, ctypes.c_char_p(PROCESS_NAME), 0, 0, 0)
    return True


def session_orcas():
    """The process ids of the other Orcas of this session."""
    marker = b"ORCA_SESSION_ID=" + os.environ["ORCA_SESSION_ID"].encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/comm", "rb") as comm:
                if comm.read().strip() != PROCESS_NAME:
                    continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def replace(orca, names, function):
    """Puts function in place of Orca's own, by whichever of its names this Orca has."""
    found = [name for name in names if callable(getattr(orca, name, None))]
    if not found:
        sys.exit(f"orca_launcher: /usr/bin/orca has no function {' or '.join(names)} to replace")
    for name in found:
        setattr(orca, name, function)


def main():
    if not os.environ.get("ORCA_SESSION_ID"):
        sys.exit("orca_launcher: ORCA_SESSION_ID is not set")
    loader = importlib.machinery.SourceFileLoader("orca_launcher_main", "/usr/bin/orca")
    found = importlib.util.spec_from_loader(loader.name, loader)
    orca = importlib.util.module_from_spec(found)
    loader.exec_module(orca)
    replace(orca, ("setProcessName", "set_process_name"), set_process_name)
    replace(orca, ("otherOrcas", "other_orcas"), session_orcas)
    sys.exit(orca.main())


if __name__ == "__main__":
    main()
