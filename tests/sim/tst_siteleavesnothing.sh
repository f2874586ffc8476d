#!/usr/bin/env bash
# A simulated device answers ping inside its site, and after the site is gone nothing of it is
# left in the machine's own namespace: no namespace, no netns files, no link, no device address.
set -euo pipefail
root=${LORIMET_SOURCE_DIR:?}
build=${LORIMET_BUILD_DIR:?}
fail() { echo "FAIL: $*" >&2; exit 1; }

before_links=$(ip -o link show | awk -F': ' '{print $2}' | sort)
name_file=$(mktemp)
trap 'rm -f "$name_file"' EXIT

"$root/scripts/site" run --name leaves-nothing -- bash -c '
    set -e
    echo "$LORIMET_SITE" > "$1"
    printf "%s" "{\"devices\":[{\"type\":\"WXF\",\"ip\":\"192.168.0.77\",\"hw\":\"2\",\"sw\":\"1.05\",\"description\":\"x\"}]}" > "$1.json"
    ip netns exec "$LORIMET_SITE_DEV_NS" "$2/lorimet-sim" --site "$1.json" > "$1.out" &
    for _ in $(seq 50); do grep -q ready "$1.out" 2>/dev/null && break; sleep 0.1; done
    ping -c 1 -W 2 192.168.0.77 > /dev/null || { echo "FAIL: no ping answer inside the site" >&2; exit 1; }
    rm -f "$1.json" "$1.out"
' site-check "$name_file" "$build"

site=$(cat "$name_file")
[ -n "$site" ] || fail "the site did not start"
ip netns list | grep -q -- "$site" && fail "namespace of $site is still there"
[ -e "/etc/netns/$site-app" ] || [ -e "/etc/netns/$site-dev" ] && fail "netns files of $site are still there"
[ -e "/run/lorimet-sites/$site" ] && fail "state file of $site is still there"
after_links=$(ip -o link show | awk -F': ' '{print $2}' | sort)
[ "$before_links" = "$after_links" ] || fail "links changed in the machine's namespace"
ip -o addr show | grep -q '192\.168\.0\.77' && fail "the device address is visible in the machine's namespace"
echo "site removed without a trace"
