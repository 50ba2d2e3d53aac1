#!/usr/bin/env bash
# Whole-process comparison on large files: Raviziv's unattended runs against the bsdgames `morse`
# on the same input in the same run. Median wall time and peak memory of a few runs each.
#   bash bench/large_texts.sh [path/to/raviziv] [runs]
# Needs /usr/games/morse (Debian bsdgames) and /usr/bin/time.
set -euo pipefail
binary="$(realpath "${1:-build/dev/bin/raviziv}")"
runs="${2:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# 10 MB of English-like text in lines of up to 72 characters, the same every time.
python3 - <<'PY'
import random
words = ("the of and to in is was for that with as his on be at by had are but from or have an they "
         "which one you were all her she there would their we him been has when who will no more if out "
         "so said what up its about than into them can only other time new some could these two may "
         "first then do any like my now over such our man me even most made after also did many off "
         "before must well back through years much where your way down should because long each just "
         "people state world still both between life being under never day same another know while "
         "last might great old year since against right came take three himself few house use during "
         "without again place around however home small found thought went say part once general high "
         "upon school every does got united left number course war until always away something fact").split()
r = random.Random(12)
out, line, size, target = [], [], 0, 10 * 1024 * 1024
while size < target:
    sentence = [r.choice(words) for _ in range(r.randint(5, 15))]
    sentence[0] = sentence[0].capitalize()
    for i, w in enumerate(sentence):
        w += r.choice(".,?") if i == len(sentence) - 1 else ""
        if sum(len(x) + 1 for x in line) + len(w) > 72:
            text = " ".join(line) + "\n"
            out.append(text)
            size += len(text)
            line = []
        line.append(w)
open("en10.txt", "w").write("".join(out)[:target])
PY
for _ in $(seq 10); do cat en10.txt; done >en100.txt
printf '[Obecne]\r\nJazyk=english.lng\r\n' >r.ini

# measure <label> <command...>: median wall seconds and the largest peak memory over the runs.
measure() {
    local label="$1"
    shift
    local times=() peak=0
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o stats "$@" 2>/dev/null
        read -r seconds kib <stats
        times+=("$seconds")
        if ((kib > peak)); then peak=$kib; fi
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
    printf '%-34s %7.2f s %8.1f MiB\n' "$label" "$median" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')"
    echo "$median" >"result-$label"
}

raviziv=(env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "-CONFIG:$work/r.ini" -READONLY)

/usr/games/morse -s <en10.txt >morse10.txt
echo "input: en10.txt $(stat -c %s en10.txt) bytes; morse -s output $(stat -c %s morse10.txt) bytes; $runs runs each"
measure raviziv-text-to-morse-10MB "${raviziv[@]}" -TEXTTOMORSE en10.txt out10.txt
measure morse-s-10MB sh -c '/usr/games/morse -s <en10.txt >peer10.txt'
measure raviziv-morse-to-text-42MB "${raviziv[@]}" -MORSETOTEXT morse10.txt back10.txt
measure morse-d-42MB sh -c '/usr/games/morse -d <morse10.txt >peerback10.txt'
measure raviziv-text-to-morse-100MB "${raviziv[@]}" -TEXTTOMORSE en100.txt out100.txt

ratio() { awk -v a="$(cat "result-$1")" -v b="$(cat "result-$2")" 'BEGIN {printf "%.2f", a / b}'; }
echo "text to Morse, Raviziv / morse -s:   $(ratio raviziv-text-to-morse-10MB morse-s-10MB)"
echo "Morse to text, Raviziv / morse -d:   $(ratio raviziv-morse-to-text-42MB morse-d-42MB)"
echo "100 MB / 10 MB, Raviziv:              $(ratio raviziv-text-to-morse-100MB raviziv-text-to-morse-10MB)"
