#!/usr/bin/env bash
# Runs the level-4 (AVX-512) kernels in Bochs, whose Skylake-X model has
# AVX-512, for hosts that lack it. Not part of ctest: it needs the packages
# below and about ten minutes (two of them booting the guest). Usage: run_level4.sh BUILD_DIR [WORK_DIR]
# BUILD_DIR is a configured release tree (no sanitizers) with pqprim built.
# Packages: bochs bochs-term bochsbios vgabios grub-pc-bin xorriso mtools cpio.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
root=$(cd "$src/../.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"

# The kernel: unpacked from the Debian package, never installed.
if [ ! -d kimg ]; then
  pkg=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-6/ {print $2; exit}')
  apt-get download "$pkg"
  dpkg-deb -x linux-image-*.deb kimg
fi
kernel=$(ls kimg/boot/vmlinuz-*)

# Statically linked test programs.
inc=(-I"$root/primitives/include" -I"$root/primitives/testing" -I"$root/primitives/src/runtime"
     -I"$src/support" -I"$src")
libs=("$build/primitives/libpqprim_testhooks.a" "$build/primitives/libpqprim.a")
cxx=(g++ -std=c++20 -O2 -static -pthread "${inc[@]}")
"${cxx[@]}" -o prim_bochs_init "$here/prim_bochs_init.cpp"
"${cxx[@]}" -o prim_dispatch_probe "$src/prim_dispatch_probe.cpp" "${libs[@]}"
for t in prim_vec_test prim_alloc_test prim_real_cpu_test; do
  "${cxx[@]}" -o "$t" "$src/$t.cpp" "$src/support/prim_guarded.cpp" "${libs[@]}" \
    -lgtest_main -lgtest
done

rm -rf initramfs iso && mkdir -p initramfs/dev iso/boot/grub
cp prim_bochs_init initramfs/init
cp prim_dispatch_probe prim_vec_test prim_alloc_test prim_real_cpu_test initramfs/
mknod initramfs/dev/console c 5 1
(cd initramfs && find . | cpio -o -H newc --quiet | gzip -1) > iso/boot/initrd.gz
cp "$kernel" iso/boot/vmlinuz
cat > iso/boot/grub/grub.cfg <<'CFG'
serial --unit=0 --speed=115200
terminal_input serial
terminal_output serial
set timeout=0
menuentry "level4" {
  linux /boot/vmlinuz console=ttyS0,115200 clearcpuid=321,323 panic=-1 quiet
  initrd /boot/initrd.gz
}
CFG
grub-mkrescue -o level4.iso iso >/dev/null 2>&1

cat > bochsrc <<'RC'
megs: 512
cpu: model=corei7_skylake_x, count=1, ips=50000000, reset_on_triple_fault=0, ignore_bad_msrs=1
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest
display_library: term
ata0-master: type=cdrom, path=level4.iso, status=inserted
boot: cdrom
com1: enabled=1, mode=file, dev=serial.log
clock: sync=none
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
RC
echo c > bochs.rc
rm -f serial.log
# The guest's power-off ends Bochs with exit code 1: the serial log decides.
timeout 1500 bochs -q -f bochsrc -rc bochs.rc < /dev/null > bochs.out 2>&1 || true
grep -a -E '^(slot=|kernels=|== |LEVEL4-RESULT|\[  (PASSED|FAILED|SKIPPED) |\[ +OK|FAIL)' serial.log || true
grep -a -q 'LEVEL4-RESULT PASS' serial.log
