#!/usr/bin/env bash
# The keyer server end to end: the program runs with the server on 127.0.0.1 and the key line going
# to a fake that writes its changes to a file (RAVIZIV_FAKE_KEY_LINE); a logger's client sends the
# messages a contest logger does. The line must key exactly what was sent, every element and gap a
# whole number of units at 40 WPM to the sample, PTT its lead before and its tail after, the reply
# must come once the last element has ended, and an abort must stop the keying with no reply.
set -u
binary="$1"
client="$(dirname "$binary")/cw_client"
fail() { echo "FAIL: $*"; exit 1; }
[[ -x "$client" ]] || fail "the protocol client was not built: $client"

work="$(mktemp -d)"
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

port=$((20000 + RANDOM % 20000))
printf '[Stanice]\r\nKlicovatLinku=Ano\r\nPtt=Ano\r\nPttPredstih=20\r\nPttDobeh=30\r\nPttMeziSlovy=500\r\nServer=Ano\r\nPortServeru=%s\r\n' \
    "$port" >"$work/r.ini"
env RAVIZIV_FAKE_KEY_LINE="$work/line.txt" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY >"$work/log" 2>&1 &
pid=$!
# Ready when the port is bound.
hexport=$(printf '%04X' "$port")
for _ in $(seq 100); do
    grep -q ":$hexport " /proc/net/udp 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(tail -3 "$work/log")"
    sleep 0.1
done
grep -q ":$hexport " /proc/net/udp || fail "the server did not open port $port"

# A contest exchange as a logger sends it: speed, a reply request, the CQ, and the report queued
# behind it with a reply of its own.
"$client" "$port" 'send:\e240' 'send:\ehcq' 'send:CQ TEST OK1RAV' 'send:\ehrpt' 'send:5NN 001' \
    'reply:20' 'reply:20' >"$work/replies" || fail "the client failed"
grep -q '^reply hcq ' "$work/replies" || fail "no reply for the CQ: $(cat "$work/replies")"
grep -q '^reply hrpt ' "$work/replies" || fail "no reply for the report: $(cat "$work/replies")"

# The reply comes when the last element ends; PTT drops its tail later. Wait for it before the next part.
for _ in $(seq 100); do
    [[ "$(tail -n 1 "$work/line.txt")" == "ptt 0 "* ]] && break
    sleep 0.02
done

# An abort in the middle of a long message, once its keying has begun: keying stops, no reply.
lines_before=$(wc -l <"$work/line.txt")
"$client" "$port" 'send:\ehlong' 'send:PARIS PARIS PARIS PARIS PARIS PARIS' || fail "the client failed"
for _ in $(seq 200); do
    (( $(tail -n +"$((lines_before + 1))" "$work/line.txt" | grep -c '^key 1') >= 3 )) && break
    sleep 0.05
done
"$client" "$port" 'send:\e4' 'reply:3' >"$work/aborted"
grep -q '^noreply' "$work/aborted" || fail "an aborted message was answered: $(cat "$work/aborted")"
sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null
pid=""

# The notation the line keyed, from the changes' samples: 96 000 samples a second, a unit of 30 ms.
decode() {
    awk -v unit=2880 '
        $1 == "key" && $2 == 1 { if (up != "") { gap = $3 - up; if (gap == 3 * unit) printf " "; else if (gap == 7 * unit) printf " / "; else if (gap != unit) { printf "[gap %d]", gap; bad = 1 } } down = $3 }
        $1 == "key" && $2 == 0 { len = $3 - down; if (len == unit) printf "."; else if (len == 3 * unit) printf "-"; else { printf "[len %d]", len; bad = 1 } up = $3 }
        END { print ""; exit bad }'
}
head -n "$lines_before" "$work/line.txt" | grep -v '^release' >"$work/exchange"
keyed=$(decode <"$work/exchange") || fail "an element or gap is not a whole number of units: $keyed"
expected='-.-. --.- / - . ... - / --- -.- .---- .-. .- ...- ..... -. -. / ----- ----- .----'
[[ "$keyed" == "$expected" ]] || fail "keyed \"$keyed\", expected \"$expected\""

# PTT: on exactly 20 ms before the first key-down, held through the word gaps (the hang), off 30 ms
# after the last key-up.
read -r first_ptt first_key last_key last_ptt < <(awk '
    $1 == "ptt" && $2 == 1 && p == "" { p = $3 } $1 == "key" && $2 == 1 && k == "" { k = $3 }
    $1 == "key" && $2 == 0 { u = $3 } $1 == "ptt" && $2 == 0 { o = $3 } END { print p, k, u, o }' "$work/exchange")
(( first_key - first_ptt == 1920 )) || fail "PTT lead $((first_key - first_ptt)) samples, expected 1920"
(( last_ptt - last_key == 2880 )) || fail "PTT tail $((last_ptt - last_key)) samples, expected 2880"
(( $(grep -c '^ptt 1' "$work/exchange") == 1 )) || fail "PTT dropped within the exchange"

# The reply came after the last element ended (steady clock of both processes).
last_up_ns=$(awk '$1 == "key" && $2 == 0 { t = $4 } END { print t }' "$work/exchange")
reply_ns=$(awk '$2 == "hrpt" { print $3 }' "$work/replies")
(( reply_ns >= last_up_ns )) || fail "the reply came before the last element ended"

# The aborted message keyed only its start, and the line ended released.
tail -n +"$((lines_before + 1))" "$work/line.txt" | grep -v '^release' >"$work/abort"
elements=$(grep -c '^key 1' "$work/abort")
(( elements > 0 && elements < 40 )) || fail "the aborted message keyed $elements elements"
[[ "$(grep '^key' "$work/abort" | tail -1 | cut -d' ' -f2)" == 0 ]] || fail "the key was left down"
[[ "$(grep '^ptt' "$work/abort" | tail -1 | cut -d' ' -f2)" == 0 ]] || fail "PTT was left on"
echo "PASS: keyed \"$keyed\"; the aborted message keyed $elements elements"
