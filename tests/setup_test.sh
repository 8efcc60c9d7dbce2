#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The set-up (scripts/setup, and ./run and ./test, which call it).
#   lists     its two package lists: ./run's holds what building and running the program needs
#             and no test tool; ./test's holds the test tools besides
#   branches  what it runs, against stand-ins for dpkg-query, apt-get, sudo, cmake and ctest
#             first on PATH, in a copy of the three scripts as a fresh clone holds them: the
#             missing packages installed with apt-get, through sudo as a user and without it as
#             root, nothing when none is missing; ./run on a fresh tree configures the program
#             alone, and a tree ./test configured keeps its tests through ./run and the set-up
#             without --tests
# Usage: setup_test.sh lists|branches <source tree> <Qt's plugin folder>
set -euo pipefail
mode=$1
tree=$2
qt_plugins=$3

has() { grep -qx -- "$2" <<<"$1"; }

if [[ $mode == lists ]]; then
    setup=$tree/scripts/setup
    run_list=$("$setup" --list)
    test_list=$("$setup" --list --tests)
    echo "./run installs: $(echo $run_list)"
    for package in g++ cmake qt6-base-dev libxcb1-dev qt6-wayland fonts-liberation2; do
        has "$run_list" "$package" || { echo "./run does not install $package" >&2; exit 1; }
    done
    # Qt's SVG plugins, which draw the window icon, in whichever package ships them here.
    svg_plugin=$qt_plugins/imageformats/libqsvg.so
    svg_package=$(dpkg-query --search "$svg_plugin" | cut -d: -f1)
    has "$run_list" "$svg_package" ||
        { echo "./run does not install $svg_package, which ships $svg_plugin" >&2; exit 1; }
    for package in libgtest-dev libbenchmark-dev xvfb openbox weston valgrind lintian dpkg-dev \
        orca speech-dispatcher xdotool stress-ng appstream g++-mingw-w64-x86-64-posix wine64 \
        googletest; do
        ! has "$run_list" "$package" || { echo "./run installs the test tool $package" >&2; exit 1; }
        has "$test_list" "$package" || { echo "./test does not install $package" >&2; exit 1; }
    done
    while read -r package; do
        has "$test_list" "$package" || { echo "./test does not install $package" >&2; exit 1; }
    done <<<"$run_list"
    exit 0
