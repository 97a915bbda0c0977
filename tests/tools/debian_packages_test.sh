#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/debian-packages install, against stand-ins for dpkg-query, apt-get,
# sudo and id on a PATH that holds nothing else: who installs what, what it
# says when it cannot, and that it never reads the caller's standard input
# (`make run` may have the program's answers there).
#   debian_packages_test.sh SOURCE_DIR SCRATCH
set -euo pipefail
script="$1/tools/debian-packages"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch/bin"
bin="$scratch/bin"
for tool in bash env awk sed cut paste tr grep cat; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done

# The installed packages are the lines of $STATE; apt-get install adds to it
# unless FAKE_APT=fail. Every call goes to $CALLS with what it read on stdin.
# A line NAME:ARCH is a package of another architecture: dpkg-query lists it
# under NAME with its qualified name, as it lists multiarch packages.
cat >"$bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
shift 2
for p in "$@"; do
  grep -x -e "${p%%:*}" -e "${p%%:*}:.*" "$STATE" | while read -r q; do echo "${p%%:*} ii  $q"; done
done
exit 0
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
input=$(cat)
echo "apt-get $* <$input> DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$CALLS"
[ "${FAKE_APT:-}" = fail ] && exit 100
if [ "$1" != update ]; then
  for a in "$@"; do case "$a" in -*|install) ;; *) echo "$a" >>"$STATE" ;; esac; done
fi
exit 0
FAKE
cat >"$bin/sudo" <<'FAKE'
#!/usr/bin/env bash
echo "sudo $*" >>"$CALLS"
[ "${FAKE_SUDO:-}" = refuse ] && { echo "sudo: a password is required" >&2; exit 1; }
[ "$1" = -n ] && shift
exec "$@"
FAKE
cat >"$bin/id" <<'FAKE'
#!/usr/bin/env bash
echo "$FAKE_UID"
FAKE
chmod +x "$bin/dpkg-query" "$bin/apt-get" "$bin/sudo" "$bin/id"

failures=0
# case NAME UID SUDO(yes|refuse|none) APT(yes|fail|none) INSTALLED NO_INSTALL ARGS WANT_STATUS WANT_CALLS WANT_MESSAGE
#   WANT_CALLS is an extended regular expression over the calls ("" for none at all);
#   WANT_MESSAGE one or more joined by " && ", each to be found in the output ("" for silence).
case_() {
  local name=$1 uid=$2 sudo=$3 apt=$4 installed=$5 no_install=$6 args=$7 want_status=$8 want_calls=$9
  local want_message=${10}
  local dir="$scratch/$name"
  mkdir -p "$dir"
  printf '%s\n' $installed >"$dir/state"
  : >"$dir/calls"
  [ "$sudo" = none ] && mv "$bin/sudo" "$bin/sudo.off"
  [ "$apt" = none ] && mv "$bin/apt-get" "$bin/apt-get.off"
  local status=0
  # shellcheck disable=SC2086
  env -i PATH="$bin" STATE="$dir/state" CALLS="$dir/calls" FAKE_UID="$uid" FAKE_SUDO="$sudo" \
    FAKE_APT="$apt" NO_INSTALL="$no_install" bash "$script" install --for 'make run' $args \
    <<<"answers for the program" >"$dir/out" 2>&1 || status=$?
  [ -e "$bin/sudo.off" ] && mv "$bin/sudo.off" "$bin/sudo"
  [ -e "$bin/apt-get.off" ] && mv "$bin/apt-get.off" "$bin/apt-get"
  local calls
  calls=$(cat "$dir/calls")
  local bad=""
  [ "$status" = "$want_status" ] || bad+=" status $status, want $want_status;"
  if [ -z "$want_calls" ]; then
    [ -z "$calls" ] || bad+=" calls made;"
  elif ! grep -Eq -- "$want_calls" <<<"$calls"; then
    bad+=" no call matching /$want_calls/;"
  fi
  grep -q '<answers' <<<"$calls" && bad+=" a command read the caller's standard input;"
  if [ -z "$want_message" ]; then
    [ ! -s "$dir/out" ] || bad+=" said something;"
  else
    local pattern
    while read -r pattern; do
      grep -Eq -- "$pattern" "$dir/out" || bad+=" no message matching /$pattern/;"
    done < <(sed 's/ && /\n/g' <<<"$want_message")
  fi
  if [ -n "$bad" ]; then
    failures=$((failures + 1))
    printf 'FAIL %s:%s\n  calls:\n%s\n  output:\n%s\n' "$name" "$bad" "$calls" "$(cat "$dir/out")"
  else
    printf 'ok   %s\n' "$name"
  fi
}

# `make run` and `make live` install the same groups: the build tools, the
# CUPS library and what the live program is built with.
tools="g++ cmake make"
live="liberfa-dev libhamlib-dev libcairo2-dev pkg-config"
inst="apt-get install -q -y --no-install-recommends libcups2-dev $live <> DEBIAN_FRONTEND=noninteractive"
line="apt-get install --no-install-recommends libcups2-dev $live\$"
case_ root_installs_what_is_missing 0 none yes "$tools" 0 run 0 \
  "^apt-get update -q <>.*"$'\n'"$inst" \
  "to print through the CUPS spooler: libcups2-dev$ && to build the live program, its rotator control and its charts: $live$"
case_ only_the_live_group_missing_installs_it_alone 0 none yes "$tools libcups2-dev pkg-config" 0 run 0 \
  "^apt-get install -q -y --no-install-recommends liberfa-dev libhamlib-dev libcairo2-dev <>" \
  "its charts: liberfa-dev libhamlib-dev libcairo2-dev$"
case_ another_architectures_library_does_not_stand_for_the_own \
  0 none yes "$tools libcups2-dev pkg-config liberfa-dev:arm64 libhamlib-dev:armhf" 0 run 0 \
  "^apt-get install -q -y --no-install-recommends liberfa-dev libhamlib-dev libcairo2-dev <>" \
  "its charts: liberfa-dev libhamlib-dev libcairo2-dev$"
case_ nothing_missing_installs_nothing 1000 yes yes "$tools libcups2-dev $live" 0 run 0 "" ""
case_ user_installs_through_sudo_without_a_password 1000 yes yes "$tools" 0 run 0 \
  "sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install" "installing them through sudo"
case_ user_whom_sudo_refuses_gets_the_line 1000 refuse yes "$tools" 0 run 0 \
  "^sudo -n env" "the install did not succeed && sudo $line"
case_ refused_and_required_fails 1000 refuse yes "$tools" 0 "--required run" 1 \
  "^sudo -n env" "required: stopping"
case_ user_without_sudo_gets_the_root_line 1000 none yes "$tools" 0 run 0 "" \
  "no sudo here && ^moontrack:   $line"
case_ no_install_only_prints 0 none yes "$tools" 1 run 0 "" \
  "NO_INSTALL is set && ^moontrack:   $line"
case_ failed_install_says_so 0 none fail "cmake make" 0 run 0 "^apt-get update" \
  "did not succeed && apt-get install --no-install-recommends g\+\+ libcups2-dev $live"
case_ failed_install_required_fails 0 none fail "cmake make" 0 "--required run" 1 "^apt-get update" \
  "still not installed: g\+\+ libcups2-dev $live"
case_ no_apt_get_names_the_packages 0 none none "" 0 run 0 "" \
  "no apt-get && to build the programs: g\+\+ cmake make$ && its charts: $live$"
case_ unknown_group_is_a_usage_error 0 none yes "" 0 "run bogus" 2 "" "unknown package group 'bogus'"

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
