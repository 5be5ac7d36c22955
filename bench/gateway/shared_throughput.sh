#!/usr/bin/env bash
# Several gateways sharing one queue in PostgreSQL, each with its own simulated phones (1.5 s a
# part each), against one gateway with one phone: the throughput of each run, and whether every
# part was claimed once and sent once. The database is a private server in a temporary folder.
#   bench/gateway/shared_throughput.sh [GATEWAYS (default 3)] [PHONES A GATEWAY (default 8)]
#                                      [MESSAGES A PHONE (default 4)]
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/../.." && pwd)/build/native}
PGBIN=/usr/lib/postgresql/15/bin
gateways=${1:-3}
phones=${2:-8}
each=${3:-4}
work=$(mktemp -d)
chmod 755 "$work"
pids=()
as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi
mkdir "$work/pg"
[ ${#as[@]} -eq 0 ] || chown postgres "$work/pg"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "${as[@]}" "$PGBIN/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
echo bench > "$work/tokens"

"${as[@]}" "$PGBIN/initdb" -D "$work/pg/data" -U postgres -A trust -E UTF8 >"$work/initdb.log" 2>&1
printf "listen_addresses = ''\nunix_socket_directories = '%s'\n" "$work/pg" \
  >>"$work/pg/data/postgresql.conf"
"${as[@]}" "$PGBIN/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w start >/dev/null
sql() { psql -h "$work/pg" -U postgres -d "$1" -Atc "$2"; }

# Sends `count` messages through `g` gateways with `n` phones each; prints the seconds until all
# went, the parts claimed more than once, and the parts each gateway sent.
run() {
  local g=$1 n=$2 count=$3 db=run$RANDOM ports=()
  sql postgres "CREATE DATABASE $db" >/dev/null
  for k in $(seq 1 "$g"); do
    local config="$work/$db-gateway$k.toml"
    : >"$config"
    for i in $(seq 1 "$n"); do
      local link="$work/$db-phone$k-$i"
      "$BUILD/pagewren-phonesim" --link "$link" --answer-delay 5 \
        --imei "$(printf '35%04d%04d%05d' "$g$n" "$k" "$i")" >/dev/null 2>&1 &
      pids+=($!)
      printf '[[modem]]\nname = "g%d-m%d"\nport = "%s"\n' "$k" "$i" "$link" >>"$config"
    done
    sleep 0.5
    local port=$((20000 + RANDOM % 20000))
    "$BUILD/pagewren-gateway" --config "$config" --listen "127.0.0.1:$port" \
      --db "postgresql:///$db?host=$work/pg&user=postgres" --token-file "$work/tokens" \
      2>"$work/$db-gateway$k.log" &
    pids+=($!)
    ports+=("$port")
  done
  for port in "${ports[@]}"; do
    until curl -sf "http://127.0.0.1:$port/healthz" >/dev/null; do sleep 0.1; done
  done
  sleep 1  # the modems connect
  local start end
  start=$(date +%s.%N)
  for i in $(seq 1 "$count"); do
    local port=${ports[$((i % g))]}
    curl -sf -H "Authorization: Bearer bench" -d "{\"to\":\"+4915100$i\",\"text\":\"bench $i\"}" \
      "http://127.0.0.1:$port/v1/messages" >/dev/null
  done
  until [ "$(sql "$db" "SELECT count(*) FROM parts WHERE state IN ('sent', 'delivered')")" -eq "$count" ]; do
    sleep 0.1
  done
  end=$(date +%s.%N)
  local twice by_gateway
  twice=$(sql "$db" "SELECT count(*) FROM parts WHERE attempts <> 1")
  by_gateway=$(sql "$db" "SELECT string_agg(n::text, ' ' ORDER BY gw) FROM (SELECT
    substr(modem, 7, 4) AS gw, count(*) AS n FROM parts GROUP BY 1) s")
  # This runs in a subshell: its processes end here, not in cleanup.
  kill -TERM "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  echo "$(echo "$end - $start" | bc -l) $twice $by_gateway"
}

read -r one_time _ _ < <(run 1 1 "$each")
read -r many_time twice by_gateway < <(run "$gateways" "$phones" $((gateways * phones * each)))
total=$((gateways * phones * each))
one_rate=$(echo "$each / $one_time" | bc -l)
many_rate=$(echo "$total / $many_time" | bc -l)
printf '1 gateway, 1 phone: %d parts in %.1f s (%.2f parts/s)\n' "$each" "$one_time" "$one_rate"
printf '%d gateways x %d phones: %d parts in %.1f s (%.2f parts/s): %.1f times one phone\n' \
  "$gateways" "$phones" "$total" "$many_time" "$many_rate" "$(echo "$many_rate / $one_rate" | bc -l)"
printf 'parts each gateway sent: %s; parts claimed more than once: %d\n' "$by_gateway" "$twice"
