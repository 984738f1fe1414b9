#!/usr/bin/env bash
# Starts the built program from its bin folder; without a display, under a virtual one.
set -euo pipefail
bin="$(cd "$1" && pwd)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    exec xvfb-run -a "$bin/Platewell"
fi
exec "$bin/Platewell"
