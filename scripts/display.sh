#!/usr/bin/env bash
# Sourced by the scripts that open a window when a display is there.

# Whether the display in DISPLAY answers. xdpyinfo (x11-utils, which setup installs) asks the server
# itself; without it, a local display is there when its socket is.
display_answers() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
    return
  fi
  if command -v xset >/dev/null 2>&1; then
    xset q >/dev/null 2>&1
    return
  fi
  local number="${DISPLAY#*:}"
  number="${number%%.*}"
  case "$DISPLAY" in
    :*) [ -S "/tmp/.X11-unix/X$number" ] ;;
    *) return 0 ;;  # a remote display: the program itself says when it cannot reach it
  esac
}
