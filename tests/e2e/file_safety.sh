#!/usr/bin/env bash
# Unattended runs against hostile files: memory that runs out, an output or settings file nobody
# may write, a FIFO or a dangling link as the settings file, UTF-16 input, and temporary files a
# killed run left. Each run must end by itself, with its documented status, and lose nothing.
set -u
binary="$1"
data="$2/unattended"
fail() { echo "FAIL: $*"; exit 1; }

work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cp "$data/r.ini" "$work/r.ini"
cp "$data/short.text" "$work/in.txt"

run() {
    timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "$@" >"$work/stdout" 2>"$work/stderr"
}

# Memory runs out: a 100 MB text in 400 MB of address space. A message and status 8, no output.
# AddressSanitizer reserves terabytes of shadow memory at start, so a limit on the address space
# stops a sanitizer build before it runs: that build skips this case.
if ldd "$binary" | grep -q libasan; then
    echo "out of memory: skipped (AddressSanitizer build)"
else
    head -c 100000000 /dev/zero | tr '\0' 'e' >"$work/big.txt"
    (ulimit -v 400000; run -CONFIG:"$work/r.ini" -READONLY -TEXTTOMORSE "$work/big.txt" "$work/big.morse")
    status=$?
    rm -f "$work/big.txt"
    [[ $status -eq 8 ]] || fail "out of memory: status $status, expected 8; $(tail -3 "$work/stderr")"
    grep -qF "raviziv: Pro tuto operaci není dost paměti." "$work/stderr" || fail "out of memory: $(cat "$work/stderr")"
    [[ ! -e "$work/big.morse" ]] || fail "out of memory: an output file was written"
fi

# An output file nobody may write is left as it is, also for root.
echo "keep" >"$work/out.txt"
chmod 444 "$work/out.txt"
run -CONFIG:"$work/r.ini" -READONLY "$work/in.txt" "$work/out.txt"
status=$?
[[ $status -eq 4 ]] || fail "read-only output: status $status, expected 4"
[[ "$(cat "$work/out.txt")" == keep ]] || fail "read-only output was replaced"
grep -qF "$work/out.txt" "$work/stderr" || fail "read-only output: no message names it: $(cat "$work/stderr")"

# So is a settings file nobody may write (status 6 at shutdown).
cp "$data/r.ini" "$work/ro.ini"
chmod 444 "$work/ro.ini"
run -CONFIG:"$work/ro.ini" "$work/in.txt" "$work/o1.txt"
status=$?
[[ $status -eq 6 ]] || fail "read-only settings: status $status, expected 6"
cmp -s "$data/r.ini" "$work/ro.ini" || fail "read-only settings were replaced"

# A FIFO as the settings file: the start does not wait for a writer, and it stays a FIFO. The
# translation is the one of the built-in settings.
run -CONFIG:"$work/none.ini" -READONLY "$work/in.txt" "$work/defaults.txt" || fail "reference run: status $?"
mkfifo "$work/fifo.ini"
run -CONFIG:"$work/fifo.ini" "$work/in.txt" "$work/o2.txt"
status=$?
[[ $status -eq 6 ]] || fail "FIFO settings: status $status, expected 6; $(tail -3 "$work/stderr")"
[[ -p "$work/fifo.ini" ]] || fail "the FIFO was replaced"
cmp -s "$work/o2.txt" "$work/defaults.txt" || fail "FIFO settings: wrong output"

# A dangling link as the settings file is written through: the link stays.
mkdir "$work/conf"
ln -s conf/real.ini "$work/link.ini"
run -CONFIG:"$work/link.ini" "$work/in.txt" "$work/o3.txt"
status=$?
[[ $status -eq 0 ]] || fail "dangling link: status $status; $(tail -3 "$work/stderr")"
[[ -L "$work/link.ini" && -f "$work/conf/real.ini" ]] || fail "dangling link: the link was replaced"

# Temporary files of a killed save beside the settings go at the next start; others stay.
pid=$(bash -c 'echo $$')
touch "$work/r.ini.raviziv-tmp-$pid-Ab12Cd" "$work/r.ini.mine"
run -CONFIG:"$work/r.ini" "$work/in.txt" "$work/o4.txt" || fail "cleanup run: status $?"
[[ ! -e "$work/r.ini.raviziv-tmp-$pid-Ab12Cd" ]] || fail "a killed save's temporary file stayed"
[[ -e "$work/r.ini.mine" ]] || fail "a file that is not ours was removed"
ls "$work" | grep -q "raviziv-tmp" && fail "temporary files left: $(ls "$work")"

# UTF-16 text with its byte-order mark is read like the same text in UTF-8.
iconv -f UTF-8 -t UTF-16 "$data/short.text" >"$work/utf16.txt"
run -CONFIG:"$work/r.ini" -READONLY "$work/utf16.txt" "$work/o5.txt"
status=$?
[[ $status -eq 0 ]] || fail "UTF-16 input: status $status; $(tail -3 "$work/stderr")"
cmp -s "$work/o5.txt" "$work/o4.txt" || fail "UTF-16 input: not the translation of the same text in UTF-8"
echo "ok"
