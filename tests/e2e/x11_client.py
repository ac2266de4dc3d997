"""Small X11 clients for the end-to-end tests: pixels of the screen, and keys through XTEST."""

import ctypes
import time


def _x11():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    return x11


def _open(x11, display):
    handle = x11.XOpenDisplay(display.encode())
    if not handle:
        raise RuntimeError("cannot open " + display)
    return handle


class Screen:
    """Pixels of the X server's root window, read with Xlib."""

    def __init__(self, display):
        self.x11 = _x11()
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.display = _open(self.x11, display)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        """0xRRGGBB at a screen point (a 24-bit TrueColor screen)."""
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError("cannot read the screen at %d, %d" % (x, y))
        return self.x11.XGetPixel(image, 0, 0) & 0xFFFFFF

    def move_pointer(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class Keyboard:
    """Key presses through XTEST, as a user's keyboard makes them."""

    def __init__(self, display):
        self.x11 = _x11()
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = _open(self.x11, display)

    def code(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError("no key for " + name)
        return code

    def press(self, combo):
        """'Tab', 'shift+Left', 'KP_Insert+t': modifiers held while the last key goes down and up."""
        names = combo.split("+")
        codes = [self.code({"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}.get(n, n)) for n in names]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, True, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.03)  # a person's keys: the reader tells a held modifier from a chord by time
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, False, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.03)

    def move_pointer(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)
