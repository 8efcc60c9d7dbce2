# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
"""Launches an installed menu entry as GNOME Shell and other GLib launchers do, through
Gio.DesktopAppInfo, and prints the process id GLib started.

Usage: desktop_launch.py <application id>"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

entry = sys.argv[1] + ".desktop"
app = Gio.DesktopAppInfo.new(entry)
if app is None:
    sys.exit("GLib finds no menu entry " + entry)
pids = []
app.launch_uris_as_manager([], None, GLib.SpawnFlags.DEFAULT, None, None,
                           lambda info, pid, data: pids.append(pid), None)
print(pids[0])
