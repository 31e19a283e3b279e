#!/usr/bin/env bash
# Runs the level-4 program (prim_level4) where level 4 can execute: natively
# on a processor with AVX-512, elsewhere as the only process of an emulated
# Skylake-X machine in Bochs. Passes only when the program's output shows the
# dispatch choosing level 4 (status 0, or 20 on a processor not made by Intel)
# and ends with its pass line.
#
# Usage: run_level4.sh BUILD_DIR [WORK_DIR]
#   BUILD_DIR  a release tree (no sanitizers) with prim_level4 built
#   WORK_DIR   kernel, ISO and logs (default BUILD_DIR/level4); the kernel
#              package is fetched once and kept there
# Needs for the emulated run: bochs bochs-term bochsbios vgabios grub-pc-bin
# xorriso mtools cpio (scripts/setup.sh --tests), and apt access to fetch
# the kernel package, which is unpacked, never installed.
# PQ_LEVEL4_TIMEOUT (seconds, default 900) caps the emulated run;
# PQ_LEVEL4_CPU (default corei7_skylake_x) picks Bochs's processor model.
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-$build/level4}
mkdir -p "$work"
work=$(cd "$work" && pwd)
program=$build/tests/primitives/prim_level4
cap=${PQ_LEVEL4_TIMEOUT:-900}
cpu_model=${PQ_LEVEL4_CPU:-corei7_skylake_x}
log=$work/serial.log
start=$(date +%s)

say() { echo "level-4 run: $*"; }
fail() {
  say "FAIL: $*"
  exit 1
}
[ -x "$program" ] || fail "$program not built"

# The program's own lines, without the serial port's carriage returns.
program_lines() { tr -d '\r' < "$log" | grep -a '^prim-level4: ' || true; }

judge() {
  [ -s "$log" ] || fail "no output from the program ($1)"
  program_lines
  tr -d '\r' < "$log" | grep -a -E '^\[  FAILED  \]' | sort -u || true
  local level last
  level=$(program_lines | grep -m1 '^prim-level4: dispatch chose' || true)
  last=$(program_lines | tail -n 1)
  [ -n "$level" ] || fail "the program never reported the chosen level ($1)"
  # Status 20 is the library's word for a processor not made by Intel; the program
  # itself checks the status against the processor's vendor.
  [[ "$level" =~ ^"prim-level4: dispatch chose level 4 with status "(0|20)$ ]] ||
    fail "wrong level: '${level#prim-level4: }', want level 4 with status 0 (20 off Intel)"
  case $last in
    "prim-level4: PASS") ;;
    "prim-level4: FAIL"*) fail "the program reported a failure: '${last#prim-level4: }'" ;;
    *) fail "the program stopped before its last line ($1)" ;;
  esac
  # A pass line after an earlier failure line would still be a failure.
  if program_lines | grep -q '^prim-level4: FAIL'; then fail "the program reported a failure"; fi
  say "PASS ($1, $(($(date +%s) - start)) s)"
}

flags=$(grep -m1 '^flags' /proc/cpuinfo || true)
native=1
for f in avx512f avx512cd avx512bw avx512dq avx512vl; do
  [[ " $flags " == *" $f "* ]] || native=0
done
if [ "$native" = 1 ]; then
  say "the processor has AVX-512: running natively"
  rc=0
  "$program" > "$log" 2>&1 || rc=$?
  judge "native, exit code $rc"
  [ "$rc" = 0 ] || fail "exit code $rc"
  exit 0
fi

for tool in bochs grub-mkrescue xorriso mformat cpio dpkg-deb apt-get; do
  command -v "$tool" > /dev/null || fail "$tool missing (scripts/setup.sh --tests installs it)"
done
cd "$work"

# The kernel of the linux-image package that linux-image-amd64 depends on.
if ! ls kernel/boot/vmlinuz-* > /dev/null 2>&1; then
  pkg=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
  [ -n "$pkg" ] || fail "no linux-image package behind linux-image-amd64 in the apt lists"
  rm -rf kernel ./linux-image-*.deb
  apt-get download -q "$pkg" > apt.log 2>&1 || { cat apt.log; fail "could not fetch $pkg"; }
  dpkg-deb -x ./linux-image-*.deb kernel
fi
kernel=$(ls kernel/boot/vmlinuz-* | head -n 1)

rm -rf initramfs iso level4.iso "$log" bochs.out
mkdir -p initramfs/dev iso/boot/grub
cp "$program" initramfs/init
# The kernel opens /dev/console before the program mounts devtmpfs; without
# the node (no root here) the program opens the console itself.
mknod initramfs/dev/console c 5 1 2> /dev/null || true
(cd initramfs && find . | cpio -o -H newc --quiet | gzip -1) > iso/boot/initrd.gz
cp "$kernel" iso/boot/vmlinuz
# Without XSAVEC and XSAVES cleared the kernel turns XSAVE off under Bochs,
# and with it the AVX-512 state.
cat > iso/boot/grub/grub.cfg << 'CFG'
serial --unit=0 --speed=115200
terminal_input serial
terminal_output serial
set timeout=0
menuentry "level4" {
  linux /boot/vmlinuz console=ttyS0,115200 clearcpuid=321,323 panic=-1 quiet
  initrd /boot/initrd.gz
}
CFG
grub-mkrescue -o level4.iso iso > grub.log 2>&1 || { cat grub.log; fail "grub-mkrescue failed"; }

cat > bochsrc << RC
megs: 512
cpu: model=$cpu_model, count=1, ips=50000000, reset_on_triple_fault=0, ignore_bad_msrs=1
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest
display_library: term
ata0-master: type=cdrom, path=level4.iso, status=inserted
boot: cdrom
com1: enabled=1, mode=file, dev=$log
clock: sync=none
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
RC
echo c > bochs.rc  # Debian's Bochs starts in its debugger
say "booting Bochs ($cpu_model, at most $cap s), serial log $log"

TERM=vt100 bochs -q -f bochsrc -rc bochs.rc < /dev/null > bochs.out 2>&1 &
bochs_pid=$!
# Bochs ignores SIGTERM.
trap 'kill -KILL "$bochs_pid" 2> /dev/null || true' EXIT
# The power-off after the last line ends Bochs (with exit code 1, so its code
# says nothing). A panic restarts the machine: stop there instead of booting
# again until the cap.
reason="Bochs ended"
deadline=$(($(date +%s) + cap))
booted=""
while kill -0 "$bochs_pid" 2> /dev/null; do
  sleep 2
  if [ -z "$booted" ] && [ -f "$log" ] && grep -a -q '^prim-level4: dispatch chose' "$log"; then
    booted=$(($(date +%s) - start))
  fi
  if [ -f "$log" ] && tr -d '\r' < "$log" | grep -a -q -E 'Kernel panic|^prim-level4: (PASS|FAIL)'; then
    sleep 5
    reason="the guest finished"
    break
  fi
  if [ "$(date +%s)" -ge "$deadline" ]; then
    reason="stopped after $cap s"
    break
  fi
done
kill -KILL "$bochs_pid" 2> /dev/null || true
rc=0
wait "$bochs_pid" 2> /dev/null || rc=$?
if [ ! -s "$log" ]; then
  tr -cd '[:print:]\n' < bochs.out | grep -a -E '>>PANIC<<|^[0-9]+e\[' | tail -n 5 || true
  fail "Bochs did not start: no serial output (exit code $rc, see $work/bochs.out)"
fi
judge "$reason${booted:+, the program started after $booted s}"
