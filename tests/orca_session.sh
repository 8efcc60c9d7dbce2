#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Runs a command beside a screen reader that speaks into a file: the system's Orca on a private
# accessibility bus switched on as a desktop does (tests/atspi_session.sh), speaking through a
# speech-dispatcher of its own whose only output module, sd_generic, writes each utterance as it
# begins as a line "<milliseconds since the epoch><TAB><text>" (newlines in the text as spaces)
# to the file named by ORCA_SESSION_SPEECH. Orca has a home of its own with settings that make it
# speak with that module, no braille and no sounds, and runs in the C locale; it runs under a
# process name and a single-instance guard of its own (tests/orca_launcher.py), so it neither
# sees nor is seen by the desktop's Orca or another session's. Any number of sessions can run at
# once. Use it inside an X session with a window manager (tests/x11_session.sh --wm), where
# Orca follows the focus. The command starts once Orca has greeted and answers on the bus; it
# finds Orca's process id in ORCA_SESSION_PID. With ORCA_SESSION_DEBUG=FILE, Orca writes its
# debug log to FILE. Exits with the command's status.
# Usage: orca_session.sh command [args...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -z ${ORCA_SESSION_INSIDE:-} ]]; then
    ORCA_SESSION_INSIDE=1 exec "$here/atspi_session.sh" "$0" "$@"
fi
python=/usr/bin/python3

scratch=$(mktemp -d)
pids=()
orca=
cleanup() {
    # Orca's handler of SIGTERM waits for its main loop to hand Python control, which it may
    # never do; it keeps nothing, so it is killed outright.
    if [[ -n $orca ]]; then kill -KILL "$orca" 2>/dev/null || true; fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
show_logs() {
    for log in "$scratch"/speechd-log/* "$scratch/orca.log"; do
        [[ -s $log ]] && { echo "--- $log" >&2; tail -n 30 "$log" >&2; }
    done
    return 0
}

# The speech-dispatcher, with the one module and a null sound device (the module plays nothing,
# but the dispatcher opens a device for every module).
mkdir -p "$scratch"/{speechd/modules,speechd-log,home,config,data/orca,cache,runtime}
chmod 700 "$scratch/runtime"
export ORCA_SESSION_SPEECH=$scratch/speech.log
: >"$ORCA_SESSION_SPEECH"
cat >"$scratch/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$scratch/speechd-log"
AddModule "log" "sd_generic" "log.conf"
DefaultModule log
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
# The module quotes the text for single quotes. The whole text as one chunk, whatever its length.
# Its languages: English (Orca 43 asks for "en-us") and the C locale's, which Orca 48 names "c";
# a language it does not list it recodes to ISO 8859-1, an emoji to "?". Their charset is spelled
# "utf8", so that the module recodes every text, from UTF-8 to UTF-8: a text it does not recode,
# speech-dispatcher 0.12.0's sd_generic speaks from a buffer already freed when it is a single
# character or key, which comes out as garbage (fixed in 0.12.1).
cat >"$scratch/speechd/modules/log.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\t%s\\\\n' \"\$(date +%s%3N)\" \"\$(printf %s '\$DATA' | tr '\\\\n' ' ')\" >>$ORCA_SESSION_SPEECH"
GenericLanguage "en" "en" "utf8"
GenericLanguage "c" "c" "utf8"
GenericMaxChunkLength 1000000
AddVoice "en" "MALE1" "log"
DefaultVoice "log"
EOF
socket=$scratch/speechd.sock
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/runtime \
    SPEECHD_ADDRESS=unix_socket:$socket LC_ALL=C.UTF-8
unset LANGUAGE
speech-dispatcher --run-single --timeout 0 --config-dir "$scratch/speechd" --socket-path "$socket" \
    --log-dir "$scratch/speechd-log" --pid-file "$scratch/speechd.pid" \
    >"$scratch/speechd-log/stdout" 2>&1 &
pids+=($!)
speechd=$!
for _ in $(seq 600); do
    [[ -S $socket ]] && break
    kill -0 "$speechd" 2>/dev/null || break
    sleep 0.05
done
[[ -S $socket ]] || { echo "speech-dispatcher did not start" >&2; show_logs; exit 1; }

# Orca's settings: speech through that module, no braille display, no sounds.
cat >"$scratch/data/orca/user-settings.conf" <<EOF
{
    "general": {
        "enableSpeech": true,
        "speechServerFactory": "orca.speechdispatcherfactory",
        "speechServerInfo": ["log", "log"],
        "enableBraille": false,
        "enableSound": false
    },
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {}
}
EOF
debug=()
[[ -n ${ORCA_SESSION_DEBUG:-} ]] && debug=(--debug-file "$ORCA_SESSION_DEBUG")
ORCA_SESSION_ID=$scratch "$python" "$here/orca_launcher.py" "${debug[@]}" \
    >"$scratch/orca.log" 2>&1 &
orca=$!
disown "$orca" # killed and reaped without a word from the shell
export ORCA_SESSION_PID=$orca

# Ready once Orca has said its greeting and answers on the accessibility bus, which it does
# from its main loop.
"$python" - "$ORCA_SESSION_PID" "$ORCA_SESSION_SPEECH" <<'EOF' || { show_logs; exit 1; }
import os, sys, time
import pyatspi
pid, speech = int(sys.argv[1]), sys.argv[2]
deadline = time.monotonic() + 90
while time.monotonic() < deadline:
    try:
        os.kill(pid, 0)
    except OSError:
        sys.exit("orca_session: Orca ended before it was ready")
    if os.path.getsize(speech) > 0:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.name:
                sys.exit(0)
    time.sleep(0.1)
sys.exit("orca_session: Orca did not greet and answer on the accessibility bus within 90 s")
EOF

"$@"
