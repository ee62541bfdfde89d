#!/usr/bin/python3
# Presses keys in the window of a program, as a person at the keyboard would (the X server's test extension, from
# Debian's libx11-6 and libxtst6, through ctypes): starts the program, waits for its window to be mapped, puts the
# pointer over the middle of the screen (where the window is centred) and presses and releases each key in turn.
# usage: window_keys.py KEY[,KEY...] PROGRAM [ARGS...]   (X key names: space, Right, Escape, plus, minus)
# Exits with the program's status; 97 when the display or the extension can't be had.
import ctypes
import select
import subprocess
import sys

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
KEY_GAP_MS = 30


def main():
    if len(sys.argv) < 3:
        print("usage: window_keys.py KEY[,KEY...] PROGRAM [ARGS...]", file=sys.stderr)
        return 2
    keys = [k for k in sys.argv[1].split(",") if k]
    try:
        x11 = ctypes.CDLL("libX11.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
    except OSError as e:
        print(f"window_keys: {e}", file=sys.stderr)
        return 97
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

    display = x11.XOpenDisplay(None)
    if not display:
        print("window_keys: no X display", file=sys.stderr)
        return 97
    codes = []
    for key in keys:
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(key.encode()))
        if not code:
            print(f"window_keys: no key code for \"{key}\"", file=sys.stderr)
            return 2
        codes.append(code)
    # Listening before the program starts: its window's mapping can't be missed.
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)
    program = subprocess.Popen(sys.argv[2:])
    event = (ctypes.c_long * 32)()
    mapped = False
    while not mapped:
        # A program that ends without a window is not waited for.
        while not x11.XPending(display):
            if program.poll() is not None:
                print("window_keys: the program ended before its window was mapped", file=sys.stderr)
                return program.returncode
            select.select([x11.XConnectionNumber(display)], [], [], 0.5)
        x11.XNextEvent(display, event)
        mapped = ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == MAP_NOTIFY
    # Without a window manager the keyboard follows the pointer.
    xtst.XTestFakeMotionEvent(display, 0, x11.XDisplayWidth(display, 0) // 2, x11.XDisplayHeight(display, 0) // 2, 0)
    # Each event a little after the last (the server holds it back): a release and a press at the same moment
    # read as the key's auto-repeat.
    for code in codes:
        xtst.XTestFakeKeyEvent(display, code, 1, KEY_GAP_MS)
        xtst.XTestFakeKeyEvent(display, code, 0, KEY_GAP_MS)
    x11.XFlush(display)
    return program.wait()


if __name__ == "__main__":
    sys.exit(main())
