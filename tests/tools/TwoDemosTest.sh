#!/usr/bin/env bash
# Two demos started side by side (tools/run-demo.sh with a stand-in for the program, which waits
# until told to quit) keep apart what they start:
#   ports     each its own dealer-system simulator port, written into its own station's KPX
#             settings and named in its configuration for KPX records made later; stopping one
#             leaves the other's simulator running
#   printers  each its own queue, scheduler and output folder; a queue name in use is refused;
#             jobs of one title never overwrite each other; stopping one removes its folder and
#             leaves the other's queue printing into its own folder (exits 77, skipped, where no
#             private CUPS can start)
# usage: TwoDemosTest.sh <source dir> <bin dir> ports|printers
set -euo pipefail
src="$(cd "$1" && pwd)"
built="$(cd "$2" && pwd)"
part="$3"

work="$(mktemp -d "${TMPDIR:-/tmp}/pw-two-demos-XXXXXX")"
chmod 755 "$work"  # the scheduler's filters run as lp and write below it
declare -A pid
fail() { echo "FAIL: $*" >&2; exit 1; }
stop_demo() {
    local d="$1"
    [[ -n "${pid[$d]:-}" ]] || return 0
    touch "$work/$d/data/quit"
    for _ in $(seq 300); do kill -0 "${pid[$d]}" 2>/dev/null || break; sleep 0.1; done
    kill -0 "${pid[$d]}" 2>/dev/null && fail "demo $d did not end"
    wait "${pid[$d]}" || true
    pid[$d]=""
}
finish() {
    for d in a b; do stop_demo "$d" || true; done
    rm -rf "$work"
}
trap finish EXIT

for tool in sqlite3; do command -v "$tool" >/dev/null || fail "$tool is needed (package $tool)"; done

# A station whose companies already have KPX settings: one on loopback at the default port, one
# pointing at another machine; the web-suite row of the base folder without an address yet.
make_station() {
    local data="$1"
    mkdir -p "$data/Platewell/DATA/BASE" "$data/Platewell/DATA/Company 1" "$data/Platewell/DATA/Company 2"
    sqlite3 "$data/Platewell/DATA/BASE/Tables.sqlite" \
        "CREATE TABLE KpxWebSuite (Enabled INTEGER, HostDmsIpAddress TEXT, PortNumber TEXT);
         INSERT INTO KpxWebSuite VALUES (0, '', '10224');"
    sqlite3 "$data/Platewell/DATA/Company 1/Tables.sqlite" \
        "CREATE TABLE KpxAcctgIntrfc (CMF TEXT, HostDmsIpAddress TEXT, PortNumber TEXT);
         INSERT INTO KpxAcctgIntrfc VALUES ('DEMO01', '127.0.0.1', '10224');"
    sqlite3 "$data/Platewell/DATA/Company 2/Tables.sqlite" \
        "CREATE TABLE KpxAcctgIntrfc (CMF TEXT, HostDmsIpAddress TEXT, PortNumber TEXT);
         INSERT INTO KpxAcctgIntrfc VALUES ('DEMO02', '10.1.2.3', '10224');"
}

start_demo() {
    local d="$1" bin="$work/$1/bin"
    mkdir -p "$bin" "$work/$d/data" "$work/$d/tmp"
    chmod 755 "$work/$d" "$work/$d/tmp"
    for f in "$built"/*; do [[ "${f##*/}" == Platewell ]] || ln -s "$f" "$bin/"; done
    # The program's stand-in: notes what the demo handed it, then waits to be told to quit.
    cat >"$bin/Platewell" <<'PROGRAM'
#!/usr/bin/env bash
printf 'CUPS_SERVER=%s\n' "${CUPS_SERVER:-}" >"$PLATEWELL_DATA_ROOT/program.env.tmp"
mv "$PLATEWELL_DATA_ROOT/program.env.tmp" "$PLATEWELL_DATA_ROOT/program.env"
while [[ ! -e "$PLATEWELL_DATA_ROOT/quit" ]]; do sleep 0.1; done
PROGRAM
    chmod 755 "$bin/Platewell"
    make_station "$work/$d/data"
    PLATEWELL_DATA_ROOT="$work/$d/data" TMPDIR="$work/$d/tmp" DISPLAY="${DISPLAY:-:0}" \
        bash "$src/tools/run-demo.sh" "$bin" >"$work/$d/out.txt" 2>&1 &
    pid[$d]=$!
    for _ in $(seq 600); do
        [[ -f "$work/$d/data/program.env" ]] && return 0
        kill -0 "${pid[$d]}" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/$d/out.txt" >&2
    fail "demo $d did not reach the program"
}

