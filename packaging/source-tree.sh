# shellcheck shell=sh
# What the packaging scripts need to know of a source tree; sourced.

# is_git_tree DIR: DIR is a git work tree of its own, not a tarball
# unpacked somewhere inside another repository.
is_git_tree() {
    git_top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null) && [ "$(cd "$git_top" && pwd -P)" = "$(cd "$1" && pwd -P)" ]
}

# source_date_epoch DIR: the time that every artifact of a release
# carries, in seconds since 1970 as SOURCE_DATE_EPOCH has it: the time of
# the last commit. A tree without git, such as the unpacked source
# tarball, takes it from packaging/source-date-epoch, into which git
# archive wrote it.
source_date_epoch() {
    if is_git_tree "$1"; then
        epoch=$(git -C "$1" log -1 --format=%ct)
    else
        epoch=$(cat "$1/packaging/source-date-epoch")
    fi
    case $epoch in
    '' | *[!0-9]*)
        echo "no commit time in $1 (neither git nor a source tarball)" >&2
        return 1
        ;;
    esac
    echo "$epoch"
}
