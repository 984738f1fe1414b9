#!/usr/bin/env bash
# Starts the built program from its bin folder with the state-host simulator on loopback.
# The stand-in communications library gets a demo user with a fresh password on every start,
# printed here; without a display the program runs under a virtual X server.
set -euo pipefail
bin="$(cd "$1" && pwd)"

port=7401
while (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

lien_port=$((port + 100))
while (echo >"/dev/tcp/127.0.0.1/$lien_port") 2>/dev/null; do lien_port=$((lien_port + 1)); done

# What this demo started, stopped again when it ends (never another demo's).
host_pid=""
dms_pid=""
cups_dir=""
tools_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cleanup() {
    [[ -n "$host_pid" ]] && kill "$host_pid" 2>/dev/null || true
    [[ -n "$dms_pid" ]] && kill "$dms_pid" 2>/dev/null || true
    # The demo's printer and its folder go with it.
    [[ -n "$cups_dir" ]] && { "$tools_dir/private-cups.sh" stop "$cups_dir"; rm -rf "$cups_dir"; } || true
}
trap cleanup EXIT

data_root="${PLATEWELL_DATA_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}}"
# The demo writes its settings into the station's data folder: one it may not write ends it here,
# saying so (the program would say the same at its start).
if ! mkdir -p "$data_root/Platewell" 2>/dev/null || [[ ! -w "$data_root/Platewell" ]]; then
    echo "run-demo: cannot write the station's data folder $data_root/Platewell;" \
        "start the demo as a user who may write there, or set PLATEWELL_DATA_ROOT to a folder you may write" >&2
    exit 1
fi
if [[ -x "$bin/statehost" ]]; then
    seed=()
    [[ -f "$bin/statehost-seed.txt" ]] && seed=(--seed "$bin/statehost-seed.txt")
    # The simulator's deals survive a restart of the demo; its lienholder service answers the
    # entry form's Lienholder Lookup; its reviewer approves submitted documents at the next
    # Docs Status, so that a deal needing documents can be completed.
    mkdir -p "$data_root/Platewell"
    "$bin/statehost" --port "$port" "${seed[@]}" --store "$data_root/Platewell/statehost-deals.json" \
        --lien-port "$lien_port" --approve-documents &
    host_pid=$!
fi

# The dealer-system simulator answers the accounting postings and the web suite: on the KPX
# records' default port when that is free, else on the next free one (another demo has it).
dms_port=10224
if [[ -x "$bin/dmshost" ]]; then
    dms_out="$(mktemp)"
    for _ in $(seq 50); do
        if ! (echo >"/dev/tcp/127.0.0.1/$dms_port") 2>/dev/null; then
            "$bin/dmshost" --port "$dms_port" >"$dms_out" 2>&1 &
            dms_pid=$!
            # A demo starting at the same moment may have bound the port first.
            for _ in $(seq 50); do
                grep -q "listening" "$dms_out" && break
                kill -0 "$dms_pid" 2>/dev/null || break
                sleep 0.1
            done
            grep -q "listening" "$dms_out" && break
            kill "$dms_pid" 2>/dev/null || true
            dms_pid=""
        fi
        dms_port=$((dms_port + 1))
    done
    rm -f "$dms_out"
fi
if [[ -n "$dms_pid" ]]; then
    # The station's KPX settings (accounting record of each company, web-suite row of the base
    # folder) point at this demo's simulator, not at another demo's on the default port.
    written=0
    if command -v sqlite3 >/dev/null; then
        for db in "$data_root"/Platewell/DATA/BASE/Tables.sqlite "$data_root"/Platewell/DATA/Company*/Tables.sqlite; do
            [[ -f "$db" ]] || continue
            for table in KpxAcctgIntrfc KpxWebSuite; do
                [[ "$(sqlite3 -cmd ".timeout 5000" "$db" "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = '$table'")" == 1 ]] || continue
                sqlite3 -cmd ".timeout 5000" "$db" "UPDATE $table SET HostDmsIpAddress = '127.0.0.1' WHERE trim(coalesce(HostDmsIpAddress, '')) = '';
                    UPDATE $table SET PortNumber = '$dms_port' WHERE HostDmsIpAddress IN ('127.0.0.1', 'localhost')" && written=1
            done
        done
    fi
    echo "Dealer-system simulator on 127.0.0.1 port $dms_port$([[ $written == 1 ]] && echo ", written into the station's KPX settings")"
    echo "  (a KPX record made from now on starts at port $dms_port)"
else
    echo "No dealer-system simulator for the demo (no free port from 10224 on)"
fi

# A settings write of the communications library that fails ends the demo with the reason.
admin() {
    if ! "$bin/hublinkadmin" "$@" >/dev/null; then
        echo "run-demo: the communications library's settings could not be written (hublinkadmin $1 failed," \
            "see above); the demo needs a data folder it may write (PLATEWELL_DATA_ROOT): $data_root" >&2
        exit 1
    fi
}
if [[ -x "$bin/hublinkadmin" ]]; then
    admin set Host/Address 127.0.0.1
    admin set Host/Port "$port"
    password="$(tr -dc 'A-HJ-NP-Z2-9' </dev/urandom | head -c 8 || true)"
    printf '%s\n' "$password" | admin add-user --cmf DEMO01 --user DEMO --password-stdin
    echo "Demo logon: customer number DEMO01, user id DEMO, password $password"
    echo "(a new station's company set-up: enter DEMO01 as its Marlow #)"
    # Yesterday's fees of the demo company, for an accounting posting to the simulator.
    day="$(date -d yesterday +%Y%m%d)"
    "$bin/hublinkadmin" clear-postings --cmf DEMO01 --date "$day" >/dev/null || true
    "$bin/hublinkadmin" posting-entry --cmf DEMO01 --date "$day" --account 4000 --debit 1250 --credit 0 \
        --description "Title fees" >/dev/null || true
    "$bin/hublinkadmin" posting-entry --cmf DEMO01 --date "$day" --account 1000 --debit 0 --credit 1250 \
        --description "Cash" >/dev/null || true
fi

# Sets one key of the program's configuration (section APPLICATION), keeping the others. The
# program writes the file with CR LF line ends: they are kept, and a line is judged without its CR.
set_config() {
    local key="$1" value="$2" config="$data_root/Platewell/PLCONFIG.INI"
    mkdir -p "$data_root/Platewell"
    if [[ -f "$config" ]]; then
        awk -v key="$key" -v value="$value" '
            BEGIN { done = 0; eol = ""; pattern = "^" toupper(key) "=" }
            { line = $0; if (sub(/\r$/, "", line)) eol = "\r" }
            line ~ /^\[/ { if (inapp && !done) { print key "=" value eol; done = 1 }
                           inapp = (toupper(line) == "[APPLICATION]") }
            inapp && toupper(line) ~ pattern { if (!done) { print key "=" value eol; done = 1 }; next }
            { print }
            END { if (!done) { if (!inapp) print "[APPLICATION]" eol; print key "=" value eol } }
        ' "$config" >"$config.tmp" && mv "$config.tmp" "$config"
    else
        printf '[APPLICATION]\n%s=%s\n' "$key" "$value" >"$config"
    fi
}

# The program finds the lienholder service through its configuration.
if [[ -n "$host_pid" ]]; then
    set_config LienHolderServiceURL "http://127.0.0.1:$lien_port/LienHolder.asmx"
fi
# A KPX record made from now on (Options, company set-up) starts at this demo's simulator's
# port; without a simulator it starts at the standard port again.
if [[ -n "$dms_pid" ]]; then
    set_config KpxPortNumber "$dms_port"
else
    set_config KpxPortNumber ""
fi

# A private CUPS with a PDF queue, so printing from the demo lands as PDF files in a folder. Queue
# and folder are this demo's own: two demos on one machine never print into each other's.
queue="PLATEWELL_PDF_$$"
cups_dir="$(mktemp -d "${TMPDIR:-/tmp}/platewell-demo-cups-XXXXXX")"
if socket="$("$tools_dir/private-cups.sh" start "$cups_dir" "$queue" Upper,Lower,Manual 2>"$cups_dir.err")"; then
    export CUPS_SERVER="$socket"
    # The CUPS client reads the queue's options (its trays) from the scheduler's configuration.
    export CUPS_SERVERROOT="$cups_dir/conf"
    echo "Printer $queue: printed documents arrive as PDF files in $cups_dir/out"
    rm -f "$cups_dir.err"
else
    echo "No private PDF printer for the demo: $(cat "$cups_dir.err" 2>/dev/null)"
    rm -rf "$cups_dir" "$cups_dir.err"
    cups_dir=""
fi

# The deal-import samples: the direct import's dealer systems and sample deals, and the XML
# route's sample export, where the station and the stand-ins read them (see the README).
"$(dirname "${BASH_SOURCE[0]}")/demo-samples.sh" "$bin" || echo "The deal-import samples could not be placed."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    xvfb-run -a "$bin/Platewell"
else
    "$bin/Platewell"
fi
