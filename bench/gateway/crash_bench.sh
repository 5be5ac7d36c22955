#!/usr/bin/env bash
# The gateway killed with SIGKILL at random instants while it sends through simulated phones,
# and started again each time. At the end the phones' transcripts are the judge: no accepted
# message lost, no part sent twice, and every part that went out unconfirmed is in_doubt.
#   bench/gateway/crash_bench.sh [MESSAGES (default 2000)] [KILLS (default 50)] [PHONES (default 4)]
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/../.." && pwd)/build/native}
messages=${1:-2000}
kills=${2:-50}
phones=${3:-4}
work=$(mktemp -d)
pids=()
gateway=
cleanup() {
  [ -n "$gateway" ] && kill "$gateway" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
echo bench > "$work/tokens"
port=$((20000 + RANDOM % 20000))
modems=()
for i in $(seq 1 "$phones"); do
  "$BUILD/pagewren-phonesim" --link "$work/phone$i" --answer-delay 5 \
    --transcript "$work/phone$i.log" >/dev/null 2>&1 &
  pids+=($!)
  modems+=(--modem "$work/phone$i")
done
sleep 0.5

start_gateway() {
  "$BUILD/pagewren-gateway" --db "sqlite:$work/queue.db" --listen "127.0.0.1:$port" \
    --token-file "$work/tokens" "${modems[@]}" 2>>"$work/gateway.log" &
  gateway=$!
  until curl -sf "http://127.0.0.1:$port/healthz" >/dev/null; do sleep 0.05; done
}

# Submits messages one after another, each retried under its Idempotency-Key until a 202 says
# it is committed; the ids answered are kept.
submit() {
  local i id
  for i in $(seq 1 "$messages"); do
    until id=$(curl -sf -H "Authorization: Bearer bench" -H "Idempotency-Key: crash-$i" \
        -d "{\"to\":\"+4915100$i\",\"text\":\"crash $i\"}" "http://127.0.0.1:$port/v1/messages" |
        sed -n 's/.*"id":\([0-9]*\).*/\1/p') && [ -n "$id" ]; do
      sleep 0.05
    done
    echo "$id" >>"$work/accepted"
  done
}

start_gateway
submit &
submitter=$!
for k in $(seq 1 "$kills"); do
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.1 + r / 32767 * 0.9 }')"
  kill -9 "$gateway"
  wait "$gateway" 2>/dev/null || true
  start_gateway
done
wait "$submitter"
# Lets the queue drain (nothing queued or sending), for ten minutes at most.
for _ in $(seq 1 3000); do
  sqlite3 "$work/queue.db" "SELECT COUNT(*) FROM parts WHERE state IN ('queued', 'sending')" |
    grep -q '^0$' && break
  sleep 0.2
done
kill -TERM "$gateway"
wait "$gateway" || true
gateway=

# Every PDU a phone was given (the hex the host wrote before Ctrl-Z), once a line.
grep -h ' host ' "$work"/phone*.log | sed -n 's/.*"\([0-9A-F]*\)\\x1A"$/\1/p' | LC_ALL=C sort >"$work/sent"
sqlite3 "$work/queue.db" "SELECT pdu, state FROM parts" | LC_ALL=C sort -t"|" -k1,1 >"$work/parts"
accepted=$(sort -u "$work/accepted" | wc -l)
stored=$(sort -u "$work/accepted" | while read -r id; do echo "SELECT COUNT(*) FROM messages WHERE id = $id;"; done |
  sqlite3 "$work/queue.db" | grep -c '^1$' || true)
twice=$(uniq -d "$work/sent" | wc -l)
# A part a phone was given whose state says it never went out (queued, failed) was sent
# unconfirmed and not marked so.
unmarked=$(LC_ALL=C sort -u "$work/sent" | LC_ALL=C join -t'|' - "$work/parts" |
  grep -vc '|\(sent\|delivered\|in_doubt\|expired\)$' || true)
in_doubt=$(grep -c '|in_doubt$' "$work/parts" || true)
left=$(grep -c '|\(queued\|sending\)$' "$work/parts" || true)
echo "messages: $messages submitted, $accepted accepted, $((accepted - stored)) lost; $kills kills"
echo "parts given to the phones: $(wc -l <"$work/sent"), sent twice: $twice"
echo "parts in_doubt: $in_doubt, unconfirmed and not in_doubt: $unmarked, still queued: $left"
[ "$accepted" -eq "$stored" ] && [ "$twice" -eq 0 ] && [ "$unmarked" -eq 0 ]
