#!/bin/sh
# make lint: the checks a change must pass before it is committed. It
# compiles nothing; it only configures build trees for their compile
# commands, which clang-tidy reads.
#  - clang-format: every C and C++ file is formatted as .clang-format says;
#  - shellcheck: every shell script, at every severity;
#  - clang-tidy: the program's sources with the checks of .clang-tidy, each
#    under the compile commands of the build that compiles it: the default
#    build for the POSIX side, each Windows target's for the Win32 side,
#    the WebAssembly target's for the WASI side;
#  - cppcheck: the program's sources, for what the compilers do not say;
#  - eslint (with eslint-plugin-compat) and stylelint (with
#    stylelint-no-unsupported-browser-features): the browser page's
#    scripts and style against the oldest browsers it supports, which
#    lint/web/package.json names (browserslist), and that floor against
#    what the page's policy lets compile (lint/web/floor.mjs).
# Every finding fails the check; a finding that is not a fault is
# suppressed where it stands, with its reason.
#   lint.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
. packaging/source-tree.sh
failed=""
for tool in clang-format shellcheck clang-tidy cppcheck; do
    command -v "$tool" > /dev/null || { echo "make lint needs:  sudo apt install $tool" >&2; exit 2; }
done
web_tools=lint/web/node_modules/.bin
if [ ! -x "$web_tools/eslint" ] || [ ! -x "$web_tools/stylelint" ]; then
    echo "make lint needs the page's checkers:  (cd lint/web && npm ci)" >&2
    exit 2
fi

# tracked PATTERN...: the project's files that match, one per line: what
# git tracks, or in a tree without git (an unpacked source tarball) every
# file outside the build tree and the npm packages. A PATTERN with a slash matches the path.
tracked() {
    if is_git_tree .; then
        git ls-files -- "$@"
        return
    fi
    first=1
    for pattern in "$@"; do
        [ "$first" = 1 ] && set -- && first=0
        case $pattern in */*) set -- "$@" -o -path "./$pattern" ;; *) set -- "$@" -o -name "$pattern" ;; esac
    done
    shift  # the first -o
    find . \( -path "./$build" -o -name node_modules \) -prune -o -type f \( "$@" \) -print | sed 's|^\./||' | sort
}

echo "== clang-format"
# shellcheck disable=SC2046  # one word per file: the project's file names hold no blanks
clang-format --dry-run -Werror $(tracked '*.c' '*.cpp' '*.h') || failed="$failed clang-format"

echo "== shellcheck"
# Every script: a *.sh file, or a file whose first line starts a shell.
scripts=$(tracked '*' | while read -r file; do
    case $file in
    *.sh) echo "$file" ;;
    *) if head -n 1 "$file" | grep -qE '^#! *(/usr)?/bin/(env +)?(ba|da)?sh( |$)'; then echo "$file"; fi ;;
    esac
done)
# shellcheck disable=SC2086  # as above
shellcheck $scripts || failed="$failed shellcheck"

echo "== clang-tidy"
# tidy DATABASE_DIR FILE...: clang-tidy under the compile commands in
# DATABASE_DIR, told where the C++ headers of the compiler that they name
# are: clang does not find a cross compiler's by itself.
tidy() {
    database=$1
    shift
    compiler=$(sed -n 's/^ *"command": "\([^ "]*\).*/\1/p' "$database/compile_commands.json" | head -n 1)
    headers=""
    case $compiler in
    *mingw32-*)
        headers=$(echo | "$compiler" -xc++ -E -v - 2>&1 | sed -n '/<\.\.\.> search starts/,/End of/p' |
            grep -E 'c\+\+|mingw32/include$' | sed -n 's/^ \(\/.*\)/--extra-arg=-isystem\1/p')
        ;;
    esac
    # The release build sets every local to zero; clang 14 takes that
    # only behind a flag of its own. A case that runs on into the next
    # is a fault unless it says so ([[fallthrough]]).
    # Its count of the warnings it found in system headers and left out
    # is only noise.
    status=0
    # shellcheck disable=SC2086  # one word per include directory
    printf '%s\n' "$@" | xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p "$database" $headers \
        --extra-arg=-enable-trivial-auto-var-init-zero-knowing-it-will-be-removed-from-clang \
        --extra-arg=-Wimplicit-fallthrough \
        > "$database/lint-tidy.log" 2>&1 || status=$?
    grep -vE '^[0-9]+ warnings? generated\.$' "$database/lint-tidy.log" || true
    return $status
}
# configure PRESET DIR: the preset's build tree in DIR, with its compile commands.
configure() {
    mkdir -p "$2"
    cmake --preset "$1" -B "$2" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$2/lint-configure.log" 2>&1 ||
        { cat "$2/lint-configure.log" >&2; exit 1; }
}
configure release "$build"
# shellcheck disable=SC2046  # as above
tidy "$build" $(tracked 'src/*.cpp' | grep -vE '^src/os/(win32|wasi)_[a-z]*\.cpp$') || failed="$failed clang-tidy"
# The other sides of the seam, each as its own build compiles it: the
# Win32 side as each Windows target, the WASI side as the WebAssembly
# module, each target's tree configured as its build configures it.
. tests/settings.sh
for settings in "$build"/tests/*.suite; do
    case $(setting "$settings" ROVNICE_SYSTEM) in
    Windows) set -- src/os/win32_seam.cpp ;;
    WASI) set -- src/os/wasi_seam.cpp web/program/pause_area.cpp ;;
    *) continue ;;
    esac
    name=$(setting "$settings" ROVNICE_TARGET)
    tree=$(setting "$settings" ROVNICE_TREE)
    if [ "$(setting "$settings" ROVNICE_BUILDS)" = ON ]; then
        cmake -DROVNICE_TARGET="$name" -DROVNICE_TARGETS_DIR="$(dirname "$tree")" -DROVNICE_CONFIGURE_ONLY=ON \
            -P cmake/build_target.cmake || exit 1
        tidy "$tree" "$@" || failed="$failed clang-tidy($name)"
    else
        echo "not checked as $name: $*, which needs $(setting "$settings" ROVNICE_PACKAGES)"
    fi
done

echo "== cppcheck"
cppcheck --quiet --error-exitcode=1 --inline-suppr --enable=warning,performance,portability \
    -I src/os -I src/console -I src/dialogue src web/program/pause_area.cpp || failed="$failed cppcheck"

echo "== eslint and stylelint: the page against its oldest browsers"
"$web_tools/eslint" --config lint/web/eslint.config.mjs web/ || failed="$failed eslint"
"$web_tools/stylelint" --config lint/web/stylelint.config.mjs web/document/page.css || failed="$failed stylelint"
# The oldest Safari declared must run the module under the page's policy.
node lint/web/floor.mjs || failed="$failed browser-floor"

if [ -n "$failed" ]; then
    echo "make lint failed:$failed" >&2
    exit 1
fi
echo "ok: every file formatted; no finding of shellcheck, clang-tidy, cppcheck, eslint or stylelint"
