#!/usr/bin/env bash
# The gateway's send throughput with several simulated phones (each takes 1.5 s a part) against
# one phone's, and the gateway's CPU time per sent part.
#   bench/gateway/send_throughput.sh [PHONES (default 8)] [MESSAGES A PHONE (default 8)]
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/../.." && pwd)/build/native}
phones=${1:-8}
each=${2:-8}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
echo bench > "$work/tokens"

# Sends `count` messages through `n` phones; prints the seconds until all went, and the
# gateway's CPU seconds.
run() {
  local n=$1 count=$2 modems=() port
  for i in $(seq 1 "$n"); do
    "$BUILD/pagewren-phonesim" --link "$work/phone$n-$i" --answer-delay 5 >/dev/null 2>&1 &
    pids+=($!)
    modems+=(--modem "$work/phone$n-$i")
  done
  sleep 0.5
  port=$((20000 + RANDOM % 20000))
  "$BUILD/pagewren-gateway" --db "sqlite:$work/run$n.db" --listen "127.0.0.1:$port" \
    --token-file "$work/tokens" "${modems[@]}" 2>"$work/gateway$n.log" &
  local gateway=$!
  pids+=("$gateway")
  until curl -sf "http://127.0.0.1:$port/healthz" >/dev/null; do sleep 0.1; done
  sleep 1  # the modems connect
  local start end
  start=$(date +%s.%N)
  for i in $(seq 1 "$count"); do
    curl -sf -H "Authorization: Bearer bench" -d "{\"to\":\"+4915100$i\",\"text\":\"bench $i\"}" \
      "http://127.0.0.1:$port/v1/messages" >/dev/null
  done
  until curl -sf -H "Authorization: Bearer bench" "http://127.0.0.1:$port/metrics" |
      grep -q "^pagewren_send_seconds_count $count\$"; do
    sleep 0.1
  done
  end=$(date +%s.%N)
  local ticks cpu
  ticks=$(awk '{print $14 + $15}' "/proc/$gateway/stat")
  cpu=$(echo "$ticks / $(getconf CLK_TCK)" | bc -l)
  kill -TERM "$gateway"
  wait "$gateway" || true
  echo "$(echo "$end - $start" | bc -l) $cpu"
}

read -r one_time one_cpu < <(run 1 "$each")
read -r many_time many_cpu < <(run "$phones" $((phones * each)))
one_rate=$(echo "$each / $one_time" | bc -l)
many_rate=$(echo "$phones * $each / $many_time" | bc -l)
printf '1 phone: %d parts in %.1f s (%.2f parts/s)\n' "$each" "$one_time" "$one_rate"
printf '%d phones: %d parts in %.1f s (%.2f parts/s): %.1f times one phone\n' "$phones" \
  $((phones * each)) "$many_time" "$many_rate" "$(echo "$many_rate / $one_rate" | bc -l)"
printf 'gateway CPU per sent part: %.2f ms\n' "$(echo "$many_cpu * 1000 / ($phones * $each)" | bc -l)"
