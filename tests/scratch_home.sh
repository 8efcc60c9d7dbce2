# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Sourced by the session scripts. use_scratch_home DIR gives everything the session starts
# from then on (its buses and the services they activate, such as dconf, xfconfd and at-spi;
# window managers, compositors and the command) a home and XDG folders of their own under DIR,
# so that none of them reads the caller's settings or writes into them. The caller's runtime
# folder is left alone: a session that needs one makes its own.
use_scratch_home() {
    mkdir -p "$1"/{home,config,data,cache,state}
    export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data XDG_CACHE_HOME=$1/cache \
        XDG_STATE_HOME=$1/state
}

# bus_services PID prints the process ids of the services the bus PID started.
bus_services() {
    local proc stat ppid
    for proc in /proc/[0-9]*; do
        { read -r stat <"$proc/stat"; } 2>/dev/null || continue # a process that has ended
        stat=${stat##*) }
        read -r _ ppid _ <<<"$stat"
        ((ppid == $1)) && echo "${proc#/proc/}"
    done
    return 0
}

# await_end PID... returns once the processes PID... are gone, for up to a minute.
await_end() {
    local deadline=$((SECONDS + 60)) pid
    for pid in "$@"; do
        while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
    done
}

# end_bus PID ends the session bus PID and the services it started, and returns once they
# are gone: a service writes its settings into the session's home as it ends, so the home is
# removed only after them.
end_bus() {
    local services
    mapfile -t services < <(bus_services "$1")
    kill "$1" "${services[@]}" 2>/dev/null || true
    await_end "$1" "${services[@]}"
}
