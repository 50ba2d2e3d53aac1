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

# name | status | text on stderr | output file exists (yes/no) | program | arguments...
# A regular file that cannot be read: reading the process's own memory from its start fails.
unreadable=/proc/self/mem
cases=(
    "input unreadable|3|Soubor \"$unreadable\" nelze načíst.|no|$binary|-CONFIG:$work/r.ini -READONLY $unreadable $work/out.txt"
    "input in English|3|The file \"$unreadable\" cannot be read.|no|$binary|-CONFIG:$work/r.ini -READONLY -LANGUAGEenglish $unreadable $work/out.txt"
    "output folder missing|4|Soubor \"$work/no/out.txt\" nelze uložit.|no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/no/out.txt"
    "output is a folder|4|Soubor \"$work/dir\" nelze uložit.|no|$binary|-CONFIG:$work/r.ini -READONLY $work/in.txt $work/dir"
    "no tables|5|Soubor \"$bare/abeceda.dat\" nebyl nalezen. Tento soubor je nezbytný pro překlad.|yes|$bare/raviziv|-CONFIG:$bare/r.ini -READONLY $work/in.txt $work/out.txt"
    "no alternatives|5|Soubor \"$noalt/alternativy.dat\" nebyl nalezen.|yes|$noalt/raviziv|-CONFIG:$noalt/r.ini -READONLY $work/in.txt $work/out.txt"
    "settings unwritable|6|Unable to write to $work/složka/r.ini|yes|$binary|-CONFIG:$work/složka/r.ini $work/in.txt $work/out.txt"
    "output first, then settings|4|Unable to write to $work/složka/r.ini|no|$binary|-CONFIG:$work/složka/r.ini $work/in.txt $work/no/out.txt"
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
# A run that succeeds prints nothing of its own and ends with 0.
timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY "$work/in.txt" "$work/out.txt" >"$work/stdout" 2>"$work/stderr"
status=$?
[[ $status -eq 0 ]] || fail "a good run: exit status $status"
grep -q "^raviziv:" "$work/stderr" && fail "a good run printed: $(cat "$work/stderr")"
cmp -s "$work/out.txt" "$data/text.morse" || fail "a good run: wrong output"
echo "unattended_failures: ok"
