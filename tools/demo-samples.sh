#!/usr/bin/env bash
# Places the demo's fictional deal-import samples from the program's bin folder where the station
# and the stand-ins read them, so that Get Deals finds something on a fresh station:
#   - the dealer systems of the direct import: <data root>/Platewell/TBLS/OrvinDirectImportExtn.txt
#   - the direct import's sample deals: the stand-in web-service library's deal folder
#     (OrvinDealImport/DealFolder of its ini, else "Deals" beside the ini)
#   - the XML route's sample export: <data root>/MarlowImport/sample-deals.gen
# A file already there is kept (a clerk's own changes survive a restart). Everything placed is
# owner-only, as the station keeps its data. Usage: demo-samples.sh <bin folder>
set -euo pipefail
bin="$(cd "$1" && pwd)"
root="${PLATEWELL_DATA_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}}"
umask 077

place() {  # place <file> <folder>
    [[ -f "$1" ]] || return 0
    mkdir -p "$2"
    [[ -e "$2/$(basename "$1")" ]] || install -m 600 "$1" "$2/"
}

place "$bin/Gatewire/OrvinDirectImportExtn.txt" "$root/Platewell/TBLS"

ini="${GATEWIRE_INI:-$root/Gatewire/Gatewire.ini}"
deals=""
if [[ -f "$ini" ]]; then
    deals="$(awk -F= '
        /^\[/ { section = $0; next }
        section == "[OrvinDealImport]" && $1 == "DealFolder" { sub(/^[^=]*=/, ""); print; exit }
    ' "$ini")"
fi
[[ -n "$deals" ]] || deals="$(dirname "$ini")/Deals"
for deal in "$bin"/Gatewire/SampleDeals/*.deal; do
    place "$deal" "$deals"
done

place "$bin/Tessel/sample-deals.gen" "$root/MarlowImport"
