#!/usr/bin/env bash
# Side by side with uftp: the same 50 MB file to 3 receivers on sandbox hosts, every UDP socket
# of both programs behind the same random-drop filter (librm_drop_preload.so, 5% by default),
# both capped at 800 Mbit/s (uftp -R 800000; ours 781,250 kbit/s of 1,024 bits). Runs
# alternate; prints medians of completion time (ours: until the last receiver holds every
# byte; uftp: until its server has heard every client finish), bytes sent by all hosts, the
# ratio, and our peak memory.
#   tools/netns bench/rm/compare_uftp.sh [build-dir=build] [runs=5] [megabytes=50] [permille=50]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
megabytes="${3:-50}"
permille="${4:-50}"
"$root/tools/netns-check" || { echo "run me under tools/netns" >&2; exit 3; }
command -v uftp >/dev/null || { echo "uftp is not installed (tools/setup)" >&2; exit 3; }

shim="$build/bench/rm/librm_drop_preload.so"
send="$build/bench/rm/rm_cast_send"
receive="$build/bench/rm/rm_cast_receive"
work="$(mktemp -d)"
hosts=()
source "$root/bench/support/comparison-cleanup.sh"

"$root/tools/netns-host" bridge sbrrm0 10.211.0.254/24
hosts=(rmh0 rmh1 rmh2 rmh3)
for i in 0 1 2 3; do
    "$root/tools/netns-host" add sbrrm0 "${hosts[$i]}" "10.211.0.$((i + 1))/24" "02:00:00:00:d3:0$((i + 1))"
    # A send of several datagrams as one segmented buffer is cut at the interface, as a network
    # card without segmentation offload does, so its byte counter sees every datagram's headers.
    ip netns exec "${hosts[$i]}" ip link set eth0 gso_max_segs 1
done
head -c "$((megabytes * 1000000))" /dev/urandom > "$work/cast.bin"

# ip and env exec in turn, so $! of a backgrounded call is the program itself.
shim_env=(env LD_PRELOAD="$shim" CLASSROOM_DROP_PERMILLE="$permille")
tx_total() {
    local sum=0
    for h in "${hosts[@]}"; do
        sum=$((sum + $(ip netns exec "$h" cat /sys/class/net/eth0/statistics/tx_bytes)))
    done
    echo "$sum"
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

run_ours() {
    local before start pids=()
    before=$(tx_total)
    for i in 1 2 3; do
        ip netns exec "${hosts[$i]}" "${shim_env[@]}" "$receive" "10.211.0.$((i + 1))" 225.2.1.2 \
            5003 "$work/cast.bin" > "$work/ours-r$i.txt" 2>&1 &
        pids+=($!)
    done
    # A receiver that joins after the last data packet would wait for the next session.
    for _ in $(seq 1 600); do
        [[ $(cat "$work"/ours-r*.txt 2>/dev/null | grep -c ready) -eq 3 ]] && break
        sleep 0.05
    done
    start=$(now_ms)
    ip netns exec rmh0 "${shim_env[@]}" "$send" 10.211.0.1 225.2.1.2 5003 "$work/cast.bin" \
        > "$work/ours-s.txt" 2>&1 &
    local sender=$!
    local ok=1
    for p in "${pids[@]}"; do wait "$p" || ok=0; done
    # Completion is when the last receiver held every byte, not when it finished exiting.
    local done_at
    done_at=$(grep -h done_at_ms "$work"/ours-r*.txt | cut -d= -f2 | sort -n | tail -1)
    local took=$(( ${done_at:-$(now_ms)} - start ))
    kill -TERM "$sender"; wait "$sender" || true
    echo "$took $(( $(tx_total) - before )) $ok"
}

run_uftp() {
    local before start pids=()
    before=$(tx_total)
    for i in 1 2 3; do
        mkdir -p "$work/uftp-r$i"; rm -f "$work/uftp-r$i/cast.bin"
        ip netns exec "${hosts[$i]}" "${shim_env[@]}" uftpd -d -q -x 0 -B 655360 -I eth0 \
            -D "$work/uftp-r$i" > "$work/uftp-r$i.txt" 2>&1 &
        pids+=($!)
    done
    sleep 0.3  # uftp repeats its announcement, so a client that starts late still registers
    start=$(now_ms)
    (cd "$work" && ip netns exec rmh0 "${shim_env[@]}" uftp -R 800000 -b 1400 -I eth0 -x 0 \
        cast.bin > "$work/uftp-s.txt" 2>&1) || true
    local took=$(( $(now_ms) - start ))
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    local ok=1
    for i in 1 2 3; do cmp -s "$work/cast.bin" "$work/uftp-r$i/cast.bin" || ok=0; done
    echo "$took $(( $(tx_total) - before )) $ok"
}

: > "$work/ours"; : > "$work/uftp"
for run in $(seq 1 "$runs"); do
    read -r t b ok < <(run_ours); echo "$t $b" >> "$work/ours"
    echo "run $run ours: ${t} ms, ${b} bytes on the wire, intact=$ok"
    read -r t b ok < <(run_uftp); echo "$t $b" >> "$work/uftp"
    echo "run $run uftp: ${t} ms, ${b} bytes on the wire, intact=$ok"
done
ours_t=$(cut -d' ' -f1 "$work/ours" | median); ours_b=$(cut -d' ' -f2 "$work/ours" | median)
uftp_t=$(cut -d' ' -f1 "$work/uftp" | median); uftp_b=$(cut -d' ' -f2 "$work/uftp" | median)
echo "median completion: ours ${ours_t} ms, uftp ${uftp_t} ms; ratio ours/uftp $(awk -v a="$ours_t" -v b="$uftp_t" 'BEGIN {printf "%.3f", a / b}') (goal <= 0.667)"
echo "median bytes sent by all hosts: ours ${ours_b}, uftp ${uftp_b} (file ${megabytes} MB)"
echo "our peak memory and timings (last run):"; grep -h "peak rss" "$work"/ours-*.txt
