#!/usr/bin/env bash
# The installed program: `cmake --install` into a scratch prefix, then runs from another folder with
# a home of its own. The translation is right, the settings appear in the user's folder and nothing
# is written under the prefix; --help and --version answer on standard output without a window.
set -u
data="$2/unattended"
build="$4"
fail() { echo "FAIL: $*"; exit 1; }
command -v cmake >/dev/null || { echo "skipped: no cmake"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -3 "$work/install.log")"
installed="$prefix/bin/raviziv"
[[ -x "$installed" ]] || fail "no executable in bin/"
for file in abeceda.dat qkody.dat alternativy.dat jazyky/raviziv26.lnd jazyky/czech.lng jazyky/english.lng cz/index.html en/index.html; do
    [[ -f "$prefix/share/raviziv/$file" ]] || fail "share/raviziv/$file is missing"
done
[[ ! -e "$prefix/bin/abeceda.dat" ]] || fail "data installed beside the executable"

# Every file under the prefix with its size and time, to see that a run changes none.
listing() { (cd "$prefix" && find . -printf '%p %s %T@\n' | LC_ALL=C sort); }
before="$(listing)"

home="$work/home"
mkdir -p "$home" "$work/run"
cp "$data/text.txt" "$work/run/in.txt"
# No settings yet: a Czech locale chooses the Czech tables. ALSA is asked for on purpose: a run
# that only translates files must not open a sound device, so nothing of it reaches stderr.
( cd "$work/run" && timeout 60 env -u PULSE_SERVER HOME="$home" XDG_CONFIG_HOME="$home/config" \
    LC_ALL= LC_MESSAGES= LANG=cs_CZ.UTF-8 QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=alsa \
    "$installed" in.txt out.txt >"$work/stdout" 2>"$work/stderr" )
status=$?
[[ $status -eq 0 ]] || fail "unattended run: exit status $status; $(tail -3 "$work/stderr")"
cmp -s "$work/run/out.txt" "$data/text.morse" || fail "unattended run: the translation differs from text.morse"
! grep -q "ALSA\|SDL" "$work/stderr" || fail "sound-library messages in an unattended run: $(head -3 "$work/stderr")"
[[ -f "$home/config/raviziv/raviziv.ini" ]] || fail "no settings file in the user's folder"
grep -q "^Jazyk=czech.lng" "$home/config/raviziv/raviziv.ini" || fail "the settings file lacks the language"
[[ "$(listing)" == "$before" ]] || fail "the run wrote under the prefix: $(diff <(echo "$before") <(listing) | head -5)"
[[ "$(ls "$work/run")" == "$(printf 'in.txt\nout.txt')" ]] || fail "the run wrote into its working folder: $(ls "$work/run")"

# A relative -CONFIG name lives in the user's folder as well.
( cd "$work/run" && timeout 60 env HOME="$home" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen \
    SDL_AUDIODRIVER=dummy "$installed" -CONFIG:other in.txt out2.txt >/dev/null 2>&1 ) || fail "run with -CONFIG:other"
[[ -f "$home/config/raviziv/other.ini" ]] || fail "-CONFIG:other did not go to the user's folder"

# --help, -h and --version: status 0, the text on stdout, nothing on stderr. No display is set and
# no platform chosen, so reaching the window would end with the no-display message instead.
for option in --help -h --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/config" LANG=C \
        "$installed" "$option" >"$work/stdout" 2>"$work/stderr"
    status=$?
    [[ $status -eq 0 ]] || fail "$option: exit status $status; $(head -3 "$work/stderr")"
    [[ ! -s "$work/stderr" ]] || fail "$option wrote to stderr: $(head -3 "$work/stderr")"
    case "$option" in
        --version) grep -qx "Raviziv [0-9][0-9.]*" "$work/stdout" || fail "--version printed: $(cat "$work/stdout")" ;;
        *)
            # The settings written above chose Czech; the help names the installed folders.
            grep -q "^Použití: raviziv" "$work/stdout" || fail "$option printed: $(head -2 "$work/stdout")"
            grep -q -- "-READONLY" "$work/stdout" || fail "$option does not list the options"
            grep -qF "$prefix/share/raviziv/" "$work/stdout" || fail "$option does not name the data folder"
            grep -qF "$home/config/raviziv/" "$work/stdout" || fail "$option does not name the user's folder"
            ;;
    esac
done
[[ "$(listing)" == "$before" ]] || fail "--help or --version wrote under the prefix"
echo "install: ok"
