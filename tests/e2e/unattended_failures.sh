#!/usr/bin/env bash
# Unattended runs that fail: every message goes to standard error instead of a box nobody would
# answer, the run ends by itself with the status of its first failure, and only the files that
# could be written exist afterwards.
set -u
binary="$1"
data="$2/unattended"
fail() { echo "FAIL: $*"; exit 1; }

work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cp "$data/r.ini" "$work/r.ini"
cp "$data/text.txt" "$work/in.txt"
mkdir "$work/dir"

# A program folder without its tables: a copy of the binary finds its data beside itself.
bare="$work/bare"
mkdir -p "$bare"
cp "$binary" "$bare/raviziv"
cp -r "$(dirname "$binary")/jazyky" "$bare/jazyky"
rm -f "$bare"/jazyky/*.dat
cp "$data/r.ini" "$bare/r.ini"
# ... and one with the alphabet but without the alternatives table.
noalt="$work/noalt"
mkdir -p "$noalt"
cp -r "$bare/." "$noalt/"
cp "$(dirname "$binary")/abeceda.dat" "$(dirname "$binary")/qkody.dat" "$noalt/"

# ... and one whose alphabet holds no usable row, and one whose alphabet is not a table at all.
emptyabc="$work/emptyabc"
mkdir -p "$emptyabc"
cp -r "$noalt/." "$emptyabc/"
printf '// nothing but a comment\r\n' >"$emptyabc/abeceda.dat"
binaryabc="$work/binaryabc"
mkdir -p "$binaryabc"
cp -r "$noalt/." "$binaryabc/"
head -c 4096 "$binary" >"$binaryabc/abeceda.dat"

# Files the -AUDIO cases need: a message without a tone, a folder named like a sound file, a
# device that is always full, a recording, and a second name of the input.
printf '  \r\n' >"$work/blank.txt"
mkdir "$work/folder.wav"
ln -s /dev/full "$work/full.wav"
timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "-CONFIG:$work/r.ini" -READONLY \
    -TEXTTOMORSE "$work/in.txt" "$work/in.morse" "-AUDIO:$work/rec.wav" >/dev/null 2>&1 || fail "recording the fixture"
cp "$work/rec.wav" "$work/rec.copy"
ln "$work/in.txt" "$work/linked.txt"
cp "$work/in.txt" "$work/in.copy"
touch "$work/stdout" "$work/stderr"
before="$(ls -A "$work")"

# name | status | text on stderr | output file exists (yes/no) | program | arguments...
# A sound file that cannot be saved ends the run as every other failure does; the text output is
# written all the same. The system's reason follows "nelze uložit: " in the system's language.
# A regular file that cannot be read: reading the process's own memory from its start fails.
unreadable=/proc/self/mem
cases=(
    "input unreadable|3|Soubor \"$unreadable\" nelze načíst.|no|$binary|-CONFIG:$work/r.ini -READONLY $unreadable $work/out.txt"
    "input in English|3|The file \"$unreadable\" cannot be read.|no|$binary|-CONFIG:$work/r.ini -READONLY -LANGUAGEenglish $unreadable $work/out.txt"
    "output folder missing|4|Soubor \"$work/no/out.txt\" nelze uložit.|no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/no/out.txt"
    "output is a folder|4|Soubor \"$work/dir\" nelze uložit.|no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/dir"
    "no tables|5|Soubor \"$bare/abeceda.dat\" nebyl nalezen. Tento soubor je nezbytný pro překlad.|yes|$bare/raviziv|-CONFIG:$bare/r.ini -READONLY $work/in.txt $work/out.txt"
    "no alternatives|5|Soubor \"$noalt/alternativy.dat\" nebyl nalezen.|yes|$noalt/raviziv|-CONFIG:$noalt/r.ini -READONLY $work/in.txt $work/out.txt"
    # A settings file that does not exist leaves the language to the locale (English here).
    "settings unwritable|6|Unable to write to $work/složka/r.ini: |yes|$binary|-CONFIG:$work/složka/r.ini $work/in.txt $work/out.txt"
    "settings unwritable in Czech|6|Nelze zapsat do souboru $work/složka/r.ini: |yes|$binary|-CONFIG:$work/složka/r.ini -LANGUAGEczech $work/in.txt $work/out.txt"
    "output first, then settings|4|Unable to write to $work/složka/r.ini: |no|$binary|-CONFIG:$work/složka/r.ini $work/in.txt $work/no/out.txt"
    "alphabet without rows|5|Soubor \"$emptyabc/abeceda.dat\" nelze načíst.|yes|$emptyabc/raviziv|-CONFIG:$emptyabc/r.ini -READONLY $work/in.txt $work/out.txt"
    "alphabet not a table|5|Soubor \"$binaryabc/abeceda.dat\" nelze načíst.|yes|$binaryabc/raviziv|-CONFIG:$binaryabc/r.ini -READONLY $work/in.txt $work/out.txt"
    "audio: unknown extension|4|Soubor \"$work/x.xyz\" nemá příponu známého zvukového formátu|yes|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/out.txt -AUDIO:$work/x.xyz"
    "audio: folder missing|4|Soubor \"$work/no/x.wav\" nelze uložit: |yes|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/out.txt -AUDIO:$work/no/x.wav"
    "audio: a folder|4|Soubor \"$work/folder.wav\" nelze uložit: |yes|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/out.txt -AUDIO:$work/folder.wav"
    "audio: a folder without extension|4|Soubor \"$work/dir\" nemá příponu|yes|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/out.txt -AUDIO:$work/dir"
    "audio: no tone|4|Zpráva neobsahuje žádný tón, není co uložit.|yes|$binary|-CONFIG:$work/r.ini -READONLY -TEXTTOMORSE $work/blank.txt $work/out.txt -AUDIO:$work/x.wav"
    "audio: full disk|4|Soubor \"$work/full.wav\" nelze uložit: |yes|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/out.txt -AUDIO:$work/full.wav"
    "audio alone|4|Soubor \"$work/no/x.flac\" nelze uložit: |no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt -AUDIO:$work/no/x.flac"
    "output is the input|4|Soubor \"$work/in.txt\" je zároveň vstupním souborem|no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/in.txt"
    "output is the input by another name|4|Soubor \"$work/linked.txt\" je zároveň vstupním souborem|no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/linked.txt"
    "audio is the input recording|4|Soubor \"$work/rec.wav\" je zároveň vstupním souborem|no|$binary|-CONFIG:$work/r.ini -READONLY $work/rec.wav -AUDIO:$work/rec.wav $work/out.txt"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name expected text output program arguments <<<"$entry"
    rm -f "$work/out.txt"
    # shellcheck disable=SC2086 # the arguments hold no blanks
    timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$program" $arguments \
        >"$work/stdout" 2>"$work/stderr"
    status=$?
    [[ $status -eq $expected ]] || fail "$name: exit status $status, expected $expected; $(tail -3 "$work/stderr")"
    grep -qF "raviziv: $text" "$work/stderr" || fail "$name: stderr lacks '$text': $(cat "$work/stderr")"
    if [[ $output == yes ]]; then
        [[ -f "$work/out.txt" ]] || fail "$name: no output file"
    else
        [[ ! -e "$work/out.txt" ]] || fail "$name: an output file was written"
    fi
    [[ -z "$(ls -A "$work/dir")" ]] || fail "$name: something was written into a folder"
done

[[ -d "$work/složka" || -e "$work/no" ]] && fail "a folder was created"
# Nothing was left behind (no sound file, no temporary file) and the inputs are as they were.
[[ "$(ls -A "$work")" == "$before" ]] || fail "files left behind: $(ls -A "$work")"
cmp -s "$work/in.txt" "$work/in.copy" || fail "the input was overwritten"
cmp -s "$work/rec.wav" "$work/rec.copy" || fail "the recording was overwritten"

# run <status> <stderr file> <arguments...>: one unattended run of the program.
run() {
    local expected="$1"
    shift
    timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    [[ $status -eq $expected ]] || fail "$*: exit status $status, expected $expected; $(tail -3 "$work/stderr")"
}

# A sound file the encoder cannot finish (here a file size limit stops its writes) ends the run with
# the reason, and leaves no part of the file.
(
    trap '' XFSZ
    ulimit -f 64
    exec timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "-CONFIG:$work/r.ini" -READONLY \
        "$work/in.txt" "$work/out.txt" "-AUDIO:$work/long.flac"
) >"$work/stdout" 2>"$work/stderr" &
wait $!
status=$?
[[ $status -eq 4 ]] || fail "encoder stopped: exit status $status; $(tail -3 "$work/stderr")"
grep -qF "raviziv: Soubor \"$work/long.flac\" nelze uložit: " "$work/stderr" || fail "encoder stopped: $(cat "$work/stderr")"
[[ ! -e "$work/long.flac" ]] || fail "encoder stopped: a part of the file was left"

# A disk too small for a WAV file is told before anything is written (needs a small file system).
small="$work/small"
mkdir "$small"
if mount -t tmpfs -o size=256k tmpfs "$small" 2>/dev/null; then
    trap 'umount "$small"; chmod -R u+w "$work"; rm -rf "$work"' EXIT
    run 4 "-CONFIG:$work/r.ini" -READONLY "$work/in.txt" "$work/out.txt" "-AUDIO:$small/x.wav"
    grep -qF "raviziv: Na disku není dost místa pro soubor \"$small/x.wav\"" "$work/stderr" ||
        fail "small disk: $(cat "$work/stderr")"
    [[ -z "$(ls -A "$small")" ]] || fail "small disk: something was written"
else
    echo "no small file system to fill (mount needs root): that case is skipped"
fi

# Settings and rates that once failed now make a file and end: an effective speed of 0.001 WPM is
# the slowest the speed box offers, and FLAC takes a rate above 65535 Hz to the nearest ten.
printf '[Obecne]\r\nJazyk=czech.lng\r\n[Rychlost]\r\nFarnsworthWpm=0.001\r\n' >"$work/slow.ini"
run 0 "-CONFIG:$work/slow.ini" -READONLY "$work/in.txt" "$work/out.txt" "-AUDIO:$work/slow.wav"
(($(stat -c %s "$work/slow.wav") < 50000000)) || fail "0.001 WPM: $(stat -c %s "$work/slow.wav") bytes"
printf '[Obecne]\r\nJazyk=czech.lng\r\n[Zvukovy soubor]\r\nVzorkovaci frekvence=65537\r\n' >"$work/rate.ini"
run 0 "-CONFIG:$work/rate.ini" -READONLY "$work/in.txt" "$work/out.txt" "-AUDIO:$work/rate.flac"
[[ -s "$work/rate.flac" ]] || fail "FLAC at 65537 Hz: no file"

# A missing input opens the window as always, and says so on standard error.
timeout 3 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "-CONFIG:$work/r.ini" -READONLY \
    "$work/nope.txt" "$work/out.txt" >"$work/stdout" 2>"$work/stderr"
status=$?
[[ $status -eq 124 ]] || fail "missing input: the window did not stay open (status $status)"
grep -qF "raviziv: Vstupní soubor \"$work/nope.txt\" nebyl nalezen." "$work/stderr" ||
    fail "missing input: $(cat "$work/stderr")"

# A damaged MP3 recording decodes without the MP3 library's notes on standard error.
run 0 "-CONFIG:$work/r.ini" -READONLY -TEXTTOMORSE "$data/text.txt" "$work/out.txt" "-AUDIO:$work/rec.mp3"
size=$(stat -c %s "$work/rec.mp3")
{ head -c $((size / 3)) "$work/rec.mp3"; head -c 700 /dev/urandom; tail -c +$((size / 3 + 700)) "$work/rec.mp3"; } \
    >"$work/damaged.mp3"
run 0 "-CONFIG:$work/r.ini" -READONLY "$work/damaged.mp3" "$work/out.txt"
grep -qiE "mpeg|resync|xing" "$work/stderr" && fail "library notes on standard error: $(cat "$work/stderr")"
# A run that succeeds prints nothing of its own and ends with 0.
timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY "$work/in.txt" "$work/out.txt" >"$work/stdout" 2>"$work/stderr"
status=$?
[[ $status -eq 0 ]] || fail "a good run: exit status $status"
grep -q "^raviziv:" "$work/stderr" && fail "a good run printed: $(cat "$work/stderr")"
cmp -s "$work/out.txt" "$data/text.morse" || fail "a good run: wrong output"
echo "unattended_failures: ok"