fi
[[ $mode == branches ]] ||
    { echo "usage: setup_test.sh lists|branches <source tree> <Qt's plugin folder>" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Open to the unprivileged user the set-up runs as below.
chmod 755 "$scratch"
bin=$scratch/bin
mkdir "$bin"
export STANDIN_LOG=$scratch/log

# Each stand-in writes a line to the log: what it was asked, as which user, and for apt-get
# whether sudo ran it and with which DEBIAN_FRONTEND.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
# Every package is installed but those in STANDIN_MISSING; the package is the last argument.
package=${!#}
for missing in $STANDIN_MISSING; do
    if [[ $package == "$missing" ]]; then
        echo "dpkg-query: no packages found matching $package" >&2
        exit 1
    fi
done
printf 'install ok installed'
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $* uid=$(id -u) sudo=${SUDO_COMMAND:+yes} frontend=${DEBIAN_FRONTEND:-}" >>"$STANDIN_LOG"
EOF
# As sudo runs a command by default (env_reset): as root, with a fresh environment that keeps
# little of the caller's, DEBIAN_FRONTEND not among it.
cat >"$bin/sudo" <<'EOF'
#!/bin/bash
echo "sudo $* uid=$(id -u)" >>"$STANDIN_LOG"
exec env -i PATH="$PATH" STANDIN_LOG="$STANDIN_LOG" SUDO_COMMAND="$*" "$@"
EOF
# Configuring keeps its cache as CMake does: a -D sets a value, which stays until another -D
# sets it again. A build leaves a program that says it ran.
cat >"$bin/cmake" <<'EOF'
#!/bin/bash
echo "cmake $*" >>"$STANDIN_LOG"
if [[ $1 == --build ]]; then
    mkdir -p "$2/app"
    printf '#!/bin/bash\necho "velorand ran" >>"$STANDIN_LOG"\n' >"$2/app/velorand"
    chmod +x "$2/app/velorand"
    exit 0
fi
build=
for ((n = 1; n <= $#; ++n)); do
    [[ ${!n} == -B ]] && { next=$((n + 1)); build=${!next}; }
done
[[ -n $build ]] || { echo "cmake stand-in: no -B" >&2; exit 1; }
mkdir -p "$build"
cache=$build/CMakeCache.txt
touch "$cache"
for argument; do
    [[ $argument == -D*=* ]] || continue
    setting=${argument#-D}
    name=${setting%%=*}
    name=${name%%:*}
    grep -v "^$name=" "$cache" >"$cache.new" || true
    echo "$name=${setting#*=}" >>"$cache.new"
    mv "$cache.new" "$cache"
done
EOF
cat >"$bin/ctest" <<'EOF'
#!/bin/bash
echo "ctest $*" >>"$STANDIN_LOG"
EOF
chmod 755 "$bin"/*
export PATH=$bin:$PATH

# The caller's user and its opposite: an unprivileged user for root, root of a user namespace
# of its own for anyone else.
as_user() {
    if ((EUID == 0)); then
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}
as_root() {
    if ((EUID == 0)); then
        "$@"
    else
        unshare --user --map-root-user "$@"
    fi
}

# A fresh copy of the scripts, as a clone holds them, open to every user.
fresh_tree() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/scripts"
    cp "$tree/run" "$tree/test" "$scratch/tree/"
    cp "$tree/scripts/setup" "$scratch/tree/scripts/"
    chmod -R a+rwX "$scratch/tree"
    : >"$STANDIN_LOG"
    chmod 666 "$STANDIN_LOG"
}
failures=0
expect() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what; the stand-ins were asked:" >&2
        sed 's/^/    /' "$STANDIN_LOG" >&2
        failures=$((failures + 1))
    fi
}
logged() { grep -qx -- "$1" "$STANDIN_LOG"; }
logged_like() { grep -q -- "$1" "$STANDIN_LOG"; }
cached() { grep -qx -- "$1" "$scratch/tree/build/CMakeCache.txt"; }
every_apt_get_through_sudo() { ! grep '^apt-get ' "$STANDIN_LOG" | grep -qv ' sudo=yes '; }
# Nothing of the caller's: its build folder, its own apt-get front end.
unset VELORAND_BUILD_DIR DEBIAN_FRONTEND
export STANDIN_MISSING=

# Installing: only what is missing, in the list's order, noninteractive.
install_line='install -y -qq --no-install-recommends qt6-wayland fonts-liberation2'
fresh_tree
STANDIN_MISSING="fonts-liberation2 qt6-wayland" as_user "$scratch/tree/scripts/setup" >/dev/null
user=$(as_user id -u)
expect "as a user, the packages list is refreshed through sudo" \
    logged_like "^apt-get update -qq uid=$user sudo=yes "
expect "as a user, the missing packages are installed through sudo, noninteractive" \
    logged "apt-get $install_line uid=$user sudo=yes frontend=noninteractive"
expect "as a user, apt-get runs through sudo alone" every_apt_get_through_sudo

fresh_tree
STANDIN_MISSING="fonts-liberation2 qt6-wayland" as_root "$scratch/tree/scripts/setup" >/dev/null
expect "as root, the packages list is refreshed without sudo" \
    logged_like "^apt-get update -qq uid=0 sudo= "
expect "as root, the missing packages are installed without sudo, noninteractive" \
    logged "apt-get $install_line uid=0 sudo= frontend=noninteractive"
expect "as root, sudo is not run" bash -c '! grep -q "^sudo " "$STANDIN_LOG"'

fresh_tree
STANDIN_MISSING="xvfb" as_user "$scratch/tree/scripts/setup" >/dev/null
expect "with every package of ./run there, nothing is installed" \
    bash -c '! grep -q "^apt-get \|^sudo " "$STANDIN_LOG"'
fresh_tree
STANDIN_MISSING="xvfb" as_user "$scratch/tree/scripts/setup" --tests >/dev/null
expect "with a test tool missing, ./test's set-up installs it" \
    logged_like "^apt-get install -y -qq --no-install-recommends xvfb uid="

# Configuring: ./run on a fresh tree, the program alone; ./test's tree keeps its tests.
fresh_tree
as_user "$scratch/tree/run" >/dev/null
expect "./run on a fresh tree configures without tests or benchmarks" \
    logged_like "^cmake -S $scratch/tree -B $scratch/tree/build -DCMAKE_BUILD_TYPE=Release -DVELORAND_BUILD_TESTS=OFF -DVELORAND_BUILD_BENCH=OFF\$"
expect "./run on a fresh tree leaves its tests off" cached VELORAND_BUILD_TESTS=OFF
expect "./run builds the program alone" \
    logged_like "^cmake --build $scratch/tree/build --parallel [0-9]* --target velorand\$"
expect "./run opens the program it built" logged "velorand ran"

fresh_tree
as_user "$scratch/tree/test" -R layout >/dev/null
expect "./test configures with its tests, benchmarks and test tools required" \
    logged_like "^cmake -S $scratch/tree -B $scratch/tree/build -DCMAKE_BUILD_TYPE=Release -DVELORAND_BUILD_TESTS=ON -DVELORAND_BUILD_BENCH=ON -DVELORAND_REQUIRE_TEST_TOOLS=ON\$"
expect "./test builds everything" logged_like "^cmake --build $scratch/tree/build --parallel [0-9]*\$"
expect "./test runs the suite with its arguments" \
    logged_like "^ctest --test-dir $scratch/tree/build --output-on-failure --parallel [0-9]* -R layout\$"
: >"$STANDIN_LOG"
as_user "$scratch/tree/run" >/dev/null
expect "./run in ./test's tree configures with nothing of the tests" \
    logged "cmake -S $scratch/tree -B $scratch/tree/build -DCMAKE_BUILD_TYPE=Release"
expect "./run in ./test's tree keeps its tests" cached VELORAND_BUILD_TESTS=ON
: >"$STANDIN_LOG"
as_user "$scratch/tree/scripts/setup" -DFOO=1 >/dev/null
expect "the set-up without --tests in ./test's tree keeps its tests, other arguments passed on" \
    logged "cmake -S $scratch/tree -B $scratch/tree/build -DCMAKE_BUILD_TYPE=Release -DFOO=1"
expect "the tests stay on" cached VELORAND_BUILD_TESTS=ON

((failures == 0)) || { echo "$failures of the set-up's branches are wrong" >&2; exit 1; }