answers() { (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
kpx() { sqlite3 "$work/$1/data/Platewell/DATA/$2/Tables.sqlite" "SELECT HostDmsIpAddress || ':' || PortNumber FROM $3"; }

start_demo a
start_demo b
cat "$work/a/out.txt" "$work/b/out.txt"

if [[ "$part" == ports ]]; then
    port_a="$(sed -n 's/^Dealer-system simulator on 127.0.0.1 port \([0-9]*\).*/\1/p' "$work/a/out.txt")"
    port_b="$(sed -n 's/^Dealer-system simulator on 127.0.0.1 port \([0-9]*\).*/\1/p' "$work/b/out.txt")"
    [[ -n "$port_a" && -n "$port_b" ]] || fail "a demo started no dealer-system simulator"
    [[ "$port_a" != "$port_b" ]] || fail "both demos' simulators on port $port_a"
    answers "$port_a" || fail "demo a's simulator does not answer on $port_a"
    answers "$port_b" || fail "demo b's simulator does not answer on $port_b"
    for d in a b; do
        port="$([[ $d == a ]] && echo "$port_a" || echo "$port_b")"
        [[ "$(kpx "$d" "Company 1" KpxAcctgIntrfc)" == "127.0.0.1:$port" ]] ||
            fail "demo $d: accounting record of company 1 is $(kpx "$d" "Company 1" KpxAcctgIntrfc), not port $port"
        [[ "$(kpx "$d" BASE KpxWebSuite)" == "127.0.0.1:$port" ]] ||
            fail "demo $d: web-suite row is $(kpx "$d" BASE KpxWebSuite), not port $port"
        [[ "$(kpx "$d" "Company 2" KpxAcctgIntrfc)" == "10.1.2.3:10224" ]] ||
            fail "demo $d: a record pointing at another machine was changed"
        # A KPX record made after the start (Options) takes the port from the configuration.
        grep -qE "^KpxPortNumber=$port"$'\r'"?\$" "$work/$d/data/Platewell/PLCONFIG.INI" ||
            fail "demo $d: new KPX records do not start at port $port: $(cat "$work/$d/data/Platewell/PLCONFIG.INI")"
    done
    stop_demo a
    answers "$port_a" && fail "demo a's simulator still answers after its stop"
    answers "$port_b" || fail "stopping demo a stopped demo b's simulator"
    stop_demo b
    answers "$port_b" && fail "demo b's simulator still answers after its stop"
    echo "PASS: ports $port_a and $port_b"
    exit 0
fi

[[ "$part" == printers ]] || fail "unknown part $part"
if reason="$(sed -n 's/^No private PDF printer for the demo: //p' "$work/a/out.txt")" && [[ -n "$reason" ]]; then
    echo "SKIP: no private CUPS can start here: $reason"
    exit 77
fi
printer() { sed -n "s/^Printer \([A-Za-z0-9_]*\): printed documents arrive as PDF files in \(.*\)\/out$/\\$2/p" "$work/$1/out.txt"; }
queue_a="$(printer a 1)" folder_a="$(printer a 2)" queue_b="$(printer b 1)" folder_b="$(printer b 2)"
[[ -n "$queue_a" && -n "$queue_b" ]] || fail "a demo has no printer"
[[ "$queue_a" != "$queue_b" ]] || fail "both demos use queue $queue_a"
[[ "$folder_a" != "$folder_b" ]] || fail "both demos print into $folder_a"
server_a="$(sed -n 's/^CUPS_SERVER=//p' "$work/a/data/program.env")"
server_b="$(sed -n 's/^CUPS_SERVER=//p' "$work/b/data/program.env")"
[[ "$server_a" == "$folder_a/cups.sock" && "$server_b" == "$folder_b/cups.sock" ]] ||
    fail "the programs were handed schedulers $server_a and $server_b"
grep -qxF "Out $folder_a/out" "/etc/cups/cups-pdf-$queue_a.conf" || fail "queue $queue_a does not print into $folder_a"
grep -qxF "Out $folder_b/out" "/etc/cups/cups-pdf-$queue_b.conf" || fail "queue $queue_b does not print into $folder_b"

# A third scheduler asking for demo a's queue name is refused, and demo a's queue stays its own.
if bash "$src/tools/private-cups.sh" start "$work/intruder" "$queue_a" 2>"$work/intruder.err"; then
    bash "$src/tools/private-cups.sh" stop "$work/intruder"
    fail "a second scheduler took queue $queue_a"
fi
grep -q "in use" "$work/intruder.err" || fail "refusal without its reason: $(cat "$work/intruder.err")"
bash "$src/tools/private-cups.sh" stop "$work/intruder"
grep -qxF "Out $folder_a/out" "/etc/cups/cups-pdf-$queue_a.conf" || fail "the refused scheduler changed queue $queue_a"

page="$work/page.ps"
printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (Deal) show showpage\n' >"$page"
print() { lp -h "$2/cups.sock" -d "$1" -t "Pull ticket" "$page" >/dev/null; }
# Waits until the folder holds count complete PDF files.
arrived() {
    local out="$1/out" count="$2" n
    for _ in $(seq 600); do
        n=0
        # Only files the queue's post-processing has renamed: one under its title may still move.
        for f in "$out"/job_*.pdf; do
            [[ -f "$f" ]] && tail -c 32 "$f" | grep -q '%%EOF' && n=$((n + 1))
        done
        [[ $n -ge $count ]] && { [[ $n -eq $count ]] || fail "$out holds $n files, not $count"; return 0; }
        sleep 0.1
    done
    fail "$out holds $n of $count files: $(ls "$out")"
}
print "$queue_a" "$folder_a"
print "$queue_a" "$folder_a"
print "$queue_b" "$folder_b"
arrived "$folder_a" 2  # two jobs of one title, two files
arrived "$folder_b" 1

stop_demo a
[[ -e "/etc/cups/cups-pdf-$queue_a.conf" ]] && fail "demo a's queue file is left after its stop"
grep -qxF "Out $folder_b/out" "/etc/cups/cups-pdf-$queue_b.conf" || fail "stopping demo a touched queue $queue_b"
[[ -e "$folder_a" ]] && fail "demo a's print folder $folder_a is left after its stop"
print "$queue_b" "$folder_b"
arrived "$folder_b" 2
stop_demo b
[[ -e "/etc/cups/cups-pdf-$queue_b.conf" ]] && fail "demo b's queue file is left after its stop"
[[ -e "$folder_b" ]] && fail "demo b's print folder $folder_b is left after its stop"
echo "PASS: queues $queue_a and $queue_b print into their own folders"
