#!/usr/bin/env bash
# A private CUPS scheduler with one PDF queue (Debian's cups-pdf backend), for the tests and the
# demo: its own configuration, spool and socket under a folder, jobs written as PDF files into
# <folder>/out, each named after its job number (job_<number>.pdf). Nothing of the machine's own CUPS is
# touched; the one outside file is cups-pdf's per-queue configuration (/etc/cups/cups-pdf-<queue>.conf,
# where the backend reads it), removed again by "stop" when it is still this scheduler's. A queue
# name another running scheduler holds is refused: give each scheduler its own name.
#
#   private-cups.sh start <folder> <queue> [trays]   prints the socket path for CUPS_SERVER;
#                                            trays (comma-separated, e.g. Upper,Manual,Tray3)
#                                            become the queue's InputSlot choices
#   private-cups.sh stop  <folder>
#
# Needs root (cups-pdf refuses to run otherwise), cupsd, the cups-pdf backend and its PPD.
# Exits 2 with a reason on stderr when it cannot run here.
set -euo pipefail

cmd="${1:-}"
root="${2:-}"
[[ -n "$cmd" && -n "$root" ]] || { echo "usage: $0 start|stop <folder> [queue]" >&2; exit 64; }

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
backend=/usr/lib/cups/backend/cups-pdf

if [[ "$cmd" == stop ]]; then
    if [[ -f "$root/cupsd.pid" ]]; then
        pid="$(cat "$root/cupsd.pid")"
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$root/cupsd.pid"
    fi
    if [[ -f "$root/queue" ]]; then
        # Only our own queue's file: another scheduler may have taken the name since.
        conf="/etc/cups/cups-pdf-$(cat "$root/queue").conf"
        [[ -f "$conf" ]] && grep -qxF "Out $(cd "$root" && pwd)/out" "$conf" && rm -f "$conf"
        rm -f "$root/queue"
    fi
    exit 0
fi

queue="${3:-}"
trays="${4:-}"
[[ "$cmd" == start && -n "$queue" ]] || { echo "usage: $0 start <folder> <queue>" >&2; exit 64; }
[[ "$(id -u)" == 0 ]] || { echo "private CUPS needs root (the cups-pdf backend runs only as root)" >&2; exit 2; }
for need in /usr/sbin/cupsd /usr/sbin/lpadmin "$backend" "$ppd"; do
    [[ -e "$need" ]] || { echo "missing $need (packages cups, printer-driver-cups-pdf)" >&2; exit 2; }
done
[[ -d /etc/cups && -w /etc/cups ]] || { echo "/etc/cups is not writable" >&2; exit 2; }

root="$(mkdir -p "$root" && cd "$root" && pwd)"
mkdir -p "$root"/{conf,spool/tmp,cache,state,log,out}
chmod 1777 "$root/spool/tmp" "$root/out"
chmod 755 "$root"
socket="$root/cups.sock"

cat >"$root/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
DefaultPolicy open
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy open>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF

cat >"$root/conf/cups-files.conf" <<CONF
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
Sandboxing Relaxed
FileDevice No
CONF

# The queue's file is created, never overwritten, unless the scheduler that wrote it is gone:
# two schedulers sharing a queue name would send each other's jobs to one folder.
queueconf="/etc/cups/cups-pdf-$queue.conf"
if [[ -f "$queueconf" ]]; then
    other="$(sed -n 's/^Out \(.*\)\/out$/\1/p' "$queueconf" | head -n 1)"
    if [[ "$other" != "$root" && -f "$other/cupsd.pid" ]] && kill -0 "$(cat "$other/cupsd.pid")" 2>/dev/null; then
        echo "queue $queue is in use by the private CUPS in $other" >&2
        exit 2
    fi
    rm -f "$queueconf"
fi
# cups-pdf names a file after the job's title, which may come out with stray characters of the
# backend's own settings (a piece of this folder's name): the file keeps only its job number.
cat >"$root/conf/name-by-job.sh" <<'SCRIPT'
#!/bin/sh
file="$1"
number="${file##*-job_}"
[ "$number" != "$file" ] && mv -f "$file" "$(dirname "$file")/job_$number"
exit 0
SCRIPT
chmod 755 "$root/conf" "$root/conf/name-by-job.sh"
# Label 1: the backend adds the job number, so jobs of the same title never overwrite one another.
if ! (set -o noclobber; cat >"$queueconf") 2>/dev/null <<CONF
Out $root/out
AnonDirName $root/out
Log $root/log
Grp root
LogType 1
Label 1
PostProcessing $root/conf/name-by-job.sh
CONF
then
    echo "queue $queue was just taken by another private CUPS" >&2
    exit 2
fi
echo "$queue" >"$root/queue"

/usr/sbin/cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" >"$root/log/cupsd.out" 2>&1 &
echo $! >"$root/cupsd.pid"
for _ in $(seq 100); do [[ -S "$socket" ]] && break; sleep 0.1; done
if [[ ! -S "$socket" ]]; then
    "$0" stop "$root"
    echo "cupsd did not start: $(tail -n 3 "$root/log/error_log" "$root/log/cupsd.out" 2>/dev/null | tr '\n' ' ')" >&2
    exit 2
fi
queueppd="$ppd"
if [[ -n "$trays" ]]; then
    [[ "$trays" =~ ^[A-Za-z0-9]+(,[A-Za-z0-9]+)*$ ]] || { "$0" stop "$root"; echo "bad tray list: $trays" >&2; exit 64; }
    # The PDF queue's own PPD with an InputSlot option (the trays select nothing in the output).
    queueppd="$root/conf/queue.ppd"
    {
        cat "$ppd"
        echo '*OpenUI *InputSlot/Media Source: PickOne'
        echo '*OrderDependency: 20 AnySetup *InputSlot'
        echo "*DefaultInputSlot: ${trays%%,*}"
        IFS=, read -ra names <<<"$trays"
        for name in "${names[@]}"; do echo "*InputSlot $name/$name: \"\""; done
        echo '*CloseUI: *InputSlot'
    } >"$queueppd"
fi
if ! CUPS_SERVER="$socket" /usr/sbin/lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$queueppd" 2>"$root/log/lpadmin.err"; then
    "$0" stop "$root"
    echo "lpadmin failed: $(cat "$root/log/lpadmin.err")" >&2
    exit 2
fi
CUPS_SERVER="$socket" /usr/sbin/lpadmin -d "$queue" 2>/dev/null || true
echo "$socket"
