# shellcheck shell=sh
# A settings file of the build (tests/<name>.suite in a build tree), as
# scripts read it: one NAME=VALUE a line, the value taken as written.
#   . tests/settings.sh; setting FILE NAME
setting() {
    sed -n "s/^$2=//p" "$1" | head -n 1
}
