#!/usr/bin/env bash
# Renders every page of the demonstration's main window in every look to PNG and compares the
# renders of two builds pixel for pixel, so a change to the painting code proves it leaves the
# pixels alone.
#
#   scripts/pagecompare.sh render DIR [SCREENSHOT]   renders all pages in all looks into DIR
#   scripts/pagecompare.sh compare DIR_A DIR_B        compares two render folders pixel for pixel
#
# SCREENSHOT defaults to build/tools/screenshot/screenshot. The comparison decodes the pictures
# (python3 with zlib, no other module) so two encoders' byte differences do not count, only pixels.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
looks=(native classic glossy sapphirekamri aqualightslate tabletdark)
# The link-bar entries of the main window (app/MainUnit.kvform); an entry past the last shows
# nothing new, so the count comes from the description.
pages=$(awk '/object kvLinkBar1/{inbar=1} inbar&&/^ *item *$/{n++} inbar&&/^  end/{inbar=0} END{print n}' \
  "$here/app/MainUnit.kvform")

render() {
  local out="$1" tool="${2:-$here/build/tools/screenshot/screenshot}"
  mkdir -p "$out"
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  for look in "${looks[@]}"; do
    for ((p = 0; p < pages; p++)); do
      HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
        "$tool" --page "$p" --look "$look" --out "$out/page$(printf %02d "$p")-$look.png"
    done
  done
  echo "rendered $((pages * ${#looks[@]})) pages into $out"
}

compare() {
  python3 - "$1" "$2" <<'PY'
import os, struct, sys, zlib

def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, head = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR': head = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT': idat += body
        pos += 12 + n
    w, h, depth, ctype = head[:4]
    bpp = {2: 3, 6: 4, 0: 1, 4: 2}[ctype] * depth // 8
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line)); prev = line
    return w, h, bpp, rows

a, b = sys.argv[1], sys.argv[2]
names = sorted(n for n in os.listdir(a) if n.endswith('.png'))
missing = sorted(set(n for n in os.listdir(b) if n.endswith('.png')) ^ set(names))
bad = 0
for n in missing:
    print('only in one folder:', n); bad += 1
for n in names:
    if n in missing: continue
    if open(os.path.join(a, n), 'rb').read() == open(os.path.join(b, n), 'rb').read(): continue
    wa, ha, pa, ra = pixels(os.path.join(a, n))
    wb, hb, pb, rb = pixels(os.path.join(b, n))
    if (wa, ha, pa) != (wb, hb, pb):
        print(f'{n}: size {wa}x{ha} against {wb}x{hb}'); bad += 1; continue
    diff = [(x, y) for y in range(ha) if ra[y] != rb[y] for x in range(wa) if ra[y][x*pa:(x+1)*pa] != rb[y][x*pa:(x+1)*pa]]
    if diff:
        xs, ys = [d[0] for d in diff], [d[1] for d in diff]
        print(f'{n}: {len(diff)} pixels differ in ({min(xs)},{min(ys)})-({max(xs)},{max(ys)})'); bad += 1
print(f'{len(names)} pages compared, {bad} differ')
sys.exit(1 if bad else 0)
PY
}

case "${1:-}" in
  render) shift; render "$@" ;;
  compare) shift; compare "$@" ;;
  *) sed -n 2,10p "$0"; exit 2 ;;
esac
