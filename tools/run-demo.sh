#!/usr/bin/env bash
# Starts the built program from its bin folder with the state-host simulator on loopback.
# The stand-in communications library gets a demo user with a fresh password on every start,
# printed here; without a display the program runs under a virtual X server.
set -euo pipefail
bin="$(cd "$1" && pwd)"

port=7401
while (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

host_pid=""
if [[ -x "$bin/statehost" ]]; then
    seed=()
    [[ -f "$bin/statehost-seed.txt" ]] && seed=(--seed "$bin/statehost-seed.txt")
    "$bin/statehost" --port "$port" "${seed[@]}" &
    host_pid=$!
    trap '[[ -n "$host_pid" ]] && kill "$host_pid" 2>/dev/null || true' EXIT
fi

if [[ -x "$bin/hublinkadmin" ]]; then
    "$bin/hublinkadmin" set Host/Address 127.0.0.1 >/dev/null
    "$bin/hublinkadmin" set Host/Port "$port" >/dev/null
    password="$(tr -dc 'A-HJ-NP-Z2-9' </dev/urandom | head -c 8 || true)"
    printf '%s\n' "$password" | "$bin/hublinkadmin" add-user --cmf DEMO01 --user DEMO --password-stdin >/dev/null
    echo "Demo logon: customer number DEMO01, user id DEMO, password $password"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    xvfb-run -a "$bin/Platewell"
else
    "$bin/Platewell"
fi
