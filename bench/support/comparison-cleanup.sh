# Sourced by the comparison scripts after they set $root, $work and $hosts: on every exit, stops
# what they started, removes their work folder and sandbox hosts, and keeps their exit status.
# Errexit is off here, since a kill with no job left would otherwise end the trap early with
# its own status and leave the work files behind.
cleanup() {
    local status=$?
    set +e
    local pids
    pids=$(jobs -p)
    [[ -n "$pids" ]] && kill $pids 2>/dev/null && wait $pids 2>/dev/null
    rm -rf "$work"
    for h in "${hosts[@]}"; do "$root/tools/netns-host" del "$h" 2>/dev/null; done
    exit "$status"
}
trap cleanup EXIT
