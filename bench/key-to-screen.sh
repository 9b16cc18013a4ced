#!/usr/bin/env bash
# Key to changed screen, as a user meets it: the editor under Xvfb opens a 20 MB single line of
# minified C from the command line (`quillpad FILE`), End goes to the line's end, and then real
# key events are typed (xdotool's library, the XTEST events `xdotool type` sends). For each key
# the time runs from just before the event is sent to the moment the screen shows the change:
# the rows the first key changed are read back from the X server (XGetImage) in a tight loop
# until they differ. Prints every key's time and the median of the timed keys, per run.
# Installs xvfb and xdotool from Debian when they are missing.
# Usage: bench/key-to-screen.sh [RUNS [KEYS [MB]]]     (defaults: 2 runs, 10 keys, 20 MB)
#   QUILLPAD=path/to/quillpad  (default build/app/quillpad)
#   KIND=code|tabs|comment     (what the long line holds; default code)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2}
keys=${2:-10}
mb=${3:-20}
app=${QUILLPAD:-build/app/quillpad}
kind=${KIND:-code}
[ -x "$app" ] || {
  echo "build first: cmake -S . -B build && cmake --build build"
  exit 1
}
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

file=$work/long.c
python3 - "$file" "$mb" "$kind" <<'EOF'
import sys
path, mb, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
size = mb << 20
parts = ['static int x_%d=0x1F+42;', '/* note %d */', 'char*s%d="str\\"q";',
         'if(a<b){f(a,%d);}', 'for(int i=0;i<%d;++i)g[i]=i*2.5e3;', 'while(p!=0){p=p->next;}']
out, n, i = [], 0, 0
if kind == 'comment':
    line = ('/*' + ' comment text\t' * (size // 14 + 1))[:size]
else:
    while n < size:
        piece = parts[i % 6] % i if '%d' in parts[i % 6] else parts[i % 6]
        if kind == 'tabs' and i % 10 == 9:
            piece += '\t'
        out.append(piece)
        n += len(piece)
        i += 1
    line = ''.join(out)[:size]
with open(path, 'w') as f:
    f.write('/* generated */\n' + line + '\nint tail;\n')
EOF

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdotool -display "$display" getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

for run in $(seq "$runs"); do
  DISPLAY=$display "$app" "$file" >/dev/null 2>&1 &
  app_pid=$!
  DISPLAY=$display python3 - "$keys" "$run" <<'EOF' || true
import ctypes, ctypes.util, statistics, subprocess, sys, time

keys, run = int(sys.argv[1]), sys.argv[2]
x11 = ctypes.CDLL('libX11.so.6')
xdo_lib = ctypes.CDLL('libxdo.so.3')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int), ('red_mask', ctypes.c_ulong),
                ('green_mask', ctypes.c_ulong), ('blue_mask', ctypes.c_ulong),
                ('obdata', ctypes.c_void_p), ('destroy_image', ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


dpy = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(dpy)
xdo_lib.xdo_new.restype = ctypes.c_void_p
xdo_lib.xdo_new.argtypes = [ctypes.c_char_p]
xdo_lib.xdo_enter_text_window.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p,
                                          ctypes.c_uint]
xdo = xdo_lib.xdo_new(None)


def grab(x, y, w, h):
    p = x11.XGetImage(dpy, root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    img = XImage.from_address(p)
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    img.destroy_image(p)
    return data, img.bytes_per_line


def xdotool(*args):
    return subprocess.run(['xdotool', *args], capture_output=True, text=True).stdout


start = time.monotonic()
win = xdotool('search', '--sync', '--onlyvisible', '--name', 'Quillpad').split()
if not win:
    sys.exit('no Quillpad window')
win = win[-1]
xdotool('windowfocus', '--sync', win)
geo = dict(l.strip().split('=') for l in xdotool('getwindowgeometry', '--shell', win).splitlines())
X, Y, W, H = (int(geo[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))


def settle(x, y, w, h, quiet=0.5, limit=60):
    # Until the region has not changed for `quiet` seconds.
    last, _ = grab(x, y, w, h)
    t_end = time.monotonic() + limit
    calm = time.monotonic()
    while time.monotonic() < t_end:
        time.sleep(0.02)
        now, _ = grab(x, y, w, h)
        if now != last:
            last, calm = now, time.monotonic()
        elif time.monotonic() - calm > quiet:
            break
    return last


settle(X, Y, W, H, quiet=1.0)
opened = time.monotonic() - start
xdotool('key', '--window', win, 'End')
before = settle(X, Y, W, H)

# The first key finds the rows that change; the timed keys watch only those rows.
xdo_lib.xdo_enter_text_window(xdo, 0, b'x', 0)
after = settle(X, Y, W, H)
_, bpl = grab(X, Y, W, 1)
rows = [r for r in range(H) if before[r * bpl:(r + 1) * bpl] != after[r * bpl:(r + 1) * bpl]]
if not rows:
    sys.exit('the key changed nothing on the screen')
top, bottom = max(rows[0] - 2, 0), min(rows[-1] + 3, H)
band = (X, Y + top, W, bottom - top)

times = []
for k in range(keys):
    prev, _ = grab(*band)
    t0 = time.monotonic()
    xdo_lib.xdo_enter_text_window(xdo, 0, b'x', 0)
    while True:
        now, _ = grab(*band)
        t1 = time.monotonic()
        if now != prev:
            break
        if t1 - t0 > 10:
            sys.exit('no change within 10 s')
    times.append((t1 - t0) * 1000)
    settle(*band, quiet=0.15)
print('run %s: window up after %.2f s; key to changed screen, ms: %s' %
      (run, opened, ' '.join('%.2f' % t for t in times)))
print('run %s: median %.2f ms (min %.2f, max %.2f) over %d keys' %
      (run, statistics.median(times), min(times), max(times), len(times)))
EOF
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
done
